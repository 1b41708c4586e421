#pragma once
// The Liu Ren chart page's state: the casting parameters of the parameter band,
// the last cast chart (pillars, plate lists, lesson type, chart record, year-of-
// life rows) and the case it belongs to. Every value the page shows is computed
// here from the Liu Ren engine; the QML only lays it out.

#include "liuren/LiuRenChartInput.h"
#include "liuren/LiuRenPlate.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ovantu {
class CaseBinding;
class SettingsController;
}

namespace ovantu::kitdisplay {
class CastingMoment;
}

namespace ovantu::liurenpages {

class LiuRenChartPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Route arguments.
    Q_PROPERTY(bool isNavigated READ isNavigated NOTIFY changed)
    Q_PROPERTY(int caseId READ caseId NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    // 保存 is offered (no load or save pending; a held case opened).
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // 复制 is offered while a chart is shown (not over the empty chart of a case that cannot be read).
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY changed)
    Q_PROPERTY(bool caseLoading READ caseLoading NOTIFY changed)
    // Moment and casting parameters.
    // The moment the card shows and its next cast uses; the clock moment the
    // date picker opens on.
    Q_PROPERTY(qint64 chartDate READ chartDate NOTIFY changed)
    Q_PROPERTY(qint64 clockDate READ clockDate NOTIFY changed)
    Q_PROPERTY(QString chartDateText READ chartDateText NOTIFY changed)
    Q_PROPERTY(qint64 trueSolarDate READ trueSolarDate NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(int datePickerMode READ datePickerMode NOTIFY changed)
    Q_PROPERTY(int castType READ castType NOTIFY changed)
    Q_PROPERTY(QString castTypeText READ castTypeText NOTIFY changed)
    Q_PROPERTY(QList<int> dry READ dry NOTIFY changed)
    Q_PROPERTY(int yearBranchIdx READ yearBranchIdx NOTIFY changed)
    Q_PROPERTY(int monthBranchIdx READ monthBranchIdx NOTIFY changed)
    Q_PROPERTY(int dayStemIdx READ dayStemIdx NOTIFY changed)
    Q_PROPERTY(int dayBranchIdx READ dayBranchIdx NOTIFY changed)
    Q_PROPERTY(int hourBranchIdx READ hourBranchIdx NOTIFY changed)
    Q_PROPERTY(QString dryText READ dryText NOTIFY changed)
    Q_PROPERTY(int monthWillIdx READ monthWillIdx NOTIFY changed)
    Q_PROPERTY(QString monthWillText READ monthWillText NOTIFY changed)
    Q_PROPERTY(int monthWillPickerIdx READ monthWillPickerIdx NOTIFY changed)
    Q_PROPERTY(int shehai READ shehai NOTIFY changed)
    // The noble choice (3 by the hour, 1 昼贵, 2 夜贵) and table (1 甲戊庚牛羊,
    // 2 甲羊戊庚牛): 3 and 1 unless a handed cast or a stored case gives others.
    Q_PROPERTY(int helpmanMode READ helpmanMode NOTIFY changed)
    Q_PROPERTY(int helpmanType READ helpmanType NOTIFY changed)
    Q_PROPERTY(int sc READ sc NOTIFY changed)
    Q_PROPERTY(QString numberText READ numberText WRITE setNumberText NOTIFY changed)
    Q_PROPERTY(int guaZhu1Gender READ guaZhu1Gender NOTIFY changed)
    Q_PROPERTY(int guaZhu1Choice READ guaZhu1Choice NOTIFY changed)
    Q_PROPERTY(int guaZhu2Gender READ guaZhu2Gender NOTIFY changed)
    Q_PROPERTY(int guaZhu2Choice READ guaZhu2Choice NOTIFY changed)
    Q_PROPERTY(QString guaZhu1Text READ guaZhu1Text NOTIFY changed)
    Q_PROPERTY(QString guaZhu2Text READ guaZhu2Text NOTIFY changed)
    Q_PROPERTY(QList<int> guazhu1 READ guazhu1 NOTIFY changed)
    Q_PROPERTY(QList<int> guazhu2 READ guazhu2 NOTIFY changed)
    Q_PROPERTY(QStringList nianMing1Texts READ nianMing1Texts NOTIFY changed)
    Q_PROPERTY(QStringList nianMing2Texts READ nianMing2Texts NOTIFY changed)
    Q_PROPERTY(QString regionText READ regionText NOTIFY changed)
    // Result of the last cast.
    Q_PROPERTY(QStringList pillarInfo READ pillarInfo NOTIFY changed)
    // The pillars line: the four pillars of the last cast (a branch alone where
    // a given-pillars cast has no stem) and the moment of that cast ("" for a
    // given-pillars cast).
    Q_PROPERTY(QStringList pillarPairs READ pillarPairs NOTIFY changed)
    Q_PROPERTY(QString castDateText READ castDateText NOTIFY changed)
    // True once an unreadable case emptied the chart, until the next cast: the
    // page then shows no date, month general or lesson link of the present.
    Q_PROPERTY(bool emptyChart READ emptyChart NOTIFY changed)
    Q_PROPERTY(QStringList sanChuanLiuQin READ sanChuanLiuQin NOTIFY changed)
    Q_PROPERTY(QStringList sanChuanTianGan READ sanChuanTianGan NOTIFY changed)
    Q_PROPERTY(QStringList sanChuan READ sanChuan NOTIFY changed)
    Q_PROPERTY(QStringList sanChuanTianJiang READ sanChuanTianJiang NOTIFY changed)
    Q_PROPERTY(QStringList sanChuanKongTag READ sanChuanKongTag NOTIFY changed)
    Q_PROPERTY(QStringList siKeTianJiang READ siKeTianJiang NOTIFY changed)
    Q_PROPERTY(QStringList siKe READ siKe NOTIFY changed)
    Q_PROPERTY(QStringList tianPan READ tianPan NOTIFY changed)
    Q_PROPERTY(QStringList tianGan READ tianGan NOTIFY changed)
    Q_PROPERTY(QStringList tianJiang READ tianJiang NOTIFY changed)
    Q_PROPERTY(QStringList siKeTianGan READ siKeTianGan NOTIFY changed)
    Q_PROPERTY(QString lessonTypeText READ lessonTypeText NOTIFY changed)
    Q_PROPERTY(QString lessonKey READ lessonKey NOTIFY changed)
    // The chart view's eight rows of cells as shown (no dun stems while the
    // setting "isDunGan" is off).
    Q_PROPERTY(QStringList plateLines READ plateLines NOTIFY changed)
    // The three blocks of the chart view, row by row, each cell {t: text,
    // r: role}: 8 × 8 palaces, 8 × 4 lessons, 8 × 5 transmissions.
    Q_PROPERTY(QVariantList palaceCells READ palaceCells NOTIFY changed)
    Q_PROPERTY(QVariantList lessonCells READ lessonCells NOTIFY changed)
    Q_PROPERTY(QVariantList transmissionCells READ transmissionCells NOTIFY changed)
    Q_PROPERTY(bool resultShown READ resultShown NOTIFY changed)
    // Case fields.
    Q_PROPERTY(QString questionText READ questionText WRITE setQuestionText NOTIFY changed)
    Q_PROPERTY(QString notesText READ notesText WRITE setNotesText NOTIFY changed)

public:
    // Text styles of the plate's cells.
    enum CellRole { PlainCell = 0, SpiritCell, GreyCell, BoldCell, TransmissionSpiritCell, VoidTagCell };
    Q_ENUM(CellRole)

    explicit LiuRenChartPageState(QObject* parent = nullptr);

    // The clock of "the present moment" (epoch milliseconds); tests fix it.
    static void setClockForTesting(std::function<qint64()> clock);

    // Reads the route arguments and casts the first chart: the handed cast map
    // (the route's "result", else the page's own map) when it holds one,
    // otherwise the opening moment. With a nonzero id it then opens that
    // stored case (loadCase).
    Q_INVOKABLE void initState(const QVariantMap& arguments = {}, const QVariantMap& ownMap = {});
    // The stored case of the route's id: its texts, its record's inputs, its chart.
    void loadCase();
    // 保存: updates the held case or inserts the chart as a new one.
    Q_INVOKABLE void saveCase();
    CaseBinding* caseBinding() const { return m_case; }
    bool canSave() const;
    bool canCopy() const { return !m_emptyChart; }
    bool caseLoading() const;
    // Month general of a moment (at the last zhong-qi) into monthWillIdx and
    // monthWillPickerIdx.
    Q_INVOKABLE void setMonthWillFromDate(qint64 epochMilliseconds);
    // The 活时 field was clicked into or typed in: the next cast is by the
    // live hour. A focus that only passes through the field changes nothing.
    Q_INVOKABLE void onNumberFieldUsed();
    // 立即起课.
    Q_INVOKABLE void onCastNow();
    // Hour-branch index of a live-hour number; also stored in sc.
    Q_INVOKABLE int liveHourBranchIndex(qint64 number);
    // 重置.
    Q_INVOKABLE void onReset();
    // 复制: the copy text to the clipboard, toast "复制成功".
    Q_INVOKABLE void copyLiuRenText();
    // The copy text of what the page shows now.
    Q_INVOKABLE QString copyText() const;

    // Parameter pickers: taps before a picker opens and the confirmations.
    Q_INVOKABLE void onDateRowTapped();
    Q_INVOKABLE void confirmDate(qint64 epochMilliseconds, int mode);
    Q_INVOKABLE void onPillarsRowTapped();
    Q_INVOKABLE void confirmPillars(int yearBranch, int monthBranch, int dayStem, int dayBranch, int hourBranch);
    Q_INVOKABLE void confirmMonthWill(int branch);
    Q_INVOKABLE void confirmGuaZhu(int row, int gender, int choice);
    Q_INVOKABLE void onShehaiChanged(int value);
    // 真时: the chosen region (an empty list keeps the current one).
    Q_INVOKABLE void confirmRegion(const QStringList& selection);
    Q_INVOKABLE QStringList currentRegion() const;

    // The seam of the case library: the chart record of the last cast, as saved
    // in a case's caseInfo (dataType 2).
    Q_INVOKABLE QVariantMap chartRecordMap() const;
    const liuren::LiuRenChartInput& chartRecord() const { return m_record; }
    const liuren::LiuRenPlate& plate() const { return m_plate; }

    // Casts with the page's parameters as the given type (the page's own casts,
    // a handed map and a loaded case go through here). A cast the calendar or the
    // engine refuses shows "排盘失败" and keeps the previous chart with its date
    // and state; false then.
    bool castLiuRen(int type, int sc);

    // Setters of a case load (each refuses a value outside its range and says
    // so by its result), then castCurrent() casts the loaded parameters.
    Q_INVOKABLE bool setChartDate(qint64 epochMilliseconds);
    Q_INVOKABLE bool setCastType(int type);
    Q_INVOKABLE bool setDry(const QList<int>& dry);
    Q_INVOKABLE bool setLiveHour(int sc);
    Q_INVOKABLE bool setCastOptions(int monthWillIdx, int shehai, int helpmanMode, int helpmanType);
    // Persons as [gender 1/2, birth branch 1..12] or an empty list (none).
    Q_INVOKABLE bool setPersons(const QList<int>& person1, const QList<int>& person2);
    Q_INVOKABLE void setCaseTexts(const QString& question, const QString& notes);
    Q_INVOKABLE void setCaseId(int caseId);
    Q_INVOKABLE bool castCurrent();
    // A stored record through the setters above, then its cast; false (and the
    // page unchanged) for a record the setters refuse or a cast that fails.
    bool loadRecord(const liuren::LiuRenChartInput& record);

    bool isNavigated() const { return m_isNavigated; }
    int caseId() const;
    int index() const { return m_index; }
    qint64 chartDate() const;
    qint64 clockDate() const;
    QString chartDateText() const;
    qint64 trueSolarDate() const;
    QString dateText() const { return m_dateText; }
    int datePickerMode() const { return m_datePickerMode; }
    int castType() const { return m_castType; }
    QString castTypeText() const { return m_castTypeText; }
    QList<int> dry() const { return m_dry; }
    int yearBranchIdx() const { return m_pick[0]; }
    int monthBranchIdx() const { return m_pick[1]; }
    int dayStemIdx() const { return m_pick[2]; }
    int dayBranchIdx() const { return m_pick[3]; }
    int hourBranchIdx() const { return m_pick[4]; }
    QString dryText() const { return m_dryText; }
    int monthWillIdx() const { return m_monthWillIdx; }
    QString monthWillText() const;
    int monthWillPickerIdx() const { return m_monthWillPickerIdx; }
    int shehai() const { return m_shehai; }
    int helpmanMode() const { return m_helpmanMode; }
    int helpmanType() const { return m_helpmanType; }
    int sc() const { return m_sc; }
    QString numberText() const { return m_numberText; }
    void setNumberText(const QString& text);
    int guaZhu1Gender() const { return m_guaZhuGender[0]; }
    int guaZhu1Choice() const { return m_guaZhuChoice[0]; }
    int guaZhu2Gender() const { return m_guaZhuGender[1]; }
    int guaZhu2Choice() const { return m_guaZhuChoice[1]; }
    QString guaZhu1Text() const { return guaZhuText(0); }
    QString guaZhu2Text() const { return guaZhuText(1); }
    QList<int> guazhu1() const { return m_guazhu[0]; }
    QList<int> guazhu2() const { return m_guazhu[1]; }
    QStringList nianMing1Texts() const { return m_nianMing[0]; }
    QStringList nianMing2Texts() const { return m_nianMing[1]; }
    QString regionText() const;
    QStringList pillarInfo() const { return m_pillarInfo; }
    QStringList pillarPairs() const;
    QString castDateText() const;
    bool emptyChart() const { return m_emptyChart; }
    qint64 castDate() const { return m_castDate; }
    QStringList sanChuanLiuQin() const { return m_sanChuanLiuQin; }
    QStringList sanChuanTianGan() const { return m_sanChuanTianGan; }
    QStringList sanChuan() const { return m_sanChuan; }
    QStringList sanChuanTianJiang() const { return m_sanChuanTianJiang; }
    QStringList sanChuanKongTag() const { return m_sanChuanKongTag; }
    QStringList siKeTianJiang() const { return m_siKeTianJiang; }
    QStringList siKe() const { return m_siKe; }
    QStringList tianPan() const { return m_tianPan; }
    QStringList tianGan() const { return m_tianGan; }
    QStringList tianJiang() const { return m_tianJiang; }
    QStringList siKeTianGan() const { return m_siKeTianGan; }
    QString lessonTypeText() const { return m_lessonTypeText; }
    QString lessonKey() const;
    QStringList plateLines() const;
    QVariantList palaceCells() const;
    QVariantList lessonCells() const;
    QVariantList transmissionCells() const;
    bool resultShown() const { return m_resultShown; }
    QString questionText() const { return m_questionText; }
    void setQuestionText(const QString& text);
    QString notesText() const { return m_notesText; }
    void setNotesText(const QString& text);

signals:
    void changed();

private:
    bool applyHanded(const QVariantMap& result);
    void showEmptyChart();
    void setDataTypeText(const liuren::LiuRenChartInput& record);
    void applyPlate();
    // The band's pillars (and the given pillars a 干支 cast takes) of the
    // moment the next cast takes.
    void selectPillarsOfCastMoment();
    // The band's pillars of the moment the next cast takes (chartDate: with
    // 真时 its true solar time); from then on they follow that moment and the
    // zi-hour setting (followCastMoment) until picked by hand, handed over or
    // read from a case.
    void pickOfCastMoment();
    void followCastMoment();
    void setPick(int y, int m, int s, int b, int h);
    // The five selections of a pillar info list.
    void pickFrom(const std::vector<std::string>& list);
    QString guaZhuText(int row) const;
    bool readIsDunGan() const;
    // The clock moment becomes `ms`, without 真时: a handed, stored or present
    // moment is cast as it is.
    void holdClock(qint64 ms);

    SettingsController* m_settings = nullptr;

    bool m_isNavigated = false;
    CaseBinding* m_case = nullptr;
    int m_index = 0;
    // The clock moment (opening, a date pick, 重置, a handed or stored cast),
    // with 真时 once a region is confirmed on this card.
    kitdisplay::CastingMoment* m_moment = nullptr;
    qint64 m_castDate = 0;  // the moment of the chart shown
    QString m_dateText;
    int m_datePickerMode = 0;
    int m_castType = 1;
    QString m_castTypeText;
    QList<int> m_dry{0, 0, 0, 0, 0};
    int m_pick[5] = {0, 0, 0, 0, 0};
    // The band's pillars are those of the moment the next cast takes; false
    // once picked by hand, handed over or read from a case.
    bool m_pillarsFollowMoment = false;
    // The given pillars are the band's (not handed over or read from a case).
    bool m_dryIsPick = false;
    QString m_dryText = QStringLiteral("子年 子月 甲子日 子时");
    int m_monthWillIdx = 0;
    int m_monthWillPickerIdx = 0;
    int m_shehai = 1;
    int m_helpmanMode = 3;
    int m_helpmanType = 1;
    int m_sc = 0;
    QString m_numberText;
    int m_guaZhuGender[2] = {0, 0};
    int m_guaZhuChoice[2] = {0, 0};
    QList<int> m_guazhu[2] = {{0, 0, 0}, {0, 0, 0}};
    QStringList m_nianMing[2] = {{"", "", ""}, {"", "", ""}};
    QStringList m_pillarInfo;
    liuren::LiuRenPlate m_plate;
    bool m_emptyChart = false;
    liuren::LiuRenChartInput m_record;
    QStringList m_sanChuanLiuQin, m_sanChuanTianGan, m_sanChuan, m_sanChuanTianJiang, m_sanChuanKongTag;
    QStringList m_siKeTianJiang, m_siKe, m_tianPan, m_tianGan, m_tianJiang, m_siKeTianGan;
    QString m_lessonTypeText;
    bool m_resultShown = false;
    QString m_questionText;
    QString m_notesText;
};

} // namespace ovantu::liurenpages
