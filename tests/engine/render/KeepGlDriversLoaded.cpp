// SDL unloads the GL libraries when its video subsystem stops, and Mesa then unloads its driver. What
// the driver still holds in its globals would then look leaked to the leak checker of the sanitizer
// run, although it is the driver's, not ours. Pinning the libraries for the life of the test program
// keeps those globals visible. Libraries that are not there are skipped.
#include <dlfcn.h>

namespace {
const bool pinned = [] {
    const char* libraries[] = {"libEGL.so.1",
                               "libEGL_mesa.so.0",
                               "libGL.so.1",
                               "libGLX_mesa.so.0",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                               "libLLVM-15.so.1"};
    for (const char* name : libraries)
        dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();
}  // namespace
