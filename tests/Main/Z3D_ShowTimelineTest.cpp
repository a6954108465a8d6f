// The show's timeline, demo.xml as the build wrote it, read by the effect manager against the
// show's 26 effects as the demo main builds them (in registry order): every event, binding and interpolation resolves,
// every effect is used, the events of a layer follow each other without overlapping, one filter
// runs at a time, overlays lie in layers after the scenes they cover, every time is on a beat of
// 128 BPM, and the show holds a picture up to its end. Then what a viewer would see go wrong:
// a spectrum binding that takes its effect's picture away at either end of its range (the blob
// tunnel's iso level above the field at its camera closes the tube behind the camera), blob
// tunnel walls opened at any frame (through the grid's side, or cut by the near plane), a lit
// object (the harmonic shape, the torus) fading to a dark glimmer, the torus's picture jumping
// from one frame to the next, the star cut by its frame's border, a morpher event too short
// for its five pictures or long enough to show one twice, and a mosaic whose coarse blocks pass
// under the flash of its cut.
#include "Main/Z3D_DemoEffects.h"
#include "Main/Z3D_EngineChild.h"
#include "Main/Z3D_FilterEffects.h"
#include "Main/Z3D_Lyrics.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Kova/Kova_BlobTunnel.h"
#include "Kova/Kova_Environment.h"
#include "Kova/Kova_HierarchyTest.h"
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
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <queue>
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
                    // Every frame and the near plane are checked by the walls' own test below.
                    EXPECT_LT(std::max(binding->getMin(), binding->getMax()), lowestField)
                        << "the field at the camera falls to " << lowestField << " at "
                        << event->getStartTime() + lowestAt << " s";
                }
            }
        }
    });
}

// The highest level at which the grid points at or above it, joined through their 26 neighbours
// to the cell around the camera, reach a side of the grid in front of the camera: walls at an iso
// level above it close around the camera's region, at or below it that region runs out through
// the side of the grid, a hole in the wall. Minus infinity when the region never reaches a side.
float escapeLevel(Kova::BlobTunnel& tunnel, const Vector3& camera)
{
    const int n = tunnel.getGridCount();
    const Vector3 origin = tunnel.gridPoint(0, 0, 0).position;
    const Vector3 step(tunnel.gridPoint(1, 0, 0).position.x - origin.x, tunnel.gridPoint(0, 1, 0).position.y - origin.y,
                       tunnel.gridPoint(0, 0, 1).position.z - origin.z);
    const int ci = std::clamp(int(std::floor((camera.x - origin.x) / step.x)), 0, n - 2);
    const int cj = std::clamp(int(std::floor((camera.y - origin.y) / step.y)), 0, n - 2);
    const int ck = std::clamp(int(std::floor((camera.z - origin.z) / step.z)), 0, n - 2);
    std::vector<float> best(std::size_t(n) * n * n, -INFINITY);
    std::priority_queue<std::pair<float, int>> open;
    const float atCamera = fieldAt(tunnel, camera);
    for (int c = 0; c < 8; ++c) {
        const int i = ci + (c & 1), j = cj + (c >> 1 & 1), k = ck + (c >> 2);
        const int index = (i * n + j) * n + k;
        best[std::size_t(index)] = std::min(atCamera, tunnel.gridPoint(i, j, k).value);
        open.push({best[std::size_t(index)], index});
    }
    while (!open.empty()) {
        const auto [level, index] = open.top();
        open.pop();
        if (level < best[std::size_t(index)]) {
            continue;
        }
        const int i = index / (n * n), j = index / n % n, k = index % n;
        if ((i == 0 || j == 0 || i == n - 1 || j == n - 1) && k > ck) {
            return level;
        }
        for (int d = 0; d < 27; ++d) {
            const int ni = i + d % 3 - 1, nj = j + d / 3 % 3 - 1, nk = k + d / 9 - 1;
            if (d == 13 || ni < 0 || nj < 0 || nk < 0 || ni >= n || nj >= n || nk >= n) {
                continue;
            }
            const int next = (ni * n + nj) * n + nk;
            const float through = std::min(level, tunnel.gridPoint(ni, nj, nk).value);
            if (through > best[std::size_t(next)]) {
                best[std::size_t(next)] = through;
                open.push({through, next});
            }
        }
    }
    return -INFINITY;
}

