// Bounding volumes and primitives: growth, corner order, the ray tests and the XML form.
#include "Common/Math/Z3D_Bounds.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Zelk3D;

namespace {

// A per-component 1e-5 tolerance, for normals derived through a normalisation.
void expectNear(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// Two extends of an unextended box give the box the two points span, in whatever order they come,
// since extend keeps component-wise minima and maxima.
BoundBox makeBox(const Vector3& a, const Vector3& b)
{
    BoundBox box;
    box.extend(a);
    box.extend(b);
    return box;
}

// Growing a zero-radius sphere at the origin by a point on the x axis sets the radius, because
// grow keeps the centre fixed. The translation then moves only the centre.
BoundSphere makeSphere(const Vector3& center, float radius)
{
    BoundSphere sphere;
    sphere.grow(Vector3(radius, 0, 0));
    sphere.translate(center);
    return sphere;
}

template <class T>
std::string writeXml(const char* element, T& value)
{
    std::ostringstream out;
    Serializer serializer(out);
    serializer.write(element, value);
    serializer.flush();
    return out.str();
}

// ASSERT_TRUE here returns only from this helper; the caller's following checks still run on the
// unchanged value.
template <class T>
void readXml(const std::string& text, const char* element, T& value)
{
    std::istringstream in(text);
    Deserializer deserializer(in);
    ASSERT_TRUE(deserializer.read(element, value));
}

}  // namespace

TEST(BoundBox, StartsEmptyAndExtends)
{
    BoundBox box;
    // An unextended box reports width -2e30. After the first extend, min and max both equal that
    // point.
    EXPECT_FLOAT_EQ(box.width(), -2e30f);
    box.extend(Vector3(1, -2, 3));
    EXPECT_EQ(box.getMin(), Vector3(1, -2, 3));
    EXPECT_EQ(box.getMax(), Vector3(1, -2, 3));
    box.extend(Vector3(-1, 5, 3));
    box.extend(Vector3(0, 0, 0));
    EXPECT_EQ(box.getMin(), Vector3(-1, -2, 0));
    EXPECT_EQ(box.getMax(), Vector3(1, 5, 3));
    EXPECT_EQ(box.getSize(), Vector3(2, 7, 3));
    EXPECT_FLOAT_EQ(box.width(), 2);

    const BoundBox copy = box;
    EXPECT_EQ(copy.getMin(), box.getMin());
    EXPECT_EQ(copy.getMax(), box.getMax());
}

// Corner i takes max x if bit 2 of i is set, max y for bit 1 and max z for bit 0. For example, i =
// 5 (binary 101) gives (1, 0, 3).
TEST(BoundBox, CornersRunWithXSlowestAndZFastest)
{
    const BoundBox box = makeBox(Vector3(0, 0, 0), Vector3(1, 2, 3));
    Vector3 corners[8];
    box.getCorners(corners);
    const Vector3 expected[8] = {Vector3(0, 0, 0), Vector3(0, 0, 3), Vector3(0, 2, 0), Vector3(0, 2, 3),
                                 Vector3(1, 0, 0), Vector3(1, 0, 3), Vector3(1, 2, 0), Vector3(1, 2, 3)};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(corners[i], expected[i]) << "corner " << i;
    }
}

// t is a distance along the normalised direction: (3, 0, 0) from x = -5 still gives 4. The
// diagonal case reaches the corner (-1, -1, -1) after √3 ≈ 1.732, and a ray starting inside
// reports its exit distance. An edge graze counts as a hit, and a zero direction never hits.
TEST(BoundBox, RayTest)
{
    // The box from (-1, -1, -1) to (1, 1, 1).
    struct Case
    {
        const char* name;
        Vector3 origin, direction;
        bool hit;
        float t;  // expected when hit; otherwise the sentinel must stay
    };
    const Case cases[] = {
        {"straight on", Vector3(0, 0, -5), Vector3(0, 0, 1), true, 4},
        {"unnormalised direction", Vector3(-5, 0, 0), Vector3(3, 0, 0), true, 4},
        {"diagonal into a corner", Vector3(-2, -2, -2), Vector3(1, 1, 1), true, 1.7320508f},
        {"from inside exits", Vector3(0, 0, 0.5f), Vector3(0, 0, 1), true, 0.5f},
        {"box behind", Vector3(0, 0, 5), Vector3(0, 0, 1), false, 0},
        {"passes beside", Vector3(0, 2, -5), Vector3(0, 0, 1), false, 0},
        {"parallel outside a slab", Vector3(3, 0, 0), Vector3(0, 1, 0), false, 0},
        {"parallel inside a slab", Vector3(0.5f, -4, 0), Vector3(0, 1, 0), true, 3},
        {"grazes an edge", Vector3(1, 1, -5), Vector3(0, 0, 1), true, 4},
        {"misses a corner diagonally", Vector3(-3, 0, 0), Vector3(1, 2, 0), false, 0},
        {"no direction", Vector3(0, 0, 0), Vector3(0, 0, 0), false, 0},
    };
    const BoundBox box = makeBox(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sentinel: on a miss, intersect must leave t untouched.
        float t = -123.0f;
        EXPECT_EQ(box.intersect(Ray(c.origin, c.direction), t), c.hit);
        EXPECT_NEAR(t, c.hit ? c.t : -123.0f, 1e-5f);
    }
}

