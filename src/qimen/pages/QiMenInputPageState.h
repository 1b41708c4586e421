#pragma once

// The state of the Qi Men input form: the moment (clock or true solar time),
// two 年命 rows, the five remembered options and the chosen ju. 排盘 hands
// one result map {dateTime, canShu, flag} to the tab host through result().

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "qimen/QiMenModel.h"

namespace ovantu {
class BaseController;
class SettingsController;
class UserSessionController;
}

namespace ovantu::kitdisplay {
class CastingMoment;
}

namespace ovantu::qimen::pages {

class QiMenInputPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString chosenDateText READ chosenDateText NOTIFY changed)
    Q_PROPERTY(double chosenMilliseconds READ chosenMilliseconds NOTIFY changed)
    Q_PROPERTY(QString dateCaption READ dateCaption NOTIFY changed)
    Q_PROPERTY(QString trueSolarText READ trueSolarText NOTIFY changed)
    Q_PROPERTY(int pickerMode READ pickerMode NOTIFY changed)
    Q_PROPERTY(int sunTimeOption READ sunTimeOption NOTIFY changed)
    Q_PROPERTY(int patternChoice READ patternChoice NOTIFY changed)
    Q_PROPERTY(int wayChoice READ wayChoice NOTIFY changed)
    Q_PROPERTY(int emptyChoice READ emptyChoice NOTIFY changed)
    Q_PROPERTY(int horseChoice READ horseChoice NOTIFY changed)
    Q_PROPERTY(int attachChoice READ attachChoice NOTIFY changed)
    Q_PROPERTY(int natal1GenderIndex READ natal1GenderIndex NOTIFY changed)
    Q_PROPERTY(int natal1YearIndex READ natal1YearIndex NOTIFY changed)
    Q_PROPERTY(int natal2GenderIndex READ natal2GenderIndex NOTIFY changed)
    Q_PROPERTY(int natal2YearIndex READ natal2YearIndex NOTIFY changed)
    Q_PROPERTY(QString natal1Text READ natal1Text NOTIFY changed)
    Q_PROPERTY(QString natal2Text READ natal2Text NOTIFY changed)
    Q_PROPERTY(bool isSelectedNm1 READ isSelectedNm1 NOTIFY changed)
    Q_PROPERTY(bool isSelectedNm2 READ isSelectedNm2 NOTIFY changed)
    Q_PROPERTY(int juPickerIndex READ juPickerIndex NOTIFY changed)
    Q_PROPERTY(int selectedJu READ selectedJu NOTIFY changed)
    Q_PROPERTY(QString selectedJuLabel READ selectedJuLabel NOTIFY changed)
public:
    explicit QiMenInputPageState(QObject* parent = nullptr);

    Q_INVOKABLE void initState();
    Q_INVOKABLE void confirmDate(double epochMilliseconds, int mode);
    Q_INVOKABLE void confirmRegion(const QStringList& selection);
    // genderIndex 0 男命 / 1 女命; yearIndex 0 = 1901 … 199 = 2100.
    Q_INVOKABLE void confirmNatalYear(int person, int genderIndex, int yearIndex);
    Q_INVOKABLE void setNatalSelected(int person, bool selected);
    Q_INVOKABLE void confirmJu(int position);
    Q_INVOKABLE void onSunTimeChanged(int value);
    // row: "patternType", "wayType", "emptyType", "horseType" or "attachType"
    Q_INVOKABLE void onOptionChanged(const QString& row, int value);
    Q_INVOKABLE void reset();
    // 排盘: the login gate, then result(map). False when nothing was handed out.
    Q_INVOKABLE bool onCast();

    QString chosenDateText() const { return m_chosenDateText; }
    // The clock moment the date picker opens on.
    double chosenMilliseconds() const;
    QString dateCaption() const;
    QString trueSolarText() const;
    int pickerMode() const { return m_pickerMode; }
    int sunTimeOption() const;
    int patternChoice() const { return m_patternChoice; }
    int wayChoice() const { return m_wayChoice; }
    int emptyChoice() const { return m_emptyChoice; }
    int horseChoice() const { return m_horseChoice; }
    int attachChoice() const { return m_attachChoice; }
    int natal1GenderIndex() const { return m_natalGender[0]; }
    int natal1YearIndex() const { return m_natalYear[0]; }
    int natal2GenderIndex() const { return m_natalGender[1]; }
    int natal2YearIndex() const { return m_natalYear[1]; }
    QString natal1Text() const { return natalText(0); }
    QString natal2Text() const { return natalText(1); }
    bool isSelectedNm1() const { return m_selected[0]; }
    bool isSelectedNm2() const { return m_selected[1]; }
    int juPickerIndex() const { return m_juPickerIndex; }
    int selectedJu() const { return m_selectedJu; }
    QString selectedJuLabel() const { return m_selectedJuLabel; }
    CivilDateTime chosenDate() const;
    // The true solar moment of the chosen moment in the shared region as it is
    // now; the chosen moment while the region cannot correct it.
    CivilDateTime trueSolarDate() const;

    // The stem-branch pair of year 1901 + index; "" outside [0, 199].
    static QString natalYearPair(int yearIndex);

signals:
    void changed();
    void result(const QVariantMap& inputResult);

private:
    QString natalText(int person) const;
    // The stored options a cast sends: read at the start, at every cast and whenever
    // a setting changes, so a choice stored elsewhere counts from the next cast.
    void readCastSettings();
    std::vector<int> guazhu(int person) const;

    SettingsController* m_settings = nullptr;
    BaseController* m_base = nullptr;
    UserSessionController* m_session = nullptr;
    QString m_chosenDateText;
    // The chosen clock moment; its 真时 choice is sunTimeOption 1.
    kitdisplay::CastingMoment* m_moment = nullptr;
    int m_pickerMode = 0;
    int m_patternChoice = 0;
    int m_wayChoice = 0;
    int m_emptyChoice = 0;
    int m_horseChoice = 0;
    int m_attachChoice = 1;
    int m_natalGender[2] = {0, 1};
    int m_natalYear[2] = {89, 90};
    // Both rows start unticked: a 年命 takes part only when the user ticks it.
    bool m_selected[2] = {false, false};
    int m_juPickerIndex = 0;
    int m_selectedJu = 1;
    QString m_selectedJuLabel = QStringLiteral("阳遁一局");
    CivilDateTime m_castDate;
    int m_castJuType = 0;
    int m_castSelectJu = 0;
};

} // namespace ovantu::qimen::pages
