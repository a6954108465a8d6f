// The show's timeline, demo.xml as the build wrote it, read by the effect manager against the
// show's 26 effects as the demo main builds them (in registry order): every event, binding and interpolation resolves,
// every effect is used, the events of a layer follow each other without overlapping, one filter
// runs at a time, overlays lie in layers after the scenes they cover, every time is on a beat of
// 128 BPM, and the show holds a picture up to its end. Then what a viewer would see go wrong:
// a spectrum binding that takes its effect's picture away at either end of its range (the blob
// tunnel's iso level above the field at its camera closes the tube behind the camera), a
// morpher event too short for its five pictures or long enough to show one twice, and a mosaic
// whose coarse blocks pass under the flash of its cut.
#include "Main/Z3D_DemoEffects.h"
#include "Main/Z3D_EngineChild.h"
#include "Main/Z3D_FilterEffects.h"
#include "Main/Z3D_Lyrics.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Kova/Kova_BlobTunnel.h"
#include "Kova/Kova_ParticleMorpher.h"
#include "Support/OffscreenEngine.h"
#include "sonavex/oggplayerbase.h"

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

// The demo main's start-up without the loading screen: its effects, the timeline, the show track
// in track 0, everything uploaded and prepared.
struct LoadedShow
{
    LoadedShow() : lyrics(readLyricLines("lyrics.txt")), effects(lyrics)
    {
        EffectManager& manager = EffectManager::instance();
        manager.load("demo.xml");
        manager.getPlayer()->load(0, "./oggs/velmora.ogg");
        manager.initEffects();
    }
    std::vector<const EffectEvent*> eventsOf(const Effect* effect) const
    {
        std::vector<const EffectEvent*> events;
        EffectManager& manager = EffectManager::instance();
        for (int l = 0; l < manager.getNumLayers(); ++l) {
            for (int e = 0; e < manager.getLayer(l)->getNumEvents(); ++e) {
                if (manager.getLayer(l)->getEvent(e)->getEffect() == effect) {
                    events.push_back(manager.getLayer(l)->getEvent(e));
                }
            }
        }
        return events;
    }
    LyricLines lyrics;
    DemoEffects effects;
};

// The share of pixels brighter than a dark grey, in the window after the effect drew alone.
double litShareOf(Effect* effect, float localTime, int width, int height)
{
    getRenderer()->clearViewport();
    effect->render(localTime);
    const std::vector<std::uint32_t> pixels = readWindowPixels(width, height);
    std::size_t lit = 0;
    for (std::uint32_t p : pixels) {
        lit += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 24;
    }
    return double(lit) / double(pixels.size());
}

// The grid's field at a point, trilinear between the grid points around it, as marching cubes
// sees it.
float fieldAt(Kova::BlobTunnel& tunnel, const Vector3& at)
{
    const int n = tunnel.getGridCount();
    const Vector3 origin = tunnel.gridPoint(0, 0, 0).position;
    const Vector3 step(tunnel.gridPoint(1, 0, 0).position.x - origin.x, tunnel.gridPoint(0, 1, 0).position.y - origin.y,
                       tunnel.gridPoint(0, 0, 1).position.z - origin.z);
    const float fi = (at.x - origin.x) / step.x, fj = (at.y - origin.y) / step.y, fk = (at.z - origin.z) / step.z;
    const int i = std::clamp(int(std::floor(fi)), 0, n - 2), j = std::clamp(int(std::floor(fj)), 0, n - 2),
              k = std::clamp(int(std::floor(fk)), 0, n - 2);
    const float a = fi - float(i), b = fj - float(j), c = fk - float(k);
    float value = 0.0f;
    for (int di = 0; di < 2; ++di) {
        for (int dj = 0; dj < 2; ++dj) {
            for (int dk = 0; dk < 2; ++dk) {
                const float w = (di ? a : 1.0f - a) * (dj ? b : 1.0f - b) * (dk ? c : 1.0f - c);
                value += w * tunnel.gridPoint(i + di, j + dj, k + dk).value;
            }
        }
    }
    return value;
}

// At both ends of every binding's range, all through each event of its effect, the effect draws
// a picture; for the blob tunnel the iso level stays below the field at its camera, so the
// camera never leaves the tube (walls are where the field equals the iso level).
TEST(ShowTimeline, EverySpectrumBindingKeepsItsEffectOnScreenOverItsWholeRange)
{
    runAlone([] {
        constexpr int kWidth = 160, kHeight = 120;
        startDemoEngine(kWidth, kHeight);
        const LoadedShow show;
        EffectManager& manager = EffectManager::instance();
        ASSERT_GT(manager.getNumSpectrumBindings(), 0);
        for (int b = 0; b < manager.getNumSpectrumBindings(); ++b) {
            SpectrumBinding* binding = manager.getSpectrumBinding(b);
            FloatParam* param = binding->getParam();
            Effect* effect = param->getEffect();
            SCOPED_TRACE(effect->getName() + "/" + param->getName());
            auto* tunnel = dynamic_cast<Kova::BlobTunnel*>(effect);
            const std::vector<const EffectEvent*> events = show.eventsOf(effect);
            ASSERT_FALSE(events.empty());
            for (const EffectEvent* event : events) {
                const float length = event->getStopTime() - event->getStartTime();
                float lowestField = 1e9f, lowestAt = 0.0f;
                for (float t = 0.0f; t < length; t += 0.05f) {
                    for (float value : {binding->getMin(), binding->getMax()}) {
                        param->setValue(value);
                        const double lit = litShareOf(effect, t, kWidth, kHeight);
                        EXPECT_GT(lit, 0.2) << "at " << event->getStartTime() + t << " s with " << value;
                    }
                    if (tunnel) {
                        const float field = fieldAt(*tunnel, tunnel->getCamera()->getPosition());
                        if (field < lowestField) {
                            lowestField = field;
                            lowestAt = t;
                        }
                    }
                }
                if (tunnel) {
                    // A margin for the frames between the samples and the near plane around the camera.
                    EXPECT_LT(std::max(binding->getMin(), binding->getMax()), 0.95f * lowestField)
                        << "the field at the camera falls to " << lowestField << " at "
                        << event->getStartTime() + lowestAt << " s";
                }
            }
        }
    });
}

