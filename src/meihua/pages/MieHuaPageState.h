#pragma once
// The state of the Mei Hua chart page: the cast of the panel's result (or of a
// stored case), the seven hexagram tiles with their palaces and trigram
// colours, the ce/gui row, the Liu Yao rendering of the main hexagram, the
// display chips stored as settings, the more sheet's two-hour steps and 恢复,
// the tile taps and 保存. Every chart comes from the Mei Hua engine; the page
// only binds these properties.

#include "frame/PageState.h"
#include "meihua/Casting.h"
#include "meihua/pages/MeihuaLogic.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

namespace ovantu {
class BaseController;
class CaseBinding;
class SettingsController;
class TagsController;
}

namespace ovantu::meihuapages {

class MieHuaPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    // Route and case.
    Q_PROPERTY(bool isNavigated READ isNavigated NOTIFY changed)
    Q_PROPERTY(int caseId READ caseId WRITE setCaseId NOTIFY changed)
    Q_PROPERTY(int listIndex READ listIndex WRITE setListIndex NOTIFY changed)
    // 保存 is offered (no load or save pending; a held case opened).
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool caseLoading READ caseLoading NOTIFY changed)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(QString analysis READ analysis WRITE setAnalysis NOTIFY changed)
    // Display flags (copies of the settings of the same names).
    Q_PROPERTY(bool isSiZhiRC READ isSiZhiRC NOTIFY changed)
    Q_PROPERTY(bool isColor READ isColor NOTIFY changed)
    Q_PROPERTY(bool isZhbcz READ isZhbcz NOTIFY changed)
    Q_PROPERTY(bool isCanGua READ isCanGua NOTIFY changed)
    Q_PROPERTY(bool isGwView READ isGwView NOTIFY changed)
    Q_PROPERTY(bool isShowLiuYao READ isShowLiuYao NOTIFY changed)
    Q_PROPERTY(bool isShowCeGui READ isShowCeGui NOTIFY changed)
    // The cast shown.
    Q_PROPERTY(double castMilliseconds READ castMilliseconds NOTIFY changed)
    Q_PROPERTY(double restoreMilliseconds READ restoreMilliseconds NOTIFY changed)
    Q_PROPERTY(QString dateCaption READ dateCaption NOTIFY changed)
    Q_PROPERTY(QStringList pillarInfo READ pillarInfo NOTIFY changed)
    Q_PROPERTY(int castType READ castType NOTIFY changed)
    Q_PROPERTY(QString castingText READ castingText NOTIFY changed)
    // The mode label of castType followed by castingText: "报数排盘(3,5)".
    Q_PROPERTY(QString methodLabel READ methodLabel NOTIFY changed)
    Q_PROPERTY(QVariantList movingFlags READ movingFlags NOTIFY changed)
    // The seven hexagrams by role: "main", "mutual", "changed", "opposite",
    // "reversed", "crossA", "crossB"; each {lines, name, palace}.
    Q_PROPERTY(QVariantMap hexagrams READ hexagrams NOTIFY changed)
    // The tiles shown, left to right (主 互 变, then 错 综 with isZhbcz, then
    // 参Ⅰ 参Ⅱ with isCanGua): {role, label, name, palaceText, lines, marks,
    // colours (six "#rrggbb", empty without isColor)}.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // "策数", c or "--", "轨数", g or "--".
    Q_PROPERTY(QStringList ceGuiRow READ ceGuiRow NOTIFY changed)
    Q_PROPERTY(bool hasLiuYaoChart READ hasLiuYaoChart NOTIFY changed)
    Q_PROPERTY(QVariantMap zhuGuaArrText READ zhuGuaArrText NOTIFY changed)
    Q_PROPERTY(QVariantMap bianYaoArrText READ bianYaoArrText NOTIFY changed)
    Q_PROPERTY(QString inlineTextKey READ inlineTextKey NOTIFY changed)
    Q_PROPERTY(QVariantList inlineTextMarks READ inlineTextMarks NOTIFY changed)
    // The more sheet offers the two-hour steps and 恢复 for time casts only.
    Q_PROPERTY(bool recastRowShown READ recastRowShown NOTIFY changed)
    // The tiles' font family: the Kai face standing for "hwkt", or "" (the
    // default font) with "ordinaryZiTi".
    Q_PROPERTY(QString tileFontFamily READ tileFontFamily NOTIFY changed)
    Q_PROPERTY(QString shareTitle READ shareTitle CONSTANT)

