/*
 * Checks the credential encryption against fixed results and the openssl tool, then checks how the
 * session and login controllers keep encrypted values in the preference store. The cipher tests
 * need only the configured key, which initTestCase sets up once. The storage tests build a
 * ServiceWorld, write the store and then create the controller, because stored values are read
 * when it starts. Clearing the controller registry while keeping the store plays the part of an
 * application restart.
 */
#include "ServiceTestSupport.h"
#include "service/CredentialCipher.h"
#include "service/LoginController.h"
#include "service/UserSessionController.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace ovantu;
using namespace ovantu::testing;

class CipherTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The cipher functions called without a key take it from the configuration, so it must be
        // loaded before the first test. The address only fills the setting; the cipher tests send
        // no request.
        ServiceWorld::pointAt(QStringLiteral("http://127.0.0.1:1"));
    }

    void knownAnswers_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("cipher");
        // printf '<plain>' | openssl enc -aes-128-ecb -K <hex of the key> -base64 -A
        QTest::newRow("address") << "user@example.com" << "hNivTSVvyvqsAIjMy4yayM6zHMlXt9Cy7KLynsDB9es=";
        QTest::newRow("utf-8") << "会话token-123" << "pci/3l3vRrJDL7MJAs9D5A==";
        QTest::newRow("empty") << "" << "zrMcyVe30LLsovKewMH16w==";
    }
    void knownAnswers()
    {
        QFETCH(QString, plain);
        QFETCH(QString, cipher);
        QCOMPARE(encryptCredential(plain), cipher);
        // Decryption returns an optional, so success is compared as a filled one.
        QCOMPARE(decryptCredential(cipher), std::optional<QString>(plain));
    }

    // The same scheme as the openssl command line, for a text of its own.
    void matchesOpensslCommandLine()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (program.isEmpty())
            QSKIP("openssl command line not installed");
        const QString plain = QStringLiteral("第二个 password 99 with more than one block");
        QProcess openssl;
        // The tool expects the key in hexadecimal after `-K`, and `-A` keeps the base64 on one
        // line, as encryptCredential returns it.
        openssl.start(program, {QStringLiteral("enc"), QStringLiteral("-aes-128-ecb"), QStringLiteral("-K"),
                                QString::fromLatin1(QByteArray(kTestCredentialKey).toHex()), QStringLiteral("-base64"),
                                QStringLiteral("-A")});
        openssl.write(plain.toUtf8());
        // Without the end of input, openssl would keep waiting for more text and not finish.
        openssl.closeWriteChannel();
        QVERIFY(openssl.waitForFinished(5000));
        QCOMPARE(encryptCredential(plain), QString::fromLatin1(openssl.readAllStandardOutput().trimmed()));
    }

    // Each row fails at a different point. "no padding" is the valid utf-8 answer without its two
    // `=`, and "YWJj" is proper base64 but holds 3 bytes, not a multiple of 16.
    void rejectsDamagedCipherText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not base64") << "not base64!";
        QTest::newRow("no padding") << "pci/3l3vRrJDL7MJAs9D5A";
        QTest::newRow("not a block") << "YWJj";
        // Sixteen bytes make a whole block in valid base64, so only the padding check after
        // decryption can reject this one.
        QTest::newRow("wrong padding") << QString::fromLatin1(QByteArray(16, 'x').toBase64());
        QTest::newRow("chinese") << "令牌";
    }
    void rejectsDamagedCipherText()
    {
        QFETCH(QString, text);
        // Damaged text must give no value at all, which callers can tell from an empty credential.
        QCOMPARE(decryptCredential(text), std::nullopt);
    }

    void invalidUtf8ReadsWithReplacementCharacter()
    {
        // The literal is split because `\xffb` would be read as one longer escape. The byte 0xff
        // cannot occur in UTF-8, so it decrypts to U+FFFD instead of making the call fail.
        const auto cipher = aesEcbEncrypt(QByteArray("a\xff" "b"), QByteArray(kTestCredentialKey));
        QVERIFY(cipher);
        QCOMPARE(decryptCredential(QString::fromLatin1(cipher->toBase64())),
                 std::optional<QString>(QStringLiteral("a\uFFFDb")));
    }

    void keyOfWrongLengthIsRefused()
    {
        // A key of 3 bytes is refused, not padded to the 16 that AES-128 needs.
        QCOMPARE(aesEcbEncrypt("x", "123"), std::nullopt);
    }

    // Session and remembered credentials in the preference store.
    void storedTokenThatIsNotBase64GivesEmptyToken()
    {
        ServiceWorld world;
        // Written before the session controller exists, since it reads the token when created.
        PreferenceStore::instance().setString(QStringLiteral("token"), QStringLiteral("%%%garbage"));
        auto* session = sharedController<UserSessionController>();
        QCOMPARE(session->token(), QString());
        QVERIFY(!session->isLoggedIn());
    }

    void sessionSurvivesRestart()
    {
        ServiceWorld world;
        auto* session = sharedController<UserSessionController>();
        QSignalSpy tokenSpy(session, &UserSessionController::tokenChanged);
        QSignalSpy userSpy(session, &UserSessionController::userChanged);
        session->saveToken(QStringLiteral("tok-1"));
        UserInfo user;
        user.userId = 8;
        user.userName = "abc***@example.com";
        session->saveUser(user);
        QCOMPARE(tokenSpy.count(), 1);
        QCOMPARE(userSpy.count(), 1);
        // The store must hold the cipher text, never the plain token.
        QCOMPARE(PreferenceStore::instance().getString(QStringLiteral("token")), encryptCredential("tok-1"));

        // Drops the controllers but not the preferences, so the next session can know the token
        // and user only from the store.
        ControllerRegistry::instance().clear();
        auto* restarted = sharedController<UserSessionController>();
        QCOMPARE(restarted->token(), QStringLiteral("tok-1"));
        QCOMPARE(restarted->user(), user);

        restarted->clearToken();
        restarted->clearUser();
        // Logging out removes the keys themselves instead of leaving empty values behind.
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("token")));
        QVERIFY(!PreferenceStore::instance().contains(QStringLiteral("userData")));
        QVERIFY(restarted->user().isEmpty());
    }

    // A stored user record the app cannot read ends the session instead of
    // the start: record and token are dropped, the other values stay. Nested
    // 100,000 deep it is refused before it is parsed or copied.
    void unreadableStoredUserLogsOut_data()
    {
        QTest::addColumn<QString>("stored");
        const QString deep = QString("{\"roles\":") + QString(100000, '[') + QString(100000, ']') + "}";
        QTest::newRow("roles 100,000 deep") << deep;
        // The outer object counts as one level: 1 + 128 lists = 129, one more than the accepted
        // depth of 128.
        QTest::newRow("129 deep") << QString("{\"roles\":") + QString(128, '[') + QString(128, ']') + "}";
        QTest::newRow("not JSON") << "{\"userId\":";
        QTest::newRow("a list") << "[1]";
        QTest::newRow("roles not a list") << "{\"userId\":8,\"roles\":5}";
    }
    void unreadableStoredUserLogsOut()
    {
        QFETCH(QString, stored);
        ServiceWorld world;
        auto& store = PreferenceStore::instance();
        store.setString(QStringLiteral("token"), encryptCredential(QStringLiteral("tok-1")));
        store.setString(QStringLiteral("userData"), stored);
        // An unrelated setting, there to show that only the user record and the token are dropped.
        store.setInt(QStringLiteral("theme"), 1);
        auto* session = sharedController<UserSessionController>();
        QVERIFY(!session->isLoggedIn());
        QVERIFY(session->user().isEmpty());
        QVERIFY(!store.contains(QStringLiteral("userData")));
        QVERIFY(!store.contains(QStringLiteral("token")));
        QCOMPARE(store.getInt(QStringLiteral("theme")), std::optional<qint64>(1));
    }

    // A record as deep as the bound still reads: the session stays.
    void storedUserAtTheDepthBoundIsKept()
    {
        ServiceWorld world;
        auto& store = PreferenceStore::instance();
        store.setString(QStringLiteral("token"), encryptCredential(QStringLiteral("tok-1")));
        // One object and 127 lists make 128 levels, the deepest record accepted and one less than
        // the refused row above.
        store.setString(QStringLiteral("userData"),
                        QString("{\"userId\":8,\"roles\":") + QString(127, '[') + QString(127, ']') + "}");
        auto* session = sharedController<UserSessionController>();
        QVERIFY(session->isLoggedIn());
        QCOMPARE(session->userId(), 8);
        QVERIFY(store.contains(QStringLiteral("userData")));
    }

    void rememberedCredentials()
    {
        ServiceWorld world;
        auto& store = PreferenceStore::instance();
        // The account is stored unencrypted and must be read as it stands, while the password
        // beside it is stored encrypted.
        store.setString(QStringLiteral("pwdMailAccount"), QStringLiteral("plain@example.com"));
        store.setString(QStringLiteral("pwdMailPassword"), encryptCredential(QStringLiteral("abc123")));
        auto* login = sharedController<LoginController>();
        QCOMPARE(login->mailAccount(), QStringLiteral("plain@example.com"));
        QCOMPARE(login->mailPassword(), QStringLiteral("abc123"));

        login->rememberMailAccount(QStringLiteral("next@example.com"));
        QCOMPARE(store.getString(QStringLiteral("pwdMailAccount")), encryptCredential("next@example.com"));
        QCOMPARE(readRememberedMailAccount(), QStringLiteral("next@example.com"));
        // Remembering an empty password keeps the key with an empty value, which is not encrypted.
        login->rememberMailPassword(QString());
        QCOMPARE(store.getString(QStringLiteral("pwdMailPassword")), std::optional<QString>(QString()));
        QCOMPARE(login->mailPassword(), QString());
    }
};

QTEST_GUILESS_MAIN(CipherTest)
#include "cipher_test.moc"
