#pragma once

// The state of the BaZi chart page: the chart of one birth moment and gender
// with its nine columns, the luck and flow lists with their picks, the three
// display toggles, the two-hour steps and 恢复 of the more sheet, the two text
// fields and the chart record that 保存 sends. Every cast runs the engine once;
// a pick recomputes only the columns and lists it changes.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>
#include <vector>

#include "bazi/BaZiCells.h"
#include "bazi/BaZiChartInput.h"
#include "calendar/DateTime.h"
#include "frame/PageState.h"

namespace ovantu {
class CaseBinding;
}

namespace ovantu::bazi::pages {

class BaZiChartPageState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNavigated READ isNavigated NOTIFY changed)
    Q_PROPERTY(int caseId READ caseId WRITE setCaseId NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    // 保存 is offered (no load or save pending; a held case opened).
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool caseLoading READ caseLoading NOTIFY changed)
    // A chart is shown (false after a case that cannot be opened).
    Q_PROPERTY(bool hasChart READ hasChart NOTIFY changed)
    Q_PROPERTY(int gender READ gender WRITE setGender NOTIFY changed)
    Q_PROPERTY(int openingGender READ openingGender WRITE setOpeningGender NOTIFY changed)
    // Epoch milliseconds of the chart shown and of the opening moment.
    Q_PROPERTY(double moment READ momentMilliseconds NOTIFY changed)
    Q_PROPERTY(double openingMoment READ openingMomentMilliseconds WRITE setOpeningMomentMilliseconds NOTIFY changed)
    Q_PROPERTY(QString dateCaption READ dateCaption NOTIFY changed)
    Q_PROPERTY(QString pillarLabel READ pillarLabel NOTIFY changed)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(QString judgement READ judgement WRITE setJudgement NOTIFY changed)
    Q_PROPERTY(QVariantMap loadedCase READ loadedCase WRITE setLoadedCase NOTIFY changed)
    Q_PROPERTY(QVariantMap chartInput READ chartInput NOTIFY changed)
    Q_PROPERTY(bool showLiuYueColumn READ showLiuYueColumn NOTIFY changed)
    Q_PROPERTY(bool showLiuRiColumn READ showLiuRiColumn NOTIFY changed)
    Q_PROPERTY(bool showLiuShiColumn READ showLiuShiColumn NOTIFY changed)
    Q_PROPERTY(bool showLiuRiList READ showLiuRiList NOTIFY changed)
    Q_PROPERTY(bool showLiuShiList READ showLiuShiList NOTIFY changed)
    Q_PROPERTY(QString daYunViewText READ daYunViewText NOTIFY changed)
    Q_PROPERTY(QString qiYunText READ qiYunText NOTIFY changed)
    Q_PROPERTY(QString siMingText READ siMingText NOTIFY changed)
    Q_PROPERTY(QStringList baZiAttachInfo READ baZiAttachInfo NOTIFY changed)
    Q_PROPERTY(QStringList baZiInfo READ baZiInfo NOTIFY changed)
    Q_PROPERTY(QStringList zhuXing READ zhuXing NOTIFY changed)
    Q_PROPERTY(QStringList kongWang READ kongWang NOTIFY changed)
    Q_PROPERTY(QStringList xingYun READ xingYun NOTIFY changed)
    Q_PROPERTY(QStringList ziZuo READ ziZuo NOTIFY changed)
    Q_PROPERTY(QStringList naYin READ naYin NOTIFY changed)
    // Per column a list of {t, v}.
    Q_PROPERTY(QVariantList cangGan READ cangGan NOTIFY changed)
    Q_PROPERTY(QVariantList shenSha READ shenSha NOTIFY changed)
    // Rows as maps with the keys of the engine's cells.
    Q_PROPERTY(QVariantList daYunList READ daYunList NOTIFY changed)
    Q_PROPERTY(QVariantList liuNianList READ liuNianList NOTIFY changed)
    Q_PROPERTY(QVariantList liuYueList READ liuYueList NOTIFY changed)
    Q_PROPERTY(QVariantList liuRiList READ liuRiList NOTIFY changed)
    Q_PROPERTY(QVariantList liuShiList READ liuShiList NOTIFY changed)
    // One list of ten year rows per daYunList entry.
    Q_PROPERTY(QVariantList decadeYearRows READ decadeYearRows NOTIFY changed)
    // Start year (decimal text) to its ten year rows.
    Q_PROPERTY(QVariantMap decadeYears READ decadeYears NOTIFY changed)
