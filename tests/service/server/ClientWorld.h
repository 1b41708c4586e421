/*
 * Runs the client's controllers against a live service process and turns their callbacks into
 * plain return values. The constructor starts the server, prepares a fresh preference file,
 * installs the process-wide hooks and connects; the destructor takes the hooks away again. Each
 * helper sends a request through a shared controller and waits until the callback has filled a
 * local variable. Tests usually call registerAccount and logIn before they work with cases. As
 * controllers, preferences and hooks are shared by the process, two of these worlds must not live
 * at once.
 */
#pragma once

#include "ServerProcess.h"
#include "ServiceTestSupport.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "service/BijiController.h"
#include "service/LoginController.h"
#include "service/UserSessionController.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace ovantu::server::testing {

using ovantu::testing::RecordingFeedback;
using ovantu::testing::ServiceWorld;
using ovantu::testing::waitUntil;

// The real client of the application (its controllers, preference store and
// session) pointed at a running `ovantu-service`, with the frame's toasts,
// overlay and login navigation recorded.
class ClientWorld {
public:
    ClientWorld()
        : server(dir.filePath(QStringLiteral("service.sqlite")))
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(server.start());
        // The store is a singleton, so what an earlier world loaded is dropped before init points
        // it at this folder's file.
        PreferenceStore::instance().resetForTesting();
        QVERIFY(PreferenceStore::instance().init(dir.filePath(QStringLiteral("preferences.ini"))));
        // A fixed device description keeps the requests independent of the machine that runs the
        // test.
        setDeviceInfoReader([] {
            return std::optional<DeviceInfo>(
                DeviceInfo{QStringLiteral("PC"), QStringLiteral("Windows 11"), QStringLiteral("23H2"), QStringLiteral("id")});
        });
        setServiceFeedback(&feedback);
        setLoadingSafetyDelay(std::chrono::milliseconds(6000));
        // Comes last, because it needs the server's address and the controllers read the
        // preference store prepared above.
        connectClient();
    }
    ~ClientWorld()
    {
        // The controllers go first, while the feedback and preferences they use still exist. The
        // feedback pointer is then cleared because it points to a member that is about to be
        // destroyed.
        ControllerRegistry::instance().clear();
        setServiceFeedback(nullptr);
        setDeviceInfoReader({});
        PreferenceStore::instance().resetForTesting();
    }

    // New controllers (they read the session from the preference store) over
    // the server's current address.
    void connectClient()
    {
        ControllerRegistry::instance().clear();
        ServiceWorld::pointAt(server.baseUrl);
    }

    // Stops the program and starts it again on the same file (on a new port).
    void restartServer()
    {
        // The new port changes baseUrl, so the client must be connected again. The preference
        // store isn't reset, so the new controllers find the saved session.
        server.stop();
        QVERIFY(server.start());
        connectClient();
    }

    bool sendCode(const std::string& email, int optType)
    {
        // The optional tells "no answer yet" from an answer of false; a plain bool couldn't end
        // the wait on a refusal.
        std::optional<bool> sent;
        sharedController<LoginController>()->sendEmailCode(requestbodies::sendEmailCode(email, optType), nullptr,
                                                            [&](bool ok) { sent = ok; });
        return waitUntil([&] { return sent.has_value(); }) && *sent;
    }

    // Registers with the code from the program's log.
    bool registerAccount(const std::string& email, const std::string& password)
    {
        if (!sendCode(email, 1))
            return false;
        // The code must have been sent before this: codeFor waits for the log line and takes the
        // newest code for the address.
        const std::string code = server.codeFor(QString::fromStdString(email)).toStdString();
        std::optional<ApiResponse<UserInfo>> reply;
        sharedController<LoginController>()->registerByEmail(
            requestbodies::emailRegister(password, email, code), nullptr,
            [&](const ApiResponse<UserInfo>& response) { reply = response; });
        return waitUntil([&] { return reply.has_value(); }) && reply->code == 200;
    }

    bool logIn(const std::string& email, const std::string& password)
    {
        std::optional<ApiResponse<UserInfo>> reply;
        sharedController<LoginController>()->loginByEmail(requestbodies::emailLogin(password, email), nullptr,
                                                          [&](const ApiResponse<UserInfo>& response) { reply = response; });
        // The order matters: reply is dereferenced only once it has arrived. The session is
        // checked too, as a good answer alone doesn't prove that the token was stored.
        return waitUntil([&] { return reply.has_value(); }) && reply->code == 200
               && sharedController<UserSessionController>()->isLoggedIn();
    }

    std::optional<std::int64_t> insert(std::int64_t dataType, const std::string& wenShi,
                                       const std::optional<nlohmann::ordered_json>& caseInfo)
    {
        std::optional<IntResponse> reply;
        sharedController<BijiController>()->insertCase(requestbodies::insertCase(dataType, wenShi, "", caseInfo),
                                                       nullptr, [&](const IntResponse& response) { reply = response; });
        // No answer in time and an answer without an id both give nullopt.
        if (!waitUntil([&] { return reply.has_value(); }) || !reply->data)
            return std::nullopt;
        return *reply->data;
    }

    // Loads page 1 of a type into the shared case list; false when refused.
    bool loadList(std::int64_t dataType, std::int64_t pageSize = 10, const std::string& search = "")
    {
        bool done = false;
        // A refused request shows a toast instead of calling back, so the wait ends on either. The
        // count is taken before sending, as toasts from earlier steps are still in the list: with
        // 2 before, a third one means refusal.
        const qsizetype toasts = feedback.toasts.size();
        sharedController<BijiController>()->fetchCaseList(requestbodies::caseListQuery(1, 1, pageSize, dataType, search),
                                                          nullptr, [&](const ApiResponse<CasePage>&) { done = true; });
        return waitUntil([&] { return done || feedback.toasts.size() > toasts; }) && done;
    }

    std::optional<CaseRecord> fetch(std::int64_t caseId)
    {
        std::optional<CaseRecord> record;
        // Kept apart from record, because an answer may arrive without data and must still end the
        // wait.
        bool answered = false;
        const qsizetype toasts = feedback.toasts.size();
        sharedController<BijiController>()->fetchCaseById(requestbodies::caseById(caseId), nullptr,
                                                          [&](const ApiResponse<CaseRecord>& response) {
                                                              answered = true;
                                                              record = response.data;
                                                          });
        (void)waitUntil([&] { return answered || feedback.toasts.size() > toasts; });
        return record;
    }

    // The order of these members matters. The folder is built first, as the server's database path
    // lies in it, and destroyed last, after the server's destructor has stopped the process.
    QTemporaryDir dir;
    ServerProcess server;
    RecordingFeedback feedback;
};

} // namespace ovantu::server::testing
