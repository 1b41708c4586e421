#pragma once
// The Jin Kou input page's state: the three casting modes (时间, 干支, 报数), the
// month general, the di-fen, two persons' years of life and the noble choice.
// 排盘 hands one cast map to the tab host; 重置 renews the moment and what
// derives from it.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

class QRandomGenerator;

namespace ovantu {
class BaseController;
class SettingsController;
class UserSessionController;
}

namespace ovantu::kitdisplay {
class CastingMoment;
}

namespace ovantu::jinkoupages {

class JinKouInputPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int inputMode READ inputMode NOTIFY changed)
    Q_PROPERTY(qint64 selectDateTimeValue READ selectDateTimeValue NOTIFY changed)
    Q_PROPERTY(QString selectDateTime READ selectDateTime NOTIFY changed)
    Q_PROPERTY(int datePickerMode READ datePickerMode NOTIFY changed)
    Q_PROPERTY(qint64 trueSolarDate READ trueSolarDate NOTIFY changed)
    Q_PROPERTY(qint64 castDateTime READ castDateTime NOTIFY changed)
    Q_PROPERTY(int sunTimeRadioVal READ sunTimeRadioVal NOTIFY changed)
    Q_PROPERTY(int monthWillIdx READ monthWillIdx NOTIFY changed)
    Q_PROPERTY(int monthWillWheelIndex READ monthWillWheelIndex NOTIFY changed)
    Q_PROPERTY(int dfIndex READ dfIndex NOTIFY changed)
    Q_PROPERTY(int diFenWheelIndex READ diFenWheelIndex NOTIFY changed)
    Q_PROPERTY(int sc READ sc NOTIFY changed)
    // [year stem, year branch, month stem, month branch, day stem, day branch,
    // hour stem, hour branch] of the 干支 mode.
    Q_PROPERTY(QList<int> pillarIndexes READ pillarIndexes NOTIFY changed)
    Q_PROPERTY(QStringList pillarStems READ pillarStems NOTIFY changed)
    Q_PROPERTY(QStringList pillarBranches READ pillarBranches NOTIFY changed)
    Q_PROPERTY(QList<int> dry READ dry NOTIFY changed)
    Q_PROPERTY(int natalGender1 READ natalGender1 NOTIFY changed)
    Q_PROPERTY(int natalYear1 READ natalYear1 NOTIFY changed)
    Q_PROPERTY(int natalGender2 READ natalGender2 NOTIFY changed)
    Q_PROPERTY(int natalYear2 READ natalYear2 NOTIFY changed)
    Q_PROPERTY(QList<int> guazhu1 READ guazhu1 NOTIFY changed)
    Q_PROPERTY(QList<int> guazhu2 READ guazhu2 NOTIFY changed)
    Q_PROPERTY(bool isSelectedNm1 READ isSelectedNm1 NOTIFY changed)
    Q_PROPERTY(bool isSelectedNm2 READ isSelectedNm2 NOTIFY changed)
    Q_PROPERTY(int helpmanMode READ helpmanMode NOTIFY changed)
    Q_PROPERTY(int helpmanType READ helpmanType CONSTANT)
    Q_PROPERTY(int shehai READ shehai CONSTANT)
    Q_PROPERTY(QString numberText READ numberText WRITE setNumberText NOTIFY changed)
    // Row texts.
    Q_PROPERTY(QString dateCaption READ dateCaption NOTIFY changed)
    Q_PROPERTY(QString trueSolarText READ trueSolarText NOTIFY changed)
    Q_PROPERTY(QString monthWillText READ monthWillText NOTIFY changed)
    Q_PROPERTY(QString diFenText READ diFenText NOTIFY changed)
    Q_PROPERTY(QString natal1Text READ natal1Text NOTIFY changed)
    Q_PROPERTY(QString natal2Text READ natal2Text NOTIFY changed)

