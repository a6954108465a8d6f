// The scene effects through the effect manager, offscreen at 800 x 600 with stencil shadows
// (technique 0): each gives a real picture where its camera looks, Squidy's shadow darkens the
// backdrop exactly where the light's rays meet the object, and the geometry each builds and
// moves matches its definition.
#include "Kova_SceneEffectFixtures.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Kova/Kova_BlobTunnel.h"
#include "Kova/Kova_Environment.h"
#include "Kova/Kova_Harmonics.h"
#include "Kova/Kova_HierarchyTest.h"
#include "Kova/Kova_Plasma.h"
#include "Kova/Kova_Sphere.h"
#include "Kova/Kova_Squidy.h"
#include "Kova/Kova_StaticTunnel.h"
#include "Kova/Kova_TubeGeometry.h"
#include "Kova/Kova_Tunnel.h"
#include "Kova/Kova_UglyObject.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Support/TestFolder.h"
#include "zds/ZDS_Param.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace Zelk3D::KovaTest {
namespace {

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

FloatParam& floatParam(Effect& effect, const std::string& name)
{
    Param* param = effect.findParam(name);
    EXPECT_NE(param, nullptr) << name;
    return *param->asFloat();
}

// Sets a parameter for the scope, then puts its old value back (the effects are shared).
class ParamValue
{
public:
    ParamValue(Effect& effect, const std::string& name, float value)
        : m_param(floatParam(effect, name)), m_old(m_param.getValue())
    {
        m_param.setValue(value);
    }
    ~ParamValue() { m_param.setValue(m_old); }

private:
    FloatParam& m_param;
    float m_old;
};

struct PictureCase
{
    const char* name;
    std::function<Effect&()> effect;
    Area area;
    float time;
    double minLitShare;
};

TEST(SceneEffectPictures, EveryEffectDrawsARealPictureWhereItsCameraLooks)
{
    const PictureCase cases[] = {
        {"Environment", [] () -> Effect& { return environment(); }, kMiddle, 1.0f, 0.5},
        {"Squidy", [] () -> Effect& { return squidy(); }, kMiddle, 1.0f, 0.5},
        {"HierarchyTest", [] () -> Effect& { return hierarchyTest(); }, kMiddle, 1.0f, 0.3},
        {"Harmonics", [] () -> Effect& { return harmonics(); }, kMiddle, 1.0f, 0.2},
        {"StaticTunnel", [] () -> Effect& { return staticTunnel(); }, kWholeFrame, 2.0f, 0.6},
        {"BlobTunnel", [] () -> Effect& { return blobTunnel(); }, kWholeFrame, 2.0f, 0.5},
        {"Plasma", [] () -> Effect& { return plasma(); }, kWholeFrame, 2.0f, 0.6},
        {"Sphere", [] () -> Effect& { return sphere(); }, kWholeFrame, 2.0f, 0.6},
        {"Tunnel", [] () -> Effect& { return tunnel(); }, kWholeFrame, 2.0f, 0.5},
        {"UglyObject", [] () -> Effect& { return uglyObject(); }, kMiddle, 3.0f, 0.1},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = effectFrame(c.effect(), c.time);
        const PictureStats stats = measure(frame, c.area);
        EXPECT_GE(stats.litShare, c.minLitShare);
        EXPECT_GE(stats.colours, 50);
    }
}

TEST(Environment, DefaultsPutTheCameraOnZLookingAtTheObjectWithTheLightAtTheCamera)
{
    effectFrame(environment(), 0.5f);
    expectNear(environment().getCamera()->getPosition(), Vector3(0, 0, 200));
    expectNear(environment().getCamera()->getTarget(), Vector3(0, 0, 0));
    expectNear(environment().getLight()->getPosition(), Vector3(0, 0, 200));
    {
        ParamValue punch(environment(), "Punch", 50);
        effectFrame(environment(), 0.5f);
        expectNear(environment().getCamera()->getPosition(), Vector3(0, 0, 250));
        expectNear(environment().getLight()->getPosition(), Vector3(0, 0, 250));
    }
    const float t = 0.5f;
    expectNear(environment().getModel()->getRotation(), Vector3(PI * std::sin(0.7f * t), PI * std::cos(0.3754f * t), t));
}

// A world point's pixel, through the camera's matrices of the last frame.
bool pixelOf(const Camera& camera, const Vector3& world, int& px, int& py)
{
    const Vector4 clip = (camera.getProjectionMatrix() * camera.getViewMatrix()).transform(Vector4(world, 1.0f));
    if (clip.w <= 0) return false;
    px = int((clip.x / clip.w + 1.0f) * 0.5f * kWidth);
    py = int((1.0f - clip.y / clip.w) * 0.5f * kHeight);
    return px >= 0 && py >= 0 && px < kWidth && py < kHeight;
}

// Whether the segment from a to b passes within r of the origin.
bool segmentMeetsBall(const Vector3& a, const Vector3& b, float r)
{
    const Vector3 d = b - a;
    const float t = std::max(0.0f, std::min(1.0f, -a.dot(d) / d.dot(d)));
    return (a + d * t).length() < r;
}

double meanLevel(const Frame& frame, const std::set<std::pair<int, int>>& pixels)
{
    double sum = 0;
    for (const auto& [x, y] : pixels) sum += frame.level(x, y);
    return pixels.empty() ? 0.0 : sum / double(pixels.size());
}

TEST(Squidy, TheShadowDarkensTheBackdropWhereTheLightMeetsTheObjectAndShadowsEndOff)
{
    Kova::Squidy& effect = squidy();
    // The camera pulled back, so the shadow reaches past the object's outline.
    ParamValue punch(effect, "Punch", 500);
    const float t = 0.0f;
    getRenderer()->setShadowsEnabled(false);
    const Frame shadowed = effectFrame(effect, t);
    EXPECT_FALSE(getRenderer()->isShadowsEnabled());
    EXPECT_TRUE(getRenderer()->isShadowGeometryEnabled());

    // The object's extent: every vertex lies within `outer` of its centre, and a ball of `inner`
    // lies inside it (its faces come no nearer than the nearest vertex, less a margin for flat
    // faces).
    const TriangleList& surface = static_cast<const TriangleList&>(*effect.getModel()->getSurface());
    float outer = 0, nearest = 1e9f;
    for (int v = 0; v < surface.numVertices(); ++v) {
        outer = std::max(outer, surface.vertices()[v].length());
        nearest = std::min(nearest, surface.vertices()[v].length());
    }
    const float inner = 0.9f * nearest;
    const Vector3 light = effect.getLight()->getPosition();
    const Vector3 eye = effect.getCamera()->getPosition();
    expectNear(light, Vector3(0, 100, 500));
    expectNear(eye, Vector3(0, 0, 1200));
    std::set<std::pair<int, int>> inShadow, lit;
    for (float y = -900; y <= 900; y += 4) {
        for (float x = -900; x <= 900; x += 4) {
            const Vector3 p(x, y, -500);
            int px = 0, py = 0;
            if (!pixelOf(*effect.getCamera(), p, px, py) || segmentMeetsBall(eye, p, outer * 1.05f)) continue;
            if (segmentMeetsBall(p, light, inner)) {
                inShadow.insert({px, py});
            } else if (!segmentMeetsBall(p, light, outer * 1.05f) && (p - Vector3(0, -100, -500)).length() < 600) {
                lit.insert({px, py});
            }
        }
    }
    ASSERT_GT(inShadow.size(), 200u);
    ASSERT_GT(lit.size(), 1000u);
    const double shadowLevel = meanLevel(shadowed, inShadow);
    const double litLevel = meanLevel(shadowed, lit);
    EXPECT_LT(shadowLevel, 0.6 * litLevel) << shadowLevel << " vs " << litLevel;

    // Without a caster the same backdrop reads as bright as around it.
    effect.getModel()->setCastShadow(false);
    const Frame bare = effectFrame(effect, t);
    effect.getModel()->setCastShadow(true);
    effect.getLight()->findInteractions();
    EXPECT_GT(meanLevel(bare, inShadow), 0.85 * meanLevel(bare, lit));
    EXPECT_GT(meanLevel(bare, inShadow), 1.5 * shadowLevel);
    EXPECT_FALSE(getRenderer()->isShadowsEnabled());
}

TEST(HierarchyTest, TheHiddenChildFollowsItsParent)
{
    ParamValue scale(hierarchyTest(), "TorusScale", 2.0f);
    effectFrame(hierarchyTest(), 1.0f);
    const Model& child = *hierarchyTest().getChild();
    EXPECT_FALSE(child.isVisible());
    EXPECT_TRUE(hierarchyTest().getTorus()->isVisible());
    // The parent's transform acts on the child's points first: scaled by 2, then moved to (10, 15, 0).
    const Matrix4f& world = child.getWorldMatrix();
    const Vector4 origin = world.transform(Vector4(0, 0, 0, 1));
    const Vector4 point = world.transform(Vector4(1, 2, 0, 1));
    expectNear(Vector3(origin.x, origin.y, origin.z), Vector3(10, 15, 0));
    expectNear(Vector3(point.x, point.y, point.z), Vector3(12, 19, 0));
    const float angle = Kova::HierarchyTest::lightAngle(1.0f);
    expectNear(hierarchyTest().getLight()->getPosition(), Vector3(100 * std::sin(angle), 100 * std::cos(angle), 100));
    expectNear(hierarchyTest().getCamera()->getPosition(), Vector3(50, 0, 0));
}

// The light never passes behind the torus and never jumps, however long the effect runs: a
// light circling the torus left the camera a dark ring once it went round behind it.
TEST(HierarchyTest, TheLightSwingsOnTheCamerasSideWithoutJumping)
{
    Vector3 previous;
    for (int frame = 0; frame <= 30 * 20; ++frame) {
        const float t = float(frame) / 20.0f;
        hierarchyTest().render(t);
        const Vector3 light = hierarchyTest().getLight()->getPosition();
        ASSERT_GT(light.x, 30.0f) << "at " << t << " s the light is off the camera's side (camera at x = 50)";
        if (frame > 0) {
            const Vector3 d = light - previous;
            ASSERT_LT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 8.0f) << "the light jumps at " << t << " s";
        }
        previous = light;
    }
}

