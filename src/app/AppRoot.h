#pragma once

#include <QString>

namespace ovantu {

// What the root page starts with.
struct AppRootStart {
    QString initialRoute;
    bool dark = false;
};

// The root application's registrations, in order: the toast service (so code
// can show toasts without a page), the session (through the session seam;
// its plain token decides the first page), ThemeController, the desktop
// check, and the screen adapter. Then the theme: light unless the stored int
// "theme" is 0. Needs the preference store to be open.
AppRootStart prepareAppRoot();

// Wires the modules this library links into the frame's seams: the service
// module (the settings controller's repository) and the session controller
// as the source of the session token. Start-up calls it once; tests that
// replace the session with a double skip it.
void installModules();

// Tells the user once, with a toast naming the kept file whole, that the local
// service found the case database damaged and started a fresh one: the run
// command hands the application the kept file's path in
// OVANTU_DAMAGED_DATABASE, which is cleared here, so the notice is not shown
// again. Does nothing when the variable is not set.
void announceDamagedCaseDatabase();
// The notice's text for the kept file `kept`: whole when it fits a toast,
// else with the middle of the folder left out, never the file's name.
QString damagedCaseDatabaseNotice(const QString& kept);

// Zh_CN locale and Qt's own Chinese texts for its standard controls.
void installChineseLocale();

} // namespace ovantu
