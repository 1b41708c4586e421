#pragma once
// The state of the Liu Yao chart page: the recast panel (moment, chosen
// pillars, two querents, chosen lines or simulated coins), the chart of the
// last cast and the page's actions (立即起卦, 重置, 复制). Every chart comes
// from LiuYaoChartCore; the page only binds these properties.

#include "liuyao/pages/CoinShaker.h"
#include "liuyao/pages/LiuYaoChartCore.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

namespace ovantu {
class CaseBinding;
}

namespace ovantu::kitdisplay {
class CastingMoment;
}

namespace ovantu::liuyaopages {

class LiuYaoChartPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNavigated READ isNavigated NOTIFY changed)
    Q_PROPERTY(int caseId READ caseId WRITE setCaseId NOTIFY changed)
    Q_PROPERTY(int listIndex READ listIndex NOTIFY changed)
    // 保存 is offered (no load or save pending; a held case opened).
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // 复制 is offered while a chart is shown (not over the empty chart of a case that cannot be read).
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY changed)
    Q_PROPERTY(bool caseLoading READ caseLoading NOTIFY changed)
    // A chart is shown (false after a case that cannot be opened).
    Q_PROPERTY(bool hasChart READ hasChart NOTIFY changed)
    Q_PROPERTY(bool hasCast READ hasCast NOTIFY changed)
    Q_PROPERTY(bool showsChart READ showsChart NOTIFY changed)
    Q_PROPERTY(bool isCoinMode READ isCoinMode NOTIFY changed)
    Q_PROPERTY(QVariantList chosenLines READ chosenLines NOTIFY changed)
    Q_PROPERTY(QVariantList chosenMoving READ chosenMoving NOTIFY changed)
    Q_PROPERTY(QVariantList coinFaces READ coinFaces NOTIFY changed)
    Q_PROPERTY(QStringList coinThrowLabels READ coinThrowLabels NOTIFY changed)
    Q_PROPERTY(int coinThrowCount READ coinThrowCount NOTIFY changed)
    Q_PROPERTY(bool isShaking READ isShaking NOTIFY changed)
    Q_PROPERTY(int dateMode READ dateMode NOTIFY changed)
    // The moment the panel shows and its next cast uses; the clock moment the
    // date picker opens on.
    Q_PROPERTY(double chartMilliseconds READ chartMilliseconds NOTIFY changed)
    Q_PROPERTY(double clockMilliseconds READ clockMilliseconds NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(int pickerMode READ pickerMode NOTIFY changed)
    Q_PROPERTY(QString chartDateText READ chartDateText NOTIFY changed)
    Q_PROPERTY(QString castDateText READ castDateText NOTIFY changed)
    Q_PROPERTY(QVariantList chosenPillars READ chosenPillars NOTIFY changed)
    Q_PROPERTY(QVariantList pickerPillars READ pickerPillars NOTIFY changed)
    Q_PROPERTY(QString chosenPillarsText READ chosenPillarsText NOTIFY changed)
    Q_PROPERTY(QString regionText READ regionText NOTIFY changed)
    Q_PROPERTY(QString guazhu1Label READ guazhu1Label NOTIFY changed)
    Q_PROPERTY(QString guazhu2Label READ guazhu2Label NOTIFY changed)
    Q_PROPERTY(QVariantList guazhu1Picker READ guazhu1Picker NOTIFY changed)
    Q_PROPERTY(QVariantList guazhu2Picker READ guazhu2Picker NOTIFY changed)
    Q_PROPERTY(QStringList guazhu1Texts READ guazhu1Texts NOTIFY changed)
    Q_PROPERTY(QStringList guazhu2Texts READ guazhu2Texts NOTIFY changed)
    Q_PROPERTY(QStringList pillarInfo READ pillarInfo NOTIFY changed)
    Q_PROPERTY(QString castMethodLabel READ castMethodLabel NOTIFY changed)
    Q_PROPERTY(bool isYinHalf READ isYinHalf NOTIFY changed)
    Q_PROPERTY(QVariantMap zhuGuaArrText READ zhuGuaArrText NOTIFY changed)
    Q_PROPERTY(QVariantMap bianYaoArrText READ bianYaoArrText NOTIFY changed)
    Q_PROPERTY(bool isBianGua READ isBianGua NOTIFY changed)
    Q_PROPERTY(QVariantList movingFlags READ movingFlags NOTIFY changed)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(QString analysis READ analysis WRITE setAnalysis NOTIFY changed)
public:
    explicit LiuYaoChartPageState(QObject* parent = nullptr);

    // Reads {isNavigated, id, index, result} (absent keys take their
    // defaults) and casts 乾为天 without moving lines at the page's moment.
    // A panel result {type, dateTime, zgVal, dlVal} under "result" (or the
    // page's own `result`) is then cast as the page's first chart; in place
    // that cast locks the panel as 立即起卦 does. With a nonzero id it then
    // opens that stored case (loadCase).
    Q_INVOKABLE void initState(const QVariantMap& arguments, const QVariantMap& ownResult = {});
    // The stored case of the route's id: its texts, its record's inputs, its chart.
    void loadCase();
    // 保存: updates the held case or inserts the chart as a new one.
    Q_INVOKABLE void saveCase();
    CaseBinding* caseBinding() const { return m_case; }
    bool canSave() const;
    bool canCopy() const { return m_core.hasChart; }
    bool caseLoading() const;
    bool hasChart() const { return m_core.hasChart; }

    // Casts a panel result; false (with the toast "排盘失败", the chart
    // kept) when the map is not a complete result or the calendar refuses it.
    Q_INVOKABLE bool castPanelResult(const QVariantMap& result);
    // Casts type 1..4 at the moment (epoch milliseconds) with six line values
    // and six moving flags; the chart is kept and "排盘失败" shown when refused.
    Q_INVOKABLE bool castLiuYao(int type, double epochMilliseconds, const QVariantList& lines,
                                const QVariantList& moving);

    // 立即起卦: ignored while a cast is shown; in 模拟摇卦 it needs six throws.
    Q_INVOKABLE void onCastNow();
    // 重置: unlocks the panel and restores its choices (see the page's docs).
    Q_INVOKABLE void onReset();
    Q_INVOKABLE void selectRecastMode(bool coins);
    Q_INVOKABLE void toggleChosenLine(int index);
    Q_INVOKABLE void toggleChosenMoving(int index);
    // The coins' tap: starts a 1.2 s shake of 60 ms ticks.
    Q_INVOKABLE void onCoinTap();
    // The querent picker's 确定: gender 0..2, branch 0..12.
    Q_INVOKABLE void onGuaZhuPicked(int querent, int gender, int branch);
    // The 干支 row's tap, before its picker opens: switches to the chosen pillars.
    Q_INVOKABLE void pickPillars();
    // The four-pillar picker's 确定 (year branch, month branch, day stem, day branch, hour branch).
    Q_INVOKABLE void onPillarsPicked(int yearBranch, int monthBranch, int dayStem, int dayBranch, int hourBranch);
    // The 时间 row's tap, before its picker opens: back to the clock date.
    Q_INVOKABLE void openDatePicker();
    // The date picker's 确定 (epoch milliseconds, calendar mode of the picker).
    Q_INVOKABLE void onDateConfirm(double epochMilliseconds, int mode);
    // The region sheet's 确定: stores the region with its rows; from then on
    // the panel shows and casts the clock moment at true solar time.
    Q_INVOKABLE void onRegionConfirm(const QStringList& selection);
    // 复制: the chart as text on the clipboard and the toast "复制成功"; returns the text.
    Q_INVOKABLE QString copyChartText();
    // The record of the last cast, for saving it as a case's caseInfo.
    Q_INVOKABLE QVariantMap chartRecord() const;

    // Fields a stored case sets before its cast (the record's timet, dry,
    // guazhu1, guazhu2 and time). Values out of range are ignored.
    Q_INVOKABLE void setDateMode(int mode);
    Q_INVOKABLE void setChosenPillars(const QVariantList& pillars);
    Q_INVOKABLE void setGuaZhu(int querent, const QVariantList& guazhu);
    Q_INVOKABLE void setChartMilliseconds(double epochMilliseconds);

    // Tests: the coin faces come from this generator (seeded) instead of a random one.
    void setRandomSeed(quint32 seed) { m_shaker.setSeed(seed); }
    // Tests: the shake's clock.
    void setShakeTicker(std::unique_ptr<ShakeTicker> ticker) { m_shaker.setTicker(std::move(ticker)); }
    const LiuYaoChartCore& core() const { return m_core; }

    bool isNavigated() const { return m_isNavigated; }
    int caseId() const;
    void setCaseId(int id);
    int listIndex() const { return m_listIndex; }
    bool hasCast() const { return m_hasCast; }
    bool showsChart() const { return m_hasCast || m_isNavigated; }
    bool isCoinMode() const { return m_isCoinMode; }
    QVariantList chosenLines() const;
    QVariantList chosenMoving() const;
    QVariantList coinFaces() const;
    QStringList coinThrowLabels() const;
    int coinThrowCount() const { return m_shaker.coins.throws; }
    bool isShaking() const { return m_shaker.isShaking(); }
    int dateMode() const { return m_core.dateMode; }
    double chartMilliseconds() const;
    double clockMilliseconds() const;
    QString dateText() const { return m_dateText; }
    int pickerMode() const { return m_pickerMode; }
    QString chartDateText() const;
    QString castDateText() const;
    QVariantList chosenPillars() const;
    QVariantList pickerPillars() const;
    QString chosenPillarsText() const;
    QString regionText() const;
    QString guazhu1Label() const { return guaZhuLabel(0); }
    QString guazhu2Label() const { return guaZhuLabel(1); }
    QVariantList guazhu1Picker() const { return {m_guazhuGender[0], m_guazhuBranch[0]}; }
    QVariantList guazhu2Picker() const { return {m_guazhuGender[1], m_guazhuBranch[1]}; }
    QStringList guazhu1Texts() const;
    QStringList guazhu2Texts() const;
    QStringList pillarInfo() const;
    QString castMethodLabel() const { return QString::fromStdString(m_core.castMethodLabel); }
    bool isYinHalf() const { return m_core.isYinHalf; }
    QVariantMap zhuGuaArrText() const;
    QVariantMap bianYaoArrText() const;
    bool isBianGua() const { return m_core.isBianGua; }
    QVariantList movingFlags() const;
    QString question() const { return m_question; }
    void setQuestion(const QString& text);
    QString analysis() const { return m_analysis; }
    void setAnalysis(const QString& text);

signals:
    void changed();

private:
    // The picker's pillars of the shown moment (the one the next cast takes)
    // under the zi-hour setting; they follow that moment and that setting from
    // then on (followCastMoment) until picked by hand or read from a case.
    void setPickerPillarsFromMoment();
    void followCastMoment();
    // The moment of the panel's rows: the cast moment, or the clock moment
    // while the region cannot correct it (a cast then fails).
    calendar::DateTime shownMoment() const;
    // The clock moment becomes `moment`, without 真时 (a handed, stored or
    // present moment is cast as it is).
    void holdClock(const calendar::DateTime& moment);
    void readCastSettings();
    bool loadChartRecord(const liuyao::LiuYaoChartInput& record);
    void showEmptyChart();
    void showToast(const QString& text);
    bool castAt(int type, const calendar::DateTime& moment, const std::vector<int>& lines,
                const std::vector<int>& moving);
    QString guaZhuLabel(int querent) const;

    LiuYaoChartCore m_core;
    // The clock moment, with 真时 once a region is confirmed on this panel.
    kitdisplay::CastingMoment* m_moment = nullptr;
    bool m_isNavigated = false;
    CaseBinding* m_case = nullptr;
    int m_listIndex = 0;
    bool m_hasCast = false;
    bool m_isCoinMode = false;
    std::array<bool, 6> m_chosenLines{true, true, true, true, true, true};
    std::array<bool, 6> m_chosenMoving{};
    CoinShaker m_shaker;
    QString m_dateText;
    int m_pickerMode = 0;
    std::array<int, 5> m_pickerPillars{}; // the five indexes the picker starts from
    bool m_pillarsFollowMoment = true;    // false once picked by hand or read from a case
    std::array<int, 2> m_guazhuGender{};
    std::array<int, 2> m_guazhuBranch{};
    QString m_question;
    QString m_analysis;
};

} // namespace ovantu::liuyaopages
