#pragma once
// The moment a page casts at, one model for every chart page and input panel.

#include "kit/display/models/ChartComponents.h"

#include "calendar/DateTime.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace ovantu {
class BaseController;
}

namespace ovantu::kitdisplay {

// Holds the clock moment (picked, or the present), follows the shared region
// of BaseController and holds the page's 真时 choice (a chart page's own, an
// input panel's stored one). The moment a page shows
// and the moment it casts are computed from these three at every read, with
// the region's row and the equation-of-time row of the clock moment's own
// day: nothing corrected is ever stored over the clock moment, so a second
// confirmation never corrects twice and a region chosen on another page is
// followed at once. A chart already cast keeps its own moment.
class CastingMoment : public QObject {
    Q_OBJECT
public:
    explicit CastingMoment(QObject* parent = nullptr);

    qint64 clockMilliseconds() const { return m_clock; }
    calendar::DateTime clock() const;
    // The clock moment as it is: a page's start, 重置, a handed or stored moment.
    void setClock(qint64 epochMilliseconds);
    // The date picker's 确定: the clock moment, with the rows of its day stored
    // in BaseController for the pages that read them. The 真时 choice stays; a
    // moment the region cannot correct is refused at the cast.
    void pickClock(qint64 epochMilliseconds);

    bool usesTrueSolar() const;
    // A chart page's 真时: on once a region is confirmed on it (no effect
    // while the stored choice is followed).
    void setUsesTrueSolar(bool on);

    // The input panels' 真时 choice is the stored 时间 / 真时 radio value
    // ("sunTimeRadioVal", shared by every panel), read afresh at every use:
    // a choice stored on another panel, or while this one lives, counts from
    // the next row shown and the next cast. 1 is 真时; 0, and a stored value
    // of neither radio, give the clock moment here (a panel may keep its last
    // cast moment for the latter).
    void followStoredChoice();
    int storedChoice() const;
    // Either radio: stores the value (the settings refresh, and with them
    // every following panel).
    void storeChoice(int value);

    // The shared region [province, city, district, longitude, latitude].
    QStringList region() const;
    // Items 0 to 2 joined by "-".
    QString regionText() const;
    // The region sheet's 确定 (a list without a longitude keeps the shared
    // region): a region that cannot correct the clock moment is refused with
    // "排盘失败" (false, nothing changes); otherwise it becomes the shared
    // region, with its rows.
    bool confirmRegion(const QStringList& selection);

    // The clock moment at true solar time in the shared region; nothing when
    // the region cannot correct it.
    std::optional<TrueSolarMoment> trueSolar() const;
    // What the next cast uses and what the moment rows show: the clock moment,
    // or with 真时 its true solar time; nothing when 真时 is chosen and the
    // region cannot correct the clock moment.
    std::optional<qint64> castMilliseconds() const;
    std::optional<calendar::DateTime> castMoment() const;

    // The input panels' 真时 row: the true solar moment, or while the region
    // cannot correct the clock moment that moment in whole seconds (a 真时
    // cast is then refused).
    qint64 trueSolarRowMilliseconds() const;
    // The row's text: "MM月dd日 HH:mm [city-district]", with "--月--日 --:--"
    // while the region cannot correct the clock moment, so the row never
    // shows a moment the next cast would not use.
    QString trueSolarRowText() const;

signals:
    // The clock moment, the 真时 choice or the shared region changed.
    void changed();

private:
    BaseController* m_base = nullptr;
    qint64 m_clock = 0;
    bool m_trueSolar = false;
    bool m_followsStore = false;
};

} // namespace ovantu::kitdisplay
