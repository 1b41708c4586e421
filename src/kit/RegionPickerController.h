#pragma once
// The region picker's three wheels for QML: province, city and district
// names, their positions, the resolved selection and the column layout.

#include "kit/models/RegionPicker.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

namespace ovantu::kit {

class RegionPickerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "province city district": which wheels appear.
    Q_PROPERTY(QString format READ format WRITE setFormat NOTIFY formatChanged)
    Q_PROPERTY(bool showProvince READ showProvince NOTIFY formatChanged)
    Q_PROPERTY(bool showCity READ showCity NOTIFY formatChanged)
    Q_PROPERTY(bool showDistrict READ showDistrict NOTIFY formatChanged)
    Q_PROPERTY(QStringList provinceTexts READ provinceTexts CONSTANT)
    Q_PROPERTY(QStringList cityTexts READ cityTexts NOTIFY changed)
    Q_PROPERTY(QStringList districtTexts READ districtTexts NOTIFY changed)
    Q_PROPERTY(int provinceIndex READ provinceIndex NOTIFY changed)
    Q_PROPERTY(int cityIndex READ cityIndex NOTIFY changed)
    Q_PROPERTY(int districtIndex READ districtIndex NOTIFY changed)
    // [province, city, district, lng, lat].
    Q_PROPERTY(QStringList selection READ selection NOTIFY changed)

public:
    explicit RegionPickerController(QObject* parent = nullptr);

    // Finds the wheel positions of a starting selection (its coordinates are
    // never read). Reports nothing.
    Q_INVOKABLE void start(const QStringList& initial);

    // Wheel handlers: each resolves the selection and reports it.
    Q_INVOKABLE void onProvinceChanged(int index);
    Q_INVOKABLE void onCityChanged(int index);
    Q_INVOKABLE void onDistrictChanged(int index);

    // [{x, width}] of each shown column in an area `areaWidth` wide.
    Q_INVOKABLE QVariantList columnSlots(double areaWidth) const;
    // Point size of a name on the wheel.
    Q_INVOKABLE double fontSizeOf(const QString& name) const;

    QString format() const { return m_format; }
    void setFormat(const QString& format);
    bool showProvince() const { return m_columns.province; }
    bool showCity() const { return m_columns.city; }
    bool showDistrict() const { return m_columns.district; }
    QStringList provinceTexts() const;
    QStringList cityTexts() const;
    QStringList districtTexts() const;
    int provinceIndex() const { return m_state.provinceIndex; }
    int cityIndex() const { return m_state.cityIndex; }
    int districtIndex() const { return m_state.districtIndex; }
    QStringList selection() const;

signals:
    void formatChanged();
    void changed();
    // After every wheel change, never on start.
    void selectionReported(const QStringList& selection);

private:
    void report();

    QString m_format = QStringLiteral("province city district");
    RegionColumns m_columns;
    RegionPickerState m_state;
};

} // namespace ovantu::kit
