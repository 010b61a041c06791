#pragma once
// Where the Audio system sends what the game plays: the SDL_mixer device, a recorder for tests,
// the trace. Names are the file names under the content's sounds/ folder, without ".wav".
#include <string>
#include <string_view>
#include <vector>

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void PlayEffect(std::string_view effect) = 0;
    // Starts an effect that loops until ReleaseEffect (one at a time: a new hold replaces the old).
    // An output that cannot loop plays it once.
    virtual void HoldEffect(std::string_view effect) { PlayEffect(effect); }
    // Stops the held effect if it is this one.
    virtual void ReleaseEffect(std::string_view /*effect*/) {}
    // Holds the held effect still (the game is paused) or lets it go on.
    virtual void PauseHeld(bool /*paused*/) {}
    // Starts a music loop in place of the one playing; "" stops the music.
    virtual void PlayMusic(std::string_view loop) = 0;
};

// Keeps every call, for tests.
class RecordingAudio final : public AudioOutput {
public:
    void PlayEffect(std::string_view effect) override { effects.emplace_back(effect); }
    void PlayMusic(std::string_view loop) override { music.emplace_back(loop); }
    void HoldEffect(std::string_view effect) override { held.emplace_back(effect); }
    void ReleaseEffect(std::string_view effect) override { released.emplace_back(effect); }
    void PauseHeld(bool paused) override { heldPauses.push_back(paused); }
    std::vector<std::string> effects;
    std::vector<std::string> music;
    std::vector<std::string> held;
    std::vector<std::string> released;
    std::vector<bool> heldPauses;
};