// The torus's seams (its first ring and side, each carried by two copies of their vertices) lie
// on the screen's centre lines. The lighting must run on across them: the change in brightness
// from one side of a centre line to the other is no bigger than between neighbouring lines
// nearby, even where the light grazes the surface and a small jump of the normal would cut a
// lit patch off along the seam.
TEST(HierarchyTest, TheLightRunsOnAcrossTheTorusSeamsOnTheCentreLines)
{
    struct Case
    {
        float time;
        float scale;  // as the show sets it then
    };
    const Case cases[] = {{3.1f, 1.065f}, {6.3f, 1.236f}, {9.4f, 1.401f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.time);
        ParamValue scale(hierarchyTest(), "TorusScale", c.scale);
        const Frame frame = effectFrame(hierarchyTest(), c.time);
        // The change in brightness from line k to line k + 1, summed along it: columns or rows.
        const auto step = [&](bool columns, int k) {
            long sum = 0;
            for (int i = 0; i < (columns ? kHeight : kWidth); ++i) {
                sum += columns ? std::abs(frame.level(k, i) - frame.level(k + 1, i))
                               : std::abs(frame.level(i, k) - frame.level(i, k + 1));
            }
            return double(sum);
        };
        for (bool columns : {true, false}) {
            const int seam = (columns ? kWidth : kHeight) / 2 - 1;
            double around = 0;
            for (int d = 2; d <= 21; ++d) {
                around += step(columns, seam - d) + step(columns, seam + d);
            }
            around /= 40.0;
            const char* line = columns ? "columns " : "rows ";
            EXPECT_GT(around, 0.0) << line << "near the centre: the torus is lit there";
            EXPECT_LT(step(columns, seam), 2.5 * around) << line << seam << " and " << seam + 1;
        }
    }
}

