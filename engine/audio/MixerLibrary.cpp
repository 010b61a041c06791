/*
 * Opens SDL_mixer at run time and fills a table of pointers to its functions. The first Get does
 * the loading and keeps the outcome in a static; later calls hand out the same table, or the same
 * error.
 */
#include "engine/audio/MixerLibrary.h"

#include "engine/core/SharedLibrary.h"

using SharedLibrary::Find;

namespace {
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

struct Table {
    MixerLibrary functions{};
    std::string error;  // empty when loaded
};

Table Load() {
    Table l;
    void* library = SharedLibrary::Open(kLibrary, l.error);
    if (!library)
        return l;
    MixerLibrary& m = l.functions;
    // The chain stops at the first name not found and leaves the pointers after it null. Such a
    // table is refused as a whole through its error text, so users of a table from Get need not
    // test single pointers. A function added to the struct needs its own Find here, or it stays
    // null.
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
    static const Table loaded = Load();  // thread-safe once; never unloaded
    // A failure is kept like a success: later calls report the same reason without trying again.
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}
