#pragma once
// The Jin Kou chart page's state: the cast options handed over by the input
// page (or a stored case), the chart of the last cast (pillars, plate, the
// twelve positions, the position shown with its stars and moving lines, the
// year-of-life rows, the record), the display switches, the menu's re-casts
// and the copy text. The QML lays these out; nothing is computed there.

#include "jinkou/JinKouCasting.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

namespace ovantu {
class BaseController;
class CaseBinding;
class SettingsController;
}

namespace ovantu::jinkoupages {

class JinKouChartPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Route and case.
    Q_PROPERTY(bool isNavigated READ isNavigated NOTIFY changed)
    Q_PROPERTY(int caseId READ caseId WRITE setCaseId NOTIFY changed)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY changed)
    // 保存 is offered (no load or save pending; a held case opened).
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // 复制 is offered while a chart is shown (not over the empty chart of a case that cannot be read).
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY changed)
    Q_PROPERTY(bool caseLoading READ caseLoading NOTIFY changed)
    Q_PROPERTY(QString questionText READ questionText WRITE setQuestionText NOTIFY changed)
    Q_PROPERTY(QString judgementText READ judgementText WRITE setJudgementText NOTIFY changed)
    // Display switches (mirrors of the settings "isSingle" and "isSiZhiRC").
    Q_PROPERTY(bool isSingle READ isSingle NOTIFY changed)
    Q_PROPERTY(bool isSiZhiRC READ isSiZhiRC NOTIFY changed)
    // Options of the cast shown.
    Q_PROPERTY(int castType READ castType NOTIFY changed)
    Q_PROPERTY(int dfIndex READ dfIndex NOTIFY changed)
    Q_PROPERTY(int sc READ sc NOTIFY changed)
    Q_PROPERTY(QList<int> dry READ dry NOTIFY changed)
    Q_PROPERTY(int monthWillIdx READ monthWillIdx NOTIFY changed)
    Q_PROPERTY(int helpmanMode READ helpmanMode NOTIFY changed)
    Q_PROPERTY(int helpmanType READ helpmanType NOTIFY changed)
    Q_PROPERTY(int shehai READ shehai NOTIFY changed)
    Q_PROPERTY(QList<int> guazhu1 READ guazhu1 NOTIFY changed)
    Q_PROPERTY(QList<int> guazhu2 READ guazhu2 NOTIFY changed)
    Q_PROPERTY(bool isSelectedNm1 READ isSelectedNm1 NOTIFY changed)
    Q_PROPERTY(bool isSelectedNm2 READ isSelectedNm2 NOTIFY changed)
    Q_PROPERTY(QList<int> givenPillarIndexes READ givenPillarIndexes NOTIFY changed)
    Q_PROPERTY(qint64 restoreDate READ restoreDate NOTIFY changed)
    // The chart.
    Q_PROPERTY(qint64 castDate READ castDate NOTIFY changed)
    Q_PROPERTY(QString dateCaption READ dateCaption NOTIFY changed)
    Q_PROPERTY(QStringList baziList READ baziList NOTIFY changed)
    // What the pillar header shows: the given pillars for 干支, else the
    // pillars of the chart's moment (with its real hour for 报数).
    Q_PROPERTY(QStringList headerPillars READ headerPillars NOTIFY changed)
    Q_PROPERTY(QString dataTypeText READ dataTypeText NOTIFY changed)
    Q_PROPERTY(QString fourGreatVoid READ fourGreatVoid NOTIFY changed)
    Q_PROPERTY(QString monthWillText READ monthWillText NOTIFY changed)
    Q_PROPERTY(QStringList nianMing1 READ nianMing1 NOTIFY changed)
    Q_PROPERTY(QStringList nianMing2 READ nianMing2 NOTIFY changed)
    // Sixteen board cells in cell order: the position's 27 keys plus "branch"
    // (its index) for the outer ring; {"centre": true} for cells 5, 6, 9, 10.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(int chosenCell READ chosenCell NOTIFY changed)
    Q_PROPERTY(QVariantMap chosenPosition READ chosenPosition NOTIFY changed)
    Q_PROPERTY(QStringList renSha READ renSha NOTIFY changed)
    Q_PROPERTY(QStringList guiSha READ guiSha NOTIFY changed)
    Q_PROPERTY(QStringList jiangSha READ jiangSha NOTIFY changed)
    Q_PROPERTY(QStringList diSha READ diSha NOTIFY changed)
    Q_PROPERTY(QStringList sanDong READ sanDong NOTIFY changed)
    Q_PROPERTY(QStringList wuDong READ wuDong NOTIFY changed)
    // The star panel's rows that have stars: [{label, items}].
    Q_PROPERTY(QVariantList starRows READ starRows NOTIFY changed)
    // The menu offers the two-hour steps for charts of the moment only.
    Q_PROPERTY(bool recastRowShown READ recastRowShown NOTIFY changed)
    Q_PROPERTY(QString shareTitle READ shareTitle CONSTANT)

