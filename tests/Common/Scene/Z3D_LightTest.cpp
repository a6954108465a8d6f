// Light nodes as a scene file needs them: defaults, copies (which always cast shadows) with
// their log lines, and keys that leave absent values alone.
#include "Common/Scene/Z3D_Light.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Z3D_SceneTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

// Components are compared exactly, with no tolerance, so every expected colour must be the very
// float that was stored.
bool sameColor(const Color4& a, const Color4& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class LightTest : public SceneTest
{
protected:
    SharedPtr<Scene> scene = Scene::create("World");
};

TEST_F(LightTest, KindsStartWithTheirDefaults)
{
    // The factory returns a generic node pointer. Casting to the concrete kind exposes the
    // light-specific getters.
    PointLight& point = static_cast<PointLight&>(*scene->root()->createPointLight("P"));
    EXPECT_TRUE(point.isLight());
    EXPECT_TRUE(point.isShadowCasting());
    // The default ambient colour is grey at 0.5, including an alpha of 0.5.
    EXPECT_TRUE(sameColor(Color4(0.5f, 0.5f, 0.5f, 0.5f), point.getAmbientColor()));
    EXPECT_TRUE(sameColor(Color4(1, 1, 1, 1), point.getDiffuseColor()));
    EXPECT_EQ(1000.0f, point.getRange());
    EXPECT_EQ(1.0f, point.getLinearAttenuation());
    SpotLight& spot = static_cast<SpotLight&>(*scene->root()->createSpotLight("S"));
    EXPECT_TRUE(spot.isSpotLight());
    EXPECT_EQ(0.0f, spot.getSpotOuterAngle());
    EXPECT_EQ(1000.0f, spot.getRange());
    DirectionalLight& sun = static_cast<DirectionalLight&>(*scene->root()->createDirectionalLight("D"));
    // A new directional light has a zero direction vector, not a unit default.
    EXPECT_EQ(Vector3(0, 0, 0), sun.getDirection());
    // Each of the three kinds counts toward the root's lights.
    EXPECT_EQ(3, scene->root()->getNumLights());
}

TEST_F(LightTest, ClonesCopyTheirKeysAndAlwaysCastShadows)
{
    // These lights are created on the scene and never attached to a parent.
    SpotLight& spot = static_cast<SpotLight&>(*scene->createSpotLight("Spot"));
    spot.setRange(5.0f);
    spot.setSpotFallOff(2.0f);
    spot.setSpecularColor(0.1f, 0.2f, 0.3f, 0.4f);
    // Shadows are switched off on the spot and the sun here, yet the checks below find them on in
    // the copies.
    spot.disableShadowCasting();
    DirectionalLight& sun = static_cast<DirectionalLight&>(*scene->createDirectionalLight("Sun"));
    sun.setDirection(1, 2, 3);
    sun.disableShadowCasting();
    PointLight& bulb = static_cast<PointLight&>(*scene->createPointLight("Bulb"));
    bulb.setExponentialAttenuation(4.0f);

    const std::size_t before = loggedLineCount();
    SharedPtr<Node> spotCopy = spot.clone();
    SharedPtr<Node> sunCopy = sun.clone();
    SharedPtr<Node> bulbCopy = bulb.clone();
    // One line per clone, in call order, each using its own kind's wording and spacing.
    EXPECT_EQ((std::vector<std::string>{"[CORE] Cloning spotlight : Spot", "[CORE] Cloning directional light: Sun",
                                        "[CORE] Cloning point light : Bulb"}),
              linesLoggedSince(before));
    const SpotLight& s = static_cast<const SpotLight&>(*spotCopy);
    EXPECT_EQ(NODETYPE_SPOT_LIGHT, s.getType());
    EXPECT_EQ(5.0f, s.getRange());
    EXPECT_EQ(2.0f, s.getSpotFallOff());
    EXPECT_TRUE(sameColor(Color4(0.1f, 0.2f, 0.3f, 0.4f), s.getSpecularColor()));
    // The copy casts shadows even though its source had shadow casting disabled.
    EXPECT_TRUE(s.isShadowCasting());
    const DirectionalLight& d = static_cast<const DirectionalLight&>(*sunCopy);
    EXPECT_EQ(Vector3(1, 2, 3), d.getDirection());
    EXPECT_TRUE(d.isShadowCasting());
    // The point light's exponential attenuation is carried into the copy.
    EXPECT_EQ(4.0f, static_cast<const PointLight&>(*bulbCopy).getExponentialAttenuation());
}

TEST_F(LightTest, AbsentKeysKeepTheirValuesAndWritersLogTheirLines)
{
    // The point light sets only Range and a DiffuseColor with just R. The spot light sets only
    // SpotInnerAngle.
    std::istringstream in(
        "<Root Name=\"W\"><Node Name=\"Bulb\" Type=\"pointLight\" Range=\"7\"><DiffuseColor R=\"0.5\"/></Node>"
        "<Node Name=\"Spot\" Type=\"spotLight\" SpotInnerAngle=\"0.2\"/></Root>\n");
    Deserializer deserializer(in);
    deserializer.setScene(scene.get());
    ASSERT_TRUE(deserializer.read("Root", *scene->root()));
    const PointLight& bulb = static_cast<const PointLight&>(*scene->findNode("Bulb"));
    EXPECT_EQ(7.0f, bulb.getRange());
    EXPECT_EQ(1.0f, bulb.getLinearAttenuation());
    // The DiffuseColor element gave only R, so G, B and A keep their default of 1.
    EXPECT_TRUE(sameColor(Color4(0.5f, 1, 1, 1), bulb.getDiffuseColor()));
    const SpotLight& spot = static_cast<const SpotLight&>(*scene->findNode("Spot"));
    EXPECT_EQ(0.2f, spot.getSpotInnerAngle());
    // The spot's range is absent from its element and keeps the default 1000.
    EXPECT_EQ(1000.0f, spot.getRange());
    EXPECT_EQ(2, scene->root()->getNumLights());

    const std::size_t before = loggedLineCount();
    std::ostringstream out;
    Serializer serializer(out);
    serializer.write("Root", *scene->root());
    // The root logs one line. Writing the point light logs its light line and then its node line.
    // Writing the spot light logs its own line, then the point-light line, then the node line, so
    // a spot is also written through the point-light and node writers.
    const std::vector<std::string> expected = {
        "[CORE] Serializing scene node W",  "[CORE] Serializing point lightBulb", "[CORE] Serializing scene node Bulb",
        "[CORE] Serializing spot light Spot", "[CORE] Serializing point lightSpot", "[CORE] Serializing scene node Spot",
    };
    EXPECT_EQ(expected, linesLoggedSince(before));
}

}  // namespace
