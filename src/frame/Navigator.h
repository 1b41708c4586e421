#pragma once

#include "frame/ControllerRegistry.h"

#include <QJSValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace ovantu {

// A page change on its way: it lives from the action that asks for a page
// change to the start, push, replace or pop that a timer makes later (the
// log-out's short wait, the pause after a log-in). While one lives, the
// window's input gate holds what is typed meanwhile, as during a slide, for
// the page that comes.
class PendingPageChange {
public:
    PendingPageChange();
    ~PendingPageChange();
    PendingPageChange(const PendingPageChange&) = delete;
    PendingPageChange& operator=(const PendingPageChange&) = delete;

    // A change on its way, for the timer's handler to hold until it has
    // navigated: gone with the last copy, whatever ends the wait.
    static std::shared_ptr<PendingPageChange> make() { return std::make_shared<PendingPageChange>(); }

    // Whether any lives now.
    static bool any();
    // Told when the last one goes (one observer; empty: nobody).
    static void setObserver(std::function<void()> allEnded);
};

// Navigation by route path. The navigator keeps the logical page stack and
// asks the root page's StackView, through its signals, to show the change;
// pages navigate only through it (never by calling the StackView directly),
// so both stacks stay equal.
class Navigator : public SharedController {
    Q_OBJECT
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY stackChanged)
    Q_PROPERTY(QStringList paths READ paths NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
public:
    using ResultCallback = std::function<void(const QVariant& result)>;

    QString currentPath() const;
    QStringList paths() const;
    int depth() const { return static_cast<int>(m_entries.size()); }
    // Arguments the top page was opened with.
    Q_INVOKABLE QVariantMap currentArguments() const;

    // Makes `path` the only page (the initial route). False for an unknown path.
    Q_INVOKABLE bool start(const QString& path, const QVariantMap& arguments = {});

    // Pushes the route of `path` with `arguments` unless the page on top has
    // that path (then nothing happens). `onResult` receives what the pushed
    // page pops with (an invalid QVariant for a plain back). False when
    // nothing was pushed (unknown path, or already on top).
    bool pushNamed(const QString& path, const QVariantMap& arguments = {}, ResultCallback onResult = {});
    Q_INVOKABLE bool pushNamed(const QString& path, const QVariantMap& arguments, const QJSValue& onResult);

    // Replaces the top page by the page of `path`; the replaced page's pusher
    // gets no result. False for an unknown path.
    Q_INVOKABLE bool replace(const QString& path, const QVariantMap& arguments = {});

    // Closes the top page and hands `result` to the one that pushed it. The
    // last page is never popped.
    Q_INVOKABLE bool pop(const QVariant& result = {});

signals:
    // For the StackView host: `page` is the QML file to build.
    void pushRequested(const QString& path, const QUrl& page, const QVariantMap& arguments);
    void replaceRequested(const QString& path, const QUrl& page, const QVariantMap& arguments);
    // The host clears its stack and shows `page` alone.
    void startRequested(const QString& path, const QUrl& page, const QVariantMap& arguments);
    void popRequested();
    void stackChanged();

private:
    struct Entry {
        QString path;
        QVariantMap arguments;
        ResultCallback onResult;
    };
    QList<Entry> m_entries;
};

} // namespace ovantu
