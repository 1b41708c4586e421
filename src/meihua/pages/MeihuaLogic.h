#pragma once

#include "frame/ControllerRegistry.h"
#include "meihua/Casting.h"

namespace ovantu {
class SettingsController;
}

namespace ovantu::meihua {

// The shared controller of the Mei Hua pages. It holds no state of its own;
// its start hook only logs.
class MeihuaLogic : public SharedController {
    Q_OBJECT
public:
    using SharedController::SharedController;
    void onInit() override;
};

// Display-option writers shared by the chart page and the settings page: each
// stores the bool under its key ("isColor", "isZhbcz", "isGwView") and then
// refreshes the given controller (none: only the store is written).
void setIsColor(SharedController* controller, bool value);
void setIsZhbcz(SharedController* controller, bool value);
void setIsGwView(SharedController* controller, bool value);

// The display options the chart page copies at its start (each false when unset).
struct DisplaySettings {
    bool isColor = false;
    bool isGwView = false;
    bool isZhbcz = false;
    bool isCanGua = false;
    bool isShowLiuYao = false;
    bool isShowCeGui = false;
    bool operator==(const DisplaySettings&) const = default;
};
DisplaySettings loadDisplaySettings(const SettingsController& settings);

// The settings a cast reads, taken from the store at the call.
CastSettings castSettingsOf(const SettingsController& settings);

// Writes what a cast switched off: a cast in which both halves move stores
// "isCanGua" false through the settings controller.
void applyCastOutcome(SettingsController& settings, const CastOutcome& outcome);

} // namespace ovantu::meihua