// Whether the triangle meets the rectangle |x − centre.x| ≤ half.x, |y − centre.y| ≤ half.y of
// the plane z = centre.z.
bool meetsRectangle(const Vector3 (&p)[3], const Vector3& centre, const Vector2& half)
{
    std::vector<Vector2> cut;
    for (int k = 0; k < 3; ++k) {
        const Vector3& a = p[k];
        const Vector3& b = p[(k + 1) % 3];
        const float da = a.z - centre.z, db = b.z - centre.z;
        if (da == 0.0f) {
            cut.push_back(Vector2(a.x, a.y));
        } else if ((da < 0.0f) != (db < 0.0f) && db != 0.0f) {
            const float s = da / (da - db);
            cut.push_back(Vector2(a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s));
        }
    }
    if (cut.empty()) {
        return false;
    }
    // Clip the segment through the cut points to the rectangle.
    const Vector2 from = cut.front(), delta = cut.back() - cut.front();
    float t0 = 0.0f, t1 = 1.0f;
    const float bounds[4][2] = {{-delta.x, from.x - (centre.x - half.x)},
                                {delta.x, centre.x + half.x - from.x},
                                {-delta.y, from.y - (centre.y - half.y)},
                                {delta.y, centre.y + half.y - from.y}};
    for (const auto& [towards, room] : bounds) {
        if (towards == 0.0f) {
            if (room < 0.0f) {
                return false;
            }
        } else if (towards < 0.0f) {
            t0 = std::max(t0, room / towards);
        } else {
            t1 = std::min(t1, room / towards);
        }
    }
    return t0 <= t1;
}

// Every frame of the blob tunnel's events at the display's rate, the iso level at both ends of
// what the timeline gives there (its spectrum binding at silence and at full level, then any
// interpolation on top, as a playing show applies them): at the lowest the walls close around
// the camera's region within the grid (no hole through its sides), at the highest the camera
// stays inside the tube and no wall crosses its near plane within the picture (no wall cut open
// at the picture's edge).
TEST(ShowTimeline, TheBlobTunnelsWallsAreWholeAtEveryFrameOfItsSection)
{
    runAlone([] {
        constexpr float kFrameRate = 60.0f;
        startDemoEngine(160, 120);
        const LoadedShow show;
        EffectManager& manager = EffectManager::instance();
        auto* tunnel = dynamic_cast<Kova::BlobTunnel*>(manager.findEffect("BlobTunnel"));
        ASSERT_NE(tunnel, nullptr);
        FloatParam* iso = tunnel->getIsoValue();
        ASSERT_NE(iso->getSpectrumBinding(), nullptr);
        const Camera& camera = *tunnel->getCamera();
        const std::vector<const EffectEvent*> events = show.eventsOf(tunnel);
        ASSERT_FALSE(events.empty());
        for (const EffectEvent* event : events) {
            int open = 0, outside = 0, clipped = 0, frames = 0;
            float firstOpen = -1.0f, firstOutside = -1.0f, firstClipped = -1.0f;
            float widestEscape = -INFINITY, lowestIso = INFINITY, lowestAtCamera = INFINITY, highestIso = -INFINITY;
            for (int frame = 0;; ++frame, ++frames) {
                const float now = event->getStartTime() + float(frame) / kFrameRate;
                if (now >= event->getStopTime()) {
                    break;
                }
                float level[2];
                for (int end = 0; end < 2; ++end) {
                    manager.applySpectrumLevel(float(end));
                    for (int l = 0; l < manager.getNumLayers(); ++l) {
                        manager.getLayer(l)->update(now);
                    }
                    level[end] = iso->getValue();
                }
                const float lowest = std::min(level[0], level[1]), highest = std::max(level[0], level[1]);
                lowestIso = std::min(lowestIso, lowest);
                highestIso = std::max(highestIso, highest);
                iso->setValue(highest);
                tunnel->animate(now - event->getStartTime());

                const float escape = escapeLevel(*tunnel, camera.getPosition());
                widestEscape = std::max(widestEscape, escape);
                if (escape >= lowest && open++ == 0) {
                    firstOpen = now;
                }
                const float atCamera = fieldAt(*tunnel, camera.getPosition());
                lowestAtCamera = std::min(lowestAtCamera, atCamera);
                if (atCamera <= highest && outside++ == 0) {
                    firstOutside = now;
                }
                // The camera looks along −z; its near plane spans the field of view there.
                const Vector3 ahead = camera.getTarget() - camera.getPosition();
                ASSERT_TRUE(ahead.x == 0.0f && ahead.y == 0.0f && ahead.z < 0.0f);
                const float nearPlane = camera.getNearPlane();
                const Vector3 centre = camera.getPosition() - Vector3(0, 0, nearPlane);
                const Vector2 half(nearPlane * std::tan(camera.getFieldOfView() / 2),
                                   nearPlane * std::tan(camera.getAspectRatio() * camera.getFieldOfView() / 2));
                const TriangleList& surface = *tunnel->getSurface();
                int crossing = 0;
                for (int t = 0; t < surface.numTriangles(); ++t) {
                    Vector3 p[3];
                    for (int k = 0; k < 3; ++k) p[k] = surface.vertices()[surface.indices()[3 * t + k]];
                    crossing += meetsRectangle(p, centre, half);
                }
                if (crossing > 0 && clipped++ == 0) {
                    firstClipped = now;
                }
            }
            SCOPED_TRACE("event at " + std::to_string(event->getStartTime()) + " s, " + std::to_string(frames) +
                         " frames, iso " + std::to_string(lowestIso) + " to " + std::to_string(highestIso));
            EXPECT_GT(frames, 0);
            EXPECT_EQ(open, 0) << "frames with a hole through the grid's side, the first at " << firstOpen
                               << " s; the camera's region reaches a side down to the level " << widestEscape;
            EXPECT_EQ(outside, 0) << "frames with the camera outside the tube, the first at " << firstOutside
                                  << " s; the field at the camera falls to " << lowestAtCamera;
            EXPECT_EQ(clipped, 0) << "frames with a wall across the near plane, the first at " << firstClipped << " s";
        }
    });
}

