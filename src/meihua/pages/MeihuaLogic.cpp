/*
 * Connects the Mei Hua display switches with the stored preferences. Each setter writes one key
 * and refreshes the controller it is given, while the load functions read the current values from
 * SettingsController into plain structs for the pages. MeihuaLogic itself owns the tab index that
 * input panels share.
 */
#include "meihua/pages/MeihuaLogic.h"

#include "frame/PreferenceStore.h"
#include "frame/SettingsController.h"
#include "base/DebugLog.h"
#include "kit/display/ChartPanels.h"

namespace ovantu::meihua {
namespace {

// Writes before refreshing, so listeners see the new value. With a null controller the value is
// still stored, just without a refresh.
void storeAndRefresh(const char* key, SharedController* controller, bool value)
{
    PreferenceStore::instance().setBool(QString::fromLatin1(key), value);
    if (controller)
        controller->update();
}

} // namespace

MeihuaLogic::MeihuaLogic() : m_tabIndex(new kitdisplay::TabIndexLogic(this)) {}

void MeihuaLogic::onInit()
{
    debugLog("MeihuaLogic onInit");
}

void setIsColor(SharedController* controller, bool value)
{
    storeAndRefresh("isColor", controller, value);
}

void setIsZhbcz(SharedController* controller, bool value)
{
    storeAndRefresh("isZhbcz", controller, value);
}

void setIsGwView(SharedController* controller, bool value)
{
    storeAndRefresh("isGwView", controller, value);
}

void setIsShowLiuYao(SharedController* controller, bool value)
{
    storeAndRefresh("isShowLiuYao", controller, value);
}

void setIsShowCeGui(SharedController* controller, bool value)
{
    storeAndRefresh("isShowCeGui", controller, value);
}

DisplaySettings loadDisplaySettings(const SettingsController& settings)
{
    // Filled by position, so the order must match the members of DisplaySettings; swapping two
    // flags would still compile.
    return {settings.isColor(),  settings.isGwView(),     settings.isZhbcz(),
            settings.isCanGua(), settings.isShowLiuYao(), settings.isShowCeGui()};
}

CastSettings castSettingsOf(const SettingsController& settings)
{
    return {settings.isQkhqb(), settings.isZiShi()};
}

void applyCastOutcome(SettingsController& settings, const CastOutcome& outcome)
{
    // Works in one direction: a false flag leaves the stored switch as it is.
    if (outcome.canGuaSwitchedOff)
        settings.setCanGua(false);
}

} // namespace ovantu::meihua
