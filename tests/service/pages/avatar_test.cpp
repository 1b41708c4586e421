/*
 * Drives the avatar page and the crop page through their state objects and checks what reaches the
 * session, the preference store, the navigator and the feedback list. A crop state loads its
 * picture from the event loop; onDone() then asks for an upload ticket, and a completed upload is
 * reported through finished. Failure cases use the scripted service of ServiceWorld, while the
 * upload test points the client at LocalWorld, a running local service, and follows one picture
 * from registration to a second log-in. The controllers are shared, so each test builds its
 * ServiceWorld before touching them.
 */
#include "Deadline.h"
#include "PagesTestSupport.h"
#include "QmlWarnings.h"
#include "frame/BaseController.h"
#include "service/LoginController.h"
#include "service/pages/AvatarPageStates.h"
#include "service/pages/LoginPageState.h"
#include "service/server/LocalService.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <sys/stat.h>

using namespace ovantu;
using namespace ovantu::testing;
using ovantu::testsupport::deadline;

namespace {

// A picture of `size` with a red square where the crop starts, saved as PNG.
QString writePicture(const QTemporaryDir& dir, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The name is fixed, so a second picture in the same directory replaces the first. The
    // QTemporaryDir must outlast the loading of the file.
    const QString path = dir.filePath(QStringLiteral("picked.png"));
    image.save(path);
    return path;
}

// The local service on a free loopback port with its log kept.
struct LocalWorld {
    // Members are destroyed in reverse order: the service goes first, while the log its callback
    // appends to and the directory holding its database still exist.
    QTemporaryDir dir;
    QStringList log;
    server::LocalService service{[this](const QString& line) { log.append(line); }};

    bool start()
    {
        server::ServiceOptions options;
        options.databasePath = dir.filePath(QStringLiteral("service.sqlite"));
        options.settings.credentialKey = kTestCredentialKey;
        options.settings.passwordIterations = 1000;
        QString error;
        if (!service.start(options, &error)) {
            qWarning() << error;
            return false;
        }
        ServiceWorld::pointAt(service.baseUrl());
        return true;
    }

    QString codeFor(const QString& email) const
    {
        // The address is escaped because its dots would match other characters too. The search
        // runs from the newest line back, so after two sends the later code wins; with no match
        // the result is empty. A line ending in "): 4821" gives 4821.
        const QRegularExpression pattern(QStringLiteral("e-mail code for %1 \\(.*\\): (\\d{4})$")
                                             .arg(QRegularExpression::escape(email)));
        for (auto it = log.crbegin(); it != log.crend(); ++it) {
            const auto match = pattern.match(*it);
            if (match.hasMatch())
                return match.captured(1);
        }
        return {};
    }

    // Registers and logs in through the login page's state.
    bool registerAndLogIn(const QString& email, const QString& password)
    {
        LoginPageState page;
        page.setMode(LoginPageState::Register);
        page.setRegisterEmail(email);
        bool sent = false;
        // A refused send leaves sent false, so the wait below runs out and the method returns
        // false.
        page.sendCode([&](bool ok) { sent = ok; });
        if (!waitUntil([&] { return sent; }))
            return false;
        page.setRegisterCode(codeFor(email));
        page.setRegisterPassword(password);
        page.setRegisterAgreed(true);
        page.onRegisterEmail();
        if (!waitUntil([&] { return page.mode() == LoginPageState::LogIn; }))
            return false;
        // The switch to the log-in form has carried the registered address and password over, so
        // this form's own tick is what is left to set.
        page.setLoginAgreed(true);
        page.onLoginEmail();
        return waitUntil([] { return sharedController<UserSessionController>()->isLoggedIn(); });
    }
};

QByteArray fetch(const QString& url)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    // finished comes from the event loop, which runs inside wait(), so a spy made here cannot miss
    // it. After an error or a timeout the caller gets the bytes that did arrive, and the decoded
    // picture fails its size check.
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(deadline());
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

} // namespace

class AvatarTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ovantu::testsupport::failOnQmlWarnings(); }
    // Qt Test calls this before each test function and each data row, so the setting does not
    // depend on what an earlier function left.
    void init() { ovantu::testsupport::failOnQmlWarnings(); }
    void avatarUrlCarriesTheStamp()
    {
        ServiceWorld world;
        logIn();
        AvatarPageState page;
        QCOMPARE(page.avatarUrl(), QString()); // no avatar yet
        // Set up after logIn(), so the two signals counted below are the new address and the new
        // stamp.
        QSignalSpy changed(&page, &AvatarPageState::avatarUrlChanged);
        sharedController<UserSessionController>()->setAvatar(QStringLiteral("http://img.example/a.jpg?style=s"));
        // The address already has a query, so the stamp is joined with &.
        QCOMPARE(page.avatarUrl(), QStringLiteral("http://img.example/a.jpg?style=s&t=1719117172731"));
        sharedController<BaseController>()->setAvatarStamp(1719999999);
        QCOMPARE(page.avatarUrl(), QStringLiteral("http://img.example/a.jpg?style=s&t=1719999999"));
        QCOMPARE(changed.count(), 2);
    }

    void avatarPageClosesWithTrue()
    {
        ServiceWorld world;
        auto* navigator = sharedController<Navigator>();
        navigator->start(QStringLiteral("/home"));
        QVariant result;
        navigator->pushNamed(QStringLiteral("/avatar/avatar"), {}, [&](const QVariant& r) { result = r; });
        AvatarPageState page;
        page.close();
        QCOMPARE(result, QVariant(true));
        // An empty URL gives an empty path, a local file URL its plain path without the scheme.
        QCOMPARE(page.pickedPath(QUrl()), QString());
        QCOMPARE(page.pickedPath(QUrl::fromLocalFile(QStringLiteral("/tmp/x.png"))), QStringLiteral("/tmp/x.png"));
    }

    void cropAreaStartsAtEightyPercentAndStaysSquareInside()
    {
        ServiceWorld world;
        const QString path = writePicture(world.dir, QSize(400, 300));
        AvatarCropPageState crop;
        QVERIFY(!crop.isLoaded());
        crop.setPath(path);
        QVERIFY(!crop.isLoaded()); // the bytes come after the first frame
        QVERIFY(waitUntil([&] { return crop.isLoaded(); }));
        // The side is 0.8 of the shorter edge, 0.8 * 300 = 240, centred at (400 - 240) / 2 = 80
        // and (300 - 240) / 2 = 30.
        QCOMPARE(crop.cropRect(), QRectF(80, 30, 240, 240));
        crop.setCropRect(QRectF(300, 200, 500, 400));
        // The side is cut to the picture's height, 300, and the corner is pulled back to x = 400 -
        // 300 = 100 and y = 0.
        QCOMPARE(crop.cropRect(), QRectF(100, 0, 300, 300));
        crop.moveCropBy(-1000, 50);
        // A square as high as the picture has no room to move down, so the 50 is lost.
        QCOMPARE(crop.cropRect(), QRectF(0, 0, 300, 300));
        crop.resizeCropBy(-1000);
        // The side stops at 16 and the top left corner stays put.
        QCOMPARE(crop.cropRect(), QRectF(0, 0, 16, 16));
        crop.moveCropBy(350, 10);
        crop.resizeCropBy(100); // no room to the right: stays
        // A side of 16 + 100 = 116 was asked for, but from x = 350 there are 50 pixels left to the
        // right edge, so the side becomes 50.
        QCOMPARE(crop.cropRect(), QRectF(350, 10, 50, 50));
        const QImage square = QImage::fromData(crop.croppedJpeg(), "JPG");
        QCOMPARE(square.size(), QSize(50, 50));
    }

    void unreadableFileKeepsTheProgress()
    {
        ServiceWorld world;
        AvatarCropPageState crop;
        crop.setPath(world.dir.filePath(QStringLiteral("missing.png")));
        // The load runs from a zero timer; one queued after it runs after it.
        bool attempted = false;
        QTimer::singleShot(0, &crop, [&attempted] { attempted = true; });
        QTRY_VERIFY_WITH_TIMEOUT(attempted, deadline());
        QVERIFY(!crop.isLoaded());
        crop.onDone(); // nothing to crop: nothing happens
        // An upload starts with a "loading" event; an empty list shows that onDone() stopped
        // before that.
        QVERIFY(world.feedback.events.isEmpty());
    }

    // What only looks like a picture: a FIFO (opening it would block the
    // interface), a folder, a file far larger than a photo (refused before it
    // is read). The page keeps its progress indicator and says why, at once.
    void filesThatAreNoPictureAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("toast");
        QTest::newRow("FIFO") << "fifo" << "无法读取该图片";
        QTest::newRow("folder") << "folder" << "无法读取该图片";
        QTest::newRow("300 MB file") << "large" << "图片不能超过32MB";
        QTest::newRow("not an image") << "text" << "无法读取该图片";
    }
    void filesThatAreNoPictureAreRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, toast);
        ServiceWorld world;
        // Each kind gets the same .png name, so the refusal has to come from the file itself and
        // not from its extension.
        const QString path = world.dir.filePath(QStringLiteral("picked.png"));
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir(world.dir.path()).mkdir(QStringLiteral("picked.png")));
        } else {
            // The file object ends with this block, so the data is flushed and closed before
            // setPath().
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "large")
                QVERIFY(file.resize(300'000'000)); // sparse: costs no disk
            else
                file.write("not a picture");
        }
        AvatarCropPageState crop;
        QElapsedTimer clock;
        clock.start();
        crop.setPath(path);
        // The wait is longer than the permitted second, so a slow refusal fails at the next check,
        // which prints the time taken.
        QVERIFY(waitUntil([&] { return !world.feedback.toasts.isEmpty(); }, 10000));
        QVERIFY2(clock.elapsed() < 1000, QByteArray::number(clock.elapsed()));
        QCOMPARE(world.feedback.toasts, QStringList({toast}));
        QVERIFY(!crop.isLoaded());
    }

    void refusedTicketLeavesThePageOpen()
    {
        ServiceWorld world;
        logIn();
        AvatarCropPageState crop;
        crop.setPath(writePicture(world.dir, QSize(200, 200)));
        QVERIFY(waitUntil([&] { return crop.isLoaded(); }));
        QSignalSpy finished(&crop, &AvatarCropPageState::finished);
        world.service.enqueue(FakeReply::envelope(500, QStringLiteral("服务繁忙")));
        crop.onDone();
        QVERIFY(world.service.waitForRequests(1));
        QCOMPARE(world.service.last().path, QStringLiteral("/config/getOssTicker"));
        QCOMPARE(QString::fromStdString(world.service.last().json().dump()),
                 QStringLiteral(R"({"dir":"user/avatar/","size":1,"type":1})"));
        // waitForRequests() tells that the request has arrived, not that the client has handled
        // the reply, hence this second wait.
        QVERIFY(waitUntil([&] {
            return world.feedback.toasts.contains(QStringLiteral("服务繁忙"))
                && world.feedback.events.contains(QStringLiteral("dismiss"));
        }));
        QTest::qWait(50); // kept on purpose: time for a close that must not come to show
        QCOMPARE(finished.count(), 0);
        // A refused upload must leave the stamp alone, or the page would show a new address for an
        // unchanged picture.
        QCOMPARE(sharedController<BaseController>()->avatarStamp(), QStringLiteral("1719117172731"));
        QCOMPARE(world.feedback.events.first(), QStringLiteral("loading"));
        QVERIFY(world.feedback.events.contains(QStringLiteral("dismiss")));
    }

    void uploadThroughTheLocalService()
    {
        ServiceWorld world;
        LocalWorld local;
        QVERIFY(local.start());
        QVERIFY(local.registerAndLogIn(QStringLiteral("painter@example.com"), QStringLiteral("brush123")));
        // A new account has no avatar, so an address seen later must come from this upload.
        QCOMPARE(sharedController<UserSessionController>()->avatar(), QString());

        AvatarCropPageState crop;
        crop.setPath(writePicture(world.dir, QSize(400, 300)));
        QVERIFY(waitUntil([&] { return crop.isLoaded(); }));
        QSignalSpy finished(&crop, &AvatarCropPageState::finished);
        // Registration and log-in left events of their own; without this, first() below would not
        // belong to the upload.
        world.feedback.clear();
        // Division drops the milliseconds, 1719117172731 becoming 1719117172, so both bounds are
        // whole seconds like the stamp and an upload within one second still passes.
        const qint64 before = QDateTime::currentMSecsSinceEpoch() / 1000;
        crop.onDone();
        QVERIFY(waitUntil([&] { return finished.count() == 1; }, 8000));
        const qint64 after = QDateTime::currentMSecsSinceEpoch() / 1000;
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(world.feedback.events.first(), QStringLiteral("loading"));
        QCOMPARE(world.feedback.events.last(), QStringLiteral("dismiss"));

        // The stamp is the upload time in whole seconds, also in the store.
        const qint64 stamp = sharedController<BaseController>()->avatarStamp().toLongLong();
        QVERIFY2(stamp >= before && stamp <= after, qPrintable(QString::number(stamp)));
        // A missing key becomes 0, which cannot equal a stamp already shown to be no earlier than
        // before.
        QCOMPARE(PreferenceStore::instance().getInt(QStringLiteral("groupRandomNumber")).value_or(0), stamp);

        // Once the service has the address, the session shows it.
        auto* session = sharedController<UserSessionController>();
        // finished may come before the session has the address, so this needs a wait of its own.
        QVERIFY(waitUntil([&] { return !session->avatar().isEmpty(); }));
        const QString address = session->avatar();
        const QRegularExpression shape(QStringLiteral("^%1/oss/user/avatar/[0-9a-f]{32}\\.jpg\\?style=avatar$")
                                           .arg(QRegularExpression::escape(local.service.baseUrl())));
        QVERIFY2(shape.match(address).hasMatch(), qPrintable(address));
        AvatarPageState page;
        QCOMPARE(page.avatarUrl(), address + QStringLiteral("&t=") + QString::number(stamp));

        // The stored object is the square crop as JPEG.
        const QImage uploaded = QImage::fromData(fetch(page.avatarUrl()), "JPG");
        // 240 is the untouched starting crop of a 400 x 300 picture; the upload does not rescale
        // it.
        QCOMPARE(uploaded.size(), QSize(240, 240));

        // The service keeps the address: a new log-in brings it back.
        session->clearToken();
        // With token and user both gone, the address checked at the end can come from the new
        // log-in's reply alone.
        session->clearUser();
        LoginPageState again;
        again.setLoginEmail(QStringLiteral("painter@example.com"));
        again.setLoginPassword(QStringLiteral("brush123"));
        again.setLoginAgreed(true);
        again.onLoginEmail();
        QVERIFY(waitUntil([&] { return session->isLoggedIn(); }));
        QCOMPARE(session->avatar(), address);
    }
};

// The class is declared in a .cpp file, so the moc output is included after it; without that its
// meta-object would be missing at link time.
QTEST_MAIN(AvatarTest)
#include "avatar_test.moc"
