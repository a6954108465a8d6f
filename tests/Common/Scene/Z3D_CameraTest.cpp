// Cameras: the left-handed look-at from the local Position, roll and angle wrapping, free mode,
// the projection's vertical angle, cloning and the camera's keys.
#include "Common/Math/Z3D_Math.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Z3D_SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;

namespace {

class CameraTest : public SceneTest
{
protected:
    // Members are initialised in declaration order, so the scene exists before the camera is
    // created under its root.
    SharedPtr<Scene> scene = Scene::create("World");
    SharedPtr<Camera> camera = scene->root()->createCamera("Eye");
};

TEST_F(CameraTest, TargetModeLooksFromTheLocalPositionLeftHanded)
{
    // An eye at z = -10 aimed at the origin looks along +z, so the rotation part is the identity
    // and the translation row holds minus the eye's offset along each axis: -(0·0 + 0·0 + 1·(-10))
    // = 10 on z.
    camera->setPosition(0, 0, -10);
    camera->setTarget(0, 0, 0);
    expectMatrixNear(Matrix4f(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 10, 1)),
                     camera->getViewMatrix(), "view at (0, 0, -10)");
    // Looking down +x from the origin: the view's z column is the direction.
    camera->setPosition(0, 0, 0);
    // From the origin toward +x the z axis is (1, 0, 0), and the left-handed x axis is up × z =
    // (0, 1, 0) × (1, 0, 0) = (0, 0, -1). These are the first and third columns of the expected
    // matrix.
    camera->setTarget(5, 0, 0);
    expectMatrixNear(Matrix4f(Vector4(0, 0, 1, 0), Vector4(0, 1, 0, 0), Vector4(-1, 0, 0, 0), Vector4(0, 0, 0, 1)),
                     camera->getViewMatrix(), "view along +x");
    // The direction is not normalised: with the eye at the origin it is the whole target offset
    // (5, 0, 0), not (1, 0, 0).
    EXPECT_EQ(Vector3(5, 0, 0), camera->getDirection());

    // A moved parent does not move the eye.
    SharedPtr<Node> rig = scene->root()->createNode("Rig");
    // The rig sits 100 units along x. The held camera's view still has x translation 0 and z
    // translation 10, the same as an unparented camera at (0, 0, -10), so the view is built from
    // the local Position alone.
    rig->setPosition(100, 0, 0);
    SharedPtr<Camera> held = rig->createCamera("Held");
    held->setPosition(0, 0, -10);
    scene->update();
    // The view is read only after both the scene update and the camera's own updateMatrices call.
    held->updateMatrices();
    EXPECT_NEAR(10.0f, held->getViewMatrix()[3].z, 1e-5f);
    EXPECT_NEAR(0.0f, held->getViewMatrix()[3].x, 1e-5f);
}

TEST_F(CameraTest, AnglesWrapIntoOneTurnKeepingTheirSign)
{
    // In each row, in is passed to wrapAngle and out is the expected result. Whole turns are
    // removed toward zero and the sign is kept: -7 becomes -7 + 2π ≈ -0.717 and 20 becomes 20 -
    // 3·2π ≈ 1.150, while exactly TWO_PI stays TWO_PI rather than becoming 0.
    const struct
    {
        float in, out;
    } cases[] = {{0.0f, 0.0f}, {TWO_PI, TWO_PI}, {1.0f, 1.0f}, {7.0f, 7.0f - TWO_PI},
                 {-1.0f, -1.0f}, {-7.0f, -7.0f + TWO_PI}, {20.0f, 20.0f - 3 * TWO_PI}};
    for (const auto& c : cases) {
        EXPECT_NEAR(c.out, Camera::wrapAngle(c.in), 1e-5f) << c.in;
    }
    // setRoll wraps its argument the same way wrapAngle does.
    camera->setRoll(7.0f);
    EXPECT_NEAR(7.0f - TWO_PI, camera->getRoll(), 1e-5f);
    camera->setRoll(-1.0f);
    // An angle already inside one turn is stored unchanged, so an exact comparison holds here.
    EXPECT_EQ(-1.0f, camera->getRoll());
    // In target mode the roll tilts the up vector.
    EXPECT_NEAR(std::sin(1.0f), camera->getUp().x, 1e-6f);
    EXPECT_NEAR(std::cos(1.0f), camera->getUp().y, 1e-6f);
    // addRoll adds to the stored roll: -1 + 0.5 = -0.5.
    camera->addRoll(0.5f);
    EXPECT_NEAR(-0.5f, camera->getRoll(), 1e-6f);
    // addAngleY wraps the sum as well. Starting from 0, adding 7 gives 7 - 2π.
    camera->addAngleY(7.0f);
    EXPECT_NEAR(7.0f - TWO_PI, camera->getAngleY(), 1e-5f);
}

TEST_F(CameraTest, FreeModeTakesItsOrientationFromTheAngles)
{
    camera->setPosition(0, 0, -10);
    camera->setTarget(0, 0, 0);
    // Mode 0 selects free mode. The view built in target mode a moment earlier supplies the
    // translation row that free mode keeps.
    camera->setMode(0);
    EXPECT_TRUE(camera->isFreeMode());
    // AngleZ is passed as the first argument of setRotation, so it turns about Z, matching the
    // Rotation.x convention in the node tests.
    camera->setAngleZ(HALF_PI);
    Matrix3f expected;
    expected.setRotation(HALF_PI, 0, 0);
    const Matrix4f view = camera->getViewMatrix();
    expectMatrixNear(Matrix4f(Vector4(expected[0], 0), Vector4(expected[1], 0), Vector4(expected[2], 0),
                              Vector4(0, 0, 10, 1)),
                     view, "the translation row is kept");
    // With an unrecognised mode, changing an angle leaves the last view matrix as it was.
    camera->setMode(5);
    camera->setAngleY(1.0f);
    EXPECT_TRUE(sameMatrix(view, camera->getViewMatrix())) << "an unknown mode leaves the view";
}

