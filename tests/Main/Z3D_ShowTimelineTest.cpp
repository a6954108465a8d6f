// The show's timeline, demo.xml as the build wrote it, read by the effect manager against the
// show's 26 effects as the demo main builds them (in registry order): every event, binding and interpolation resolves,
// every effect is used, the events of a layer follow each other without overlapping, one filter
// runs at a time, overlays lie in layers after the scenes they cover, every time is on a beat of
// 128 BPM, and the show holds a picture up to its end.
#include "Main/Z3D_DemoEffects.h"
#include "Main/Z3D_EngineChild.h"
#include "Main/Z3D_FilterEffects.h"
#include "Main/Z3D_Lyrics.h"

#include "Support/TestFolder.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

constexpr float kBeat = 60.0f / 128.0f;
constexpr float kEndTime = 155.0f;

enum Kind { SCENE, OVERLAY, FILTER };

// The registry's order: the five lyric captions, the title, the greetings, the morpher, the
// scenes, tunnels, harmonics, blob tunnel and plasma, the frames, the flash, the filters.
std::vector<std::string> registryOrder(const LyricLines& lyrics)
{
    std::vector<std::string> names(lyrics.begin(), lyrics.end());
    for (const char* name : {"Sollmira", "Greets", "Morpher", "Environment", "Squidy", "UglyObject", "HierarchyTest",
                             "StaticTunnel", "Harmonics", "BlobTunnel", "Plasma", "Frame", "Frame2", "Frame3",
                             "Frame4", "Flash", "Radial blur", "Blur", "Glow", "Brightness", "Mosaic"}) {
        names.push_back(name);
    }
    return names;
}

// Filters draw nothing; scenes draw a scene of their own; overlays draw over them.
Kind kindOf(Effect* effect)
{
    if (dynamic_cast<Kova::FilterEffect*>(effect)) {
        return FILTER;
    }
    return effect->getScene().isValid() ? SCENE : OVERLAY;
}

bool onBeat(float time)
{
    const float beats = time / kBeat;
    return std::fabs(beats - std::round(beats)) < 1e-4f;
}

struct Placed
{
    int layer;
    const EffectEvent* event;
};