TEST(UglyObject, TheCameraOrbitsAtRadius80AndTheSmokeIsSetUpInOrder)
{
    Kova::UglyObject& effect = uglyObject();
    for (float t : {0.0f, 1.0f, 2.5f, 2.0f * PI / 0.6f}) {
        SCOPED_TRACE(t);
        effectFrame(effect, t);
        const Vector3 eye = effect.getCamera()->getPosition();
        expectNear(eye, Vector3(80 * std::sin(0.6f * t), 30, 80 * std::cos(0.6f * t)));
        EXPECT_NEAR(std::hypot(eye.x, eye.z), 80.0f, 1e-3f);
        expectNear(effect.getCamera()->getTarget(), Vector3(0, 10, 0));
        expectNear(effect.getLight2()->getPosition(),
                   Vector3(700 * std::sin(2.2f * t), 1000 * std::sin(2.4f * t), 1000 * std::cos(2.2f * t)), 1e-2f);
    }
    // One lap brings the camera back to where it started.
    expectNear(effect.getCamera()->getPosition(), Vector3(0, 30, 80), 1e-2f);
    expectNear(effect.getLight1()->getPosition(), Vector3(0, 1000, 0));
    EXPECT_FLOAT_EQ(effect.getModel()->getScale().x, 0.1f);
    const ParticleSystem& smoke = *effect.getSmoke();
    EXPECT_EQ(smoke.getName(), "Smoke");
    // The variance was set while the size was still 0.2, which limits it.
    EXPECT_FLOAT_EQ(smoke.getSizeVariance(), 0.2f);
    EXPECT_FLOAT_EQ(smoke.getSize(), 4.0f);
    EXPECT_FLOAT_EQ(smoke.getEnergy(), 20.0f);
    EXPECT_FLOAT_EQ(smoke.getGravity(), -10.0f);
    EXPECT_FLOAT_EQ(smoke.getEmissionRate(), 0.2f);
    ASSERT_TRUE(smoke.getTexture().isValid());
    EXPECT_EQ(smoke.getTexture()->getName(), "particle04.jpg");
}