TEST_F(CameraTest, TheVerticalAngleIsTheAspectRatioTimesTheFieldOfView)
{
    // The horizontal term uses the field of view alone: p[0][0] = 1/tan(π/4 / 2) = 1/tan(π/8),
    // with no division by the aspect ratio.
    camera->setFieldOfView(QUARTER_PI);
    camera->setAspectRatio(0.75f);
    const Matrix4f p = camera->getProjectionMatrix();
    EXPECT_NEAR(1.0f / std::tan(PI / 8.0f), p[0][0], 1e-5f);
    // The vertical angle is the aspect ratio times the field of view, 0.75·π/4 = 3π/16, so p[1][1]
    // = 1/tan(3π/32).
    EXPECT_NEAR(1.0f / std::tan(3.0f * PI / 32.0f), p[1][1], 1e-5f);
    // These values follow from the defaults near = 1 and far = 5000: p[2][2] = far/(far - near) =
    // 5000/4999 and p[3][2] = -near·far/(far - near).
    EXPECT_NEAR(5000.0f / 4999.0f, p[2][2], 1e-6f);
    EXPECT_NEAR(-5000.0f / 4999.0f, p[3][2], 1e-6f);
    // A 1 in [2][3] and a 0 in [3][3] copy view-space z into w, giving a left-handed perspective
    // divide.
    EXPECT_EQ(1.0f, p[2][3]);
    EXPECT_EQ(0.0f, p[3][3]);
    camera->setAspectRatio(1.0f);
    // At aspect 1 the vertical angle equals the field of view, so both diagonal terms match.
    EXPECT_FLOAT_EQ(camera->getProjectionMatrix()[0][0], camera->getProjectionMatrix()[1][1]);
    camera->setNearPlane(2.0f);
    camera->setFarPlane(102.0f);
    // With near = 2 and far = 102: -near·far/(far - near) = -2·102/100 = -2.04.
    EXPECT_NEAR(-2.0f * 102.0f / 100.0f, camera->getProjectionMatrix()[3][2], 1e-5f);
}

TEST_F(CameraTest, CloneCopiesEveryCameraField)
{
    camera->setPosition(1, 2, 3);
    camera->setTarget(4, 5, 6);
    camera->setRoll(0.25f);
    camera->setAngleY(0.5f);
    camera->setAngleZ(0.75f);
    camera->setFieldOfView(1.0f);
    camera->setAspectRatio(0.5f);
    camera->setNearPlane(3.0f);
    camera->setFarPlane(30.0f);
    const std::size_t before = loggedLineCount();
    SharedPtr<Node> node = camera->clone();
    // Cloning writes exactly one log line, which names the source camera.
    EXPECT_EQ(std::vector<std::string>{"[CORE] Cloning camera: Eye"}, linesLoggedSince(before));
    // The static_cast is valid only because clone on a Camera yields a Camera; the type check on
    // the next line confirms it.
    Camera& copy = static_cast<Camera&>(*node);
    EXPECT_EQ(NODETYPE_CAMERA, copy.getType());
    EXPECT_EQ(camera->getTarget(), copy.getTarget());
    EXPECT_EQ(camera->getUp(), copy.getUp());
    EXPECT_EQ(camera->getRoll(), copy.getRoll());
    EXPECT_EQ(camera->getAngleY(), copy.getAngleY());
    EXPECT_EQ(camera->getAngleZ(), copy.getAngleZ());
    EXPECT_EQ(camera->getFieldOfView(), copy.getFieldOfView());
    EXPECT_EQ(camera->getAspectRatio(), copy.getAspectRatio());
    EXPECT_EQ(camera->getNearPlane(), copy.getNearPlane());
    EXPECT_EQ(camera->getFarPlane(), copy.getFarPlane());
    // The copied matrices match without an update, so clone carries the computed view and
    // projection as well as the parameters.
    EXPECT_TRUE(sameMatrix(camera->getViewMatrix(), copy.getViewMatrix()));
    EXPECT_TRUE(sameMatrix(camera->getProjectionMatrix(), copy.getProjectionMatrix()));
}

TEST_F(CameraTest, ReadingRebuildsTheMatricesWithTheDefaultUpAndNoRoll)
{
    // The element gives only Position and Target. Up, Roll and the projection parameters are left
    // to their defaults.
    std::istringstream in(
        "<Root Name=\"W\"><Node Name=\"Cam\" Type=\"camera\"><Position X=\"0\" Y=\"0\" Z=\"-10\"/>"
        "<Target X=\"0\" Y=\"0\" Z=\"0\"/></Node></Root>\n");
    Deserializer deserializer(in);
    deserializer.setScene(scene.get());
    // ASSERT stops the test here, because every later line dereferences the node that the read
    // creates.
    ASSERT_TRUE(deserializer.read("Root", *scene->root()));
    SharedPtr<Camera> cam = staticPtrCast<Camera>(scene->findNode("Cam"));
    EXPECT_EQ(Vector3(0, 1, 0), cam->getUp());
    EXPECT_EQ(0.0f, cam->getRoll());
    EXPECT_EQ(QUARTER_PI, cam->getFieldOfView());
    expectMatrixNear(Matrix4f(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 10, 1)),
                     cam->getViewMatrix(), "view");
    // p[1][1] = 1/tan(aspect·fov/2) equals 1/tan(π/8) only if the aspect ratio is 1 after reading.
    EXPECT_NEAR(1.0f / std::tan(PI / 8.0f), cam->getProjectionMatrix()[1][1], 1e-5f);
}

}  // namespace
