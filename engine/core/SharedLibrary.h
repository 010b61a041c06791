#pragma once
// A library loaded at run time (dlopen) and kept for the program's life: for the libraries only some
// runs need (the sound device's, the analytics sender's), so that they do not cost every start before
// main. Loading and finding are safe from any thread.
#include <string>

namespace SharedLibrary {
// The library by its soname, or nullptr with the reason.
void* Open(const char* soname, std::string& error);
void* Symbol(void* library, const char* name);

// Sets function to the library's symbol; false when it has none.
template <class F>
bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(Symbol(library, name));
    return function != nullptr;
}
}  // namespace SharedLibrary
