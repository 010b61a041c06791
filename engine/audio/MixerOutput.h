#pragma once
// The audio device, through SDL_mixer: effects from <sounds>/*.wav, music loops from
// <sounds>/music/*.wav, all loaded when the device opens so that playing allocates nothing.
// Effects share Mixdown::kVoices channels at Mixdown::EffectGain of the number sounding; the first
// channel is kept for the held (looping) effect, so one-shots never cut it off.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.h"

class MixerOutput final : public AudioOutput {
public:
    // The default device, or nullptr with `error` saying why (no device, no driver): the caller
    // then plays on without it. A sound file that cannot be read is left out with a warning, logged
    // or, given `warnings` (opening on another thread than the log's), put there.
    static std::shared_ptr<MixerOutput> Open(const std::filesystem::path& soundsDir, std::string& error,
                                             std::vector<std::string>* warnings = nullptr);
    ~MixerOutput() override;

    void PlayEffect(std::string_view effect) override;
    void PlayMusic(std::string_view loop) override;
    void HoldEffect(std::string_view effect) override;
    void ReleaseEffect(std::string_view effect) override;
    void PauseHeld(bool paused) override;
    // The effect sounding on the held channel, "" when none is (stopped, or paused).
    const std::string& HeldEffect() const;

    int EffectCount() const;
    int LoopCount() const;

    struct Impl;

private:
    explicit MixerOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};
