/*
 * Checks a process-wide registry of shared controllers: one instance per type, made on first
 * request and kept until clear(). File-level counters record the start hooks and destructors of a
 * probe controller, so a test can tell when instances come and go. As the registry outlives a
 * single test, init() empties it before each one.
 */
#include "frame/ControllerRegistry.h"

#include <QTest>

using namespace ovantu;

namespace {
int g_inits = 0;
int g_deleted = 0;

class CounterController : public SharedController {
public:
    void onInit() override
    {
        ++g_inits;
        // A start hook that registers its own type gets the same instance.
        selfSeen = ControllerRegistry::instance().put<CounterController>();
    }
    ~CounterController() override { ++g_deleted; }
    CounterController* selfSeen = nullptr;
};

class OtherController : public SharedController {};

class FakeCounter : public CounterController {};
} // namespace

class ControllerRegistryTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Clear first: deleting a controller left by the previous test raises g_deleted, which the
        // next line then zeroes.
        ControllerRegistry::instance().clear();
        g_inits = g_deleted = 0;
    }

    void findOrCreateRunsTheStartHookOnce()
    {
        auto& registry = ControllerRegistry::instance();
        QVERIFY(!registry.find<CounterController>());
        CounterController* first = registry.put<CounterController>();
        CounterController* second = sharedController<CounterController>();
        QCOMPARE(first, second);
        QCOMPARE(g_inits, 1);
        // Holds only if the instance is registered before its onInit() runs; otherwise the put()
        // inside the hook would make another.
        QCOMPARE(first->selfSeen, first);
        QCOMPARE(registry.find<CounterController>(), first);
        QVERIFY(registry.put<OtherController>() != nullptr);
        QCOMPARE(registry.size(), 2);
    }

    void updateNotifiesListeners()
    {
        auto* c = sharedController<OtherController>();
        int seen = 0;
        QObject::connect(c, &SharedController::updated, [&] { ++seen; });
        c->update();
        QCOMPARE(seen, 1);
    }

    void clearDeletesEveryInstance()
    {
        sharedController<CounterController>();
        ControllerRegistry::instance().clear();
        QCOMPARE(g_deleted, 1);
        QVERIFY(!ControllerRegistry::instance().contains<CounterController>());
        sharedController<CounterController>();
        // One start before clear() and one after it; the counter is zeroed only between tests.
        QCOMPARE(g_inits, 2);
    }

    void factoryReplacesCreation()
    {
        auto& registry = ControllerRegistry::instance();
        registry.setFactory<CounterController>([] { return std::make_unique<FakeCounter>(); });
        QVERIFY(dynamic_cast<FakeCounter*>(registry.put<CounterController>()));
        QCOMPARE(g_inits, 1);
        registry.setFactory<CounterController>({});
        // The fake is still registered and put() would return it, so it must go before default
        // creation can show.
        registry.clear();
        QVERIFY(!dynamic_cast<FakeCounter*>(registry.put<CounterController>()));
    }
};

QTEST_GUILESS_MAIN(ControllerRegistryTest)
#include "controller_registry_test.moc"
