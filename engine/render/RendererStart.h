#pragma once
// Starts the renderer while the caller loads content: the surface, its GL context and the four
// programs are made on a thread of its own (on a software rasteriser that is loading the driver,
// making the context and compiling: 100-150 ms), and Finish hands the context over to the calling
// thread, which draws from then on, and warms the programs' variants up there. Nothing else crosses
// threads: the start thread makes no engine object, asset or GPU copy, and the caller makes no SDL
// or GL call until Finish.
#include <memory>
#include <string>
#include <thread>

#include "engine/render/RenderOptions.h"

class RenderSystem;

class RendererStart {
public:
    explicit RendererStart(const RenderOptions& options);  // begins at once
    ~RendererStart();                                      // waits; a start never finished is dropped
    RendererStart(const RendererStart&) = delete;
    RendererStart& operator=(const RendererStart&) = delete;

    // Waits for the start; the renderer, current on this thread and warmed up, or nullptr with the
    // reason (as RenderSystem::Create gives it). Once only.
    std::unique_ptr<RenderSystem> Finish(std::string& error);

private:
    std::unique_ptr<RenderSystem> renderer;
    std::string failure;
    bool started = false;
    std::thread thread;
};
