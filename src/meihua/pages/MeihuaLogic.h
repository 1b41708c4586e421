#pragma once

#include "frame/ControllerRegistry.h"
#include "meihua/Casting.h"

namespace ovantu::kitdisplay {
class TabIndexLogic;
}

namespace ovantu {
class SettingsController;
}

namespace ovantu::meihua {

// The shared controller of the Mei Hua pages. It holds the input panel's own
// tab index (the casting mode chosen last on any Mei Hua panel since start);
// its start hook only logs.
class MeihuaLogic : public SharedController {
    Q_OBJECT
public:
    MeihuaLogic();
    void onInit() override;
    kitdisplay::TabIndexLogic* tabIndexLogic() const { return m_tabIndex; }

private:
    kitdisplay::TabIndexLogic* m_tabIndex;
};

// Display-option writers shared by the chart page and the settings page: each
// stores the bool under its key ("isColor", "isZhbcz", "isGwView",
// "isShowLiuYao", "isShowCeGui") and then refreshes the given controller
// (none: only the store is written).
void setIsColor(SharedController* controller, bool value);
void setIsZhbcz(SharedController* controller, bool value);
void setIsGwView(SharedController* controller, bool value);
void setIsShowLiuYao(SharedController* controller, bool value);
void setIsShowCeGui(SharedController* controller, bool value);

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
