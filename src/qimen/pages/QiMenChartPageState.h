#pragma once

// The state of the Qi Men chart page: the panel's choices, the moment, the
// 卦主 of two persons, the cast chart with its header and palaces, and the
// actions of the page (立即排盘, 重置, the pickers' confirmations, 复制).
// Every chart is cast from the page's own fields by the engine.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <array>
#include <functional>
#include <optional>

#include "calendar/TrueSolarTime.h"
#include "qimen/QiMenCast.h"
#include "qimen/QiMenChartInput.h"
#include "qimen/QiMenModel.h"

namespace ovantu {
class BaseController;
class CaseBinding;
}

namespace ovantu::kitdisplay {
class CastingMoment;
}

namespace ovantu::qimen::pages {

class QiMenChartPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasCast READ hasCast NOTIFY changed)
    Q_PROPERTY(bool isNavigated READ isNavigated NOTIFY changed)
    Q_PROPERTY(bool isFp READ isFp NOTIFY changed)
    Q_PROPERTY(int panType READ panType WRITE setPanType NOTIFY changed)
    Q_PROPERTY(int juType READ juType WRITE setJuType NOTIFY changed)
    Q_PROPERTY(int attachType READ attachType WRITE setAttachType NOTIFY changed)
    Q_PROPERTY(int selectJu READ selectJu NOTIFY changed)
    Q_PROPERTY(QString juLabel READ juLabel NOTIFY changed)
    Q_PROPERTY(int juPickerIndex READ juPickerIndex NOTIFY changed)
    Q_PROPERTY(QStringList juPickerLabels READ juPickerLabels CONSTANT)
    Q_PROPERTY(QVariantList guazhu1 READ guazhu1 NOTIFY changed)
    Q_PROPERTY(QVariantList guazhu2 READ guazhu2 NOTIFY changed)
    Q_PROPERTY(QStringList nianMing1 READ nianMing1 NOTIFY changed)
    Q_PROPERTY(QStringList nianMing2 READ nianMing2 NOTIFY changed)
    Q_PROPERTY(QString guaZhu1Text READ guaZhu1Text NOTIFY changed)
    Q_PROPERTY(QString guaZhu2Text READ guaZhu2Text NOTIFY changed)
    Q_PROPERTY(int pickerMode READ pickerMode NOTIFY changed)
    Q_PROPERTY(int caseId READ caseId WRITE setCaseId NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    // 保存 is offered (no load or save pending; a held case opened).
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // 复制 is offered while a chart is shown (not over the empty chart of a case that cannot be read).
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY changed)
    Q_PROPERTY(bool caseLoading READ caseLoading NOTIFY changed)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(QString judgement READ judgement WRITE setJudgement NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // The panel's 时间 row: the moment its next cast uses.
    Q_PROPERTY(QString chartDateText READ chartDateText NOTIFY changed)
    // The moment of the chart shown ("" over an empty chart).
    Q_PROPERTY(QString castDateText READ castDateText NOTIFY changed)
    Q_PROPERTY(double chartMilliseconds READ chartMilliseconds NOTIFY changed)
    // The clock moment the 时间 row's date picker opens on.
    Q_PROPERTY(double clockMilliseconds READ clockMilliseconds NOTIFY changed)
    Q_PROPERTY(QString pillarsText READ pillarsText NOTIFY changed)
    Q_PROPERTY(QStringList pillarList READ pillarList NOTIFY changed)
    Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
    Q_PROPERTY(QVariantList palaces READ palaces NOTIFY changed)
    // One map per palace in grid order: {palace, heaven, heavenRed, heavenStrikes, marks, earth, earthRed,
    // earthStrikes, star: [{text, red}], door, doorRed, deity}.
    Q_PROPERTY(QVariantList palaceCells READ palaceCells NOTIFY changed)
    Q_PROPERTY(QString methodLabel READ methodLabel NOTIFY changed)
    Q_PROPERTY(QString deityLegend READ deityLegend NOTIFY changed)
    Q_PROPERTY(QString regionText READ regionText NOTIFY changed)
    Q_PROPERTY(QStringList region READ region NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
public:
    explicit QiMenChartPageState(QObject* parent = nullptr);

    // Reads {isNavigated, id, index, result} (absent keys take their defaults)
    // and casts the first chart of the current moment; with a nonzero id it
    // then opens that stored case (loadCase).
    Q_INVOKABLE void initState(const QVariantMap& arguments);
    // The stored case of the route's id: its texts, its record's inputs, its chart.
    void loadCase();
    // 保存: updates the held case or inserts the chart as a new one.
    Q_INVOKABLE void saveCase();
    CaseBinding* caseBinding() const { return m_case; }
    // A result map of the input page {dateTime, canShu, flag}: takes its moment,
    // method, plate and 年命 (stem and branch counted from 0 there), casts at
    // once and shows the chart. A map without canShu changes nothing.
    Q_INVOKABLE void applyInputResult(const QVariantMap& result);
    // 立即排盘: ignored while a cast is shown.
    Q_INVOKABLE void onCastNow();
    // 重置
    Q_INVOKABLE void resetParams();
    // The date-time picker's confirmation (epoch milliseconds, picker mode).
    Q_INVOKABLE void onDateConfirm(double epochMilliseconds, int mode);
    // The region picker's confirmation: an empty selection keeps the current region.
    Q_INVOKABLE void onRegionConfirm(const QStringList& picked);
    Q_INVOKABLE void onJuPicked(int position);
    Q_INVOKABLE void onGuaZhuPicked(int person, int stem, int branch, int gender);
    // Whether a tap on that palace opens the palace sheet.
    Q_INVOKABLE bool palaceOpensSheet(const QVariantMap& palace) const;
    // The palace sheet closed (debug log; the page drops the text focus).
    Q_INVOKABLE void onPalaceSheetClosed();
    // The copy text of the shown chart.
    Q_INVOKABLE QString chartText() const;
    // 复制: clipboard, debug log, toast "复制成功".
    Q_INVOKABLE void copyChartText();
    // The chart record of the last cast, the caseInfo an insert sends.
    Q_INVOKABLE QVariantMap chartRecordMap() const;
    const QiMenChartInput& chartRecord() const { return m_record; }

    // The engine cast with explicit options (start, 立即排盘, a load), on the
    // plate of the page's fields. A cast the engine refuses shows the toast
    // "排盘失败" and keeps the chart shown; false then.
    bool castChart(const CivilDateTime& moment, QiMenOptions options);
    // Sets the moment directly (tests; a load).
    void setChartDate(const CivilDateTime& moment);
    // The moment the panel shows and its next cast uses.
    CivilDateTime chartDate() const;

    bool hasCast() const { return m_hasCast; }
    bool isNavigated() const { return m_isNavigated; }
    bool isFp() const { return m_isFp; }
    int panType() const { return m_panType; }
    int juType() const { return m_juType; }
    int attachType() const { return m_attachType; }
    void setPanType(int v);
    void setJuType(int v);
    void setAttachType(int v);
    int selectJu() const { return m_selectJu; }
    QString juLabel() const;
    int juPickerIndex() const { return m_juPickerIndex; }
    QStringList juPickerLabels() const;
    QVariantList guazhu1() const { return toVariant(m_guazhu1); }
    QVariantList guazhu2() const { return toVariant(m_guazhu2); }
    QStringList nianMing1() const { return toList(m_nianMing1); }
    QStringList nianMing2() const { return toList(m_nianMing2); }
    QString guaZhu1Text() const { return guaZhuText(m_guazhu1); }
    QString guaZhu2Text() const { return guaZhuText(m_guazhu2); }
    int pickerMode() const { return m_pickerMode; }
    int caseId() const;
    void setCaseId(int v);
    int index() const { return m_index; }
    bool canSave() const;
    bool canCopy() const { return !m_emptyChart; }
    bool caseLoading() const;
    QString question() const { return m_question; }
    QString judgement() const { return m_judgement; }
    void setQuestion(const QString& v);
    void setJudgement(const QString& v);
    QString dateText() const;
    QString chartDateText() const;
    QString castDateText() const;
    double chartMilliseconds() const { return double(chartDate().epochMilliseconds()); }
    // The clock moment the date picker opens on.
    double clockMilliseconds() const;
    QString pillarsText() const { return QString::fromStdString(m_pillarsText); }
    QStringList pillarList() const;
    QVariantMap header() const;
    QVariantList palaces() const;
    QVariantList palaceCells() const;
    QString methodLabel() const;
    QString deityLegend() const;
    QString regionText() const;
    QStringList region() const;
    QString message() const { return QString::fromStdString(m_message); }

    static CivilDateTime currentMoment();
    static CivilDateTime fromEpochMilliseconds(qint64 ms);

signals:
    void changed();

private:
    QiMenPageChoice pageChoice() const;
    // The options of a cast from the page's own choices (立即排盘, a load).
    QiMenOptions panelOptions(const CivilDateTime& moment, bool isFp) const;
    bool loadChartRecord(const nlohmann::ordered_json& caseInfo, const std::function<void(const nlohmann::ordered_json&)>& log);
    void showEmptyChart();
    // The cast itself; on success it replaces the chart, on failure it toasts.
    // The caller emits changed().
    bool castWith(const CivilDateTime& moment, QiMenOptions options, const QiMenPageChoice& page);
    // The clock moment becomes `moment`, without 真时 (a handed, stored or
    // present moment is cast as it is).
    void holdClock(const CivilDateTime& moment, bool padded);
    static QVariantList toVariant(const std::vector<int>& v);
    static QStringList toList(const std::array<std::string, 3>& a);
    static QString guaZhuText(const std::vector<int>& g);

    BaseController* m_base = nullptr;
    bool m_hasCast = false;
    bool m_isNavigated = false;
    bool m_isFp = false;
    int m_panType = 1;
    int m_juType = 0;
    int m_attachType = 0;
    int m_selectJu = 0;
    int m_juPickerIndex = 0;
    std::vector<int> m_guazhu1{0, 0, 0};
    std::vector<int> m_guazhu2{0, 0, 0};
    std::array<std::string, 3> m_nianMing1;
    std::array<std::string, 3> m_nianMing2;
    int m_pickerMode = 0;
    CaseBinding* m_case = nullptr;
    int m_index = 0;
    QString m_question;
    QString m_judgement;
    // dateText pads its numbers (after the start and 重置) or not (after a pick).
    bool m_dateTextPadded = true;
    // The clock moment the user chose, with 真时 once a region is confirmed
    // on the panel.
    kitdisplay::CastingMoment* m_moment = nullptr;
    CivilDateTime m_castDate;  // of the chart shown
    std::string m_pillarsText;
    PillarList m_pillarList;
    QiMenChartMaps m_chart;  // the map form of the chart shown
    bool m_emptyChart = false;
    QiMenChartInput m_record;
    std::string m_message;
};

} // namespace ovantu::qimen::pages