// A float parameter's value at a show time as its interpolations leave it: the one running then,
// else the last one before.
float valueAt(FloatParam* param, float time)
{
    EffectManager& manager = EffectManager::instance();
    Interpolation* last = nullptr;
    for (int l = 0; l < manager.getNumLayers(); ++l) {
        const EffectLayer* layer = manager.getLayer(l);
        for (int s = 0; s < layer->getNumSubLayers(); ++s) {
            const SubLayer* sub = layer->getSubLayer(s);
            for (int i = 0; i < sub->getNumInterpolations(); ++i) {
                Interpolation* interpolation = sub->getInterpolation(i);
                if (interpolation->getParam() != param || interpolation->getStartTime() > time) {
                    continue;
                }
                if (!last || interpolation->getStartTime() > last->getStartTime()) {
                    last = interpolation;
                }
            }
        }
    }
    if (last) {
        last->apply(std::min(time, last->getStopTime()));
    }
    return param->getValue();
}

// The mosaic opens its section under the cut's flash: its coarse blocks, at least 25 pixels across
// (a block is 1 / (1 - scale) pixels whatever the picture's size), must still be there when the
// flash has faded and a beat after.
TEST(ShowTimeline, TheMosaicsCoarseBlocksOutlastTheFlashThatOpensItsSection)
{
    runAlone([] {
        startDemoEngine(160, 120);
        const LoadedShow show;
        EffectManager& manager = EffectManager::instance();
        Effect* mosaic = manager.findEffect("Mosaic");
        ASSERT_NE(mosaic, nullptr);
        const std::vector<const EffectEvent*> flashes = show.eventsOf(manager.findEffect("Flash"));
        const std::vector<const EffectEvent*> events = show.eventsOf(mosaic);
        ASSERT_FALSE(events.empty());
        for (const EffectEvent* event : events) {
            SCOPED_TRACE("event at " + std::to_string(event->getStartTime()));
            const auto flash = std::find_if(flashes.begin(), flashes.end(), [&](const EffectEvent* f) {
                return f->getStartTime() == event->getStartTime();
            });
            ASSERT_NE(flash, flashes.end()) << "a cut's flash over the mosaic's start";
            for (float t : {(*flash)->getStopTime(), (*flash)->getStopTime() + kBeat}) {
                for (const char* name : {"X Mosaic", "Y Mosaic"}) {
                    const float share = 1.0f - valueAt(mosaic->findParam(name)->asFloat(), t);
                    EXPECT_LE(share, 1.0f / 25.0f) << name << " at " << t << " s: blocks of " << 1.0f / share
                                                   << " pixels";
                }
            }
        }
    });
}

// The morpher forms its five pictures one after another, each for a moment, and its event lets
// all five form and ends before the first comes back.
TEST(ShowTimeline, TheMorpherEventFormsEachOfItsPicturesOnce)
{
    runAlone([] {
        startDemoEngine(160, 120);
        const LoadedShow show;
        auto* morpher = dynamic_cast<Kova::ParticleMorpher*>(EffectManager::instance().findEffect("Morpher"));
        ASSERT_NE(morpher, nullptr);
        const std::vector<const EffectEvent*> events = show.eventsOf(morpher);
        ASSERT_FALSE(events.empty());
        for (const EffectEvent* event : events) {
            SCOPED_TRACE("event at " + std::to_string(event->getStartTime()));
            std::vector<int> formed;  // pictures in the order they formed, once per forming
            bool wasFormed = false;
            for (float t = 0.0f; t < event->getStopTime() - event->getStartTime(); t += 1.0f / 60.0f) {
                getRenderer()->clearViewport();
                morpher->render(t);
                // Formed: every particle within its shake (about a unit) of its place in the picture.
                float farthest = 0.0f;
                for (int i = 0; i < morpher->getNumParticles(); ++i) {
                    const Vector3 d = morpher->getSurface()->vertices()[4 * i] - morpher->getImagePosition(i);
                    farthest = std::max(farthest, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
                }
                const bool isFormed = farthest < 2.0f;
                if (isFormed && !wasFormed) {
                    formed.push_back(morpher->getPictureIndex());
                }
                wasFormed = isFormed;
            }
            EXPECT_EQ(formed, (std::vector<int>{0, 1, 2, 3, 4}));
        }
    });
}

}  // namespace
