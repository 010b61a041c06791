#include "engine/audio/Audio.h"

#include "engine/core/Engine.h"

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

void Audio::AddOutput(std::shared_ptr<AudioOutput> output) {
    if (!sentMusic.empty())
        output->PlayMusic(sentMusic);
    outputs.push_back(std::move(output));
}

void Audio::PlayEffect(std::string_view effect) {
    if (!effectsOn)
        return;
    for (const auto& o : outputs)
        o->PlayEffect(effect);
}

void Audio::PlayMusic(std::string_view loop) {
    if (currentMusic != loop)
        currentMusic = loop;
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
