#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Core.h"

int main(int argc, char** argv) {
    int frames = 0;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless")
            headless = true;
        else if (a == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
    }
    if (!headless) {
        std::fprintf(stderr, "The window comes later; run with --headless.\n");
        return 1;
    }
    Engine engine;
    engine.CreateEmptyScene();
    for (int f = 0; f < frames; ++f)
        engine.Tick(1.0f / 60.0f);
    engine.Quit();
    std::printf("{\"frames\":%d}\n", frames);
    return 0;
}
