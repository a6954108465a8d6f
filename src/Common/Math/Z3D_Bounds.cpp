// Ray tests, growth and XML form of the bounding volumes and planes.
#include "Common/Math/Z3D_Bounds.h"

#include "Common/Math/Z3D_Math.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Zelk3D {

// The default box has min 1e30 and max -1e30, so extending it by (1, 2, 3) makes both corners (1,
// 2, 3).
void BoundBox::extend(const Vector3& p)
{
    for (int i = 0; i < 3; ++i) {
        m_max[i] = max(p[i], m_max[i]);
        m_min[i] = min(p[i], m_min[i]);
    }
}

void BoundBox::getCorners(Vector3 corners[8]) const
{
    // Bit 4 picks x, bit 2 picks y and bit 1 picks z: i = 5 (binary 101) gives (max.x, min.y,
    // max.z).
    for (int i = 0; i < 8; ++i) {
        corners[i] = Vector3((i & 4) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y, (i & 1) ? m_max.z : m_min.z);
    }
}

// Example: origin (0, 0, -5), direction (0, 0, 1), box [-1, 1] on each axis. x and y have zero
// direction and the origin lies inside their slabs; z gives t1 = 4 and t2 = 6, so t = 4.
bool BoundBox::intersect(const Ray& ray, float& t) const
{
    const Vector3& origin = ray.getOrigin();
    const Vector3& direction = ray.getDirection();
    if (direction == Vector3::ZERO) {
        return false;
    }
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // An empty box (min above max) would otherwise turn into a box of inverted slabs.
        if (m_min[i] > m_max[i]) {
            return false;
        }
        if (direction[i] == 0.0f) {
            if (origin[i] < m_min[i] || origin[i] > m_max[i]) {
                return false;
            }
            continue;
        }
        float t1 = (m_min[i] - origin[i]) / direction[i];
        float t2 = (m_max[i] - origin[i]) / direction[i];
        // The swap orders the slab crossings for a negative direction component.
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tNear = max(tNear, t1);
        tFar = min(tFar, t2);
        if (tNear > tFar) {
            return false;
        }
    }
    if (tFar < 0.0f) {
        return false;  // the box lies behind the origin
    }
    // When the origin is inside, tNear is negative and the exit distance tFar is reported.
    t = tNear >= 0.0f ? tNear : tFar;
    return true;
}

void BoundBox::serialize(Serializer& serializer)
{
    serializer.writeVector3("Min", m_min);
    serializer.writeVector3("Max", m_max);
}

void BoundBox::deserialize(Deserializer& deserializer)
{
    deserializer.readVector3("Min", m_min);
    deserializer.readVector3("Max", m_max);
}

void BoundSphere::grow(const Vector3& p)
{
    // Comparing squared lengths avoids a sqrt when p is already inside. Centre 0, radius 1, p (3,
    // 4, 0): d2 = 25 > 1, so the radius becomes 5.
    const float d2 = (p - m_center).lengthSquared();
    if (square(m_radius) < d2) {
        m_radius = std::sqrt(d2);
    }
}

bool BoundSphere::intersect(const Ray& ray, float& t) const
{
    // Example: centre (0, 0, 10), radius 2, ray from the origin along z. tca = 10, l2 = 100, r2 =
    // 4, d2 = 0, thc = 2; since l2 > r2, t = 8.
    const Vector3 l = m_center - ray.getOrigin();
    const float tca = l.dot(ray.getDirection());
    const float l2 = l.dot(l);
    const float r2 = square(m_radius);
    if (tca < 0.0f && l2 > r2) {
        return false;  // origin outside, sphere behind it
    }
    const float d2 = l2 - square(tca);
    if (d2 > r2) {
        return false;  // the ray passes beside the sphere
    }
    const float thc = std::sqrt(r2 - d2);
    t = l2 > r2 ? tca - thc : tca + thc;
    return true;
}

void BoundSphere::serialize(Serializer& serializer)
{
    serializer.writeVector3("Center", m_center);
    serializer.attribute("Radius", m_radius);
}

void BoundSphere::deserialize(Deserializer& deserializer)
{
    deserializer.readVector3("Center", m_center);
    deserializer.attribute("Radius", m_radius);
}

// Points (0,0,0), (1,0,0), (0,1,0) give normal (0,0,1) and distance 0. The distance is taken after
// normalizing, so it is measured in units of the unit normal.
Plane::Plane(const Vector3& p0, const Vector3& p1, const Vector3& p2)
    : m_normal((p1 - p0).cross(p2 - p0)), m_distance(0.0f)
{
    m_normal.normalize();
    m_distance = m_normal.dot(p0);
}

bool Plane::intersect(const Ray& ray, float& t) const
{
    // Normal (0,0,1) with distance 5 and a ray from the origin along z: den = 1 and t = 5.
    const float den = m_normal.dot(ray.getDirection());
    if (den == 0.0f) {
        return false;
    }
    t = (m_distance - m_normal.dot(ray.getOrigin())) / den;
    return true;
}

void Plane::serialize(Serializer& serializer)
{
    serializer.writeVector3("Normal", m_normal);
    serializer.attribute("Distance", m_distance);
}

void Plane::deserialize(Deserializer& deserializer)
{
    deserializer.readVector3("Normal", m_normal);
    deserializer.attribute("Distance", m_distance);
}

}  // namespace Zelk3D
