/*
 * Stores component types in two maps: byType owns the entries, and byName points into them for
 * lookup by text. Add is the one place that writes both, so they change together.
 */
#include "engine/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Component.h"

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType& ComponentRegistry::Add(std::type_index type, std::string name, int executionOrder,
                                            std::function<std::unique_ptr<Component>()> create) {
    // Adding a type again refills its existing entry, so pointers and references handed out
    // earlier stay valid and show the new values.
    auto& slot = byType[type];
    if (!slot)
        slot = std::make_unique<ComponentType>();
    // Re-adding a type named "A" as "B" leaves only "B" to be found.
    if (!slot->name.empty())
        byName.erase(slot->name);
    slot->name = std::move(name);
    slot->executionOrder = executionOrder;
    slot->create = std::move(create);
    slot->type = type;
    byName[slot->name] = slot.get();
    return *slot;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    const auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> ComponentRegistry::All() const {
    std::vector<const ComponentType*> out;
    for (const auto& [name, type] : byName)
        out.push_back(type);
    return out;
}

std::string ComponentRegistry::DemangledName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && demangled ? demangled : info.name();
    // The demangler allocates with malloc; on failure the pointer is null, which free accepts.
    std::free(demangled);
    return result;
}
