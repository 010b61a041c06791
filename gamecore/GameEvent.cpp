/*
 * Turns an event's run-time type into readable text, falling back on the mangled name.
 */
#include "gamecore/GameEvent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

std::string GameEvent::ClassName() const {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : typeid(*this).name();
    // The demangler allocates with malloc; free accepts null.
    std::free(name);
    return result;
}