// The smoke is emitted inside the object and takes seconds of the engine timer to rise out of
// it; a test frame that does not move the timer sees none. Moved on by 3 s in steps of 0.05 s,
// it shows in front of and around the object.
TEST(UglyObject, SmokeRisesIntoViewAsTheEngineTimerAdvances)
{
    Kova::UglyObject& effect = uglyObject();
    ParticleSystem& smoke = *effect.getSmoke();
    TimerBase& timer = *getTimer();
    const float start = timer.getTime();
    const float t = 1.0f;
    for (int step = 0; step <= 60; ++step) {
        timer.setTime(start + 0.05f * float(step));
        effectFrame(effect, t);
    }
    EXPECT_GT(smoke.getLiveCount(), 200);
    const Frame withSmoke = effectFrame(effect, t);
    // The same particles in black add nothing: the picture without the smoke.
    const Color4 colour = smoke.getColor();
    const Color4 fade = smoke.getFadeColor();
    smoke.setColor(Color4(0, 0, 0, 0));
    smoke.setFadeColor(Color4(0, 0, 0, 0));
    const Frame withoutSmoke = effectFrame(effect, t);
    smoke.setColor(colour);
    smoke.setFadeColor(fade);
    int brighter = 0;
    for (int y = 0; y < withSmoke.height(); ++y) {
        for (int x = 0; x < withSmoke.width(); ++x) {
            brighter += withSmoke.level(x, y) > withoutSmoke.level(x, y) + 8;
        }
    }
    EXPECT_GT(brighter, withSmoke.width() * withSmoke.height() / 50);
}

TEST(StaticTunnel, KnottedTubeCountsAndTheCameraOnThePath)
{
    const TriangleList& tube = static_cast<const TriangleList&>(*staticTunnel().getModel()->getSurface());
    EXPECT_EQ(tube.getName(), "TunnelGeom");
    EXPECT_EQ(tube.numVertices(), 12000);
    EXPECT_EQ(tube.numTriangles(), 23142);
    effectFrame(staticTunnel(), 0.0f);
    expectNear(staticTunnel().getCamera()->getPosition(), Vector3(-1000, 0, 0));
    expectNear(staticTunnel().getCamera()->getTarget(), Kova::knotPath(0.05f, 1000));
    expectNear(staticTunnel().getLight()->getPosition(), Kova::knotPath(0.05f, 1000));
    // The first and last rings go round the same point of the path; the first and last segments
    // of a ring coincide.
    for (int ring : {0, 399}) {
        Vector3 centre(0, 0, 0);
        for (int j = 0; j < 29; ++j) centre += tube.vertices()[ring * 30 + j];
        expectNear(centre * (1.0f / 29), Vector3(-1000, 0, 0), 0.5f);
    }
    expectNear(tube.vertices()[5 * 30], tube.vertices()[5 * 30 + 29], 1e-2f);
}

