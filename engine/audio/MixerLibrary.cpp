#include "engine/audio/MixerLibrary.h"

#include <dlfcn.h>

namespace {
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

template <class F>
bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

struct Loaded {
    MixerLibrary functions{};
    std::string error;  // empty when loaded
};

Loaded Load() {
    Loaded l;
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        l.error = std::string(kLibrary) + " cannot be loaded (" + (why ? why : "?") + ")";
        return l;
    }
    MixerLibrary& m = l.functions;
    const bool found = Find(library, "Mix_OpenAudio", m.OpenAudio) && Find(library, "Mix_CloseAudio", m.CloseAudio) &&
                       Find(library, "Mix_AllocateChannels", m.AllocateChannels) &&
                       Find(library, "Mix_ReserveChannels", m.ReserveChannels) &&
                       Find(library, "Mix_LoadWAV", m.LoadWAV) && Find(library, "Mix_LoadMUS", m.LoadMUS) &&
                       Find(library, "Mix_FreeChunk", m.FreeChunk) && Find(library, "Mix_FreeMusic", m.FreeMusic) &&
                       Find(library, "Mix_PlayChannel", m.PlayChannel) && Find(library, "Mix_PlayMusic", m.PlayMusic) &&
                       Find(library, "Mix_HaltChannel", m.HaltChannel) && Find(library, "Mix_HaltMusic", m.HaltMusic) &&
                       Find(library, "Mix_FadeOutChannel", m.FadeOutChannel) && Find(library, "Mix_Pause", m.Pause) &&
                       Find(library, "Mix_Resume", m.Resume) && Find(library, "Mix_Paused", m.Paused) &&
                       Find(library, "Mix_Playing", m.Playing) && Find(library, "Mix_Volume", m.Volume) &&
                       Find(library, "Mix_VolumeMusic", m.VolumeMusic);
    if (!found)
        l.error = std::string(kLibrary) + " lacks a function this game needs (version 2.6 or later is)";
    return l;
}
}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& error) {
    static const Loaded loaded = Load();  // thread-safe once; never unloaded
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}
