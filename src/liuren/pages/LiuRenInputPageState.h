#pragma once
// The Liu Ren input page's state: the three input modes (时间, 干支, 报数), the
// month general, the two persons' years of life and the casting options read
// from the settings; 排盘 hands the cast map to the tab host, 重置 brings the
// moment back to the present.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqml.h>


#include <functional>
#include <optional>

namespace ovantu {
class BaseController;
class SettingsController;
class UserSessionController;
}

namespace ovantu::kitdisplay {
class CastingMoment;
}

namespace ovantu::liurenpages {

class LiuRenInputPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(qint64 clockDate READ clockDate NOTIFY changed)
    Q_PROPERTY(qint64 trueDate READ trueDate NOTIFY changed)
    Q_PROPERTY(qint64 castDate READ castDate NOTIFY changed)
    Q_PROPERTY(QString clockDateText READ clockDateText NOTIFY changed)
    Q_PROPERTY(QString trueDateText READ trueDateText NOTIFY changed)
    Q_PROPERTY(int pickerMode READ pickerMode NOTIFY changed)
    Q_PROPERTY(int inputMode READ inputMode NOTIFY changed)
    Q_PROPERTY(int sunTimeRadioVal READ sunTimeRadioVal NOTIFY changed)
    Q_PROPERTY(int monthWillIdx READ monthWillIdx NOTIFY changed)
    Q_PROPERTY(int monthWillPickerIdx READ monthWillPickerIdx NOTIFY changed)
    Q_PROPERTY(QString monthWillText READ monthWillText NOTIFY changed)
    Q_PROPERTY(int nm1GenderIdx READ nm1GenderIdx NOTIFY changed)
    Q_PROPERTY(int nm1YearIdx READ nm1YearIdx NOTIFY changed)
    Q_PROPERTY(int nm2GenderIdx READ nm2GenderIdx NOTIFY changed)
    Q_PROPERTY(int nm2YearIdx READ nm2YearIdx NOTIFY changed)
    Q_PROPERTY(QString nianMing1Text READ nianMing1Text NOTIFY changed)
    Q_PROPERTY(QString nianMing2Text READ nianMing2Text NOTIFY changed)
    Q_PROPERTY(bool isSelectedNm1 READ isSelectedNm1 NOTIFY changed)
    Q_PROPERTY(bool isSelectedNm2 READ isSelectedNm2 NOTIFY changed)
    Q_PROPERTY(QList<int> guazhu1 READ guazhu1 NOTIFY changed)
    Q_PROPERTY(QList<int> guazhu2 READ guazhu2 NOTIFY changed)
    // [year stem, year branch, month stem, month branch, day stem, day branch,
    // hour stem, hour branch] of the 干支 mode.
    Q_PROPERTY(QList<int> pillarIndices READ pillarIndices NOTIFY changed)
    Q_PROPERTY(QStringList pillarTexts READ pillarTexts NOTIFY changed)
    Q_PROPERTY(QList<int> dry READ dry NOTIFY changed)
    Q_PROPERTY(int sc READ sc NOTIFY changed)
    // The 报数 field as typed; 确认 (confirmNumber) turns it into the hour.
    Q_PROPERTY(QString numberText READ numberText WRITE setNumberText NOTIFY changed)
    Q_PROPERTY(QString numberLine READ numberLine NOTIFY changed)
    Q_PROPERTY(int castType READ castType NOTIFY changed)
    Q_PROPERTY(int shehai READ shehai NOTIFY changed)
    Q_PROPERTY(int helpmanType READ helpmanType NOTIFY changed)
    Q_PROPERTY(int helpmanMode READ helpmanMode NOTIFY changed)

public:
    explicit LiuRenInputPageState(QObject* parent = nullptr);

    // The clock of "the present moment"; tests fix it.
    static void setClockForTesting(std::function<qint64()> clock);

    Q_INVOKABLE void initState();
    // Month general of a moment by the setting "isLiuRenhjValue".
    Q_INVOKABLE void updateMonthWill(qint64 epochMilliseconds);
    // 排盘: the login check, then cast(map).
    Q_INVOKABLE void onCastLiuRen();
    // 重置.
    Q_INVOKABLE void onReset();

