#pragma once
// Sound effects and music. The game calls Audio::Play("Catch") at a feedback moment and
// Audio::Music("PlayMusic") when the mood changes; every output attached to the current engine's
// Audio gets the call while effects (or music) are switched on. Switching music off stops the loop;
// switching it on again resumes the loop last asked for. Audio::Hold("SaberCharge") loops an effect
// until Audio::Release (one held effect at a time; switching effects off releases it). With no Audio
// system, nothing happens.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/core/EngineSystem.h"

// An output opened on another thread, with the warnings to log on the frame's thread.
struct OpenedOutput {
    std::shared_ptr<AudioOutput> output;  // null: none (the warnings say why)
    std::vector<std::string> warnings;
};

class Audio final : public EngineSystem {
public:
    static Audio* Get();
    static void Play(std::string_view effect);
    static void Music(std::string_view loop);
    static void Hold(std::string_view effect);
    static void Release(std::string_view effect);

    void AddOutput(std::shared_ptr<AudioOutput> output);
    // Opens an output on a thread of its own (a sound device takes 30-150 ms), started at the first
    // frame, when the platform has made its own start on this thread (SDL's start-up is not safe
    // from two threads at once). The output joins, given the music asked for by then, at the first
    // frame after it is ready; effects played before are not heard on it. A scene's end waits for it.
    void OpenOutputAside(std::function<OpenedOutput()> open);
    void ReadInput() override;
    void OnSceneUnloading(Scene& scene) override;
    void PlayEffect(std::string_view effect);
    void PlayMusic(std::string_view loop);
    void HoldEffect(std::string_view effect);
    void ReleaseEffect(std::string_view effect);
    const std::string& HeldEffect() const { return held; }
    // The pause: the held effect waits, silent, and goes on from where it was on resume.
    void PauseHeld(bool paused);

    void SetEffectsOn(bool on);
    void SetMusicOn(bool on);
    bool EffectsOn() const { return effectsOn; }
    bool MusicOn() const { return musicOn; }
    const std::string& CurrentMusic() const { return currentMusic; }

private:
    void SendMusic(std::string_view loop);

    std::vector<std::shared_ptr<AudioOutput>> outputs;
    void Take(OpenedOutput opened);
    std::function<OpenedOutput()> toOpen;
    std::future<OpenedOutput> opening;  // waited for when the system goes
    bool effectsOn = true;
    bool musicOn = true;
    std::string currentMusic;  // asked for, even while music is off
    std::string sentMusic;     // what the outputs are playing
    std::string held;          // the looping effect, "" when none (short names: no heap)
};
