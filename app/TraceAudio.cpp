/*
 * Turns audio calls into "sound" trace lines, where the key tells effects, music and releases
 * apart.
 */
#include "app/TraceAudio.h"

#include "engine/content/Trace.h"

void TraceAudio::PlayEffect(std::string_view effect) {
    Trace::Line("sound", {{"effect", effect}});
}

void TraceAudio::PlayMusic(std::string_view loop) {
    Trace::Line("sound", {{"music", loop}});
}

void TraceAudio::ReleaseEffect(std::string_view effect) {
    Trace::Line("sound", {{"stop", effect}});
}
