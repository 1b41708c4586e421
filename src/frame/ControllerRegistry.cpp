/*
 * Owns the shared controllers in a list ordered by creation and finds them through an index of
 * plain pointers by type; the two are filled and emptied together.
 */
#include "frame/ControllerRegistry.h"

namespace ovantu {

ControllerRegistry& ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

ControllerRegistry::~ControllerRegistry()
{
    clear();
}

void ControllerRegistry::store(std::type_index type, std::unique_ptr<SharedController> controller)
{
    m_index[type] = controller.get();
    m_order.emplace_back(type, std::move(controller));
}

void ControllerRegistry::clear()
{
    // Newest first: a controller may refer to those registered before it.
    while (!m_order.empty()) {
        // The entry leaves both containers before the delete, so a lookup made during destruction
        // does not return the dying controller.
        auto entry = std::move(m_order.back());
        m_order.pop_back();
        m_index.erase(entry.first);
        entry.second.reset();
    }
}

} // namespace ovantu
