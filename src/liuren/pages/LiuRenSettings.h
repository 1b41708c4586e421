#pragma once
// The casting options of the Liu Ren pages in the preference store: read anew
// at every call (the key's default when absent), written at once with the
// controller's listeners notified.

namespace ovantu {
class SettingsController;
}

namespace ovantu::liurenpages {

int readShehaiType();      // "shehaiType", 1
int readGuirenType();      // "guirenType", 1
int readLiuRenhjValue();   // "isLiuRenhjValue", 1
int readLiuRenStyleVal();  // "liuRenStyleVal", 2
bool readIsDunGan();       // "isDunGan", true

void saveShehaiType(SettingsController* controller, int value);
void saveGuirenType(SettingsController* controller, int value);

} // namespace ovantu::liurenpages
