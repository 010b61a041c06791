#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <future>
#include <thread>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixdown.h"
#include "engine/audio/MixerOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = &engine.AddSystem(std::make_unique<Audio>());
        audio->AddOutput(heard);
    }
    Engine engine;
    Audio* audio = nullptr;
    std::shared_ptr<RecordingAudio> heard = std::make_shared<RecordingAudio>();
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name))
            before = old, had = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name, before.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::string before;
    bool had = false;
};

std::filesystem::path ContentSounds() {
    const char* src = std::getenv("BOOM_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "content" / "sounds";
}

}  // namespace

TEST_F(AudioTest, EffectsReachEveryOutputOnlyWhileSwitchedOn) {
    auto second = std::make_shared<RecordingAudio>();
    audio->AddOutput(second);
    Audio::Play("Catch");
    audio->SetEffectsOn(false);
    Audio::Play("Kill");
    audio->SetEffectsOn(true);
    Audio::Play("Throw");
    EXPECT_EQ(heard->effects, (std::vector<std::string>{"Catch", "Throw"}));
    EXPECT_EQ(second->effects, heard->effects);
}

TEST_F(AudioTest, MusicOffStopsTheLoopAndOnResumesTheOneLastAskedFor) {
    Audio::Music("MenuMusic");
    Audio::Music("MenuMusic");  // already playing: not started again
    audio->SetMusicOn(false);
    Audio::Music("PlayMusic");  // asked for while off: remembered, not played
    audio->SetMusicOn(true);
    Audio::Music("");
    EXPECT_EQ(heard->music, (std::vector<std::string>{"MenuMusic", "", "PlayMusic", ""}));

    // An output added while a loop plays starts with it.
    Audio::Music("MenuMusic");
    auto late = std::make_shared<RecordingAudio>();
    audio->AddOutput(late);
    EXPECT_EQ(late->music, (std::vector<std::string>{"MenuMusic"}));
}

// One held effect at a time, each started once: holding it again goes on, a new one takes its
// place, a release of another name or with nothing held does nothing, and switching effects off
// stops it.
TEST_F(AudioTest, AHeldEffectStartsOnceAndStopsOnReleaseOrWhenEffectsGoOff) {
    Audio::Release("SaberCharge");  // nothing held
    Audio::Hold("SaberCharge");
    Audio::Hold("SaberCharge");
    Audio::Release("Spin");
    EXPECT_EQ(audio->HeldEffect(), "SaberCharge");
    Audio::Release("SaberCharge");
    Audio::Release("SaberCharge");
    EXPECT_EQ(audio->HeldEffect(), "");
    Audio::Hold("SaberCharge");
    Audio::Hold("Spin");  // replaces it
    audio->SetEffectsOn(false);
    Audio::Hold("SaberCharge");  // off: not started
    audio->SetEffectsOn(true);
    EXPECT_EQ(heard->held, (std::vector<std::string>{"SaberCharge", "SaberCharge", "Spin"}));
    EXPECT_EQ(heard->released, (std::vector<std::string>{"SaberCharge", "SaberCharge", "Spin"}));
    EXPECT_EQ(audio->HeldEffect(), "");
    EXPECT_TRUE(heard->effects.empty()) << "a hold is not a one-shot";
}

TEST(AudioWithoutSystemTest, PlayingWithNoAudioSystemDoesNothing) {
    Engine engine;
    Audio::Play("Catch");
    Audio::Music("MenuMusic");
    EXPECT_EQ(Audio::Get(), nullptr);
}

// Music and every effect at once, each at its peak on the same sample, stay within full scale; a
// lone effect is not made quieter than its file.
TEST(MixdownTest, EveryNumberOfVoicesStaysWithinFullScale) {
    EXPECT_FLOAT_EQ(Mixdown::EffectGain(1), 1.0f);
    float previous = 2.0f;
    for (int n = 1; n <= Mixdown::kVoices; ++n) {
        const float gain = Mixdown::EffectGain(n);
        const float sum = Mixdown::kMusicPeak * Mixdown::kMusicGain + n * Mixdown::kEffectPeak * gain;
        EXPECT_LE(sum, 1.0f + 1e-6f) << n << " voices";
        EXPECT_LE(gain, previous) << "more voices never play louder";
        previous = gain;
    }
}

