#pragma once

// The state of the BaZi birth-data form: gender, the birth moment in clock
// time and its true solar time in the chosen region, and which of the two 排盘
// casts. 排盘 hands the cast map {dateTime, xb} out through castRequested().

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <functional>

#include "calendar/DateTime.h"
#include "frame/PageState.h"

namespace ovantu {
class BaseController;
class UserSessionController;
}

namespace ovantu::kitdisplay {
class CastingMoment;
}

namespace ovantu::bazi::pages {

class BaZiInputFormState : public PageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int gender READ gender NOTIFY changed)
    Q_PROPERTY(int sunTimeRadioVal READ sunTimeRadioVal NOTIFY changed)
    Q_PROPERTY(int pickerMode READ pickerMode NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // Epoch milliseconds of the clock moment, its true solar time and the last cast.
    Q_PROPERTY(double clockMoment READ clockMilliseconds NOTIFY changed)
    Q_PROPERTY(double trueSolarMoment READ trueSolarMilliseconds NOTIFY changed)
    Q_PROPERTY(double castMoment READ castMilliseconds NOTIFY changed)
    // The 时间 row: the solar and lunar caption of the clock moment.
    Q_PROPERTY(QString timeCaption READ timeCaption NOTIFY changed)
    // The 真时 row: "MM月dd日 HH:mm [city-district]".
    Q_PROPERTY(QString trueSolarText READ trueSolarText NOTIFY changed)
    Q_PROPERTY(QStringList region READ region NOTIFY changed)
public:
    explicit BaZiInputFormState(QObject* parent = nullptr);

    // Opening: the date text of now and the stored clock/true-solar choice.
    // The 真时 row follows the clock moment and the shared region as they are.
    Q_INVOKABLE void initState();
    // The picker's confirmation (epoch milliseconds, mode 0 solar / 1 lunar);
    // stores the rows of the region and the picked day.
    Q_INVOKABLE void onDatePicked(double epochMilliseconds, int mode);
    // The region sheet's 确定; an empty selection applies the kept region.
    // Stores the rows and the region.
    Q_INVOKABLE void applyRegion(const QStringList& selection);
    Q_INVOKABLE void onSunTimeChanged(int value);
    Q_INVOKABLE void onGenderChanged(int value);
    // 重置: the moment back to now; gender, choice, region and rows stay.
    Q_INVOKABLE void reset();
    // 排盘: without a login only the login-required dialog; else the cast map
    // of the clock or true-solar moment. Returns whether a map was handed out.
    Q_INVOKABLE bool submitCast();

    int gender() const { return m_gender; }
    int sunTimeRadioVal() const;
    int pickerMode() const { return m_pickerMode; }
    QString dateText() const { return m_dateText; }
    double clockMilliseconds() const;
    double trueSolarMilliseconds() const;
    double castMilliseconds() const;
    QString timeCaption() const;
    QString trueSolarText() const;
    QStringList region() const;
    calendar::DateTime clockMoment() const;
    // The clock moment at true solar time in the shared region; the clock
    // moment (whole seconds) while the region cannot correct it.
    calendar::DateTime trueSolarMoment() const;

    static void setClockForTesting(std::function<qint64()> clock);

signals:
    void changed();
    void castRequested(const QVariantMap& castMap);

private:
    BaseController* m_base = nullptr;
    UserSessionController* m_session = nullptr;
    QString m_dateText;
    // The birth moment in clock time; its 真时 choice is sunTimeRadioVal 1.
    kitdisplay::CastingMoment* m_moment = nullptr;
    calendar::DateTime m_castMoment;
    int m_pickerMode = 0;
    int m_gender = 1;
};

} // namespace ovantu::bazi::pages
