// The records through which a triangle list sees its index array: triangles, per-triangle faces
// and the edges shared between them, as the shadow silhouette needs them.
#pragma once

#include "Common/Math/Z3D_Vector.h"

#include <cstdint>

namespace Zelk3D {

struct Triangle
{
    std::uint16_t a;
    std::uint16_t b;
    std::uint16_t c;
};

struct Face
{
    // Set by the silhouette search: the triangle's front faces away from the light.
    bool flag = false;
    GVector3<float> normal;
};

struct Edge
{
    Edge() = default;
    Edge(std::uint16_t first, std::uint16_t second, std::int32_t face0 = -1, std::int32_t face1 = -1)
        : first(first), second(second), face0(face0), face1(face1)
    {
    }

    // An edge and its reverse hash alike (the product wraps in 32 bits).
    std::uint32_t hash() const
    {
        std::uint32_t low = first < second ? first : second;
        std::uint32_t high = first < second ? second : first;
        return 4u * low * high;
    }

    // The same two vertices in either direction; the faces are not compared.
    bool operator==(const Edge& other) const
    {
        return (first == other.first && second == other.second) ||
               (first == other.second && second == other.first);
    }
    bool operator!=(const Edge& other) const { return !(*this == other); }

    // The same faces, the vertices swapped.
    Edge reversed() const { return Edge(second, first, face0, face1); }

    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::int32_t face0 = -1;  // the first triangle that listed the edge
    std::int32_t face1 = -1;  // the last other triangle on it, -1 for none
};

}  // namespace Zelk3D
