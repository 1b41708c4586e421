#pragma once
// The state of the 六爻 input panel: four casting modes (0 时间, 1 自选,
// 2 摇币, 3 随机), the moment rows, the line editor with its preview title,
// the simulated coins, and 排盘, which hands one panel result
// {type, dateTime, zgVal, dlVal} to the tab host through `cast`.

#include "liuyao/pages/CoinShaker.h"
#include "kit/display/models/ChartComponents.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>
#include <random>

namespace ovantu::kitdisplay {
class CastingMoment;
}

namespace ovantu::liuyaopages {

class LiuYaoInputPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int mode READ mode NOTIFY changed)
    Q_PROPERTY(double clockMilliseconds READ clockMilliseconds NOTIFY changed)
    Q_PROPERTY(double trueMilliseconds READ trueMilliseconds NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
    Q_PROPERTY(QString trueText READ trueText NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(int pickerMode READ pickerMode NOTIFY changed)
    Q_PROPERTY(int sunTimeRadioVal READ sunTimeRadioVal WRITE setSunTimeRadioVal NOTIFY changed)
    Q_PROPERTY(QVariantList chosenLines READ chosenLines NOTIFY changed)
    Q_PROPERTY(QVariantList chosenMoving READ chosenMoving NOTIFY changed)
    Q_PROPERTY(QString chosenTitle READ chosenTitle NOTIFY changed)
    Q_PROPERTY(QVariantList coinFaces READ coinFaces NOTIFY changed)
    Q_PROPERTY(QVariantList coinLines READ coinLines NOTIFY changed)
    Q_PROPERTY(QVariantList coinMoving READ coinMoving NOTIFY changed)
    Q_PROPERTY(QVariantList coinThrown READ coinThrown NOTIFY changed)
    Q_PROPERTY(QStringList coinRowLabels READ coinRowLabels NOTIFY changed)
    Q_PROPERTY(int coinThrowCount READ coinThrowCount NOTIFY changed)
    Q_PROPERTY(bool isShaking READ isShaking NOTIFY changed)
    Q_PROPERTY(QString coinTitle READ coinTitle NOTIFY changed)
public:
    explicit LiuYaoInputPageState(QObject* parent = nullptr);

    Q_INVOKABLE void initState(const QVariantMap& arguments);
    // The segmented control: 0 时间, 1 自选, 2 摇币, 3 随机.
    Q_INVOKABLE void selectMode(int mode);
    Q_INVOKABLE void toggleChosenLine(int index);
    Q_INVOKABLE void toggleChosenMoving(int index);
    Q_INVOKABLE void onCoinTap();
    // The date picker's 确定 (epoch milliseconds, calendar mode).
    Q_INVOKABLE void onDateConfirm(double epochMilliseconds, int mode);
    // The region sheet's 确定: the true solar time of the clock moment there;
    // stores the region with its rows ("排盘失败" and no change when the
    // region's longitude is no number).
    Q_INVOKABLE void onRegionConfirm(const QStringList& selection);
    // 排盘: the login check first, then the result of the current mode through
    // `cast`; a moment outside 1900..2099 (after the true-solar correction)
    // shows "排盘失败" and sends nothing.
    Q_INVOKABLE void onCast();
    // 重置 of the current page.
    Q_INVOKABLE void onReset();

    // The panel result of the current mode; an empty map when 摇币 lacks throws.
    QVariantMap resultOfMode();

    void setRandomSeed(quint32 seed);
    // Tests: the shake's clock.
    void setShakeTicker(std::unique_ptr<ShakeTicker> ticker) { m_shaker.setTicker(std::move(ticker)); }

    int mode() const { return m_mode; }
    double clockMilliseconds() const;
    double trueMilliseconds() const;
    QString clockText() const;
    QString trueText() const;
    QString dateText() const { return m_dateText; }
    int pickerMode() const { return m_pickerMode; }
    int sunTimeRadioVal() const;
    void setSunTimeRadioVal(int value);
    QVariantList chosenLines() const;
    QVariantList chosenMoving() const;
    QString chosenTitle() const { return m_chosenTitle; }
    QVariantList coinFaces() const;
    QVariantList coinLines() const;
    QVariantList coinMoving() const;
    QVariantList coinThrown() const;
    QStringList coinRowLabels() const;
    int coinThrowCount() const { return m_shaker.coins.throws; }
    bool isShaking() const { return m_shaker.isShaking(); }
    QString coinTitle() const { return m_coinTitle; }

signals:
    void changed();
    void cast(const QVariantMap& result);

private:
    void resetMoment();

    int m_mode = 0;
    // The clock moment of the 时间 row; its 真时 choice is sunTimeRadioVal.
    kitdisplay::CastingMoment* m_moment = nullptr;
    qint64 m_castMs = 0;
    QString m_dateText;
    int m_pickerMode = 0;
    std::array<bool, 6> m_chosenLines{true, true, true, true, true, true};
    std::array<bool, 6> m_chosenMoving{};
    QString m_chosenTitle;
    QString m_coinTitle;
    CoinShaker m_shaker;
    std::mt19937 m_generator{std::random_device{}()};
};

} // namespace ovantu::liuyaopages
