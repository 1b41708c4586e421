#pragma once

#include <QObject>

#include <concepts>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ovantu {

// Base of every shared controller: a start hook run once when the registry
// creates the instance, and the update notification the views listen to.
class SharedController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Start hook; runs right after the registry has created and stored the
    // instance, so a hook may look up other controllers (even its own type).
    virtual void onInit() {}

    // Refreshes every view listening to this controller.
    void update() { emit updated(); }

signals:
    void updated();
};

// The process-wide registry of shared controllers: one instance per type,
// found or created on request, living until clear() (the process end).
// Only used from the user-interface thread.
class ControllerRegistry {
public:
    static ControllerRegistry& instance();

    // Registers `T`: returns the instance already present, else creates one
    // with `T()`, stores it, runs its start hook and returns it.
    template <std::derived_from<SharedController> T>
    T* put()
    {
        if (T* existing = find<T>())
            return existing;
        auto factory = m_factories.find(std::type_index(typeid(T)));
        std::unique_ptr<SharedController> created =
            factory != m_factories.end() ? factory->second() : std::make_unique<T>();
        T* typed = static_cast<T*>(created.get());
        store(std::type_index(typeid(T)), std::move(created));
        typed->onInit();
        return typed;
    }

    // The registered instance of `T`, or nullptr when none.
    template <std::derived_from<SharedController> T>
    T* find() const
    {
        auto it = m_index.find(std::type_index(typeid(T)));
        return it == m_index.end() ? nullptr : static_cast<T*>(it->second);
    }

    template <std::derived_from<SharedController> T>
    bool contains() const
    {
        return find<T>() != nullptr;
    }

    // Makes later creations of `T` call `make` instead of `T()` (a derived test
    // double, or an instance wired to a module this library cannot link).
    // Registered instances stay as they are.
    template <std::derived_from<SharedController> T>
    void setFactory(std::function<std::unique_ptr<T>()> make)
    {
        if (!make) {
            m_factories.erase(std::type_index(typeid(T)));
            return;
        }
        m_factories[std::type_index(typeid(T))] = [make] {
            return std::unique_ptr<SharedController>(make());
        };
    }

    // Deletes every registered instance, newest first (tests; process end).
    // Factories stay installed.
    void clear();

    int size() const { return static_cast<int>(m_order.size()); }

private:
    ControllerRegistry() = default;
    ~ControllerRegistry();
    void store(std::type_index type, std::unique_ptr<SharedController> controller);

    std::unordered_map<std::type_index, SharedController*> m_index;
    std::vector<std::pair<std::type_index, std::unique_ptr<SharedController>>> m_order;
    std::unordered_map<std::type_index, std::function<std::unique_ptr<SharedController>()>> m_factories;
};

// Shorthand for ControllerRegistry::instance().put<T>().
template <std::derived_from<SharedController> T>
T* sharedController()
{
    return ControllerRegistry::instance().put<T>();
}

} // namespace ovantu
