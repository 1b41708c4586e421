#pragma once
// The state of the 梅花 input panel: six casting modes (0 时间, 1 时分, 2 两数,
// 3 三数, 4 自选, 5 随机) on a segmented control, the moment rows (时间 and
// 真时 with the shared region), the number fields, the 加时辰 switch, the two
// casting rules, the line editor with its preview title, and 排盘, which hands
// one panel result of ten keys to the tab host through `cast`.

#include "calendar/DateTime.h"
#include "frame/PageState.h"
#include "meihua/PanelRules.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <array>
#include <functional>

namespace ovantu {
class BaseController;
class SettingsController;
}
namespace ovantu::kitdisplay {
class CastingMoment;
class TabIndexLogic;
}

namespace ovantu::meihuapages {

class MeihuaInputPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(double clockMilliseconds READ clockMilliseconds NOTIFY changed)
    Q_PROPERTY(double trueMilliseconds READ trueMilliseconds NOTIFY changed)
    // The 时间 row: the lunar caption of the clock moment.
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
    // The 真时 row: "MM月dd日 HH:mm [city-district]".
    Q_PROPERTY(QString trueText READ trueText NOTIFY changed)
    Q_PROPERTY(int pickerMode READ pickerMode NOTIFY changed)
    Q_PROPERTY(int sunTimeRadioVal READ sunTimeRadioVal NOTIFY changed)
    Q_PROPERTY(int threeNumMethodRadioVal READ threeNumMethodRadioVal NOTIFY changed)
    Q_PROPERTY(int shiFenMethodRadioVal READ shiFenMethodRadioVal NOTIFY changed)
    Q_PROPERTY(bool addHour READ addHour NOTIFY changed)
    // 数字一 … 数字三, shared by the 两数 and 三数 pages.
    Q_PROPERTY(QString number1 READ number1 NOTIFY changed)
    Q_PROPERTY(QString number2 READ number2 NOTIFY changed)
    Q_PROPERTY(QString number3 READ number3 NOTIFY changed)
    Q_PROPERTY(QVariantList chosenLines READ chosenLines NOTIFY changed)
    Q_PROPERTY(QVariantList chosenMoving READ chosenMoving NOTIFY changed)
    Q_PROPERTY(QString chosenTitle READ chosenTitle NOTIFY changed)
    Q_PROPERTY(double castMilliseconds READ castMilliseconds NOTIFY changed)
public:
    explicit MeihuaInputPageState(QObject* parent = nullptr);

    // The clock of "now" and the random draws of 随机; tests fix them.
    static void setClockForTesting(std::function<qint64()> clock);
    void setNextIntForTesting(meihua::NextInt nextInt) { m_nextInt = std::move(nextInt); }

    // The mode last chosen on any Mei Hua panel, the stored rules and sun-time
    // choice, the preview title and the true-solar moment of now.
    Q_INVOKABLE void initState();

    // The segmented control: stores the mode in the panel's tab index.
    Q_INVOKABLE void onModeSelected(int index);
    Q_INVOKABLE void toggleChosenLine(int index);
    Q_INVOKABLE void toggleChosenMoving(int index);
    Q_INVOKABLE void onThreeNumMethodChanged(int value);
    Q_INVOKABLE void onShiFenMethodChanged(int value);
    Q_INVOKABLE void onAddHourChanged(bool value);
    // A number field's typed text (field 1..3): digits only, at most ten;
    // returns what the field keeps.
    Q_INVOKABLE QString setNumberText(int field, const QString& text);
    // The date picker's 确定 (epoch milliseconds, calendar mode): the rows of
    // the picked day are stored and the true-solar moment follows.
    Q_INVOKABLE void onDatePicked(double epochMilliseconds, int mode);
    // The region sheet's 确定: the true-solar moment of the clock moment there;
    // the region and its rows are stored ("排盘失败" and no change for a
    // region whose longitude is no number).
    Q_INVOKABLE void applyRegion(const QStringList& selection);
    Q_INVOKABLE void onSunTimeChanged(int value);
    // 重置: the moment back to now; on 两数 / 三数 the three fields emptied; on
    // 自选 six yang lines without moving marks.
    Q_INVOKABLE void onReset();
    // 排盘 of a page (0..5): one toast, or one `cast` with the panel result.
    // In mode 0 with 真时 a moment the true-solar correction cannot give (a
    // region without a longitude, a moment outside 1900..2099) shows
    // "排盘失败" and sends nothing.
    Q_INVOKABLE void onCast(int mode);

    // What 排盘 of `mode` would read now.
    meihua::MeihuaPanelInputs inputs() const;

    int mode() const { return m_mode; }
    QString dateText() const { return m_dateText; }
    double clockMilliseconds() const;
    // The clock moment at true solar time in the shared region as it is now;
    // the clock moment (whole seconds) while the region cannot correct it.
    double trueMilliseconds() const;
    QString clockText() const;
    QString trueText() const;
    int pickerMode() const { return m_pickerMode; }
    int sunTimeRadioVal() const;
    int threeNumMethodRadioVal() const { return m_threeNumMethod; }
    int shiFenMethodRadioVal() const { return m_shiFenMethod; }
    bool addHour() const { return m_addHour; }
    QString number1() const { return m_numbers[0]; }
    QString number2() const { return m_numbers[1]; }
    QString number3() const { return m_numbers[2]; }
    QVariantList chosenLines() const;
    QVariantList chosenMoving() const;
    QString chosenTitle() const { return m_chosenTitle; }
    double castMilliseconds() const { return static_cast<double>(m_castMs); }

signals:
    void changed();
    void cast(const QVariantMap& result);

private:
    void updatePreview();
    void resetMoment();
    // The stored options a cast uses: read at the start, at every cast and whenever a
    // setting changes, so a choice stored elsewhere counts from the next cast.
    void readCastSettings();
    void onTabIndexChanged();

    BaseController* m_base = nullptr;
    SettingsController* m_settings = nullptr;
    kitdisplay::TabIndexLogic* m_tabIndex = nullptr;
    meihua::NextInt m_nextInt;

    int m_mode = 0;
    QString m_dateText;
    // The clock moment of the 时间 row; its 真时 choice is sunTimeRadioVal 1.
    kitdisplay::CastingMoment* m_moment = nullptr;
    qint64 m_castMs = 0;
    int m_pickerMode = 0;
    int m_threeNumMethod = 0;
    int m_shiFenMethod = 0;
    bool m_addHour = false;
    std::array<QString, 3> m_numbers;
    std::array<bool, 6> m_chosenLines{true, true, true, true, true, true};
    std::array<bool, 6> m_chosenMoving{};
    QString m_chosenTitle;
};

} // namespace ovantu::meihuapages
