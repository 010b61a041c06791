#pragma once
// An audio output that writes every effect and music change to the trace as a "sound" line:
// {"effect": name} or {"music": name} ("" when the music stops). A held (looping) effect is written
// once when it starts, like one played once, and as {"stop": name} when it is released.
#include "engine/audio/AudioOutput.h"

class TraceAudio final : public AudioOutput {
public:
    void PlayEffect(std::string_view effect) override;
    void PlayMusic(std::string_view loop) override;
    void ReleaseEffect(std::string_view effect) override;
};
