/*
 * Passes effect and music calls on to the attached outputs, subject to the two on/off switches,
 * and remembers the music asked for, the music sent and the held effect. The static calls go to
 * the current engine's Audio. An output opened aside passes through ReadInput, which starts the
 * opening on one call and polls it on later ones; Take then logs its warnings and attaches it.
 */
#include "engine/audio/Audio.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

Audio* Audio::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<Audio>() : nullptr;
}

void Audio::Play(std::string_view effect) {
    if (Audio* a = Get())
        a->PlayEffect(effect);
}

void Audio::Music(std::string_view loop) {
    if (Audio* a = Get())
        a->PlayMusic(loop);
}

void Audio::Hold(std::string_view effect) {
    if (Audio* a = Get())
        a->HoldEffect(effect);
}

void Audio::Release(std::string_view effect) {
    if (Audio* a = Get())
        a->ReleaseEffect(effect);
}

void Audio::AddOutput(std::shared_ptr<AudioOutput> output) {
    // A late output catches up with the music already sent; an effect held at that moment is not
    // started on it.
    if (!sentMusic.empty())
        output->PlayMusic(sentMusic);
    outputs.push_back(std::move(output));
}

void Audio::OpenOutputAside(std::function<OpenedOutput()> open) {
    toOpen = std::move(open);
}

void Audio::ReadInput() {
    if (toOpen) {
        opening = std::async(std::launch::async, std::move(toOpen));
        // A moved-from std::function has no specified content, so it is emptied by hand; otherwise
        // the next frame might start a second opening instead of polling this one.
        toOpen = nullptr;
    } else if (opening.valid() && opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        Take(opening.get());
    }
}

void Audio::OnSceneUnloading(Scene& /*scene*/) {
    // get() blocks until the opening is done and leaves the future invalid, so the output is taken
    // once.
    if (opening.valid())
        Take(opening.get());
}

void Audio::Take(OpenedOutput opened) {
    for (const std::string& warning : opened.warnings)
        Log::Warning(warning);
    if (opened.output)
        AddOutput(std::move(opened.output));
}

void Audio::PlayEffect(std::string_view effect) {
    if (!effectsOn)
        return;
    for (const auto& o : outputs)
        o->PlayEffect(effect);
}

// Holding the effect already held keeps it going (no second start).
void Audio::HoldEffect(std::string_view effect) {
    if (!effectsOn || held == effect)
        return;
    if (!held.empty())
        ReleaseEffect(held);
    held = effect;
    for (const auto& o : outputs)
        o->HoldEffect(held);
}

void Audio::ReleaseEffect(std::string_view effect) {
    if (held.empty() || held != effect)
        return;
    for (const auto& o : outputs)
        o->ReleaseEffect(held);
    // Cleared last, because the effect passed in may be a view of held itself.
    held.clear();
}

void Audio::PauseHeld(bool paused) {
    if (held.empty())
        return;
    for (const auto& o : outputs)
        o->PauseHeld(paused);
}

void Audio::SetEffectsOn(bool on) {
    if (!on && !held.empty())
        ReleaseEffect(held);
    effectsOn = on;
}

void Audio::PlayMusic(std::string_view loop) {
    if (currentMusic != loop)
        currentMusic = loop;
    // While music is off this sends "", which equals what was last sent, so the outputs hear
    // nothing and only the request is remembered.
    SendMusic(musicOn ? std::string_view(currentMusic) : std::string_view());
}

void Audio::SetMusicOn(bool on) {
    musicOn = on;
    SendMusic(musicOn ? std::string_view(currentMusic) : std::string_view());
}

void Audio::SendMusic(std::string_view loop) {
    if (sentMusic == loop)
        return;  // the same loop goes on playing rather than starting again
    sentMusic = loop;
    for (const auto& o : outputs)
        o->PlayMusic(sentMusic);
}
