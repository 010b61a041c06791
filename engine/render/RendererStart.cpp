/*
 * Runs Init on a second thread, and Finish or the destructor joins it. The thread's results,
 * started and failure, are read only after that join, which is why they need no lock.
 */
#include "engine/render/RendererStart.h"

#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"

RendererStart::RendererStart(const RenderOptions& options) : renderer(new RenderSystem()) {
    RenderOptions hidden = options;
    hidden.shown = false;  // shown when it can draw (and never, when the content fails to load)
    thread = std::thread([this, hidden] {
        started = renderer->Init(hidden, failure);
        // A context can be current on only one thread at a time, so it is let go here, even after
        // a failed Init, before Finish takes it over.
        if (renderer->surface)
            renderer->surface->ReleaseCurrent();
    });
}

RendererStart::~RendererStart() {
    if (thread.joinable())
        thread.join();
}

std::unique_ptr<RenderSystem> RendererStart::Finish(std::string& error) {
    if (thread.joinable())
        thread.join();
    // A null renderer means an earlier Finish moved it out or dropped it after a failure.
    if (!renderer || !started) {
        error = renderer ? failure : "the renderer was started once and already taken";
        renderer.reset();
        return nullptr;
    }
    renderer->surface->MakeCurrent();
    renderer->WarmUp();
    if (renderer->surface->IsWindow())
        renderer->surface->Show();
    return std::move(renderer);
}