public:
    explicit JinKouInputPageState(QObject* parent = nullptr);

    // The clock of "the present moment"; tests fix it.
    static void setClockForTesting(std::function<qint64()> clock);
    // The generator of the random di-fen; nullptr restores QRandomGenerator::global().
    static void setRandomGeneratorForTesting(QRandomGenerator* generator);
    // The keys of the cast map and of its canShu map, in the order of the map.
    static const QStringList& castMapKeys();
    static const QStringList& canShuKeys();

    Q_INVOKABLE void initState();
    // 月将 of a moment by the setting "isJkjhjValue": 0 by the preceding jie, 1 by
    // the preceding zhong-qi, 2 by the sun; any other value changes nothing.
    Q_INVOKABLE void updateMonthGeneral(qint64 epochMilliseconds);
    // The mode panel shown: 0 时间, 1 干支, 2 报数.
    Q_INVOKABLE void onTabChanged(int mode);
    // The date-time picker's confirmation (calendar 0 solar, 1 lunar).
    Q_INVOKABLE void confirmDate(qint64 epochMilliseconds, int calendar);
    // The region sheet's 确定 (an empty selection keeps BaseController's region).
    Q_INVOKABLE void confirmRegion(const QStringList& selection);
    Q_INVOKABLE void onSunTimeChanged(int value);
    // The stem-branch picker's 确定 on pillar 0 year … 3 hour, as wheel rows
    // (row 0 the placeholder 天 / 干). A placeholder row changes nothing and
    // gives false. The year pillar resets the month pillar to 寅 of its group,
    // the day pillar the hour pillar to 子 of its group.
    Q_INVOKABLE bool confirmPillar(int pillar, int stemRow, int branchRow);
    Q_INVOKABLE void confirmMonthGeneral(int branch);
    Q_INVOKABLE void confirmDiFen(int branch);
    Q_INVOKABLE void pickRandomDiFen();
    // person 1 or 2; gender row 0 男命 / 1 女命; year row 0 = 1901 … 199 = 2100.
    Q_INVOKABLE void confirmNatalYear(int person, int genderRow, int yearRow);
    Q_INVOKABLE void onNatalTicked(int person, bool ticked);
    Q_INVOKABLE void onNobleChanged(int value);
    // The number dialog's 确认: false (and the toast "请输入数字") for an empty
    // field; otherwise sc and dfIndex from the number and the toast "地分：" + branch.
    Q_INVOKABLE bool confirmNumber(const QString& digits);
    // Branch index of a number (1 子 … 12 亥), also stored in sc.
    Q_INVOKABLE int numberToDiFen(qint64 number);
    // 重置.
    Q_INVOKABLE void reset();
    // 排盘: the login check; in 报数 mode without a confirmed number the toast
    // "请输入数字" and nothing handed over; then cast(map).
    Q_INVOKABLE void onCast();

    int inputMode() const { return m_inputMode; }
    qint64 selectDateTimeValue() const;
    QString selectDateTime() const { return m_selectDateTime; }
    int datePickerMode() const { return m_datePickerMode; }
    // selectDateTimeValue at true solar time in the shared region as it is
    // now; the clock moment (whole seconds) while the region cannot correct it.
    qint64 trueSolarDate() const;
    qint64 castDateTime() const { return m_castDateTime; }
    int sunTimeRadioVal() const;
    int monthWillIdx() const { return m_monthWillIdx; }
    int monthWillWheelIndex() const { return m_monthWillWheelIndex; }
    int dfIndex() const { return m_dfIndex; }
    int diFenWheelIndex() const { return m_diFenWheelIndex; }
    int sc() const { return m_sc; }
    QList<int> pillarIndexes() const { return m_pillars; }
    QStringList pillarStems() const;
    QStringList pillarBranches() const;
    QList<int> dry() const { return m_dry; }
    int natalGender1() const { return m_natalGender[0]; }
    int natalYear1() const { return m_natalYear[0]; }
    int natalGender2() const { return m_natalGender[1]; }
    int natalYear2() const { return m_natalYear[1]; }
    QList<int> guazhu1() const { return m_guazhu[0]; }
    QList<int> guazhu2() const { return m_guazhu[1]; }
    bool isSelectedNm1() const { return m_selectedNm[0]; }
    bool isSelectedNm2() const { return m_selectedNm[1]; }
    int helpmanMode() const { return m_helpmanMode; }
    int helpmanType() const { return 1; }
    int shehai() const { return 1; }
    QString numberText() const { return m_numberText; }
    void setNumberText(const QString& text);
    QString dateCaption() const;
    QString trueSolarText() const;
    QString monthWillText() const;
    QString diFenText() const;
    QString natal1Text() const { return natalText(0); }
    QString natal2Text() const { return natalText(1); }

signals:
    void changed();
    // The cast map {"dateTime", "canShu", "flag", "type"}.
    void cast(const QVariantMap& request);

private:
    void pillarsFrom(qint64 epochMilliseconds);
    // The stored options a cast sends: read at the start, at every cast and whenever
    // a setting changes, so a choice stored elsewhere counts from the next
    // cast on. An unchosen month general follows its rule again.
    void readCastSettings();
    QString natalText(int person) const;

    BaseController* m_base = nullptr;
    SettingsController* m_settings = nullptr;
    UserSessionController* m_session = nullptr;

    int m_inputMode = 0;
    // The clock moment of the 时间 row; its 真时 choice is sunTimeRadioVal 1.
    kitdisplay::CastingMoment* m_moment = nullptr;
    QString m_selectDateTime;
    int m_datePickerMode = 0;
    qint64 m_castDateTime = 0;
    int m_monthWillIdx = 0;
    // The moment the month general was last found for by its rule; unset
    // while the picker's choice holds (or before the start).
    std::optional<qint64> m_monthWillMoment;
    int m_monthWillWheelIndex = 0;
    int m_dfIndex = 0;
    int m_diFenWheelIndex = 0;
    int m_sc = 0;
    QList<int> m_pillars{0, 0, 0, 0, 0, 0, 0, 0};
    QList<int> m_dry;
    int m_natalGender[2] = {0, 1};
    int m_natalYear[2] = {89, 90};
    QList<int> m_guazhu[2] = {{1, 6, 6}, {2, 7, 7}};
    bool m_selectedNm[2] = {false, false};
    int m_helpmanMode = 3;
    QString m_numberText;
    // A number has been confirmed in the number dialog (sc holds its hour).
    bool m_numberConfirmed = false;
};

} // namespace ovantu::jinkoupages
