#pragma once
// SDL_mixer, loaded when the first sound device opens (on the sound's own thread: Audio::
// OpenOutputAside) rather than with the program: with its decoders it brings some 25 libraries
// (fluidsynth, glib, jack, ...) that cost every start, headless ones too, ~9 ms before main.
// Internal to MixerOutput.
#include <string>

#include <SDL_mixer.h>

struct MixerLibrary {
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_ReserveChannels) ReserveChannels;
    decltype(&::Mix_LoadWAV) LoadWAV;
    decltype(&::Mix_LoadMUS) LoadMUS;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_FadeOutChannel) FadeOutChannel;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
    decltype(&::Mix_Paused) Paused;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_VolumeMusic) VolumeMusic;

    // Loaded once (kept for the program's life); nullptr with the reason when it cannot be.
    static const MixerLibrary* Get(std::string& error);
};
