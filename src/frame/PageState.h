#pragma once

#include "frame/ControllerRegistry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <optional>

namespace ovantu {

class SettingsController;

// Base of the page states. A state is made when its page is built and goes
// with it. The objects it creates for itself (timers, text, tab and animation
// controllers) are its children and are released with it: timers are stopped
// first, so none fires into a half-destroyed page. Shared controllers it
// registers live in the registry and are never released by a page.
class PageState : public QObject {
    Q_OBJECT
public:
    explicit PageState(QObject* parent = nullptr);
    ~PageState() override;

    // A single-shot or repeating timer owned by the state.
    QTimer* ownTimer(int intervalMs, bool singleShot);

    // Registers (find-or-create) a shared controller for this page.
    template <std::derived_from<SharedController> T>
    T* shared() const
    {
        return sharedController<T>();
    }

    // Releases what the state owns now (also done when it is destroyed).
    void release();

signals:
    // Emitted when the state releases its objects.
    void released();

private:
    QList<QPointer<QTimer>> m_timers;
    bool m_released = false;
};

// The fields the seven module tab-host states share from construction: the
// last cast map empty, the compare flag and the panel-switch flag false, no
// panel animation yet (made when the host starts), and the shared settings.
// It also decides where a cast goes: pushed on the module's route, or shown
// in place after a fade.
class TabHostState : public PageState {
    Q_OBJECT
    Q_PROPERTY(QVariantMap lastCast READ lastCast WRITE setLastCast NOTIFY lastCastChanged)
    Q_PROPERTY(bool compareMode READ compareMode WRITE setCompareMode NOTIFY compareModeChanged)
    Q_PROPERTY(bool showingChart READ showingChart WRITE setShowingChart NOTIFY showingChartChanged)
    Q_PROPERTY(qreal panelValue READ panelValue NOTIFY panelValueChanged)
    // The module's chart route, "/liuyao/detail".
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)
public:
    explicit TabHostState(QObject* parent = nullptr);

    QVariantMap lastCast() const { return m_lastCast; }
    void setLastCast(const QVariantMap& cast);
    bool compareMode() const { return m_compareMode; }
    void setCompareMode(bool on);
    bool showingChart() const { return m_showingChart; }
    void setShowingChart(bool on);
    SettingsController* settings() const { return m_settings; }
    QObject* panelAnimation() const { return m_panelAnimation; }

    // Run once when the host is first shown: the compare flag from the stored
    // service mode (only 1 compares in place; read once, so a change applies
    // at the next start), and the 300 ms ease-in-out panel animation, started
    // forwards from 0 to 1.
    Q_INVOKABLE void initTabHostState();
    // The animation's current value, 0 to 1 (1 before it is made).
    qreal panelValue() const;
    QString route() const { return m_route; }
    void setRoute(const QString& route);

    // The panel's cast: outside the compare mode the route is pushed with
    // {"isNavigated": true, "id": 0, "index": 0, "result": result} and nothing
    // here changes; in the compare mode the map is kept and the panel fades
    // to the chart.
    Q_INVOKABLE void onCast(const QVariantMap& result);
    // Fades out, then shows the other of panel and chart and fades in. A
    // second call during the fade-out replaces the first one's switch.
    Q_INVOKABLE void togglePanel();
    // The re-cast button: back to the panel, whose entries are kept.
    Q_INVOKABLE void onRecastPressed();

signals:
    void lastCastChanged();
    void compareModeChanged();
    void showingChartChanged();
    void panelValueChanged();
    void routeChanged();

protected:
    // The host's panel animation once it is made; owned by the state.
    QObject* m_panelAnimation = nullptr;

private:
    void onPanelAnimationFinished();

    QVariantMap m_lastCast;
    bool m_compareMode = false;
    bool m_showingChart = false;
    // What the running fade-out switches to; nothing when no switch waits.
    std::optional<bool> m_pendingShowChart;
    QString m_route;
    SettingsController* m_settings;
};

} // namespace ovantu
