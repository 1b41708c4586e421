#pragma once

class QGuiApplication;
class QWindow;

namespace ovantu {

// Runs start-up on `app` and its event loop; returns the exit code.
int runApplication(QGuiApplication& app);

// Leaves full-screen, maximised and minimised states, sets the fixed size,
// centres the window on the work area of the screen under the pointer and
// sets the minimum size; then shows and focuses it.
void prepareMainWindow(QWindow& window);

} // namespace ovantu