public:
    explicit BaZiChartPageState(QObject* parent = nullptr);

    // Opening: the route arguments {isNavigated, id, index, result} (absent
    // keys take their defaults; no result: the page's own `pageResult`). Casts
    // the present moment for a male birth, then, with id 0, the handed cast
    // map {dateTime, xb}; with a nonzero id it opens that stored case (loadCase).
    Q_INVOKABLE void initState(const QVariantMap& arguments, const QVariantMap& pageResult = {});
    // The stored case of the route's id: its texts, its record's gender and moment, its chart.
    void loadCase();
    // 保存: the login test, then an update of the held case or an insert.
    Q_INVOKABLE void saveCase();
    CaseBinding* caseBinding() const { return m_case; }
    bool canSave() const;
    bool caseLoading() const;
    bool hasChart() const { return m_hasChart; }
    // Sets the moment shown, runs the engine and lays the result into the
    // fields; the record 保存 sends describes this cast. A moment the calendar
    // refuses shows "排盘失败" and keeps the chart shown. Returns whether it cast.
    bool castChart(const calendar::DateTime& moment, int gender);
    Q_INVOKABLE bool castChartAt(double epochMilliseconds, int gender);
    // The more sheet: two hours earlier or later than the chart shown, and the
    // opening moment again, all with the opening gender.
    Q_INVOKABLE void castEarlier();
    Q_INVOKABLE void castLater();
    Q_INVOKABLE void castOriginal();

    // Picks in the lists (positions from 0).
    Q_INVOKABLE void onDaYunTap(int k);
    Q_INVOKABLE void onLiuNianTap(int i);
    Q_INVOKABLE void onDecadeYearTap(int j, int k);
    Q_INVOKABLE void onLiuYueTap(int i);
    Q_INVOKABLE void onLiuRiTap(int i);
    Q_INVOKABLE void onLiuShiTap(int i);
    // The label toggles (the settings "isShowYear", "isZhuanHuanDaYunLiuNian",
    // "isSingleRowShenSha").
    Q_INVOKABLE void toggleShowYear();
    Q_INVOKABLE void toggleZhuanHuan();
    Q_INVOKABLE void toggleSingleRowShenSha();

    // The record 保存 stores as caseInfo: {id, xb, shi, name, time}.
    Q_INVOKABLE QVariantMap chartRecord() const { return chartInput(); }
    // The case load: reads a stored caseInfo, takes its gender and moment as the
    // opening ones and casts them. False (and nothing changed) for a record
    // that cannot be read or cast.
    Q_INVOKABLE bool loadRecord(const QVariantMap& caseInfo);

    bool isNavigated() const { return m_isNavigated; }
    int caseId() const;
    void setCaseId(int id);
    int index() const { return m_index; }
    int gender() const { return m_gender; }
    void setGender(int g);
    int openingGender() const { return m_openingGender; }
    void setOpeningGender(int g);
    const calendar::DateTime& moment() const { return m_moment; }
    const calendar::DateTime& openingMoment() const { return m_openingMoment; }
    double momentMilliseconds() const;
    double openingMomentMilliseconds() const;
    void setOpeningMomentMilliseconds(double ms);
    QString dateCaption() const;
    QString pillarLabel() const { return m_gender == 1 ? QStringLiteral("乾造") : QStringLiteral("坤造"); }
    QString question() const { return m_question; }
    void setQuestion(const QString& text);
    QString judgement() const { return m_judgement; }
    void setJudgement(const QString& text);
    QVariantMap loadedCase() const { return m_loadedCase; }
    void setLoadedCase(const QVariantMap& record);
    QVariantMap chartInput() const;
    const std::optional<BaZiChartInput>& chartInputRecord() const { return m_chartInput; }

    bool showLiuYueColumn() const { return m_showLiuYueColumn; }
    bool showLiuRiColumn() const { return m_showLiuRiColumn; }
    bool showLiuShiColumn() const { return m_showLiuShiColumn; }
    bool showLiuRiList() const { return m_showLiuRiList; }
    bool showLiuShiList() const { return m_showLiuShiList; }
    QString daYunViewText() const { return m_view.daYunViewText; }
    QString qiYunText() const { return m_view.qiYunText; }
    QString siMingText() const { return m_view.siMingText; }
    QStringList baZiAttachInfo() const { return m_view.baZiAttachInfo; }
    QStringList baZiInfo() const { return m_view.baZiInfo; }
    QStringList zhuXing() const { return m_view.zhuXing; }
    QStringList kongWang() const { return m_view.kongWang; }
    QStringList xingYun() const { return m_view.xingYun; }
    QStringList ziZuo() const { return m_view.ziZuo; }
    QStringList naYin() const { return m_view.naYin; }
    QVariantList cangGan() const { return m_view.cangGan; }
    QVariantList shenSha() const { return m_view.shenSha; }
    QVariantList daYunList() const { return m_view.daYunList; }
    QVariantList liuNianList() const { return m_view.liuNianList; }
    QVariantList liuYueList() const { return m_view.liuYueList; }
    QVariantList liuRiList() const { return m_view.liuRiList; }
    QVariantList liuShiList() const { return m_view.liuShiList; }
    QVariantList decadeYearRows() const { return m_view.decadeYearRows; }
    QVariantMap decadeYears() const { return m_view.decadeYears; }

    // The engine's chart as the picks left it (tests).
    const BaZiChartResult& chart() const { return m_chart; }
    // The year rows of the 流年 list and of grid column k: pointers into the
    // chart's decade map (the one object each row is), nullptr for a blank.
    std::vector<const YearRow*> liuNianRows() const;
    std::vector<const YearRow*> decadeYearColumn(int k) const;

    // The present moment; tests fix it (epoch milliseconds).
    static calendar::DateTime presentMoment();
    static void setClockForTesting(std::function<qint64()> clock);