// The sound device is opened off the frame: the game goes on meanwhile and the device joins at the
// first frame after it is ready, playing the music asked for by then; what went wrong is logged then.
TEST_F(AudioTest, AnOutputStillOpeningJoinsAtTheFirstFrameAfterItIsReady) {
    engine.CreateEmptyScene("Menu");
    std::promise<void> opened;
    auto late = std::make_shared<RecordingAudio>();
    audio->OpenOutputAside([&, ready = opened.get_future().share()] {
        ready.wait();
        return OpenedOutput{late, {"sound: Broken.wav: not loaded"}};
    });
    audio->PlayMusic("MenuMusic");
    engine.Tick(1.0f / 60.0f);  // the opening starts
    audio->PlayEffect("ButtonPress");  // before it is ready: not heard on it
    engine.Tick(1.0f / 60.0f);
    MemoryLogSink log;
    opened.set_value();
    audio->PlayEffect("Catch");  // ready, or nearly, but not yet taken: a frame starts first
    EXPECT_TRUE(late->music.empty());
    for (int i = 0; i < 2000 && late->music.empty(); ++i) {  // the thread ends at once: a frame or so
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(late->music, (std::vector<std::string>{"MenuMusic"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "sound: Broken.wav: not loaded"));
    audio->PlayEffect("CoinPickUp");
    EXPECT_EQ(late->effects, (std::vector<std::string>{"CoinPickUp"}));
    EXPECT_EQ(heard->effects, (std::vector<std::string>{"ButtonPress", "Catch", "CoinPickUp"}));

    // No device: only the reason, logged; a scene's end waits for the opening.
    audio->OpenOutputAside([] { return OpenedOutput{nullptr, {"sound: no audio device; the game plays on in silence"}}; });
    engine.Tick(1.0f / 60.0f);
    engine.CreateEmptyScene("Next");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the game plays on in silence"));
    audio->PlayEffect("Catch");
    EXPECT_EQ(late->effects.size(), 2u);
}

TEST(MixerOutputTest, WithoutADeviceOpeningFailsWithTheReasonAndNothingElse) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::string error;
    EXPECT_EQ(MixerOutput::Open(ContentSounds(), error), nullptr);
    EXPECT_NE(error.find("audio"), std::string::npos) << error;
}

// SDL's dummy driver: a real device that plays into nothing. Everything in content/sounds loads and
// many effects at once play without trouble, the extra ones dropped.
TEST(MixerOutputTest, OnADeviceEveryContentSoundLoadsAndManyEffectsPlayAtOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    MemoryLogSink log;
    std::string error;
    std::shared_ptr<MixerOutput> device = MixerOutput::Open(ContentSounds(), error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_GE(device->EffectCount(), 20);
    EXPECT_EQ(device->LoopCount(), 2);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
    device->PlayMusic("MenuMusic");
    for (int i = 0; i < 3 * Mixdown::kVoices; ++i)
        device->PlayEffect(i % 2 ? "CoinTick" : "MissileBlast");
    device->PlayEffect("NoSuchSound");
    device->PlayMusic("");

    // The held channel is kept for the loop: a crowd of one-shots leaves it sounding.
    device->HoldEffect("SaberCharge");
    for (int i = 0; i < 3 * Mixdown::kVoices; ++i)
        device->PlayEffect("CoinTick");
    EXPECT_EQ(device->HeldEffect(), "SaberCharge");
    device->ReleaseEffect("Spin");
    EXPECT_EQ(device->HeldEffect(), "SaberCharge") << "another name leaves it";
    device->PauseHeld(true);
    EXPECT_EQ(device->HeldEffect(), "") << "paused: silent";
    device->PauseHeld(false);
    EXPECT_EQ(device->HeldEffect(), "SaberCharge");
    device->ReleaseEffect("SaberCharge");
    EXPECT_EQ(device->HeldEffect(), "");
    // Released while paused (a retry from the pause panel), then held again: it sounds.
    device->HoldEffect("SaberCharge");
    device->PauseHeld(true);
    device->ReleaseEffect("SaberCharge");
    device->HoldEffect("SaberCharge");
    EXPECT_EQ(device->HeldEffect(), "SaberCharge");
    device->ReleaseEffect("SaberCharge");
    device->HoldEffect("NoSuchSound");
    EXPECT_EQ(device->HeldEffect(), "");
}

// A sound is read whole: one larger than a sound may be, or one that is not a regular file, is left
// out with a warning naming it, and the others load (a sparse file stands in for a huge one).
TEST(MixerOutputTest, SoundsThatAreNotRegularOrTooLargeAreLeftOutByName) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const auto dir = std::filesystem::temp_directory_path() / ("boom-sounds-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(ContentSounds() / "Catch.wav", dir / "Catch.wav");
    std::ofstream(dir / "Huge.wav").close();
    std::filesystem::resize_file(dir / "Huge.wav", (64u << 20) + 1);
    std::filesystem::create_symlink("/dev/zero", dir / "Zero.wav");
    MemoryLogSink log;
    std::string error;
    std::shared_ptr<MixerOutput> device = MixerOutput::Open(dir, error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_EQ(device->EffectCount(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, (dir / "Huge.wav").string() + ": larger than 67108864 bytes"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, (dir / "Zero.wav").string() + ": not a regular file"));
    device.reset();
    std::filesystem::remove_all(dir);
}
