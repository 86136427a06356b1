#pragma once
// The engine's effect sounds as the null audio sink saw them: how often a sound loaded
// from a file was started, and whether one is looping now.

#include <set>
#include <string>

#include "support/harness.h"

namespace quorvel::test {

// Starts of the sounds loaded from `file`.
inline int SoundStarts(const Harness& h, const std::string& file) {
    using Kind = engine::NullAudioSink::Event::Kind;
    std::set<int> handles;
    int n = 0;
    for (const auto& e : h.Audio().Events()) {
        if (e.kind == Kind::Load && e.path.find(file) != std::string::npos) handles.insert(e.handle);
        if (e.kind == Kind::Play && handles.count(e.handle)) ++n;
    }
    return n;
}

// Whether a sound loaded from `file` is looping now.
inline bool SoundLooping(const Harness& h, const std::string& file) {
    using Kind = engine::NullAudioSink::Event::Kind;
    std::set<int> handles, looping;
    for (const auto& e : h.Audio().Events()) {
        if (e.kind == Kind::Load && e.path.find(file) != std::string::npos) handles.insert(e.handle);
        if (!handles.count(e.handle)) continue;
        if (e.kind == Kind::Play && e.loop) looping.insert(e.handle);
        if (e.kind == Kind::Stop || e.kind == Kind::Release || (e.kind == Kind::Play && !e.loop))
            looping.erase(e.handle);
    }
    return !looping.empty();
}

}  // namespace quorvel::test