// No ray hits an unextended box, even one starting at the origin, and t keeps its value.
TEST(BoundBox, EmptyBoxIsNeverHit)
{
    float t = 7.0f;
    EXPECT_FALSE(BoundBox().intersect(Ray(Vector3(0, 0, -5), Vector3(0, 0, 1)), t));
    EXPECT_FALSE(BoundBox().intersect(Ray(Vector3(0, 0, 0), Vector3(1, 1, 1)), t));
    EXPECT_EQ(t, 7.0f);
}

// The radius is the largest distance of any grown point from the fixed centre: 3, then |(0, 1, 0)|
// = 1 and |(-2, 2, 0)| ≈ 2.83 leave it at 3, and 4 raises it. Translations add up to (2, 2, 3),
// and scale(0.5) halves only the radius, from 4 to 2.
TEST(BoundSphere, GrowKeepsTheCentre)
{
    BoundSphere sphere;
    EXPECT_EQ(sphere.getCenter(), Vector3::ZERO);
    EXPECT_EQ(sphere.getRadius(), 0.0f);
    sphere.grow(Vector3(3, 0, 0));
    sphere.grow(Vector3(0, 1, 0));
    EXPECT_EQ(sphere.getCenter(), Vector3::ZERO);
    EXPECT_FLOAT_EQ(sphere.getRadius(), 3);
    sphere.grow(Vector3(-2, 2, 0));
    EXPECT_FLOAT_EQ(sphere.getRadius(), 3);
    sphere.grow(Vector3(0, 0, -4));
    EXPECT_FLOAT_EQ(sphere.getRadius(), 4);

    sphere.translate(Vector3(1, 2, 3));
    sphere.translate(Vector3(1, 0, 0));
    sphere.scale(0.5f);
    EXPECT_EQ(sphere.getCenter(), Vector3(2, 2, 3));
    EXPECT_FLOAT_EQ(sphere.getRadius(), 2);
}

// Unlike the plane test, a sphere entirely behind the ray is a miss. A tangent ray counts as a
// hit, and rays starting inside return the exit distance. For the oblique ray with direction (0,
// 0.1, 1)/1.004988, 5·dz ≈ 4.975186, and t = 4.975186 − √(4.975186² − 24) ≈ 4.107733.
TEST(BoundSphere, RayTest)
{
    struct Case
    {
        const char* name;
        Vector3 origin, direction;
        bool hit;
        float t;
    };
    // The sphere at (0, 0, 5) with radius 1.
    const Case cases[] = {
        {"towards it", Vector3(0, 0, 0), Vector3(0, 0, 1), true, 4},
        {"away from it", Vector3(0, 0, 0), Vector3(0, 0, -1), false, 0},
        {"from the centre exits", Vector3(0, 0, 5), Vector3(0, 0, 1), true, 1},
        {"from inside, backwards", Vector3(0, 0, 5.5f), Vector3(0, 0, -1), true, 1.5f},
        {"beside it", Vector3(1.5f, 0, 0), Vector3(0, 0, 1), false, 0},
        {"tangent", Vector3(1, 0, 0), Vector3(0, 0, 1), true, 5},
        {"oblique", Vector3(0, 0, 0), Vector3(0, 0.1f, 1), true, 4.1077326f},
    };
    const BoundSphere sphere = makeSphere(Vector3(0, 0, 5), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -123.0f;
        EXPECT_EQ(sphere.intersect(Ray(c.origin, c.direction), t), c.hit);
        EXPECT_NEAR(t, c.hit ? c.t : -123.0f, 1e-5f);
    }
}

