#pragma once
// Actions that buttons can call by name, registered per component type by the modules that own
// them, e.g. in the game's type registration:
//   ButtonActions::Register<GameManager>("GoToNextLevel", &GameManager::GoToNextLevel);
// A button's binding names a target object and an action; a click calls the action on the first
// component of that object whose type registered it (its base types count when registered).
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class Component;
class GameObject;

class ButtonActions {
public:
    using Action = std::function<void(Component&)>;

    template <class T>
    static void Register(std::string name, void (T::*method)()) {
        Add(
            typeid(T), std::move(name),
            [method](Component& c) {
                if (auto* t = dynamic_cast<T*>(&c))
                    (t->*method)();
            },
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
    // Calls the action on the target; false when no component there has it.
    static bool Invoke(GameObject& target, std::string_view name);
    // True when some component of the object has the action (the content validator asks this).
    static bool Has(const GameObject& target, std::string_view name);
    static bool IsRegistered(std::string_view name);

private:
    using Matcher = std::function<bool(const Component&)>;
    static void Add(std::type_index type, std::string name, Action action, Matcher matches);
    static const Action* Find(const Component& component, std::string_view name);
};