TEST(Tunnel, CountsCanBeLoweredButNotRaisedPastTheArrays)
{
    Kova::Tunnel& effect = tunnel();
    effect.setCounts(20, 12);
    effectFrame(effect, 0.0f);
    EXPECT_EQ(effect.getSurface()->numVertices(), 240);
    EXPECT_EQ(effect.getSurface()->numTriangles(), 2 * 19 * 11);
    EXPECT_FLOAT_EQ(effect.getSurface()->vertices()[0].z, 25.0f);
    EXPECT_FLOAT_EQ(effect.getSurface()->vertices()[19 * 12].z, 25.0f - 50.0f * 19 / 20);
    const std::string text =
        "Enforcement 'rings >= 2 && segments >= 2 && rings <= m_builtRings && segments <= m_builtSegments' failed "
        "with message 'The tunnel's arrays were sized for its first counts; larger counts do not fit' in file "
        "'src/Kova/Kova_Tunnel.cpp'";
    for (const auto& [rings, segments] : {std::pair<int, int>{41, 24}, {40, 25}, {1, 10}}) {
        try {
            effect.setCounts(rings, segments);
            ADD_FAILURE() << rings << " x " << segments << " accepted";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), text);
        }
    }
    EXPECT_EQ(effect.getNumRings(), 20);
    effect.setCounts(40, 24);
    effectFrame(effect, 0.0f);
    EXPECT_EQ(effect.getSurface()->numVertices(), 960);
}

TEST(BlobTunnel, TheCameraRidesTheFirstTubeAndTheFirstFrameHasGeometry)
{
    Kova::BlobTunnel& effect = blobTunnel();
    EXPECT_GT(effect.getSurface()->numTriangles(), 0);
    EXPECT_EQ(effect.getSurface()->getName(), "TunnelGeom");
    effectFrame(effect, 0.0f);
    expectNear(effect.getCamera()->getPosition(), Vector3(-1.4f, 0, 45.5f));
    expectNear(effect.getCamera()->getTarget(), Vector3(-1.4f, 0, 0));
    expectNear(effect.gridPoint(0, 0, 0).position, Vector3(-5, -5, 50));
    expectNear(effect.gridPoint(19, 19, 19).position, Vector3(4.5f, 4.5f, -45));
    // Normals point at (0, 0, -sz).
    const TriangleList& surface = *effect.getSurface();
    for (int v = 0; v < surface.numVertices(); v += 97) {
        Vector3 toward = Vector3(0, 0, -100) - surface.vertices()[v];
        toward.normalize();
        expectNear(surface.normals()[v], toward, 1e-4f);
    }
}

TEST(BlobTunnel, AVertexOnTheAxisGetsUZero)
{
    Kova::BlobTunnel& effect = blobTunnel();
    const int n = effect.getGridCount();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) effect.gridPoint(i, j, k).value = 1.0f;
    effect.gridPoint(10, 10, 5).value = 0.0f;
    effect.polygonise(0.0f);
    const TriangleList& surface = *effect.getSurface();
    ASSERT_GT(surface.numVertices(), 0);
    int onAxis = 0;
    for (int v = 0; v < surface.numVertices(); ++v) {
        const Vector2 uv = surface.uvCoords(0)[v];
        EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y)) << v;
        if (surface.vertices()[v].x == 0.0f && surface.vertices()[v].y == 0.0f) {
            ++onAxis;
            EXPECT_EQ(uv.x, 0.0f);
        }
    }
    EXPECT_GT(onAxis, 0);
    effect.evaluateField(0.0f);
}

TEST(BlobTunnel, AFieldPastTheVertexLimitStopsAtItWithOneWarning)
{
    Kova::BlobTunnel& effect = blobTunnel();
    EXPECT_EQ(effect.getVertexLimit(), 65536);
    const int n = effect.getGridCount();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) effect.gridPoint(i, j, k).value = float((i + j + k) % 2);
    const std::string warning = "Blob tunnel: the surface reached";
    const auto countWarnings = [&] {
        const std::string log = TestSupport::readFile("log.txt");
        int count = 0;
        for (std::size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) ++count;
        return count;
    };
    const int before = countWarnings();
    for (int frame = 0; frame < 3; ++frame) {
        effect.polygonise(0.0f);
        const TriangleList& surface = *effect.getSurface();
        // Every cell of this field gives 12 vertices; the last whole one within the limit ends it.
        EXPECT_EQ(surface.numVertices(), 65536 / 12 * 12);
        for (int i = 0; i < surface.numIndices(); ++i) {
            ASSERT_LT(surface.indices()[i], surface.numVertices());
        }
    }
    EXPECT_EQ(countWarnings() - before, 1);
    effectFrame(effect, 0.0f);
    effect.evaluateField(0.0f);
}