// The direction is stored normalised, and a zero direction stays zero instead of becoming NaN.
TEST(Ray, NormalisesItsDirection)
{
    const Ray ray(Vector3(1, 2, 3), Vector3(0, 0, 5));
    EXPECT_EQ(ray.getOrigin(), Vector3(1, 2, 3));
    EXPECT_EQ(ray.getDirection(), Vector3(0, 0, 1));
    EXPECT_EQ(Ray(Vector3(), Vector3(0, 0, 0)).getDirection(), Vector3::ZERO);
}

// The expected values match a unit normal along (b − a) × (c − a) with distance = normal · a, and
// distanceTo(p) = normal · p − distance. For example, (0, 0, 3) gives 3 − 1 = 2.
TEST(Plane, FromThreePoints)
{
    const Plane plane(Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(0, 1, 1));
    expectNear(plane.getNormal(), 0, 0, 1);
    EXPECT_FLOAT_EQ(plane.getDistance(), 1);
    EXPECT_FLOAT_EQ(plane.distanceTo(Vector3(0, 0, 3)), 2);
    EXPECT_FLOAT_EQ(plane.distanceTo(Vector3(5, -5, 0)), -1);

    // The opposite winding turns the normal round.
    const Plane flipped(Vector3(0, 0, 1), Vector3(0, 1, 1), Vector3(1, 0, 1));
    expectNear(flipped.getNormal(), 0, 0, -1);
    EXPECT_FLOAT_EQ(flipped.getDistance(), -1);

    // A slanted plane: unit normal, distance measured along it.
    const Plane slanted(Vector3(2, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 2));
    const float k = 0.57735026f;
    expectNear(slanted.getNormal(), k, k, k);
    // The normal is (1, 1, 1)/√3, and its dot product with (2, 0, 0) gives 2/√3 = 2k.
    EXPECT_NEAR(slanted.getDistance(), 2 * k, 1e-5f);

    Plane p;
    EXPECT_EQ(p.getNormal(), Vector3::ZERO);
    EXPECT_EQ(p.getDistance(), 0.0f);
    p.setNormal(Vector3(0, 1, 0));
    p.setDistance(-2);
    // With normal +y and distance -2, a point on y = 0 lies 0 − (−2) = 2 in front.
    EXPECT_FLOAT_EQ(p.distanceTo(Vector3(7, 0, 7)), 2);
}

// t = (distance − normal · origin) / (normal · direction) with the direction normalised. A plane
// behind the ray still counts as a hit with a negative t, and only a parallel ray misses. The
// oblique case gives 1/(1/√2) = √2.
TEST(Plane, RayTest)
{
    struct Case
    {
        const char* name;
        Vector3 origin, direction;
        bool hit;
        float t;
    };
    // The plane z = 1.
    const Case cases[] = {
        {"along +z", Vector3(0, 0, 0), Vector3(0, 0, 1), true, 1},
        {"parallel", Vector3(0, 0, 0), Vector3(1, 0, 0), false, 0},
        {"plane behind gives negative t", Vector3(0, 0, 3), Vector3(0, 0, 1), true, -2},
        {"from the back side", Vector3(0, 0, 3), Vector3(0, 0, -1), true, 2},
        {"oblique", Vector3(0, 0, 0), Vector3(1, 0, 1), true, 1.4142135f},
    };
    const Plane plane(Vector3(0, 0, 1), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float t = -123.0f;
        EXPECT_EQ(plane.intersect(Ray(c.origin, c.direction), t), c.hit);
        EXPECT_NEAR(t, c.hit ? c.t : -123.0f, 1e-5f);
    }
}

