#pragma once
// QML faces of the shared chart pieces: the common spirit-star panel, the
// growth-stage panel, the tab-index controller of the input pages, the
// true-solar moment and the dashed border painter.

#include "kit/display/models/ChartComponents.h"

#include "frame/PreferenceStore.h"

#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace ovantu {
class SettingsController;
}

namespace ovantu::kitdisplay {

// The 24 common spirit stars of a pillar info list, recomputed whenever the
// list or the layout changes. lines: one list per band of maps {label, value}.
class CommonShenShaPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList pillarInfo READ pillarInfo WRITE setPillarInfo NOTIFY changed)
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
public:
    using QObject::QObject;
    QStringList pillarInfo() const { return m_pillarInfo; }
    int layout() const { return m_layout; }
    void setPillarInfo(const QStringList& v);
    void setLayout(int v);
    QVariantList lines() const;
signals:
    void changed();
private:
    QStringList m_pillarInfo;
    int m_layout = 0;
};

// The growth-stage panel's state: the row (10 stems, 5 elements), the earth
// rule mirrored in the setting "isWaterSoil", and the twelve cells.
class GrowthStagePanelController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY changed)
    Q_PROPERTY(int waterSoil READ waterSoil NOTIFY changed)
    // 12 maps {label: "长-", branch: "亥", red: bool}
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
public:
    explicit GrowthStagePanelController(QObject* parent = nullptr);
    // Opens on the day stem's row with the stored earth rule.
    Q_INVOKABLE void initState(const QString& dayStem);
    // A row chip: 0..14 (甲 … 癸 木 火 土 金 水).
    Q_INVOKABLE void selectRow(int row);
    // "火土同行" (0) or "水土同行" (1): writes the setting too.
    Q_INVOKABLE void selectEarthRule(int rule);
    int selectedRow() const { return m_state.selectedRow; }
    int waterSoil() const { return m_state.waterSoil; }
    QVariantList cells() const;
    const GrowthStagePanelState& state() const { return m_state; }
signals:
    void changed();
private:
    SettingsController* m_settings = nullptr;
    GrowthStagePanelState m_state;
};

// The selected input tab that a module's input page and tab host share.
class TabIndexLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
public:
    using QObject::QObject;
    int tabIndex() const { return m_tabIndex; }
    // Stores the index and notifies every listener, also for the index
    // already selected (the views depending on it rebuild).
    Q_INVOKABLE void setTabIndex(int index);
signals:
    void tabIndexChanged();
private:
    int m_tabIndex = 0;
};

// Stateless helpers for pages and copy texts.
class ChartKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The true-solar moment of a clock moment at the longitude (item 3) of a
    // region [province, city, district, longitude, latitude]; nothing when
    // the region has no numeric longitude or the moment leaves 1900-2099.
    static std::optional<TrueSolarMoment> trueSolarMomentOf(qint64 clockMilliseconds, const QStringList& region);
    // The same at the region kept by the shared BaseController.
    static std::optional<TrueSolarMoment> trueSolarMomentOf(qint64 clockMilliseconds);
    // A moment's two rows as the {"opt", "date"} maps BaseController stores.
    static QList<TextMap> correctionRowMaps(const TrueSolarMoment& moment);
    Q_INVOKABLE static QString shenShaSummaryText(const QStringList& pillarInfo, int layout);
    // The five-element colour of one stem or branch character; `fallback`
    // (the default text colour of the caller) for any other text.
    Q_INVOKABLE QColor fiveElementColour(const QString& text, const QColor& fallback) const;
};

// A rounded rectangle's outline as a dashed line (2 on, 1.5 off, width 0.5,
// corner radius 8) over the whole item.
class DashedBorderPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY colourChanged)
public:
    explicit DashedBorderPainter(QQuickItem* parent = nullptr);
    QColor colour() const { return m_colour; }
    void setColour(const QColor& c);
    void paint(QPainter* painter) override;
signals:
    void colourChanged();
private:
    QColor m_colour = QColor(0xFF9E9E9E);
};

} // namespace ovantu::kitdisplay
