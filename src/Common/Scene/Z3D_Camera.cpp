// Cameras: angle wrapping, the look-at and free views, the projection, cloning and the keys.
#include "Common/Scene/Z3D_Camera.h"

#include "Base/Z3D_Log.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <cmath>

namespace Zelk3D {

// The camera starts in target mode, looking from the node's position toward the origin with +Y up.
// The field of view is π/4, near is 1 and far is 5000. No matrix is built here.
Camera::Camera(const std::string& name)
    : Node(name, NODETYPE_CAMERA),
      m_mode(1),
      m_target(0, 0, 0),
      m_up(0, 1, 0),
      m_roll(0.0f),
      m_angleY(0.0f),
      m_angleZ(0.0f),
      m_fieldOfView(QUARTER_PI),
      m_aspectRatio(1.0f),
      m_nearPlane(1.0f),
      m_farPlane(5000.0f)
{
}

Camera::~Camera() {}

float Camera::wrapAngle(float angle)
{
    if (angle >= 0.0f && angle <= TWO_PI) {
        return angle;
    }
    return angle - std::trunc(angle / TWO_PI) * TWO_PI;
}

// The view is rebuilt from the current m_position. A later change of position alone does not
// rebuild it; updateMatrices does.
void Camera::setTarget(const Vector3& target)
{
    m_target = target;
    updateView();
}

void Camera::setUp(const Vector3& up)
{
    m_up = up;
    updateView();
}

void Camera::setRoll(float angle)
{
    const float r = wrapAngle(angle);
    // Roll tilts the up vector within the XY plane. For example, r = π/2 gives (−1, 0, 0).
    if (isTargetMode()) {
        m_up = Vector3(std::sin(-r), std::cos(-r), 0.0f);
    }
    m_roll = r;
    updateView();
}

void Camera::addRoll(float delta)
{
    // A zero delta skips both the wrap and the view rebuild.
    if (delta != 0.0f) {
        setRoll(m_roll + delta);
    }
}

void Camera::setAngleY(float angle)
{
    m_angleY = wrapAngle(angle);
    updateView();
}

void Camera::setAngleZ(float angle)
{
    m_angleZ = wrapAngle(angle);
    updateView();
}

void Camera::addAngleY(float delta)
{
    if (delta != 0.0f) {
        setAngleY(m_angleY + delta);
    }
}

void Camera::addAngleZ(float delta)
{
    if (delta != 0.0f) {
        setAngleZ(m_angleZ + delta);
    }
}

void Camera::setFieldOfView(float radians)
{
    m_fieldOfView = radians;
    updateProjection();
}

void Camera::setAspectRatio(float ratio)
{
    m_aspectRatio = ratio;
    updateProjection();
}

void Camera::setNearPlane(float distance)
{
    m_nearPlane = distance;
    updateProjection();
}

void Camera::setFarPlane(float distance)
{
    m_farPlane = distance;
    updateProjection();
}

void Camera::updateMatrices()
{
    updateView();
    updateProjection();
}

void Camera::updateView()
{
    // Any mode other than 0 or 1 leaves m_view as it was.
    if (m_mode == 1) {
        // Left-handed look-at from the node's own Position; the world matrix is not used.
        const Vector3& p = m_position;
        Vector3 z = m_target - p;
        z.normalize();
        Vector3 x = m_up.cross(z);
        x.normalize();
        Vector3 y = z.cross(x);
        y.normalize();
        // The camera axes become the matrix columns, and the last row holds −(axis·p), so the
        // camera position maps to the origin.
        m_view = Matrix4f(Vector4(x.x, y.x, z.x, 0), Vector4(x.y, y.y, z.y, 0), Vector4(x.z, y.z, z.z, 0),
                          Vector4(-x.dot(p), -y.dot(p), -z.dot(p), 1));
    } else if (m_mode == 0) {
        Matrix3f r;
        // Only the rotation part is replaced; m_view's translation stays as it was.
        r.setRotation(m_angleZ, m_angleY, m_roll);
        m_view.setRotation(r);
    }
}

void Camera::updateProjection()
{
    // With m22 = f/(f−n), depth n maps to 0 and depth f maps to 1 after division by z. With n = 1
    // and f = 5000, m22 ≈ 1.0002.
    const float m22 = m_farPlane / (m_farPlane - m_nearPlane);
    // The x scale is 1/tan(fov/2), which is about 2.414 for π/4. The y scale equals it only when
    // the aspect ratio is 1.
    m_projection = Matrix4f(Vector4(1.0f / std::tan(m_fieldOfView / 2.0f), 0, 0, 0),
                            Vector4(0, 1.0f / std::tan(m_aspectRatio * m_fieldOfView / 2.0f), 0, 0),
                            Vector4(0, 0, m22, 1), Vector4(0, 0, -m_nearPlane * m22, 0));
}

SharedPtr<Node> Camera::clone()
{
    logMessage("Cloning camera: " + m_name);
    return SharedPtr<Node>(new Camera(*this));
}

void Camera::serialize(Serializer& serializer)
{
    logMessage("Serializing camera " + m_name);
    Node::serialize(serializer);
    serializer.writeVector3("Target", m_target);
    serializer.attribute("FieldOfView", m_fieldOfView);
    serializer.attribute("AspectRatio", m_aspectRatio);
    serializer.attribute("NearPlane", m_nearPlane);
    serializer.attribute("FarPlane", m_farPlane);
}

void Camera::deserialize(Deserializer& deserializer)
{
    Node::deserialize(deserializer);
    deserializer.readVector3("Target", m_target);
    deserializer.attribute("FieldOfView", m_fieldOfView);
    deserializer.attribute("AspectRatio", m_aspectRatio);
    deserializer.attribute("NearPlane", m_nearPlane);
    deserializer.attribute("FarPlane", m_farPlane);
    // Fields are assigned directly, bypassing the setters, so both matrices are rebuilt here.
    updateView();
    updateProjection();
}

// This is the well-known axis-angle rotation; the diagonal term x² + (1 − x²)c equals t·x² + c.
// For axis (0, 0, 1) and a = π/2, the first row is (0, −1, 0, 0) and the second is (1, 0, 0, 0).
Matrix4f Camera::rotationAboutAxis(const Vector3& axis, float a)
{
    const float x = axis.x, y = axis.y, z = axis.z;
    const float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    return Matrix4f(Vector4(x * x + (1 - x * x) * c, x * y * t - z * s, x * z * t + y * s, 0),
                    Vector4(x * y * t + z * s, y * y + (1 - y * y) * c, y * z * t - x * s, 0),
                    Vector4(x * z * t - y * s, y * z * t + x * s, z * z + (1 - z * z) * c, 0), Vector4(0, 0, 0, 1));
}

}  // namespace Zelk3D
