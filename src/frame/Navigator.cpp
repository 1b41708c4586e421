/*
 * Keeps the logical page stack and turns each accepted navigation request into a signal for the
 * view that shows the pages. A path is resolved to its page first, so an unknown one leaves the
 * stack untouched; then the stack changes, the request signal goes out and stackChanged follows.
 * The same code counts the page changes still waiting and tells one observer when the count falls
 * to zero.
 */
#include "frame/Navigator.h"

#include "frame/AppRoutes.h"
#include "base/DebugLog.h"

#include <QJSEngine>

namespace ovantu {
namespace {

int& pendingPageChanges()
{
    static int count = 0;
    return count;
}

std::function<void()>& pendingObserver()
{
    static std::function<void()> observer;
    return observer;
}

QUrl resolve(const QString& path)
{
    const QUrl page = AppRoutes::pageUrl(path);
    if (page.isEmpty())
        debugLog(("no route for path " + path).toStdString());
    return page;
}

} // namespace

QString Navigator::currentPath() const
{
    return m_entries.isEmpty() ? QString() : m_entries.constLast().path;
}

QStringList Navigator::paths() const
{
    QStringList list;
    for (const Entry& e : m_entries)
        list << e.path;
    return list;
}

QVariantMap Navigator::currentArguments() const
{
    return m_entries.isEmpty() ? QVariantMap() : m_entries.constLast().arguments;
}

bool Navigator::start(const QString& path, const QVariantMap& arguments)
{
    const QUrl page = resolve(path);
    if (page.isEmpty())
        return false;
    // Every earlier entry goes with its result callback, which is not called.
    m_entries = {Entry{path, arguments, {}}};
    emit startRequested(path, page, arguments);
    emit stackChanged();
    return true;
}

bool Navigator::pushNamed(const QString& path, const QVariantMap& arguments, ResultCallback onResult)
{
    // Only the top is compared: with "/a" below "/b", pushing "/b" is refused but pushing "/a"
    // adds a third entry.
    if (currentPath() == path)
        return false;
    const QUrl page = resolve(path);
    if (page.isEmpty())
        return false;
    m_entries.append(Entry{path, arguments, std::move(onResult)});
    emit pushRequested(path, page, arguments);
    emit stackChanged();
    return true;
}

bool Navigator::pushNamed(const QString& path, const QVariantMap& arguments, const QJSValue& onResult)
{
    ResultCallback callback;
    // A value that is not callable, such as null or undefined, leaves the callback empty, and
    // pop() then skips it.
    if (onResult.isCallable()) {
        callback = [this, onResult](const QVariant& result) {
            QJSValue fn = onResult;
            // The engine that called pushNamed converts the result for it.
            QJSEngine* engine = qjsEngine(this);
            fn.call({engine ? engine->toScriptValue(result) : QJSValue(result.toString())});
        };
    }
    return pushNamed(path, arguments, std::move(callback));
}

bool Navigator::replace(const QString& path, const QVariantMap& arguments)
{
    const QUrl page = resolve(path);
    if (page.isEmpty())
        return false;
    if (m_entries.isEmpty())
        return start(path, arguments);
    m_entries.last() = Entry{path, arguments, {}};
    emit replaceRequested(path, page, arguments);
    emit stackChanged();
    return true;
}

bool Navigator::pop(const QVariant& result)
{
    if (m_entries.size() <= 1)
        return false;
    // The entry is moved out first, so its callback outlives the removal and runs last, when the
    // stack already shows the page below and may be navigated again.
    Entry top = m_entries.takeLast();
    emit popRequested();
    emit stackChanged();
    if (top.onResult)
        top.onResult(result);
    return true;
}

PendingPageChange::PendingPageChange() { ++pendingPageChanges(); }

PendingPageChange::~PendingPageChange()
{
    // The count drops before the observer runs, so any() is already false inside it.
    if (--pendingPageChanges() == 0 && pendingObserver())
        pendingObserver()();
}

bool PendingPageChange::any() { return pendingPageChanges() > 0; }

void PendingPageChange::setObserver(std::function<void()> allEnded) { pendingObserver() = std::move(allEnded); }

} // namespace ovantu
