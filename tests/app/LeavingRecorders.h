#pragma once
// What would take a test's user out of the application, recorded instead:
// an address handed to the platform (a browser would open) and an exit
// asked of the application (a sign-out's restart, the service mode, the
// module order's 确定).

#include "app/pages/ShellStates.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QUrl>

// Records the addresses handed to the platform instead of opening a browser
// (QDesktopServices::setUrlHandler(scheme, &recorder, "handle")).
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void handle(const QUrl& url) { urls.append(url); }
};

// Records the exits asked of the application and when they came.
struct ExitRecorder {
    QList<int> codes;
    QElapsedTimer clock;
    qint64 elapsedAtExit = -1;
    ExitRecorder()
    {
        ovantu::ExitService::setHandler([this](int code) {
            codes.append(code);
            elapsedAtExit = clock.elapsed();
        });
    }
    ~ExitRecorder() { ovantu::ExitService::setHandler({}); }
    ExitRecorder(const ExitRecorder&) = delete;
    ExitRecorder& operator=(const ExitRecorder&) = delete;
};
