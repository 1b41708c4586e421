/*
 * Reads and writes the casting options through the shared SettingsController, which is looked up
 * again at each read, so no value is kept here.
 */
#include "liuren/pages/LiuRenSettings.h"

#include "frame/ControllerRegistry.h"
#include "frame/SettingsController.h"

namespace ovantu::liurenpages {
namespace {

SettingsController* settings() { return sharedController<SettingsController>(); }

} // namespace

int readShehaiType() { return settings()->shehaiType(); }
int readGuirenType() { return settings()->guirenType(); }
int readLiuRenhjValue() { return settings()->isLiuRenhjValue(); }
int readLiuRenStyleVal() { return settings()->liuRenStyleVal(); }
bool readIsDunGan() { return settings()->isDunGan(); }

// A null controller falls back to the shared one; a given controller takes the write itself, as in
// saveGuirenType.
void saveShehaiType(SettingsController* controller, int value)
{
    (controller ? controller : settings())->setIntValue(QStringLiteral("shehaiType"), value);
}

void saveGuirenType(SettingsController* controller, int value)
{
    (controller ? controller : settings())->setIntValue(QStringLiteral("guirenType"), value);
}

} // namespace ovantu::liurenpages