TEST(ShowTimeline, EveryNameResolvesEveryEffectIsUsedAndEveryTimeIsOnABeat)
{
    runAlone([] {
        startDemoEngine(320, 240);
        const LyricLines lyrics = readLyricLines("lyrics.txt");
        const DemoEffects effects(lyrics);
        const std::vector<std::string> names = registryOrder(lyrics);
        ASSERT_EQ(effects.size(), int(names.size()));
        ASSERT_EQ(EffectManager::instance().getNumEffects(), int(names.size()));
        std::map<std::string, Kind> kinds;
        for (int i = 0; i < int(names.size()); ++i) {
            Effect* effect = EffectManager::instance().getEffect(i);
            EXPECT_EQ(effect->getName(), names[std::size_t(i)]) << "index " << i;
            kinds[effect->getName()] = kindOf(effect);
        }
        EffectManager& manager = EffectManager::instance();
        manager.load("demo.xml");
        const std::string log = readFile("log.txt");
        EXPECT_EQ(log.find("Error in event"), std::string::npos);
        EXPECT_EQ(log.find("Interpolation parameter"), std::string::npos);

        // Bindings: the scenes' punch and the blob tunnel's iso level follow the beat.
        std::set<std::string> bound;
        for (int i = 0; i < manager.getNumSpectrumBindings(); ++i) {
            const Param* param = manager.getSpectrumBinding(i)->getParam();
            bound.insert(param->getEffect()->getName() + "/" + param->getName());
        }
        EXPECT_EQ(bound, (std::set<std::string>{"Environment/Punch", "Squidy/Punch", "BlobTunnel/IsoValue"}));

        std::set<std::string> used;
        std::vector<Placed> placed;
        bool floatKind = false, vectorKind = false, linear = false, smooth = false, syncs = false;
        float end = 0.0f;
        for (int l = 0; l < manager.getNumLayers(); ++l) {
            const EffectLayer* layer = manager.getLayer(l);
            SCOPED_TRACE("layer " + layer->getName());
            EXPECT_TRUE(layer->isActive());
            float previousStop = 0.0f;
            for (int e = 0; e < layer->getNumEvents(); ++e) {
                const EffectEvent* event = layer->getEvent(e);
                ASSERT_NE(event->getEffect(), nullptr);
                used.insert(event->getEffect()->getName());
                EXPECT_GE(event->getStartTime(), previousStop) << "event " << e << " overlaps the one before";
                EXPECT_LT(event->getStartTime(), event->getStopTime());
                EXPECT_TRUE(onBeat(event->getStartTime()) && onBeat(event->getStopTime())) << "event " << e;
                previousStop = event->getStopTime();
                end = std::max(end, event->getStopTime());
                placed.push_back({l, event});
            }
            for (int s = 0; s < layer->getNumSubLayers(); ++s) {
                const SubLayer* sub = layer->getSubLayer(s);
                float previous = 0.0f;
                for (int i = 0; i < sub->getNumInterpolations(); ++i) {
                    Interpolation* interpolation = sub->getInterpolation(i);
                    ASSERT_NE(interpolation->getParam(), nullptr) << sub->getName() << " " << i;
                    floatKind = floatKind || interpolation->asFloat();
                    vectorKind = vectorKind || interpolation->asVector3();
                    linear = linear || interpolation->getType() == INTERPOLATION_LINEAR;
                    smooth = smooth || interpolation->getType() == INTERPOLATION_SMOOTH;
                    // A sub-layer takes up one interpolation at a time.
                    EXPECT_GE(interpolation->getStartTime(), previous) << sub->getName() << " " << i;
                    previous = interpolation->getStopTime();
                    EXPECT_TRUE(onBeat(interpolation->getStartTime()) && onBeat(interpolation->getStopTime()));
                    // It drives an effect while that effect is on screen.
                    const Effect* owner = interpolation->getParam()->getEffect();
                    bool inside = false;
                    for (int ol = 0; ol < manager.getNumLayers(); ++ol) {
                        for (int oe = 0; oe < manager.getLayer(ol)->getNumEvents(); ++oe) {
                            const EffectEvent* event = manager.getLayer(ol)->getEvent(oe);
                            inside = inside || (event->getEffect() == owner &&
                                                event->getStartTime() <= interpolation->getStartTime() &&
                                                interpolation->getStopTime() <= event->getStopTime());
                        }
                    }
                    EXPECT_TRUE(inside) << owner->getName() << "/" << interpolation->getParam()->getName();
                }
                for (int i = 0; i < sub->getNumSyncs(); ++i) {
                    syncs = true;
                    EXPECT_TRUE(onBeat(sub->getSync(i)->getTime()));
                }
            }
        }
        EXPECT_TRUE(floatKind && vectorKind && linear && smooth && syncs);
        EXPECT_EQ(used.size(), names.size());
        for (const std::string& name : names) {
            EXPECT_TRUE(used.count(name)) << name << " is never shown";
        }
        // A picture up to the show's last frame.
        EXPECT_GE(end, kEndTime);

        for (const Placed& a : placed) {
            for (const Placed& b : placed) {
                const bool overlap = a.event != b.event && a.event->getStartTime() < b.event->getStopTime() &&
                                     b.event->getStartTime() < a.event->getStopTime();
                if (!overlap) {
                    continue;
                }
                const Kind ka = kinds[a.event->getEffect()->getName()];
                const Kind kb = kinds[b.event->getEffect()->getName()];
                // One post filter at a time: a second one would replace the first.
                EXPECT_FALSE(ka == FILTER && kb == FILTER)
                    << a.event->getEffect()->getName() << " and " << b.event->getEffect()->getName();
                // Layers draw in order: an overlay over a scene lies in a later layer.
                if (ka == OVERLAY && kb == SCENE) {
                    EXPECT_GT(a.layer, b.layer) << a.event->getEffect()->getName() << " under "
                                                << b.event->getEffect()->getName();
                }
            }
        }
        // The scenes cover the whole show, one after another.
        float covered = 0.0f;
        for (const Placed& p : placed) {
            if (kinds[p.event->getEffect()->getName()] == SCENE && p.event->getStartTime() == covered) {
                covered = p.event->getStopTime();
            }
        }
        EXPECT_GE(covered, kEndTime);
    });
}

}  // namespace
