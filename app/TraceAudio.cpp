#include "app/TraceAudio.h"

#include "engine/content/Trace.h"

void TraceAudio::PlayEffect(std::string_view effect) {
    Trace::Event("sound", {{"effect", effect}});
}

void TraceAudio::PlayMusic(std::string_view loop) {
    Trace::Event("sound", {{"music", loop}});
}

void TraceAudio::ReleaseEffect(std::string_view effect) {
    Trace::Event("sound", {{"stop", effect}});
}
