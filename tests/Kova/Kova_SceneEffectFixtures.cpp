// The kept scene effects and the picture measures (see Kova_SceneEffectFixtures.h).
#include "Kova_SceneEffectFixtures.h"

#include "Kova/Kova_BlobTunnel.h"
#include "Kova/Kova_Environment.h"
#include "Kova/Kova_Harmonics.h"
#include "Kova/Kova_HierarchyTest.h"
#include "Kova/Kova_Plasma.h"
#include "Kova/Kova_Sphere.h"
#include "Kova/Kova_Squidy.h"
#include "Kova/Kova_StaticTunnel.h"
#include "Kova/Kova_Tunnel.h"
#include "Kova/Kova_UglyObject.h"

#include <memory>
#include <set>
#include <vector>

namespace Zelk3D::KovaTest {

namespace {

// Starts the engine, builds the effect on the heap with the given arguments, and hands it to
// keepUntilEngineStops. It is not deleted here; the caller receives a reference.
template <class E, class... Args>
E& keptEffect(Args... args)
{
    startEffectEngine();
    E* effect = new E(args...);
    keepUntilEngineStops(effect);
    return *effect;
}

}  // namespace

Kova::Environment& environment()
{
    // A function-local static is built on the first call only. Every test then shares this one
    // effect and its state, so tests must put back any parameters they change.
    static Kova::Environment& effect = keptEffect<Kova::Environment>();
    return effect;
}

Kova::Squidy& squidy()
{
    static Kova::Squidy& effect = keptEffect<Kova::Squidy>();
    return effect;
}

Kova::HierarchyTest& hierarchyTest()
{
    static Kova::HierarchyTest& effect = keptEffect<Kova::HierarchyTest>();
    return effect;
}

Kova::StaticTunnel& staticTunnel()
{
    static Kova::StaticTunnel& effect = keptEffect<Kova::StaticTunnel>();
    return effect;
}

Kova::Tunnel& tunnel()
{
    // 40 rings by 24 segments are the first counts, which size the tunnel's arrays. Later counts
    // can only be equal or lower.
    static Kova::Tunnel& effect = keptEffect<Kova::Tunnel>(40, 24);
    return effect;
}

Kova::Sphere& sphere()
{
    static Kova::Sphere& effect = keptEffect<Kova::Sphere>();
    return effect;
}

Kova::BlobTunnel& blobTunnel()
{
    static Kova::BlobTunnel& effect = keptEffect<Kova::BlobTunnel>(20, 20, 20, 10.0f, 10.0f, 100.0f);
    return effect;
}

Kova::Harmonics& harmonics()
{
    static Kova::Harmonics& effect = keptEffect<Kova::Harmonics>();
    return effect;
}

Kova::Plasma& plasma()
{
    static Kova::Plasma& effect = keptEffect<Kova::Plasma>();
    return effect;
}

Kova::UglyObject& uglyObject()
{
    static Kova::UglyObject& effect = keptEffect<Kova::UglyObject>();
    return effect;
}

// Pixels brighter than 16 count as lit, and only lit pixels add to the colour set. The mean level,
// however, includes every pixel in the area. For kMiddle, 200 × 200 = 40000 pixels, so 20000 lit
// pixels give a litShare of 0.5.
PictureStats measure(const Frame& frame, const Area& area)
{
    PictureStats stats;
    std::set<std::uint32_t> colours;
    long lit = 0;
    double sum = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const int level = frame.level(x, y);
            sum += level;
            if (level > 16) {
                ++lit;
                colours.insert(frame.at(x, y));
            }
        }
    }
    const double count = double(area.width) * area.height;
    stats.litShare = double(lit) / count;
    stats.colours = int(colours.size());
    stats.meanLevel = sum / count;
    return stats;
}

Frame effectFrame(Effect& effect, float time)
{
    // Clears the painted rectangles so that nothing is drawn beneath the effect.
    pattern().rects.clear();
    // A show holding this effect alone, rendered at the requested time.
    EffectShow show({&effect});
    return show.frameAt(time);
}

}  // namespace Zelk3D::KovaTest
