#pragma once
// A scene effect as the show has them, for the benchmarks that draw one: its own scene of six lit
// toroids, cleared, updated and rendered every frame.

#include "zds/ZDS_Effect.h"

namespace ZelkBench {

class TorusEffect : public Zelk3D::Effect
{
public:
    TorusEffect();
    void render(float) override;
};

}  // namespace ZelkBench