// An oriented box accepts any ray, even a distant one, and never writes t.
TEST(OrientedBox, AcceptsEveryRayLeavingTUnchanged)
{
    Matrix3f orientation;
    orientation.rotationY(0.5f);
    const OrientedBox box(Vector3(1, 2, 3), orientation, Vector3(1, 1, 1));
    EXPECT_EQ(box.getPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(box.getOrientation(), orientation);
    float t = 42.0f;
    EXPECT_TRUE(box.intersect(Ray(Vector3(100, 100, 100), Vector3(1, 0, 0)), t));
    EXPECT_EQ(t, 42.0f);
}

// A default Rect is all zeros. FloatRect's last two arguments are its right and bottom edges, not
// a width and height.
TEST(Rectangles, Fields)
{
    const Rect zero;
    EXPECT_EQ(zero.x + zero.y + zero.width + zero.height, 0.0f);
    const Rect glyph(0.25f, 0.5f, 0.125f, 0.0625f);
    EXPECT_EQ(glyph.width, 0.125f);
    EXPECT_EQ(glyph.height, 0.0625f);
    const FloatRect unit(0, 0, 1, 1);
    EXPECT_EQ(unit.right, 1.0f);
    EXPECT_EQ(unit.bottom, 1.0f);
}

// The box writes Min and then Max as child elements with X, Y and Z attributes. The sphere writes
// Radius as an attribute and Center as a child, and the plane writes Distance and a Normal child.
// The element name comes from the caller.
TEST(BoundsXml, KeysAndRoundTrip)
{
    BoundBox box = makeBox(Vector3(-1.5f, 0, 2), Vector3(3, 4.25f, 5));
    const std::string boxText = writeXml("BoundBox", box);
    EXPECT_NE(boxText.find("<Min X=\"-1.5\" Y=\"0\" Z=\"2\""), std::string::npos) << boxText;
    EXPECT_NE(boxText.find("<Max X=\"3\" Y=\"4.25\" Z=\"5\""), std::string::npos) << boxText;
    EXPECT_LT(boxText.find("<Min"), boxText.find("<Max"));
    BoundBox boxBack;
    readXml(boxText, "BoundBox", boxBack);
    EXPECT_EQ(boxBack.getMin(), box.getMin());
    EXPECT_EQ(boxBack.getMax(), box.getMax());

    BoundSphere sphere = makeSphere(Vector3(1, 2, 3), 2.5f);
    const std::string sphereText = writeXml("BoundSphere", sphere);
    EXPECT_NE(sphereText.find("<BoundSphere Radius=\"2.5\""), std::string::npos) << sphereText;
    EXPECT_NE(sphereText.find("<Center X=\"1\" Y=\"2\" Z=\"3\""), std::string::npos) << sphereText;
    BoundSphere sphereBack;
    readXml(sphereText, "BoundSphere", sphereBack);
    EXPECT_EQ(sphereBack.getCenter(), sphere.getCenter());
    EXPECT_EQ(sphereBack.getRadius(), sphere.getRadius());

    Plane plane(Vector3(0, 1, 0), -0.75f);
    const std::string planeText = writeXml("CullPlane", plane);
    EXPECT_NE(planeText.find("<CullPlane Distance=\"-0.75\""), std::string::npos) << planeText;
    EXPECT_NE(planeText.find("<Normal X=\"0\" Y=\"1\" Z=\"0\""), std::string::npos) << planeText;
    Plane planeBack;
    readXml(planeText, "CullPlane", planeBack);
    EXPECT_EQ(planeBack.getNormal(), plane.getNormal());
    EXPECT_EQ(planeBack.getDistance(), plane.getDistance());
}

// Reading changes only the keys present: a lone Y attribute moves only the centre's y, an absent
// Min keeps the old minimum, and an absent Normal keeps the old normal.
TEST(BoundsXml, MissingKeysKeepTheirValues)
{
    BoundSphere sphere = makeSphere(Vector3(1, 2, 3), 4);
    readXml("<BoundSphere><Center Y=\"9\"/></BoundSphere>", "BoundSphere", sphere);
    EXPECT_EQ(sphere.getCenter(), Vector3(1, 9, 3));
    EXPECT_EQ(sphere.getRadius(), 4.0f);

    BoundBox box = makeBox(Vector3(0, 0, 0), Vector3(1, 1, 1));
    readXml("<BoundBox><Max X=\"5\" Y=\"6\" Z=\"7\"/></BoundBox>", "BoundBox", box);
    EXPECT_EQ(box.getMin(), Vector3(0, 0, 0));
    EXPECT_EQ(box.getMax(), Vector3(5, 6, 7));

    Plane plane(Vector3(1, 0, 0), 2);
    readXml("<CollisionPlane Distance=\"-3\"/>", "CollisionPlane", plane);
    EXPECT_EQ(plane.getNormal(), Vector3(1, 0, 0));
    EXPECT_EQ(plane.getDistance(), -3.0f);
}