    // Pickers, radios and check boxes.
    Q_INVOKABLE void onModeSegmentChanged(int mode);
    Q_INVOKABLE void confirmDate(qint64 epochMilliseconds, int mode);
    Q_INVOKABLE void onSunTimeChanged(int value);
    Q_INVOKABLE void confirmRegion(const QStringList& selection);
    Q_INVOKABLE void confirmMonthWill(int branch);
    // person 1 or 2; gender position 0 男命 / 1 女命; year position 0 = 1901 … 199 = 2100.
    Q_INVOKABLE void confirmNianMing(int person, int genderIdx, int yearIdx);
    Q_INVOKABLE void onNianMingChecked(int person, bool checked);
    // pillar 0 year … 3 hour; stem 0..9 and branch 0..11 of equal parity (-1
    // for a wheel on its placeholder is refused, false). A year resets the
    // month to its first month (寅), a day resets the hour to its 子 hour.
    Q_INVOKABLE bool confirmPillar(int pillar, int stem, int branch);
    // 确认 of the number dialog: an empty field shows "请输入数字" (false, the
    // dialog stays open); otherwise setNumber.
    Q_INVOKABLE bool confirmNumber(const QString& digits);
    Q_INVOKABLE void setNumber(const QString& digits);
    Q_INVOKABLE void drawRandomNumber();
    Q_INVOKABLE void onShehaiChanged(int value);
    Q_INVOKABLE void onGuirenTypeChanged(int value);
    Q_INVOKABLE void onGuirenFunTypeChanged(int value);

    QString dateText() const { return m_dateText; }
    qint64 clockDate() const;
    qint64 trueDate() const;
    qint64 castDate() const { return m_castDate; }
    QString clockDateText() const;
    QString trueDateText() const;
    int pickerMode() const { return m_pickerMode; }
    int inputMode() const { return m_inputMode; }
    int sunTimeRadioVal() const;
    int monthWillIdx() const { return m_monthWillIdx; }
    int monthWillPickerIdx() const { return m_monthWillPickerIdx; }
    QString monthWillText() const;
    int nm1GenderIdx() const { return m_nmGender[0]; }
    int nm1YearIdx() const { return m_nmYear[0]; }
    int nm2GenderIdx() const { return m_nmGender[1]; }
    int nm2YearIdx() const { return m_nmYear[1]; }
    QString nianMing1Text() const { return nianMingText(0); }
    QString nianMing2Text() const { return nianMingText(1); }
    bool isSelectedNm1() const { return m_selectedNm[0]; }
    bool isSelectedNm2() const { return m_selectedNm[1]; }
    QList<int> guazhu1() const { return m_guazhu[0]; }
    QList<int> guazhu2() const { return m_guazhu[1]; }
    QList<int> pillarIndices() const { return m_pillars; }
    QStringList pillarTexts() const;
    QList<int> dry() const { return m_dry; }
    int sc() const { return m_sc; }
    QString numberText() const { return m_numberText; }
    void setNumberText(const QString& text);
    QString numberLine() const;
    int castType() const { return m_castType; }
    int shehai() const { return m_shehai; }
    int helpmanType() const { return m_helpmanType; }
    int helpmanMode() const { return m_helpmanMode; }

signals:
    void changed();
    // The cast map {"dateTime", "canShu", "flag", "type"} for the tab host.
    void cast(const QVariantMap& result);

private:
    void pillarsFromMoment(qint64 ms);
    // The stored options a cast sends: read at the start, at every cast and whenever
    // a setting changes, so a choice stored elsewhere counts from the next
    // cast on. An unchosen month general follows its rule again.
    void readCastSettings();
    QString nianMingText(int person) const;

    BaseController* m_base = nullptr;
    SettingsController* m_settings = nullptr;
    UserSessionController* m_session = nullptr;

    QString m_dateText;
    // The clock moment of the 时间 row; its 真时 choice is sunTimeRadioVal 1.
    kitdisplay::CastingMoment* m_moment = nullptr;
    qint64 m_castDate = 0;
    int m_pickerMode = 0;
    int m_inputMode = 0;
    int m_monthWillIdx = 0;
    // The moment the month general was last found for by its rule; unset
    // while the picker's choice holds (or before the start).
    std::optional<qint64> m_monthWillMoment;
    int m_monthWillPickerIdx = 0;
    int m_nmGender[2] = {0, 1};
    int m_nmYear[2] = {89, 90};
    QList<int> m_pillars{0, 0, 0, 0, 0, 0, 0, 0};
    bool m_selectedNm[2] = {false, false};
    QList<int> m_guazhu[2] = {{1, 6, 6}, {2, 7, 7}};
    QList<int> m_dry;
    int m_sc = 0;
    QString m_numberText;
    int m_castType = 0; // 0 until the first cast
    int m_shehai = 1;
    int m_helpmanType = 1;
    int m_helpmanMode = 3;
};

} // namespace ovantu::liurenpages
