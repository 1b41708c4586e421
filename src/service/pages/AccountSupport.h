#pragma once

#include <QString>
#include <QValidator>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace ovantu::account {

// The characters of `text` that are ASCII digits, at most `maxLength` of them.
QString digitsOnly(const QString& text, int maxLength);

// The first `maxLength` characters of `text`.
QString capped(const QString& text, int maxLength);

// Opens `url` in the external application that handles it (the browser for a
// web address); false when the platform refuses. Tests replace the opener.
using UrlOpener = std::function<bool(const QString& url)>;
bool openExternalUrl(const QString& url);
void setUrlOpenerForTesting(UrlOpener opener);

// The log-in page as the only page: after a logout, an account deletion, so
// no page of the previous account stays below it.
void showLoginPageAlone();

// The toast of the first failing check of an e-mail field ("邮箱不能为空",
// "邮箱格式不正确"), of a code field ("验证码不能为空") and of a password field
// ("密码不能为空", "密码格式不正确"); "" when the field passes.
// The e-mail check reads the address as emailOf gives it.
QString emailProblem(const QString& email);
// The address of an e-mail field as it is checked, sent and stored: without
// the white space around it (a pasted address often brings a space or a line
// end the field does not show).
QString emailOf(const QString& field);
QString codeProblem(const QString& code);
QString passwordProblem(const QString& password);

// Shows `text` as a toast; false when `text` is "" (nothing shown).
bool toastIfAny(const QString& text);

// "Ovantu排盘 v" and the version text, the footer of the login and reset pages.
QString footerText(const QString& versionText);

} // namespace ovantu::account

namespace ovantu {

// The input filter of the verification-code fields: keeps the digits of what is
// typed or pasted, at most `maxLength` of them (letters pasted are stripped,
// not refused).
class DigitsValidator : public QValidator {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength NOTIFY maxLengthChanged)
public:
    explicit DigitsValidator(QObject* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

signals:
    void maxLengthChanged();

private:
    int m_maxLength = 4;
};

} // namespace ovantu

namespace ovantu::account {

// Sets `field` and emits `changed` of `owner` when the value differs.
template <typename Owner, typename T, typename Signal>
void assign(Owner* owner, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit(owner->*changed)();
}

} // namespace ovantu::account
