// Bounding volumes and small geometric primitives for picking, culling and collision: boxes,
// spheres, rays, planes and rectangles.
#pragma once

#include "Common/Math/Z3D_Matrix.h"
#include "Common/Math/Z3D_Vector.h"

namespace Zelk3D {

class Serializer;
class Deserializer;

// A half-line from an origin along a unit direction (a zero direction stays zero).
class Ray
{
public:
    Ray(const Vector3& origin, const Vector3& direction) : m_origin(origin), m_direction(direction)
    {
        m_direction.normalize();
    }

    const Vector3& getOrigin() const { return m_origin; }
    const Vector3& getDirection() const { return m_direction; }

private:
    Vector3 m_origin;
    Vector3 m_direction;
};

// Axis-aligned box. The default box is empty (min above max) so that the first point extended
// into it becomes both corners.
class BoundBox
{
public:
    BoundBox() : m_min(1e30f, 1e30f, 1e30f), m_max(-1e30f, -1e30f, -1e30f) {}

    const Vector3& getMin() const { return m_min; }
    Vector3& getMin() { return m_min; }
    const Vector3& getMax() const { return m_max; }
    Vector3& getMax() { return m_max; }

    float width() const { return m_max.x - m_min.x; }
    Vector3 getSize() const { return m_max - m_min; }

    void extend(const Vector3& p);

    // The eight corners, x varying slowest and z fastest: (min, min, min), (min, min, max),
    // (min, max, min) ... (max, max, max).
    void getCorners(Vector3 corners[8]) const;

    // Slab test. On a hit, t is the distance along the ray to the entry point, or to the exit
    // point when the origin lies inside; on a miss (or for an empty box or a ray without
    // direction) t is left as it was.
    bool intersect(const Ray& ray, float& t) const;

    // "Min" and "Max" child elements.
    void serialize(Serializer& serializer);
    void deserialize(Deserializer& deserializer);

private:
    Vector3 m_min;
    Vector3 m_max;
};

class BoundSphere
{
public:
    BoundSphere() : m_center(Vector3::ZERO), m_radius(0.0f) {}
    BoundSphere(const Vector3& center, float radius) : m_center(center), m_radius(radius) {}

    const Vector3& getCenter() const { return m_center; }
    float getRadius() const { return m_radius; }

    // Widens the radius to reach p; the centre never moves.
    void grow(const Vector3& p);
    void translate(const Vector3& v) { m_center += v; }
    void scale(float s) { m_radius *= s; }

    // On a hit, t is the distance to the near intersection, or to the exit point when the origin
    // lies inside or on the sphere; on a miss t is left as it was. The direction is taken to be
    // of unit length, as a Ray keeps it.
    bool intersect(const Ray& ray, float& t) const;

    // "Center" child element and "Radius" attribute.
    void serialize(Serializer& serializer);
    void deserialize(Deserializer& deserializer);

private:
    Vector3 m_center;
    float m_radius;
};

// Points p on the plane satisfy dot(normal, p) = distance.
class Plane
{
public:
    Plane() : m_normal(0, 0, 0), m_distance(0.0f) {}
    Plane(const Vector3& normal, float distance) : m_normal(normal), m_distance(distance) {}
    // Through three points; the normal follows the winding p0, p1, p2 (cross(p1 - p0, p2 - p0)).
    Plane(const Vector3& p0, const Vector3& p1, const Vector3& p2);

    Vector3 getNormal() const { return m_normal; }
    float getDistance() const { return m_distance; }
    void setNormal(const Vector3& normal) { m_normal = normal; }
    void setDistance(float distance) { m_distance = distance; }

    // Signed: positive on the side the normal points to.
    float distanceTo(const Vector3& p) const { return m_normal.dot(p) - m_distance; }

    // False for a ray parallel to the plane (t left as it was); otherwise t is the ray parameter
    // of the crossing, negative when the plane lies behind the origin.
    bool intersect(const Ray& ray, float& t) const;

    // "Normal" child element and "Distance" attribute.
    void serialize(Serializer& serializer);
    void deserialize(Deserializer& deserializer);

private:
    Vector3 m_normal;
    float m_distance;
};

// A model's box in world space.
class OrientedBox
{
public:
    OrientedBox(const Vector3& position, const Matrix3f& orientation, const Vector3& size)
        : m_position(position), m_orientation(orientation), m_size(size)
    {
    }

    const Vector3& getPosition() const { return m_position; }
    const Matrix3f& getOrientation() const { return m_orientation; }
    const Vector3& getSize() const { return m_size; }

    // Accepts every ray and leaves t as it was. A model builds this box from its world
    // translation and its surface's full size, which need not enclose the model, so a real test
    // here would reject rays that hit it; its pick is decided by the bounding sphere.
    bool intersect(const Ray& ray, float& t) const
    {
        (void)ray;
        (void)t;
        return true;
    }

private:
    Vector3 m_position;
    Matrix3f m_orientation;
    Vector3 m_size;
};

// A region by corner and extent: font glyphs in texture coordinates, GUI areas.
class Rect
{
public:
    Rect() : x(0.0f), y(0.0f), width(0.0f), height(0.0f) {}
    Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

    float x;
    float y;
    float width;
    float height;
};

// An area by its edges: scissor rectangles in pixels, the renderer's unit rectangle.
class FloatRect
{
public:
    FloatRect() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
    FloatRect(float left_, float top_, float right_, float bottom_)
        : left(left_), top(top_), right(right_), bottom(bottom_)
    {
    }

    float left;
    float top;
    float right;
    float bottom;
};

}  // namespace Zelk3D