// The share of pixels of the effect's picture, drawn alone on black, whose luma (Rec. 601) is
// above a dark grey of 40.
double brightShareOf(Effect* effect, float localTime, int width, int height)
{
    getRenderer()->clearViewport();
    effect->render(localTime);
    const std::vector<std::uint32_t> pixels = readWindowPixels(width, height);
    std::size_t bright = 0;
    for (std::uint32_t p : pixels) {
        bright += 299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF) > 40 * 1000;
    }
    return double(bright) / double(pixels.size());
}

// The sections whose picture is one lit object keep it in sight: every quarter second, with the
// parameters and local time the timeline gives as the show plays there, the object covers a
// part of the picture with more than a dark glimmer (at least 4% of it).
TEST(ShowTimeline, TheLitObjectsStayInSightThroughTheirSections)
{
    runAlone([] {
        constexpr int kWidth = 160, kHeight = 120;
        startDemoEngine(kWidth, kHeight);
        const LoadedShow show;
        EffectManager& manager = EffectManager::instance();
        const struct
        {
            const char* effect;
            float from, to;
            double minShare;
        } sections[] = {{"Harmonics", 60.0f, 75.0f, 0.04}, {"HierarchyTest", 105.0f, 116.25f, 0.04}};
        for (const auto& section : sections) {
            SCOPED_TRACE(section.effect);
            Effect* effect = manager.findEffect(section.effect);
            ASSERT_NE(effect, nullptr);
            manager.seek(section.from);
            int dim = 0, frames = 0;
            double least = 1.0;
            float leastAt = 0.0f;
            for (float now = section.from; now < section.to; now += 0.25f, ++frames) {
                for (int l = 0; l < manager.getNumLayers(); ++l) {
                    manager.getLayer(l)->update(now);
                }
                const double share = brightShareOf(effect, now - effect->getStartTime(), kWidth, kHeight);
                dim += share < section.minShare;
                if (share < least) {
                    least = share;
                    leastAt = now;
                }
            }
            EXPECT_EQ(dim, 0) << "of " << frames << " frames; the least bright share is " << least << " at " << leastAt
                              << " s";
        }
    });
}

// Luma of each pixel (0..255) in the window after the effects drew, in the order given, without a
// clear between them.
std::vector<int> lumaAfter(std::initializer_list<Effect*> effects, float now, int width, int height)
{
    for (Effect* effect : effects) {
        effect->render(now - effect->getStartTime());
    }
    const std::vector<std::uint32_t> pixels = readWindowPixels(width, height);
    std::vector<int> luma(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        luma[i] = int((299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF) + 500) / 1000);
    }
    return luma;
}