public:
    explicit MieHuaPageState(QObject* parent = nullptr);

    // The clock of "the construction time"; tests fix it.
    static void setClockForTesting(std::function<qint64()> clock);

    // Reads {isNavigated, id, index, result} (absent keys take their defaults;
    // "result" absent: the page's own `result`). With a case id it casts
    // nothing and opens that stored case (loadCase); otherwise restoreMoment is
    // the result's dateTime and the result is cast. Then the display settings
    // are read (after that first cast), and the tags reset to their defaults.
    Q_INVOKABLE void initState(const QVariantMap& arguments, const QVariantMap& ownResult = {});
    // The stored case of the route's id: its texts, its record's moment and numbers, its chart.
    void loadCase();
    // 保存: the login test, then an update of the held case or an insert.
    Q_INVOKABLE void saveCase();
    CaseBinding* caseBinding() const { return m_case; }
    bool canSave() const;
    bool caseLoading() const;

    // A panel result of exactly its ten keys with their ranges: type one of
    // 1 2 3 4 5 7 8 9, dateTime, sgVal / xgVal 1..8, bVal 0..6, dlVal six 0/1
    // flags in mode 4 and empty otherwise, n1 n2 n3 0..9,999,999,999, sc 0..12.
    // Anything else (or a moment the calendar cannot cast) shows "排盘失败",
    // casts nothing and keeps what the page showed; false then.
    Q_INVOKABLE bool castPanelResult(const QVariantMap& result);
    // The cast (moment in epoch milliseconds). A cast the engine refuses shows
    // "排盘失败" and changes nothing; false then.
    Q_INVOKABLE bool castMeihua(int type, double epochMilliseconds, int sg, int xg, int b,
                                const QVariantList& dlVal, double n1, double n2, double n3, int sc);
    // castType and castingText from a record map (a case's caseInfo form);
    // false for a map that is no Mei Hua record.
    Q_INVOKABLE bool setCastingText(const QVariantMap& record);
    // Copies the six display settings into the page.
    Q_INVOKABLE void loadDisplaySettings();

    // A stored case's caseInfo: restoreMoment := its time, the chart cast from
    // its type, numbers and flags, then its own numbers as the casting text.
    // False (the page as it was, "排盘失败") for a map that is no readable
    // Mei Hua record or cannot be cast.
    Q_INVOKABLE bool loadChartRecord(const QVariantMap& caseInfo);
    bool loadRecord(const meihua::MeihuaChartInput& record);
    // The record of the chart shown, as a case's caseInfo (dataType 3).
    Q_INVOKABLE QVariantMap chartRecord() const;

    // Chips and header.
    Q_INVOKABLE void toggleColor();
    Q_INVOKABLE void toggleZhbcz();
    Q_INVOKABLE void onCanGuaChip();
    Q_INVOKABLE void toggleGwView();
    Q_INVOKABLE void togglePillarLayout();
    // A tile's tap (role as in `hexagrams`): with "isYcDirectView" the inline
    // panel shows that hexagram, otherwise hexagramTextRequested. Returns the key.
    Q_INVOKABLE QString openHexagramText(const QString& role);

    // More sheet.
    Q_INVOKABLE bool castEarlier();
    Q_INVOKABLE bool castOriginal();
    Q_INVOKABLE bool castLater();
    Q_INVOKABLE void toggleShowLiuYao();
    Q_INVOKABLE void toggleShowCeGui();

    const meihua::MeihuaChart& chart() const { return m_chart; }

    bool isNavigated() const { return m_isNavigated; }
    int caseId() const;
    void setCaseId(int id);
    int listIndex() const { return m_listIndex; }
    void setListIndex(int index);
    QString question() const { return m_question; }
    void setQuestion(const QString& text);
    QString analysis() const { return m_analysis; }
    void setAnalysis(const QString& text);
    bool isSiZhiRC() const { return m_isSiZhiRC; }
    bool isColor() const { return m_display.isColor; }
    bool isZhbcz() const { return m_display.isZhbcz; }
    bool isCanGua() const { return m_display.isCanGua; }
    bool isGwView() const { return m_display.isGwView; }
    bool isShowLiuYao() const { return m_display.isShowLiuYao; }
    bool isShowCeGui() const { return m_display.isShowCeGui; }
    double castMilliseconds() const;
    double restoreMilliseconds() const;
    QString dateCaption() const;
    QStringList pillarInfo() const;
    int castType() const { return m_chart.castType; }
    QString castingText() const;
    QString methodLabel() const;
    QVariantList movingFlags() const;
    QVariantMap hexagrams() const;
    QVariantList tiles() const;
    QStringList ceGuiRow() const;
    bool hasLiuYaoChart() const { return m_chart.liuYaoChart.has_value(); }
    QVariantMap zhuGuaArrText() const { return m_zhuGuaArrText; }
    QVariantMap bianYaoArrText() const { return m_bianYaoArrText; }
    QString inlineTextKey() const;
    QVariantList inlineTextMarks() const;
    bool recastRowShown() const { return m_chart.castType == meihua::castmode::time; }
    QString tileFontFamily() const;
    QString shareTitle() const { return QStringLiteral("梅花排盘"); }

signals:
    void changed();
    // A tile's tap without "isYcDirectView": the text sheet of `key` with the
    // main hexagram's moving marks.
    void hexagramTextRequested(const QString& key, const QVariantList& marks);

private:
    bool cast(const meihua::CastArguments& args);
    bool castTimeAt(const calendar::DateTime& moment);
    // The rebuild after a cast: the main and changed entries of the Liu Yao chart.
    void applyLiuYaoChart();
    void pointInlinePanelAtMain();
    void showToast(const QString& text);
    void showEmptyChart();
    void resetTags();

    BaseController* m_base = nullptr;
    SettingsController* m_settings = nullptr;
    TagsController* m_tags = nullptr;
    meihua::MeihuaLogic* m_logic = nullptr;
    CaseBinding* m_case = nullptr;

    bool m_isNavigated = false;
    int m_listIndex = 0;
    QString m_question;
    QString m_analysis;
    bool m_isSiZhiRC = false;
    meihua::DisplaySettings m_display;
    calendar::DateTime m_restoreMoment;
    meihua::MeihuaChart m_chart;
    // No chart is shown: the case the page was opened on cannot be opened.
    bool m_noChart = false;
    QVariantMap m_zhuGuaArrText;
    QVariantMap m_bianYaoArrText;
};

} // namespace ovantu::meihuapages
