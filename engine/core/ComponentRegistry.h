#pragma once
// Every component type, by name: how to make one, its execution order, and (through its
// VisitFields) its fields. Modules register their types with Register<T>; types that were never
// registered (test helpers) are added on first use under their C++ name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class Component;

class ComponentType {
public:
    std::string name;
    // Update and LateUpdate run in ascending execution order, then in creation order.
    int executionOrder = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::type_index type = typeid(void);
};

class ComponentRegistry {
public:
    static ComponentRegistry& Global();

    template <class T>
    const ComponentType& Register(std::string name, int executionOrder = 0) {
        return Add(typeid(T), std::move(name), executionOrder,
                   [] { return std::unique_ptr<Component>(new T()); });
    }
    template <class T>
    const ComponentType& TypeOf() {
        if (const ComponentType* t = Find(typeid(T)))
            return *t;
        return Add(typeid(T), DemangledName(typeid(T)), 0,
                   [] { return std::unique_ptr<Component>(new T()); });
    }
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<const ComponentType*> All() const;

private:
    const ComponentType& Add(std::type_index type, std::string name, int executionOrder,
                             std::function<std::unique_ptr<Component>()> create);
    static std::string DemangledName(const std::type_info& info);

    std::map<std::type_index, std::unique_ptr<ComponentType>> byType;
    std::map<std::string, const ComponentType*, std::less<>> byName;
};