// The torus moves on without a pop: played as the show plays it, 20 frames a second through its
// section, no frame's lit pixels change by more than 12 luma levels on average from the frame
// before (a light put back at the start of a pass changed them by about a hundred; the light's
// own sweep changes them by a few levels a frame).
TEST(ShowTimeline, TheTorusMovesOnWithoutAPopThroughItsSection)
{
    runAlone([] {
        constexpr int kWidth = 160, kHeight = 120;
        startDemoEngine(kWidth, kHeight);
        const LoadedShow show;
        EffectManager& manager = EffectManager::instance();
        auto* torus = dynamic_cast<Kova::HierarchyTest*>(manager.findEffect("HierarchyTest"));
        ASSERT_NE(torus, nullptr);
        // The picture's aspect, as the program's scene view gives every current effect's camera.
        torus->getCamera()->setAspectRatio(float(kHeight) / float(kWidth));
        const std::vector<const EffectEvent*> events = show.eventsOf(torus);
        ASSERT_FALSE(events.empty());
        const float from = events.front()->getStartTime(), to = events.back()->getStopTime();
        manager.seek(from);
        std::vector<int> previous;
        double largest = 0.0;
        float largestAt = 0.0f;
        for (float now = from; now < to; now += 0.05f) {
            for (int l = 0; l < manager.getNumLayers(); ++l) {
                manager.getLayer(l)->update(now);
            }
            getRenderer()->clearViewport();
            const std::vector<int> luma = lumaAfter({torus}, now, kWidth, kHeight);
            if (!previous.empty()) {
                long sum = 0, lit = 0;
                for (std::size_t i = 0; i < luma.size(); ++i) {
                    if (luma[i] > 24 || previous[i] > 24) {
                        sum += std::abs(luma[i] - previous[i]);
                        ++lit;
                    }
                }
                const double step = lit ? double(sum) / double(lit) : 0.0;
                if (step > largest) {
                    largest = step;
                    largestAt = now;
                }
            }
            previous = luma;
        }
        EXPECT_LT(largest, 12.0) << "the picture jumps by " << largest << " luma levels at " << largestAt << " s";
    });
}

// The star keeps inside its frame: every quarter second of its section, at both ends of the range
// the music gives its camera's punch, no pixel that the star lights is covered by the frame laid
// over it (the frame's border would cut its spikes off flat). The star's camera gets the
// picture's aspect, as the program's scene view gives every current effect's camera.
TEST(ShowTimeline, TheStarStaysInsideItsFrame)
{
    runAlone([] {
        constexpr int kWidth = 800, kHeight = 600;
        startDemoEngine(kWidth, kHeight);
        const LoadedShow show;
        EffectManager& manager = EffectManager::instance();
        auto* star = dynamic_cast<Kova::Environment*>(manager.findEffect("Environment"));
        Effect* frame = manager.findEffect("Frame");
        ASSERT_NE(star, nullptr);
        ASSERT_NE(frame, nullptr);
        FloatParam* punch = star->findParam("Punch")->asFloat();
        std::vector<float> punches;
        for (int b = 0; b < manager.getNumSpectrumBindings(); ++b) {
            if (manager.getSpectrumBinding(b)->getParam() == punch) {
                punches = {manager.getSpectrumBinding(b)->getMin(), manager.getSpectrumBinding(b)->getMax()};
            }
        }
        ASSERT_EQ(punches.size(), 2u);
        const std::vector<const EffectEvent*> frames = show.eventsOf(frame);
        const std::vector<const EffectEvent*> events = show.eventsOf(star);
        ASSERT_FALSE(events.empty());
        for (const EffectEvent* event : events) {
            SCOPED_TRACE("event at " + std::to_string(event->getStartTime()));
            ASSERT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const EffectEvent* f) {
                return f->getStartTime() <= event->getStartTime() && event->getStopTime() <= f->getStopTime();
            })) << "the frame over the star's section";
            manager.seek(event->getStartTime());
            int cutFrames = 0, frameCount = 0, mostCut = 0;
            float mostCutAt = 0.0f;
            for (float now = event->getStartTime(); now < event->getStopTime(); now += 0.25f) {
                for (int l = 0; l < manager.getNumLayers(); ++l) {
                    manager.getLayer(l)->update(now);
                }
                star->getCamera()->setAspectRatio(float(kHeight) / float(kWidth));
                for (float value : punches) {
                    punch->setValue(value);
                    getRenderer()->clearViewport();
                    const std::vector<int> alone = lumaAfter({star}, now, kWidth, kHeight);
                    const std::vector<int> framed = lumaAfter({frame}, now, kWidth, kHeight);
                    int cut = 0;
                    for (std::size_t i = 0; i < alone.size(); ++i) {
                        cut += alone[i] > 24 && framed[i] < 8;
                    }
                    ++frameCount;
                    cutFrames += cut > 0;
                    if (cut > mostCut) {
                        mostCut = cut;
                        mostCutAt = now;
                    }
                }
            }
            EXPECT_EQ(cutFrames, 0) << "of " << frameCount << " frames; the most star pixels cut are " << mostCut
                                    << " at " << mostCutAt << " s";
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
