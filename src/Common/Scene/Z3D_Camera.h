// Cameras: scene nodes with a view matrix (target or free mode) and a left-handed perspective
// projection whose vertical angle is the horizontal one times the aspect ratio.
#pragma once

#include "Common/Scene/Z3D_Node.h"

namespace Zelk3D {

class Camera : public Node
{
public:
    // Target mode looking at the origin; the matrices stay identity until first rebuilt.
    explicit Camera(const std::string& name);
    Camera(const Camera& other) = default;
    ~Camera() override;

    // An angle in [0, 2π] unchanged, any other x - trunc(x / 2π)·2π (a negative one stays negative).
    static float wrapAngle(float angle);

    void setTarget(float x, float y, float z) { setTarget(Vector3(x, y, z)); }
    void setTarget(const Vector3& target);
    const Vector3& getTarget() const { return m_target; }
    // Target - Position, not normalised.
    Vector3 getDirection() const { return m_target - m_position; }
    void setUp(float x, float y, float z) { setUp(Vector3(x, y, z)); }
    void setUp(const Vector3& up);
    const Vector3& getUp() const { return m_up; }

    // Wraps the angle; in target mode the up vector becomes (sin -r, cos -r, 0); rebuilds the view.
    void setRoll(float angle);
    void addRoll(float delta);
    float getRoll() const { return m_roll; }
    void setAngleY(float angle);
    void setAngleZ(float angle);
    void addAngleY(float delta);
    void addAngleZ(float delta);
    float getAngleY() const { return m_angleY; }
    float getAngleZ() const { return m_angleZ; }

    // 1 target mode, 0 free mode; setting it rebuilds nothing.
    void setMode(int mode) { m_mode = mode; }
    int getMode() const { return m_mode; }
    bool isTargetMode() const { return m_mode == 1; }
    bool isFreeMode() const { return m_mode == 0; }

    // Each rebuilds the projection.
    void setFieldOfView(float radians);
    void setAspectRatio(float ratio);
    void setNearPlane(float distance);
    void setFarPlane(float distance);
    float getFieldOfView() const { return m_fieldOfView; }
    float getAspectRatio() const { return m_aspectRatio; }
    float getNearPlane() const { return m_nearPlane; }
    float getFarPlane() const { return m_farPlane; }

    Matrix4f getViewMatrix() const { return m_view; }
    Matrix4f getProjectionMatrix() const { return m_projection; }

    // The view, then the projection.
    virtual void updateMatrices();

    // Logs "Cloning camera: <name>"; every camera field is copied.
    SharedPtr<Node> clone() override;
    // The node keys, then "Target", "FieldOfView", "AspectRatio", "NearPlane", "FarPlane".
    void serialize(Serializer& serializer) override;
    // The same keys; the matrices are rebuilt afterwards. Mode, up and angles are not stored.
    void deserialize(Deserializer& deserializer) override;

    // The rotation by angle a about the unit axis (x, y, z).
    static Matrix4f rotationAboutAxis(const Vector3& axis, float angle);

private:
    void updateView();
    void updateProjection();

    int m_mode;
    Vector3 m_target;
    Vector3 m_up;
    float m_roll;
    float m_angleY;
    float m_angleZ;
    float m_fieldOfView;
    float m_aspectRatio;
    float m_nearPlane;
    float m_farPlane;
    Matrix4f m_view;
    Matrix4f m_projection;
};

}  // namespace Zelk3D
