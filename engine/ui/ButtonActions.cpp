/*
 * Keeps one program-wide list that links a component type and an action name to a callable, and
 * looks actions up by testing components against each entry's matcher. Invoke, Has and
 * IsRegistered are queries over that list, so Add has to come first.
 */
#include "engine/ui/ButtonActions.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace {
struct Entry {
    std::type_index type;
    std::string name;
    ButtonActions::Action action;
    std::function<bool(const Component&)> matches;
};
std::vector<Entry>& Table() {
    // Built on first use, so Add also works while other static objects are being initialised.
    static std::vector<Entry> table;
    return table;
}
}  // namespace

void ButtonActions::Add(std::type_index type, std::string name, Action action, Matcher matches) {
    for (Entry& e : Table()) {
        // Adding the same type and name again replaces the action in place; the entry keeps its
        // first matcher.
        if (e.type == type && e.name == name) {
            e.action = std::move(action);
            return;
        }
    }
    Table().push_back({type, std::move(name), std::move(action), std::move(matches)});
}

// The first match in order of adding wins. The pointer leads into the table, so it must not be
// kept across an Add, which can move the entries.
const ButtonActions::Action* ButtonActions::Find(const Component& component, std::string_view name) {
    for (const Entry& e : Table()) {
        if (e.name == name && e.matches(component))
            return &e.action;
    }
    return nullptr;
}

bool ButtonActions::Invoke(GameObject& target, std::string_view name) {
    for (const auto& c : target.Components()) {
        if (const Action* a = Find(*c, name)) {
            (*a)(*c);
            // Only the first component with the action runs it, and the component list is not
            // walked further after the action, which might have changed it.
            return true;
        }
    }
    return false;
}

bool ButtonActions::Has(const GameObject& target, std::string_view name) {
    for (const auto& c : target.Components()) {
        if (Find(*c, name))
            return true;
    }
    return false;
}

bool ButtonActions::IsRegistered(std::string_view name) {
    for (const Entry& e : Table()) {
        if (e.name == name)
            return true;
    }
    return false;
}
