// The credits effect: its scene, surface, camera and point lists, and that a frame with it
// current is the frame without it.
#include "Kova_EffectTestSupport.h"

#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Kova/Kova_Credits.h"
#include "zds/ZDS_EffectLayer.h"

#include <gtest/gtest.h>

namespace Zelk3D::KovaTest {
namespace {

TEST(Credits, BuildsItsSceneSurfaceCameraAndThreeHundredEightyFourPoints)
{
    startEffectEngine();
    // The scene count is taken relative to the count before, because the scene manager is a single
    // instance shared by every test in the process.
    const int scenesBefore = SceneManager::instance().getNumScenes();
    Kova::Credits credits;
    EXPECT_EQ(credits.getName(), "Credits");
    ASSERT_EQ(SceneManager::instance().getNumScenes(), scenesBefore + 1);
    EXPECT_EQ(credits.getScene()->getName(), "CreditsScene");
    EXPECT_EQ(credits.getCamera()->getName(), "Camera");
    const TriangleList& surface = *credits.getSurface();
    EXPECT_EQ(surface.getName(), "Credits");
    EXPECT_EQ(surface.numVertices(), 0);
    EXPECT_TRUE(surface.vertices().isDynamic());
    EXPECT_TRUE(surface.colors().isDynamic());
    EXPECT_TRUE(surface.blendWeights(0).isDynamic());
    EXPECT_TRUE(surface.blendIndices(0).isDynamic());
    EXPECT_FALSE(surface.indices().isDynamic());
    EXPECT_FALSE(surface.uvCoords(0).isDynamic());
    // There are two point lists of 384 entries each, and init keeps that count.
    EXPECT_EQ(credits.getNumPoints(), 384);
    EXPECT_EQ(credits.getPoints(0).size(), 384u);
    EXPECT_EQ(credits.getPoints(1).size(), 384u);
    credits.init();
    EXPECT_EQ(credits.getNumPoints(), 384);
    EXPECT_EQ(credits.getPoints(1).size(), 384u);
    credits.resizeSurface();
    // Resizing gives each point four vertices and two triangles: 4*384 = 1536 vertices and 768
    // primitives, not yet uploaded.
    EXPECT_EQ(surface.numVertices(), 4 * 384);
    EXPECT_EQ(surface.numPrimitives(), 2 * 384);
    EXPECT_FALSE(surface.isUploaded());
}

TEST(Credits, AFrameWithItCurrentEqualsOneWithout)
{
    startEffectEngine();
    pattern().fill(Color4(0.1f, 0.3f, 0.5f, 1.0f));
    pattern().add(200, 100, 300, 200, Color4(0.9f, 0.7f, 0.2f, 1.0f));
    Frame without;
    {
        // The baseline show holds no events, and the inner scope ends it before the credits show
        // is built.
        EffectShow show(std::vector<EffectShow::Event>{});
        without = show.frameAt(1.0f);
    }
    Kova::Credits credits;
    EffectShow show({&credits});
    const Frame with = show.frameAt(1.0f);
    EXPECT_EQ(show.layer(1)->getNumEvents(), 1);
    // With the credits as the single event on layer 1, the frame at 1.0 equals the baseline pixel
    // for pixel over the painted pattern.
    EXPECT_TRUE(with.pixels() == without.pixels());
}

}  // namespace
}  // namespace Zelk3D::KovaTest
