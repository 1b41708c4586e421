/*
 * Holds input checks and small helpers for toasts, links and the login page. The problem functions
 * return a message or "", and toastIfAny turns that into a toast and a bool, so a caller can stop
 * at the first failing field. DigitsValidator filters through digitsOnly both while typing and in
 * fixup, so the two agree.
 */
#include "service/pages/AccountSupport.h"

#include "frame/AppRoutes.h"
#include "frame/ControllerRegistry.h"
#include "frame/Navigator.h"
#include "service/ServiceFeedback.h"
#include "service/records/AccountRules.h"

#include <QDesktopServices>
#include <QUrl>

namespace ovantu::account {
namespace {

// An empty std::function tests false, which sends openExternalUrl to QDesktopServices; installing
// an empty opener brings that behaviour back.
UrlOpener& urlOpener()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

QString digitsOnly(const QString& text, int maxLength)
{
    QString digits;
    for (const QChar c : text) {
        // The limit counts the digits kept, not the characters read: "a1b2c3" with a limit of 2
        // gives "12".
        if (digits.size() >= maxLength)
            break;
        // The explicit range keeps to ASCII; QChar::isDigit would also let through digits of other
        // scripts, such as full-width ones.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

QString capped(const QString& text, int maxLength)
{
    return text.size() > maxLength ? text.left(maxLength) : text;
}

bool openExternalUrl(const QString& url)
{
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(QUrl(url));
}

void setUrlOpenerForTesting(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

void showLoginPageAlone()
{
    sharedController<Navigator>()->start(QLatin1String(AppRoutes::login));
}

QString emailOf(const QString& field)
{
    return field.trimmed();
}

QString emailProblem(const QString& field)
{
    const QString email = emailOf(field);
    if (email.isEmpty())
        return QStringLiteral("邮箱不能为空");
    if (!isValidEmail(email.toStdString()))
        return QStringLiteral("邮箱格式不正确");
    return {};
}

QString codeProblem(const QString& code)
{
    return code.isEmpty() ? QStringLiteral("验证码不能为空") : QString();
}

QString passwordProblem(const QString& password)
{
    // Unlike the e-mail address, the password is checked as typed, with the white space around it
    // left in.
    if (password.isEmpty())
        return QStringLiteral("密码不能为空");
    if (!isValidPassword(password.toStdString()))
        return QStringLiteral("密码格式不正确");
    return {};
}

bool toastIfAny(const QString& text)
{
    if (text.isEmpty())
        return false;
    serviceFeedback().showToast(text);
    return true;
}

QString footerText(const QString& versionText)
{
    return QStringLiteral("Ovantu排盘 v") + versionText;
}

} // namespace ovantu::account

namespace ovantu {

DigitsValidator::DigitsValidator(QObject* parent)
    : QValidator(parent)
{
}

void DigitsValidator::setMaxLength(int length)
{
    if (length == m_maxLength)
        return;
    m_maxLength = length;
    emit maxLengthChanged();
}

// Input is repaired in place instead of refused, so the state is always Acceptable, even for empty
// or short text. For "1a2b" with the cursor after "a", the text becomes "12" and the cursor moves
// to 1.
QValidator::State DigitsValidator::validate(QString& input, int& position) const
{
    const QString clean = account::digitsOnly(input, m_maxLength);
    if (clean != input) {
        // Keep the cursor after the digits that stood before it.
        position = static_cast<int>(account::digitsOnly(input.left(position), m_maxLength).size());
        input = clean;
    }
    return Acceptable;
}

void DigitsValidator::fixup(QString& input) const
{
    input = account::digitsOnly(input, m_maxLength);
}

} // namespace ovantu
