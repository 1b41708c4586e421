#include "ServiceTestSupport.h"
#include "base/DebugLog.h"
#include "service/ApiClient.h"

#include <QTest>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace ovantu;
using namespace ovantu::testing;

// Every operator new of this program is counted. Qt's containers take their
// memory from malloc and are not; the reply's JSON value and every text built
// of it are.
namespace {

std::atomic<long long> g_allocated{0};

void* counted(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    g_allocated += static_cast<long long>(malloc_usable_size(block));
    return block;
}

} // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr long long kMsgBytes = 50LL * 1024 * 1024;

// The bytes operator new handed out while the client took a 401 reply whose
// msg is 50 MiB long, with `log` as the log function.
long long allocatedForALarge401(DebugLogFunction log)
{
    ServiceWorld world;
    const DebugLogFunction previous = setDebugLog(std::move(log));
    const QByteArray reply = QByteArray(R"({"code":401,"msg":")") + QByteArray(kMsgBytes, 'x') + "\"}";
    world.service.enqueue(FakeReply::raw(200, reply, "application/json"));
    ApiClient client;
    const long long before = g_allocated.load();
    client.postJson(QStringLiteral("/userCenter/isLogin"), nlohmann::ordered_json::object(), nullptr,
                    [](const ApiReply&) {});
    const bool loggedOut = waitUntil([&] { return world.feedback.count(QStringLiteral("login")) == 1; });
    const long long allocated = g_allocated.load() - before;
    setDebugLog(previous);
    return loggedOut ? allocated : -1;
}

} // namespace

// The client's log lines are built only when the log prints: a refusal that
// carries a huge text costs the text once (parsed), not again for a log line
// nobody reads.
class ClientLogTest : public QObject {
    Q_OBJECT
private slots:
    void aSilentLogBuildsNoTextOfALargeReply()
    {
        const long long printing = allocatedForALarge401([](std::string_view, std::optional<int>) {});
        const long long silent = allocatedForALarge401(silentDebugPrint);
        QVERIFY(printing > 0 && silent > 0);
        qInfo("a 401 reply with a %lld MiB msg: %lld MiB allocated by operator new with a printing log, %lld MiB "
              "with a silent one",
              kMsgBytes >> 20, printing >> 20, silent >> 20);
        // The log line holds the whole reply: at least its msg once more.
        QVERIFY2(silent <= printing - kMsgBytes, QByteArray::number(silent >> 20).constData());
    }
};

QTEST_GUILESS_MAIN(ClientLogTest)
#include "client_log_test.moc"