// Over the section's times and iso levels around the show's: the cells' copies of a crossing
// sit at exactly the same point, so every edge inside the grid lies on two triangles, once each
// way; no triangle is degenerate or reaches past its cell; and u is the angle around the axis in
// whole texture repeats, continuous across every triangle (the largest step two corners can take
// is the angle their distance spans at their radius), so no triangle smears the texture.
TEST(BlobTunnel, TheSurfaceIsWatertightAndItsTextureHasNoSeam)
{
    Kova::BlobTunnel& effect = blobTunnel();
    const int n = effect.getGridCount();
    const Vector3 low = effect.gridPoint(0, 0, n - 1).position;
    const Vector3 high = effect.gridPoint(n - 1, n - 1, 0).position;
    const Vector3 cell = effect.gridPoint(1, 1, 0).position - effect.gridPoint(0, 0, 1).position;
    const float uPerRadian = 3.0f / PI;
    const auto onGridFace = [&](const Vector3& p) {
        return p.x == low.x || p.x == high.x || p.y == low.y || p.y == high.y || p.z == low.z || p.z == high.z;
    };
    for (float iso : {0.174f, 0.19f, 0.2f}) {
        ParamValue value(effect, "IsoValue", iso);
        for (float t = 0.0f; t < 15.0f; t += 0.75f) {
            SCOPED_TRACE("iso " + std::to_string(iso) + " at " + std::to_string(t) + " s");
            effect.animate(t);
            const TriangleList& surface = *effect.getSurface();
            ASSERT_GT(surface.numTriangles(), 100);
            std::map<std::array<float, 3>, int> ids;
            std::map<std::pair<int, int>, int> directed;
            int degenerate = 0, oversized = 0, smeared = 0, offTexel = 0;
            for (int v = 0; v < surface.numVertices(); ++v) {
                const Vector3& p = surface.vertices()[v];
                const float angle = (p.x == 0.0f && p.y == 0.0f) ? 0.0f : std::atan(p.y / p.x);
                const float repeats = (surface.uvCoords(0)[v].x - angle * uPerRadian) / 3.0f;
                offTexel += std::fabs(repeats - std::round(repeats)) > 1e-4f;
            }
            for (int t3 = 0; t3 < surface.numTriangles(); ++t3) {
                int corner[3];
                Vector3 p[3];
                float u[3];
                for (int k = 0; k < 3; ++k) {
                    const int index = surface.indices()[3 * t3 + k];
                    p[k] = surface.vertices()[index];
                    u[k] = surface.uvCoords(0)[index].x;
                    corner[k] = ids.emplace(std::array<float, 3>{p[k].x, p[k].y, p[k].z}, int(ids.size())).first->second;
                }
                if (corner[0] == corner[1] || corner[1] == corner[2] || corner[2] == corner[0]) {
                    ++degenerate;
                    continue;
                }
                for (int k = 0; k < 3; ++k) {
                    const Vector3& a = p[k];
                    const Vector3& b = p[(k + 1) % 3];
                    ++directed[{corner[k], corner[(k + 1) % 3]}];
                    const Vector3 d = b - a;
                    oversized += std::fabs(d.x) > std::fabs(cell.x) || std::fabs(d.y) > std::fabs(cell.y) ||
                                 std::fabs(d.z) > std::fabs(cell.z);
                    const float radius = std::min(std::hypot(a.x, a.y), std::hypot(b.x, b.y));
                    const float reach = std::hypot(d.x, d.y) / (2.0f * radius);
                    const float widest = reach >= 1.0f ? PI : 2.0f * std::asin(reach);
                    smeared += std::fabs(u[(k + 1) % 3] - u[k]) > widest * uPerRadian + 1e-3f;
                }
            }
            EXPECT_EQ(degenerate, 0);
            EXPECT_EQ(oversized, 0);
            EXPECT_EQ(smeared, 0);
            EXPECT_EQ(offTexel, 0);
            int open = 0;
            std::vector<Vector3> position(ids.size());
            for (const auto& [key, id] : ids) position[std::size_t(id)] = Vector3(key[0], key[1], key[2]);
            for (const auto& [edge, count] : directed) {
                const auto back = directed.find({edge.second, edge.first});
                const bool paired = count == 1 && back != directed.end() && back->second == 1;
                open += !paired && !(onGridFace(position[std::size_t(edge.first)]) &&
                                     onGridFace(position[std::size_t(edge.second)]));
            }
            EXPECT_EQ(open, 0);
        }
    }
    effect.evaluateField(0.0f);
}

