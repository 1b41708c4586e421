/*
 * Runs CaseExportPageState against a scripted service and checks what it sends, writes to disk and
 * tells the user. Each test builds its own ServiceWorld, queues the reply, attaches signal spies
 * and only then starts an export, because the reply and the spies must be in place before the
 * request goes out. The cases cover a full export with one unreadable record, a folder that cannot
 * be created, a refused query and a folder taken from the environment.
 */
#include "../../service/ServiceTestSupport.h"
#include "Deadline.h"
#include "cases/pages/CaseExportPageState.h"
#include "frame/AppConfig.h"
#include "frame/FeedbackServices.h"
#include "qimen/QiMenChartInput.h"
#include "service/UserSessionController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace ovantu;
using namespace ovantu::testing;
using Json = nlohmann::ordered_json;
using ovantu::testsupport::deadline;

namespace {

// Starts from a blank record so every other key is present. The 4 matches the dataType the Qi Men
// export asks for, and caseInfo goes in unchecked, so a test can pass a broken chart.
Json qiMenCase(std::int64_t caseId, const Json& caseInfo)
{
    Json record = CaseRecord::blank(caseId).toJson();
    record["dataType"] = 4;
    record["wenShi"] = "问事";
    record["duanYu"] = "反馈";
    record["caseInfo"] = caseInfo;
    return record;
}

// Wraps the list as the sole page of a result: totalPage stays 1 even for an empty list, where
// totalRowCount is 0.
Json pageOf(const Json& list)
{
    Json page = Json::object();
    page["pageNo"] = 1;
    page["totalPage"] = 1;
    page["rowCntPerPage"] = 100000;
    page["totalRowCount"] = list.size();
    page["list"] = list;
    page["order"] = nullptr;
    page["condition"] = nullptr;
    return page;
}

// Json is ordered_json here, so iteration gives the keys in the order they were inserted; a
// sorting map would hide a change of order.
std::vector<std::string> keysOf(const Json& map)
{
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

} // namespace

class CaseExportPageTest : public QObject {
    Q_OBJECT
private slots:
    void writesTheFileIntoANewDownloadsFolder();
    void downloadsFolderThatCannotBeMade();
    void refusedQueryWritesNothing();
    void configuredFolderTakesTheExport();
};

void CaseExportPageTest::writesTheFileIntoANewDownloadsFolder()
{
    ServiceWorld world;
    UserInfo user;
    user.userName = "张三";
    sharedController<UserSessionController>()->saveUser(user);

    qimen::QiMenChartInput chart;
    // With these values the heading expected below reads 阴遁3局 选局奇门.
    chart.juType = 2;
    chart.selectJu = -3;
    chart.time = 1720454885000; // 2024-07-09 00:08:05
    chart.dateStr = "2024-07-09 00:08";
    // Case 1 carries a whole chart; case 2 has nothing but a juType of 9 and stands for the
    // unreadable record that the export must skip.
    world.service.enqueue(FakeReply::envelope(
        200, QStringLiteral("ok"),
        pageOf(Json::array({qiMenCase(1, chart.toJson()), qiMenCase(2, Json::object({{"juType", 9}}))}))));

    CaseExportPageState state;
    // Neither level is created here, so the export has to make the parent folder as well.
    const QString downloads = world.dir.filePath(QStringLiteral("nested/Downloads"));
    state.setDownloadFolderForTesting(downloads);
    // A fixed offset of 8 * 3600 seconds keeps the file name at 00-08-05 whatever time zone the
    // machine uses.
    state.setClockForTesting([] { return QDateTime(QDate(2024, 7, 9), QTime(0, 8, 5), QTimeZone(8 * 3600)); });
    QSignalSpy exported(&state, &CaseExportPageState::exported);
    QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);

    state.exportQiMenCases();
    // wait() counts only signals emitted while it runs, so this also relies on the export
    // finishing after exportQiMenCases() has returned.
    QVERIFY(exported.wait(deadline()));

    const Json query = world.service.last().json();
    QCOMPARE(world.service.last().path, QStringLiteral("/tessorCase/getTessorCaseList"));
    QCOMPARE(keysOf(query), (std::vector<std::string>{"isExport", "createdTm", "pageNo", "pageSize", "dataType", "wenShi"}));
    QCOMPARE(query.dump(), std::string(R"({"isExport":1,"createdTm":1,"pageNo":1,"pageSize":100000,"dataType":4,"wenShi":""})"));

