#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace ovantu {

// A page that can send a verification code for its "获取验证码" button. The
// send ends with `done(true)` once the code went out; a check that fails (with
// its toast) ends with `done(false)`; a call the service refuses never calls
// `done`.
class CodeSender {
public:
    virtual ~CodeSender() = default;
    virtual void sendCode(std::function<void(bool sent)> done) = 0;
};

} // namespace ovantu

Q_DECLARE_INTERFACE(ovantu::CodeSender, "ovantu.account.CodeSender")

namespace ovantu {

// The state of the verification-code button: idle while the counter is 60;
// a tap asks the sender for a code and, only when it reports true, counts down
// 59 … 1 in ticks of `tickIntervalMs` (1 s; tests shorten it) and is idle
// again after the tick that reaches 0. The timer is the state's own and stops
// with it.
class CodeButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* sender READ sender WRITE setSender NOTIFY senderChanged)
    Q_PROPERTY(int counter READ counter NOTIFY counterChanged)
    Q_PROPERTY(bool idle READ isIdle NOTIFY counterChanged)
    Q_PROPERTY(QString label READ label NOTIFY counterChanged)
    Q_PROPERTY(int tickIntervalMs READ tickIntervalMs WRITE setTickIntervalMs NOTIFY tickIntervalMsChanged)
public:
    static constexpr int kIdleCounter = 60;

    explicit CodeButtonState(QObject* parent = nullptr);
    ~CodeButtonState() override;

    QObject* sender() const { return m_sender; }
    void setSender(QObject* sender);
    int counter() const { return m_counter; }
    bool isIdle() const { return m_counter == kIdleCounter; }
    // "获取验证码" while idle, else "倒计时59秒" and so on.
    QString label() const;
    int tickIntervalMs() const { return m_tickIntervalMs; }
    void setTickIntervalMs(int ms);
    bool isCounting() const { return m_timer.isActive(); }

    // Does nothing during a countdown.
    Q_INVOKABLE void tap();
    void startCountdown();

signals:
    void senderChanged();
    void counterChanged();
    void tickIntervalMsChanged();

private:
    void onTick();

    QPointer<QObject> m_sender;
    int m_counter = kIdleCounter;
    int m_tickIntervalMs = 1000;
    QTimer m_timer;
};

} // namespace ovantu