TEST(BlobTunnel, IsoValueZeroAndAboveTheFieldGiveEmptySurfaces)
{
    Kova::BlobTunnel& effect = blobTunnel();
    for (float iso : {0.0f, 1e9f}) {
        ParamValue value(effect, "IsoValue", iso);
        effect.evaluateField(0.3f);
        EXPECT_EQ(effect.getSurface()->numVertices(), 0) << iso;
        EXPECT_EQ(effect.getSurface()->numTriangles(), 0) << iso;
        effectFrame(effect, 0.3f);
    }
    effect.evaluateField(0.0f);
}

TEST(Harmonics, SphereCountsTheConstantShapeAndTheCollapse)
{
    Kova::Harmonics& effect = harmonics();
    const TriangleList& surface = *effect.getSurface();
    EXPECT_EQ(surface.numVertices(), 1225);
    EXPECT_EQ(surface.numTriangles(), 2380);
    {
        ParamValue still(effect, "Movement", 0.0f);
        effectFrame(effect, 0.0f);
        std::vector<Vector3> first(surface.vertices().begin(), surface.vertices().begin() + 1225);
        effectFrame(effect, 3.7f);
        const int k = 35, l = 35;
        for (int i = 0; i < k; i += 5) {
            for (int j = 0; j < l; j += 3) {
                const float alpha = float(i) * TWO_PI / float(k);
                const float beta = float(j) * PI / float(l);
                const float r = std::pow(std::sin(4 * beta), 3.0f) + std::pow(std::cos(4 * beta), 3.0f) +
                                std::pow(std::sin(2 * alpha), 2.0f) + 1;
                const int v = i * l + j;
                expectNear(surface.vertices()[v], effect.getBasePosition(v) * r, 1e-3f);
                expectNear(surface.vertices()[v], first[std::size_t(v)], 1e-5f);
            }
        }
    }
    {
        ParamValue collapse(effect, "Strengt", 0.0f);
        effect.displace(2.0f);
        for (int v = 0; v < surface.numVertices(); ++v) {
            ASSERT_EQ(surface.vertices()[v].length(), 0.0f) << v;
        }
    }
    effect.displace(0.0f);
}

TEST(Plasma, HeightsAtTimeZeroAndTheTravellingWaveClamp)
{
    Kova::Plasma& effect = plasma();
    const Surface& grid = *effect.getGrid()->getSurface();
    ASSERT_EQ(grid.numVertices(), 51 * 51);
    const struct
    {
        float height;
        float h;
    } heights[] = {{0.3f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.5f}, {1.5f, 1.0f}, {2.5f, 1.0f}};
    for (const auto& c : heights) {
        SCOPED_TRACE(c.height);
        ParamValue height(effect, "Height", c.height);
        effect.updateHeights(0.0f);
        for (const auto& [r, col] : {std::pair<int, int>{0, 0}, {25, 0}, {25, 25}, {10, 40}, {50, 50}}) {
            const float d1 = 0.5f * std::sqrt(float(col * col + (r - 25) * (r - 25)));
            const float d2 = 0.3f * std::sqrt(float(col * col + (r - 25) * (r - 25)));
            const float z = c.height * std::cos(d1) * std::cos(d2) + c.h * std::sin(0.2f * r) + c.h * std::cos(0.2f * col);
            const Vector3& p = grid.vertices()[51 * r + col];
            EXPECT_NEAR(p.z, z, 1e-4f) << r << "," << col;
            EXPECT_NEAR(p.x, -6.5f + 13.0f * col / 50, 1e-4f);
            EXPECT_NEAR(p.y, 5.0f - 10.0f * r / 50, 1e-4f);
        }
    }
    effect.updateHeights(0.0f);
}

}  // namespace
}  // namespace Zelk3D::KovaTest
