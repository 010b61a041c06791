#pragma once
// How loud each sound plays so that everything at once never clips. The sound files are made with
// their peaks at most kEffectPeak (effects) and kMusicPeak (music loops) of full scale
// (content/tools/sounds.py); the music plays at kMusicGain. With n effects sounding at once each
// plays at EffectGain(n), so that even with every peak landing on the same sample
//     kMusicPeak * kMusicGain + n * kEffectPeak * EffectGain(n) <= 1.
// A lone effect plays at full volume; the gains are recomputed whenever an effect starts.
namespace Mixdown {

inline constexpr float kEffectPeak = 0.5f;
inline constexpr float kMusicPeak = 0.5f;
inline constexpr float kMusicGain = 0.4f;
inline constexpr int kVoices = 16;  // effects at once; one more is dropped, not mixed in

inline float EffectGain(int voices) {
    if (voices < 1)
        return 1.0f;
    const float budget = 1.0f - kMusicPeak * kMusicGain;
    const float gain = budget / (static_cast<float>(voices) * kEffectPeak);
    return gain < 1.0f ? gain : 1.0f;
}

}  // namespace Mixdown