signals:
    void changed();

private:
    struct View {
        QString daYunViewText = QStringLiteral("小运");
        QString qiYunText;
        QString siMingText;
        QStringList baZiAttachInfo, baZiInfo, zhuXing, kongWang, xingYun, ziZuo, naYin;
        QVariantList cangGan, shenSha;
        QVariantList daYunList, liuNianList, liuYueList, liuRiList, liuShiList, decadeYearRows;
        QVariantMap decadeYears;
    };

    std::vector<YearRow*> liuNianRowsMutable();
    std::vector<YearRow*> yearColumn(int k);
    // Column c from a pillar text; `xk` replaces the void pair when given.
    void fillColumn(int c, std::string_view pillar, const PairText* xk = nullptr);
    void fillShenSha(int c);
    // The flow lists below a year, a month cell or a day cell.
    void chainFromYear(int year);
    void chainFromMonth(const CellDate& month);
    void chainFromDay(const CellDate& day);
    void yearPick(YearRow& row, const std::vector<YearRow*>& list);
    void decadePick(int k);
    std::string dayStem() const;
    void toggleSetting(const QString& key);
    // Runs a pick; a calendar refusal leaves the page as it was.
    void runPick(const std::function<void()>& pick);
    void rebuildView();
    bool loadChartRecord(const BaZiChartInput& record);
    void showEmptyChart();

    bool m_isNavigated = false;
    CaseBinding* m_case = nullptr;
    int m_index = 0;
    int m_gender = 1;
    int m_openingGender = 1;
    calendar::DateTime m_moment;
    calendar::DateTime m_openingMoment;
    QString m_question;
    QString m_judgement;
    QVariantMap m_loadedCase;
    std::optional<BaZiChartInput> m_chartInput;
    bool m_showLiuYueColumn = false;
    bool m_showLiuRiColumn = false;
    bool m_showLiuShiColumn = false;
    bool m_showLiuRiList = false;
    bool m_showLiuShiList = false;
    BaZiChartResult m_chart;
    bool m_hasChart = false;
    // The 流年 list: the decade map's rows under m_chart.liuNianYear, or only
    // their first row and nine blanks (a decade marked isSlear).
    bool m_liuNianSlear = false;
    View m_view;
};

} // namespace ovantu::bazi::pages
