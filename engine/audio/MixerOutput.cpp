/*
 * Plays effects and music through SDL_mixer. Open starts SDL audio and the device, sets up the
 * channels and loads the sounds into Impl, which the output owns until its destructor frees them
 * and closes the device. Effects take a free channel, the held effect has channel 0 to itself, and
 * music runs beside them. Each effect start sets the volume of all channels again from the number
 * now playing.
 */
#include "engine/audio/MixerOutput.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "engine/audio/MixerLibrary.h"
#include "engine/audio/Mixdown.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;  // about 23 ms: short enough for a hit to land with its picture
constexpr int kHeldChannel = 0;      // reserved: Mix_PlayChannel(-1, …) never takes it
constexpr int kReleaseFadeMs = 60;   // a loop cut mid-wave clicks; a short fade does not
// A sound is read whole into memory; the longest shipped one (the music) is a few hundred kB.
constexpr size_t kMaxWavBytes = 64u << 20;

// The regular .wav files of dir within the size; each one left out is named in a warning.
void Warn(const std::string& text, std::vector<std::string>* warnings) {
    // With a list the text is left for the caller to log, as an opening on another thread needs.
    if (warnings)
        warnings->push_back(text);
    else
        Log::Warning(text);
}

std::vector<fs::path> WavFiles(const fs::path& dir, std::vector<std::string>* warnings) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code a folder that is missing gives no entries instead of throwing, so the
    // output opens without those sounds.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".wav" || entry.is_directory(ec))
            continue;
        std::string why;
        if (BoundedRead::Check(entry.path(), kMaxWavBytes, why))
            files.push_back(entry.path());
        else
            Warn("sound: " + entry.path().string() + ": " + why + "; not loaded", warnings);
    }
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

struct MixerOutput::Impl {
    struct Clip {
        std::string name;
        Mix_Chunk* chunk;
    };
    struct Loop {
        std::string name;
        Mix_Music* music;
    };
    const MixerLibrary* mix;
    std::vector<Clip> clips;
    std::vector<Loop> loops;
    // The name being held, "" once released, even while its fade is still sounding.
    std::string held;

    Mix_Chunk* Find(std::string_view name) const {
        for (const auto& c : clips)
            if (c.name == name)
                return c.chunk;
        return nullptr;
    }
};

std::shared_ptr<MixerOutput> MixerOutput::Open(const fs::path& soundsDir, std::string& error,
                                               std::vector<std::string>* warnings) {
    std::string why;
    const MixerLibrary* mix = MixerLibrary::Get(why);
    if (!mix) {
        error = "no sound library (" + why + ")";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio driver (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (mix->OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        error = std::string("no audio device (") + SDL_GetError() + ")";
        // SDL counts the starts of a subsystem, so a failure after SDL_InitSubSystem has to give
        // its start back.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Of the 16 channels the reserve keeps channel 0 for the held effect, which leaves 15 for
    // PlayEffect.
    mix->AllocateChannels(Mixdown::kVoices);
    mix->ReserveChannels(1);
    // SDL_mixer's full volume is 128, so 0.4 gives 51.2, cut to 51; rounding down keeps the music
    // within its share of the mix.
    mix->VolumeMusic(static_cast<int>(Mixdown::kMusicGain * MIX_MAX_VOLUME));
    auto impl = std::make_unique<Impl>();
    impl->mix = mix;
    // A file that fails to load costs a warning, not the output: its name is then unknown, and
    // playing it does nothing.
    for (const fs::path& file : WavFiles(soundsDir, warnings)) {
        if (Mix_Chunk* chunk = mix->LoadWAV(file.string().c_str()))
            impl->clips.push_back({file.stem().string(), chunk});
        else
            Warn("sound: " + file.string() + ": " + SDL_GetError(), warnings);
    }
    for (const fs::path& file : WavFiles(soundsDir / "music", warnings)) {
        if (Mix_Music* music = mix->LoadMUS(file.string().c_str()))
            impl->loops.push_back({file.stem().string(), music});
        else
            Warn("sound: " + file.string() + ": " + SDL_GetError(), warnings);
    }
    return std::shared_ptr<MixerOutput>(new MixerOutput(std::move(impl)));
}

MixerOutput::MixerOutput(std::unique_ptr<Impl> i) : impl(std::move(i)) {}

MixerOutput::~MixerOutput() {
    // Playback stops before the sounds are freed, and the device closes only after that, since
    // SDL_mixer must still be open to free them.
    impl->mix->HaltChannel(-1);
    impl->mix->HaltMusic();
    for (const auto& c : impl->clips)
        impl->mix->FreeChunk(c.chunk);
    for (const auto& l : impl->loops)
        impl->mix->FreeMusic(l.music);
    impl->mix->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerOutput::PlayEffect(std::string_view effect) {
    Mix_Chunk* chunk = impl->Find(effect);
    if (!chunk || impl->mix->PlayChannel(-1, chunk, 0) < 0)
        return;  // unknown, or every voice busy: dropped rather than mixed over the others
    // The count includes the effect just started. One effect gives 0.8 / 0.5 = 1.6, capped at 1;
    // two give 0.8 / 1.0 = 0.8, a volume of 102 out of 128.
    const float gain = Mixdown::EffectGain(impl->mix->Playing(-1));
    // Channel -1 means all of them, so effects already sounding are turned down along with the new
    // one, the held one included.
    impl->mix->Volume(-1, static_cast<int>(gain * MIX_MAX_VOLUME));
}

void MixerOutput::HoldEffect(std::string_view effect) {
    Mix_Chunk* chunk = impl->Find(effect);
    if (!chunk)
        return;
    impl->mix->HaltChannel(kHeldChannel);
    // A hold replaced while paused must not pass its pause on to the new loop.
    impl->mix->Resume(kHeldChannel);
    // Here -1 is the loop count: repeat until halted or faded out.
    if (impl->mix->PlayChannel(kHeldChannel, chunk, -1) < 0)
        return;
    impl->held = effect;
    const float gain = Mixdown::EffectGain(impl->mix->Playing(-1));
    impl->mix->Volume(-1, static_cast<int>(gain * MIX_MAX_VOLUME));
}

void MixerOutput::ReleaseEffect(std::string_view effect) {
    if (impl->held.empty() || impl->held != effect)
        return;
    if (impl->mix->Paused(kHeldChannel))
        impl->mix->HaltChannel(kHeldChannel);  // a paused channel never fades: it would wait for ever
    else
        impl->mix->FadeOutChannel(kHeldChannel, kReleaseFadeMs);
    // Cleared at once, so that a pause during the fade leaves the channel alone and the fade can
    // finish.
    impl->held.clear();
}

void MixerOutput::PauseHeld(bool paused) {
    if (impl->held.empty())
        return;
    if (paused)
        impl->mix->Pause(kHeldChannel);
    else
        impl->mix->Resume(kHeldChannel);
}

const std::string& MixerOutput::HeldEffect() const {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string kNone;
    return impl->mix->Playing(kHeldChannel) && !impl->mix->Paused(kHeldChannel) ? impl->held : kNone;
}

void MixerOutput::PlayMusic(std::string_view loop) {
    if (loop.empty()) {
        impl->mix->HaltMusic();
        return;
    }
    // A name that was not loaded changes nothing: the loop already playing goes on.
    for (const auto& l : impl->loops) {
        if (l.name == loop) {
            impl->mix->PlayMusic(l.music, -1);
            return;
        }
    }
}

int MixerOutput::EffectCount() const {
    return static_cast<int>(impl->clips.size());
}

int MixerOutput::LoopCount() const {
    return static_cast<int>(impl->loops.size());
}
