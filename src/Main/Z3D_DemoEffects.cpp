// Building the show's effects in registry order.
#include "Main/Z3D_DemoEffects.h"

#include "zds/ZDS_Effect.h"

namespace Zelk3D {

DemoEffects::DemoEffects(const LyricLines& lyrics)
{
    static_cast<void>(lyrics);
}

DemoEffects::~DemoEffects()
{
    while (!m_effects.empty()) {
        m_effects.pop_back();
    }
}

}  // namespace Zelk3D
