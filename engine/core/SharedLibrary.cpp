/*
 * Wraps the dynamic loader; RTLD_NOW resolves the library's functions during Open, so a missing
 * one fails there with a reason, not at a later call.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

void* SharedLibrary::Open(const char* soname, std::string& error) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = std::string(soname) + " cannot be loaded (" + (why ? why : "?") + ")";
    }
    return library;
}

void* SharedLibrary::Symbol(void* library, const char* name) {
    return dlsym(library, name);
}