public:
    explicit JinKouChartPageState(QObject* parent = nullptr);

    // The clock of "the present moment"; tests fix it.
    static void setClockForTesting(std::function<qint64()> clock);

    // Reads the route arguments {isNavigated, id, index, result} (the page's own
    // `result` when they hold none), casts the present moment, then the cast
    // map of the result. A result without every key of its type leaves the
    // present moment's chart. With a nonzero id it opens that stored case
    // instead (loadCase).
    Q_INVOKABLE void initState(const QVariantMap& arguments, const QVariantMap& pageResult = {});
    // The stored case of the route's id: its texts, its record's options, its chart.
    void loadCase();
    CaseBinding* caseBinding() const { return m_case; }
    bool canSave() const;
    // Every cast fills the pillars; the empty chart has none.
    bool canCopy() const { return !m_chart.baziList.empty(); }
    bool caseLoading() const;
    // Copies the options of a cast map's canShu (and the map's type) into the
    // page; false, changing nothing, when a key is missing or of another type.
    Q_INVOKABLE bool restoreOptions(const QVariantMap& canShu, int type);
    // The cast: moment (QDateTime or epoch ms), canShu, flag, type. A moment or
    // option the engine or the calendar refuses shows "排盘失败" and keeps the
    // chart shown; false then.
    Q_INVOKABLE bool castJinKou(const QVariant& date, const QVariantMap& canShu, int flag, int type);
    // castType and dataTypeText from a record's type.
    void setDataTypeText(const jinkou::JinKouChartInput& record);
    // The di-fen's cell and position, with their stars.
    Q_INVOKABLE void selectChosenPosition();

    // Board and header taps.
    Q_INVOKABLE void onPalaceTap(int cell);
    Q_INVOKABLE void onCenterBoxTap();
    Q_INVOKABLE void onSinglePalaceTap();
    Q_INVOKABLE void onPillarHeaderTap();

    // Menu.
    Q_INVOKABLE void castEarlier();
    Q_INVOKABLE void castLater();
    Q_INVOKABLE void castAtRestoreDate();
    Q_INVOKABLE void onMenuSingleTap();
    Q_INVOKABLE QString copyText() const;
    // The copy text to the clipboard and the toast "复制成功".
    Q_INVOKABLE void copyJinKouText();

    // 保存: the login test, then an update of the held case or an insert.
    Q_INVOKABLE void saveCase();
    // The chart record of the last cast, as a case's caseInfo (dataType 6).
    Q_INVOKABLE QVariantMap chartRecordMap() const;
    // A stored case's caseInfo: its moment becomes castDate and restoreDate, its
    // options the page's; the chart is cast again from it. False (the chart
    // shown stays) for a map that is no Jin Kou record or cannot be cast.
    Q_INVOKABLE bool loadChartRecord(const QVariantMap& caseInfo);
    bool loadRecord(const jinkou::JinKouChartInput& record);

    const jinkou::JinKouChart& chart() const { return m_chart; }

    bool isNavigated() const { return m_isNavigated; }
    int caseId() const;
    void setCaseId(int id);
    int index() const { return m_index; }
    void setIndex(int index);
    QString questionText() const { return m_questionText; }
    void setQuestionText(const QString& text);
    QString judgementText() const { return m_judgementText; }
    void setJudgementText(const QString& text);
    bool isSingle() const { return m_isSingle; }
    bool isSiZhiRC() const { return m_isSiZhiRC; }
    int castType() const { return m_castType; }
    int dfIndex() const { return m_dfIndex; }
    int sc() const { return m_sc; }
    QList<int> dry() const { return m_dry; }
    int monthWillIdx() const { return m_monthWillIdx; }
    int helpmanMode() const { return m_helpmanMode; }
    int helpmanType() const { return m_helpmanType; }
    int shehai() const { return m_shehai; }
    QList<int> guazhu1() const { return m_guazhu[0]; }
    QList<int> guazhu2() const { return m_guazhu[1]; }
    bool isSelectedNm1() const { return m_selectedNm[0]; }
    bool isSelectedNm2() const { return m_selectedNm[1]; }
    QList<int> givenPillarIndexes() const { return m_givenPillars; }
    qint64 restoreDate() const;
    qint64 castDate() const { return m_castDate; }
    QString dateCaption() const;
    QStringList baziList() const;
    QStringList headerPillars() const;
    QString dataTypeText() const;
    QString fourGreatVoid() const;
    QString monthWillText() const;
    QStringList nianMing1() const;
    QStringList nianMing2() const;
    QVariantList cells() const;
    int chosenCell() const { return m_chart.chosenCell; }
    QVariantMap chosenPosition() const;
    QStringList renSha() const;
    QStringList guiSha() const;
    QStringList jiangSha() const;
    QStringList diSha() const;
    QStringList sanDong() const;
    QStringList wuDong() const;
    QVariantList starRows() const;
    bool recastRowShown() const { return m_castType == jinkou::kCastAtMoment; }
    QString shareTitle() const { return QStringLiteral("金口诀排盘"); }

signals:
    void changed();

private:
    bool castAt(qint64 epochMilliseconds, const jinkou::JinKouCanShu& canShu, int flag, int type);
    void recast(qint64 epochMilliseconds);
    jinkou::JinKouCanShu pageCanShu() const;
    void toggleSingle();
    void showEmptyChart();

    BaseController* m_base = nullptr;
    SettingsController* m_settings = nullptr;
    CaseBinding* m_case = nullptr;

    bool m_isNavigated = false;
    int m_index = 0;
    QString m_questionText;
    QString m_judgementText;
    bool m_isSingle = false;
    bool m_isSiZhiRC = false;

    bool m_selectedNm[2] = {false, false};
    QList<int> m_guazhu[2];
    int m_sc = 0;
    QList<int> m_dry;
    int m_monthWillIdx = 0;
    int m_helpmanMode = 3;
    int m_helpmanType = 1;
    int m_shehai = 1;
    int m_dfIndex = 0;
    QList<int> m_givenPillars{0, 0, 0, 0, 0, 0, 0, 0};
    int m_castType = jinkou::kCastAtMoment;
    std::optional<qint64> m_restoreDate;

    qint64 m_castDate = 0;
    jinkou::JinKouChart m_chart;
};

} // namespace ovantu::jinkoupages
