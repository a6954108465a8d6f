// The show's effects, owned by the demo main for the length of the show. Each registers itself
// with the effect manager as it is built, so the order of building is the order of the registry
// (indices 0 to 25), the order the timeline and the editor see.
#pragma once

#include "Main/Z3D_Lyrics.h"

#include <memory>
#include <vector>

namespace Zelk3D {

class Effect;

class DemoEffects
{
public:
    // Builds the effects in registry order: the five lyric captions (named by the lyric lines,
    // showing "text1" to "text5"), the title, the greetings, the morpher, the scenes, tunnels,
    // harmonics, blob tunnel and plasma, the four frames, the flash, then the five filters.
    explicit DemoEffects(const LyricLines& lyrics);
    // Destroys them in the reverse order of building.
    ~DemoEffects();
    DemoEffects(const DemoEffects&) = delete;
    DemoEffects& operator=(const DemoEffects&) = delete;

    int size() const { return int(m_effects.size()); }

private:
    std::vector<std::unique_ptr<Effect>> m_effects;
};

}  // namespace Zelk3D
