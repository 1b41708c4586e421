/*
 * Carries out the account calls and keeps the remembered credentials, plain in members and
 * enciphered in the preferences. Register, code, log-in, reset and deletion calls share
 * accountCall, which handles the overlay and the reading of the reply before a call's own finish
 * step runs. The session check and the repeated log-in use the client directly because they also
 * need its end handler, and the avatar update reads its reply itself. Both log-in paths store the
 * session through keepSession, and the request methods turn successes into signals for QML.
 */
#include "service/LoginController.h"

#include "frame/PreferenceStore.h"
#include "base/DebugLog.h"
#include "service/CredentialCipher.h"
#include "service/ReplyReading.h"
#include "service/UserSessionController.h"
#include "service/records/AccountRules.h"

#include <memory>

namespace ovantu {
namespace {

// An empty text skips the cipher: padding would turn it into a full block, 24 Base64 characters,
// and the stored value would no longer read as unset. An unusable key also leaves "" in the store.
void remember(const char* key, const QString& plain)
{
    PreferenceStore::instance().setString(QString::fromLatin1(key),
                                          plain.isEmpty() ? QString() : encryptCredential(plain));
}

ApiResponse<UserInfo> readUserResponse(const nlohmann::ordered_json& body)
{
    return ApiResponse<UserInfo>::fromJson(body, UserInfo::fromJson);
}

} // namespace

LoginController::LoginController()
    : m_session(sharedController<UserSessionController>())
{
}

LoginController::~LoginController() = default;

void LoginController::onInit()
{
    debugLog("0000000==============LoginController=onInit()==============0000000");
    // The members are set directly, since the remember methods would write the values back to the
    // store. Both properties share one notify signal, so it is emitted once, after both are
    // loaded.
    m_mailAccount = readRememberedMailAccount();
    m_mailPassword = readEncryptedPreference(QString::fromLatin1(sessionkeys::mailPassword));
    emit rememberedChanged();
}

void LoginController::rememberMailAccount(const QString& account)
{
    // Stored as it is sent, without surrounding white space.
    const QString address = account.trimmed();
    remember(sessionkeys::mailAccount, address);
    // The trimmed address is kept, so the property shows the same text that a later start reads
    // back.
    m_mailAccount = address;
    emit rememberedChanged();
}

void LoginController::rememberMailPassword(const QString& password)
{
    remember(sessionkeys::mailPassword, password);
    m_mailPassword = password;
    emit rememberedChanged();
}

// `call` selects the repository method, `read` turns the JSON into an ApiResponse<T>, and `finish`
// does what is special to the call. T appears in no parameter, so callers must name it. The reply
// handler runs after this method has returned and holds `operation` as a bare pointer; it must
// outlive the call, which the string literals passed here do.
template <typename T, typename Read, typename Finish>
void LoginController::accountCall(const char* operation,
                                  void (ApiRepository::*call)(const Json&, QObject*, ApiClient::ReplyHandler,
                                                              ApiClient::FailureHandler),
                                  const Json& body, QObject* context, bool safetyDismissal, Read read, Finish finish)
{
    // loginByEmail is the one caller that passes false and gets the plain overlay.
    if (safetyDismissal)
        showLoadingWithSafetyDismissal();
    else
        serviceFeedback().showLoading();
    (m_repository.*call)(
        body, context,
        [operation, read, finish](const ApiReply& reply) {
            withReadableReply(operation, reply, [&](const Json& replyBody) {
                // Not const, because `finish` receives it by reference and the log-in's finish
                // step changes the record in place.
                ApiResponse<T> response = read(replyBody);
                logEnvelope(response);
                // The overlay goes before `finish` runs, so whatever the page does in its
                // continuation is not covered by it.
                serviceFeedback().dismissLoading();
                finish(response);
            });
        },
        logFailure(operation));
}

void LoginController::registerByEmail(const Json& body, QObject* context, UserDone done)
{
    accountCall<UserInfo>("registerByEmail", &ApiRepository::emailCodePwdReg, body, context, true, readUserResponse,
                          [done](const ApiResponse<UserInfo>& response) {
                              if (done)
                                  done(response);
                          });
}

void LoginController::sendEmailCode(const Json& body, QObject* context, BoolDone done)
{
    // The number in the reply is ignored: reaching this step already means success. `done`
    // therefore gets true or is not run at all, and a caller must not wait for false.
    accountCall<std::int64_t>("sendEmailCode", &ApiRepository::sendEmailCode, body, context, true, readIntResponse,
                              [done](const IntResponse&) {
                                  if (done)
                                      done(true);
                              });
}

void LoginController::loginByEmail(const Json& body, QObject* context, UserDone done)
{
    accountCall<UserInfo>("loginByEmail", &ApiRepository::emailPwdLogin, body, context, false, readUserResponse,
                          [this, done](ApiResponse<UserInfo>& response) {
                              // Has to come before `done`: the caller then finds the session
                              // stored and sees the record without its token. A reply without data
                              // throws here, so `done` is not reached.
                              keepSession(response);
                              if (done)
                                  done(response);
                          });
}

// Works on the caller's record through a reference, so clearing the token and masking the name
// also change what the caller passes on afterwards.
void LoginController::keepSession(ApiResponse<UserInfo>& response)
{
    if (!response.data)
        throw RecordError("login reply without data");
    UserInfo& user = *response.data;
    // The order matters: the token is saved while the record still holds it, then cleared, and
    // only then is the user saved. Clearing first would store an empty token; saving the user
    // first would put the token into the user record.
    m_session->saveToken(QString::fromStdString(user.token));
    user.token.clear();
    user.userName = maskAccount(user.userName);
    m_session->saveUser(user);
}

// The reply handler only records the state and the end handler reports it, so the two share it on
// the heap. It starts as Unknown and only codes 200 and 401 change it; a failed transport or an
// unreadable reply therefore needs no step of its own to be reported as Unknown.
void LoginController::checkSession(QObject* context, std::function<void(SessionState)> done)
{
    // The service's "no" (401) is the answer asked for here, not a logout:
    // the client passes every refusal on instead of ending the session.
    auto state = std::make_shared<SessionState>(SessionState::Unknown);
    serviceFeedback().showLoading();
    m_repository.client().postJson(
        QLatin1String(endpoints::isLogin), Json::object(), context,
        [state](const ApiReply& reply) {
            const Json& body = reply.body;
            const auto code = body.is_object() ? body.find("code") : body.end();
            // The code must be a JSON integer. The text "200" counts as no code, and the state
            // stays Unknown.
            if (code == body.end() || !code->is_number_integer()) {
                debugLog("checkSession: a reply without a code");
                return;
            }
            debugLog("checkSession: code " + std::to_string(code->get<std::int64_t>()));
            if (*code == 200) {
                *state = SessionState::Stands;
            } else if (*code == 401) {
                *state = SessionState::Ended;
            } else {
                // For another code, say 500, the state stays Unknown and the user sees the
                // service's `msg`. A missing `msg`, or one that is not a string, gives the general
                // failure text instead.
                const auto msg = body.find("msg");
                serviceFeedback().showToast(msg != body.end() && msg->is_string()
                                                ? QString::fromStdString(msg->get<std::string>())
                                                : ApiClient::toastText(TransportFailure::Other));
            }
        },
        logFailure("checkSession"),
        [state, done] {
            // Overlay and answer are handled together here, so `done` runs after the overlay is
            // gone whichever branch the reply took.
            serviceFeedback().dismissLoading();
            if (done)
                done(*state);
        },
        Refusals::Caller);
}

// Two flags keep the outcomes apart: `read` says the reply held a user, `kept` that the session
// was stored. With userId 7, a reply for user 7 sets both; one for user 9 sets only `read`, so
// nothing is stored, no toast appears here and `done` gets false.
void LoginController::logInAgain(const QString& email, const QString& password, qint64 userId, QObject* context,
                                 BoolDone done)
{
    // The client ends a refused code with its own toast and runs neither
    // continuation: only the end handler sees that the log-in did not pass.
    auto kept = std::make_shared<bool>(false);
    serviceFeedback().showLoading();
    m_repository.client().postJson(
        QLatin1String(endpoints::emailPwdLogin),
        requestbodies::emailLogin(password.toStdString(), email.toStdString()), context,
        [this, kept, userId](const ApiReply& reply) {
            bool read = false;
            withReadableReply("logInAgain", reply, [&](const Json& body) {
                ApiResponse<UserInfo> response = readUserResponse(body);
                logEnvelope(response);
                // keepSession makes the same test, but the user id is compared before that call
                // and needs the data to be present.
                if (!response.data)
                    throw RecordError("login reply without data");
                // Set before the comparison of users, so that another user's log-in is not
                // announced below as a transport failure.
                read = true;
                // Someone else's log-in would hand this session to that
                // user, with the pages' typed texts and the next 保存.
                if (response.data->userId != userId) {
                    debugLog("logInAgain: the log-in is of another user; not kept");
                    return;
                }
                // `kept` follows the storing, so an exception from keepSession leaves it false.
                keepSession(response);
                *kept = true;
            });
            // Reached with `read` still false when the reply could not be read or had no data.
            if (!read)
                serviceFeedback().showToast(ApiClient::toastText(TransportFailure::Other));
        },
        logFailure("logInAgain"),
        [kept, done] {
            serviceFeedback().dismissLoading();
            if (done)
                done(*kept);
        });
}

void LoginController::resetPasswordByEmail(const Json& body, QObject* context, IntDone done)
{
    accountCall<std::int64_t>("resetPasswordByEmail", &ApiRepository::emailCodeResetPwd, body, context, true,
                              readIntResponse, [done](const IntResponse& response) {
                                  if (done)
                                      done(response);
                              });
}

void LoginController::destroyAccount(const Json& body, QObject* context, IntDone done)
{
    // `done` also runs when the reply carries no number; the log then shows "null", and the caller
    // has to test `data` itself.
    accountCall<std::int64_t>("destroyAccount", &ApiRepository::destroyUser, body, context, true, readIntResponse,
                              [done](const IntResponse& response) {
                                  debugLog("--" + (response.data ? std::to_string(*response.data) : "null") + "--");
                                  if (done)
                                      done(response);
                              });
}

void LoginController::updateAvatar(const Json& body, QObject* context, BoolDone done,
                                   std::function<void(const QString&)> failed)
{
    // A refused code ends inside the client (its toast, or the logout for 401)
    // and nothing here runs; a transport failure or an unreadable reply runs
    // `failed`. Only a readable code-200 reply counts as success.
    m_repository.updateUserInfo(
        body, context,
        [done, failed](const ApiReply& reply) {
            // The reply is read here rather than through withReadableReply because the exception's
            // text has to reach `failed`. The return keeps `done` from running after `failed`, and
            // since `done` is called outside the try, an exception from the continuation is not
            // mistaken for an unreadable reply.
            try {
                const IntResponse response = readIntResponse(reply.body);
                logEnvelope(response);
            } catch (const std::exception& error) {
                debugLog(std::string("updateAvatar failed: ") + error.what());
                if (failed)
                    failed(QString::fromUtf8(error.what()));
                return;
            }
            if (done)
                done(true);
        },
        [failed](const QString& message) {
            debugLog("updateAvatar failed: " + message.toStdString());
            if (failed)
                failed(message);
        });
}

void LoginController::requestLogin(const QString& email, const QString& password)
{
    // The body builder takes the password before the address, the reverse of this method's
    // parameters; both are strings, so the compiler would not notice a swap. The session is
    // already stored when the signal goes out.
    loginByEmail(requestbodies::emailLogin(password.toStdString(), email.toStdString()), this,
                 [this](const ApiResponse<UserInfo>& response) { emit loginSucceeded(QString::fromStdString(response.msg)); });
}

void LoginController::requestRegister(const QString& email, const QString& password, const QString& emailCode)
{
    // A failed registration emits nothing; a page that waits for the signal must not depend on it
    // arriving.
    registerByEmail(requestbodies::emailRegister(password.toStdString(), email.toStdString(), emailCode.toStdString()),
                    this, [this](const ApiResponse<UserInfo>& response) {
                        emit registerSucceeded(QString::fromStdString(response.msg));
                    });
}

void LoginController::requestEmailCode(const QString& email, int optType)
{
    // The bool is dropped because sendEmailCode passes nothing but true.
    sendEmailCode(requestbodies::sendEmailCode(email.toStdString(), optType), this, [this](bool) { emit emailCodeSent(); });
}

void LoginController::requestPasswordReset(const QString& email, const QString& password, const QString& emailCode)
{
    resetPasswordByEmail(
        requestbodies::emailResetPassword(password.toStdString(), email.toStdString(), emailCode.toStdString()), this,
        [this](const IntResponse& response) { emit passwordResetSucceeded(QString::fromStdString(response.msg)); });
}

void LoginController::requestAccountDeletion(const QString& typedConfirmation)
{
    destroyAccount(requestbodies::destroyUser(typedConfirmation.toStdString()), this,
                   [this](const IntResponse& response) {
                       // A reply without a number is reported as 0, so the receiver cannot tell it
                       // from a real 0.
                       emit accountDeletionFinished(response.data.value_or(0), QString::fromStdString(response.msg));
                   });
}

} // namespace ovantu
