#pragma once

class QGuiApplication;
class QWindow;

namespace ovantu {

// Runs start-up on `app` and its event loop; returns the exit code.
int runApplication(QGuiApplication& app);

// The scene graph's settings for the application's window: a texture atlas
// of 512 x 512 (the pictures shown at start fit it) unless the environment
// names another. Before the first window.
void prepareSceneGraph();

// Leaves full-screen, maximised and minimised states, sets the size and the
// minimum size (the designed size, or the work area of the screen under the
// pointer less the frame where that is smaller), centres the window in that
// work area; then shows and focuses it.
void prepareMainWindow(QWindow& window);

} // namespace ovantu