    const QString path = exported.at(0).at(0).toString();
    QCOMPARE(path, QDir(downloads).filePath(QStringLiteral("奇门案例-2024-07-09_00-08-05.txt")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Checked on the raw bytes, since QString::fromUtf8 drops a leading byte order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes);
    QVERIFY2(text.startsWith(QStringLiteral("张三 用户数据:\n奇门案例:\n\n1、2024-07-09 00:08，阴遁3局 选局奇门 转盘 寄坤宫\n")),
             qPrintable(text));
    // The skipped case keeps its number, 2, and its place in the file.
    QVERIFY(text.endsWith(QStringLiteral("占问：问事\n反馈：反馈\n\n2、此案例无法读取，已跳过\n\n")));

    QVERIFY(!toasts.isEmpty());
    const QString toast = toasts.last().at(0).toString();
    // When cut below, the text keeps kMaxTextLength - 1 characters and gains one ellipsis, so it
    // is exactly kMaxTextLength long.
    QString whole = QStringLiteral("文件已保存到电脑的下载目录中\n") + path + QStringLiteral("\n已跳过无法读取的案例：1");
    // The path lies in the test's temporary folder, which TMPDIR may make
    // longer than a toast shows: then the toast ends where toasts are cut.
    if (whole.size() > ToastService::kMaxTextLength)
        whole = whole.left(ToastService::kMaxTextLength - 1) + QChar(0x2026);
    QCOMPARE(toast, whole);
}

void CaseExportPageTest::downloadsFolderThatCannotBeMade()
{
    ServiceWorld world;
    // A plain file stands where the folder should be.
    const QString blocked = world.dir.filePath(QStringLiteral("Downloads"));
    QFile plain(blocked);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The query itself succeeds, which leaves the blocked folder as the cause of the failure.
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageOf(Json::array())));

    CaseExportPageState state;
    state.setDownloadFolderForTesting(blocked);
    QSignalSpy failed(&state, &CaseExportPageState::exportFailed);
    QSignalSpy toasts(sharedController<ToastService>(), &ToastService::shown);
    state.exportLiuRenCases();
    QVERIFY(failed.wait(deadline()));
    QVERIFY(toasts.last().at(0).toString().startsWith(QStringLiteral("导出失败\n")));
    // The blocking file has no extension, so it does not match the filter.
    QCOMPARE(QDir(world.dir.path()).entryList(QStringList{QStringLiteral("*.txt")}, QDir::Files).size(), 0);
}

void CaseExportPageTest::refusedQueryWritesNothing()
{
    ServiceWorld world;
    world.service.enqueue(FakeReply::envelope(500, QStringLiteral("服务器繁忙")));
    CaseExportPageState state;
    const QString downloads = world.dir.filePath(QStringLiteral("Downloads"));
    state.setDownloadFolderForTesting(downloads);
    QSignalSpy exported(&state, &CaseExportPageState::exported);
    QSignalSpy failed(&state, &CaseExportPageState::exportFailed);
    state.exportLiuYaoCases();
    QVERIFY(world.service.waitForRequests(1));
    // The refusal handled (its toast), then long enough for a file to show.
    QVERIFY(waitUntil([&] { return !world.feedback.toasts.isEmpty(); }, 10000));
    // A pause kept on purpose: no file and no failure may follow within it.
    QTest::qWait(200);
    QCOMPARE(exported.size(), 0);
    QCOMPARE(failed.size(), 0);
    // A refused query must not even create the folder.
    QVERIFY(!QDir(downloads).exists());
    QCOMPARE(world.feedback.toasts, QStringList{QStringLiteral("服务器繁忙")}); // the client's own toast
    QCOMPARE(world.feedback.count(QStringLiteral("loading")), 1);
    QVERIFY(world.feedback.count(QStringLiteral("dismiss")) >= 1);
}

// A page made by QML gets no test seam: the configured download folder is
// where it writes, not the user's Downloads.
void CaseExportPageTest::configuredFolderTakesTheExport()
{
    ServiceWorld world;
    const QString configured = world.dir.filePath(QStringLiteral("configured"));
    const QByteArray old = qgetenv("OVANTU_DOWNLOAD_FOLDER");
    qputenv("OVANTU_DOWNLOAD_FOLDER", configured.toUtf8());
    AppConfig::reload();
    world.service.enqueue(FakeReply::envelope(200, QStringLiteral("ok"), pageOf(Json::array())));
    CaseExportPageState state;
    QSignalSpy exported(&state, &CaseExportPageState::exported);
    state.exportLiuRenCases();
    // Kept in a variable because a failing QVERIFY returns at once, which would skip the restore
    // below and leave the changed folder to later code in this process.
    const bool done = exported.wait(deadline());
    qputenv("OVANTU_DOWNLOAD_FOLDER", old);
    AppConfig::reload();
    QVERIFY(done);
    QCOMPARE(QFileInfo(exported.at(0).at(0).toString()).absolutePath(), configured);
}

// Needs no display: it runs on a QCoreApplication, whose event loop still serves the waits.
QTEST_GUILESS_MAIN(CaseExportPageTest)
#include "export_page_test.moc"
