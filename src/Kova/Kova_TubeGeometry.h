// The tubes and the sphere that the tunnel effects build in code: the knot path, the knotted
// tube laid along it, and the stacked sphere. Rows of vertices joined by the same quad pattern;
// seams are duplicated vertices.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Vector.h"

#include <string>

namespace Zelk3D {
class TriangleList;
}

namespace Zelk3D::Kova {

// (−s·cos a, −15·s·sin 2a, −13·s·sin a): a closed curve of period 2π.
Vector3 knotPath(float a, float s);

// A tube of R rings and S segments around the knot path of scale s, radius r with four bulges
// around it; R·S vertices, 2·(R − 1)·(S − 1) triangles, prepared.
SharedPtr<TriangleList> createKnottedTube(const std::string& name, float s, float r, int rings, int segments);

// A sphere of K stacks and L slices, radius r, dynamic positions; K·L vertices,
// 2·(K − 1)·(L − 1) triangles, prepared.
SharedPtr<TriangleList> createStackedSphere(const std::string& name, float r, int stacks, int slices);

// The indices joining R rows of S vertices: for row i < R − 1 and column j < S − 1, the
// triangles (r1 + j + 1, r0 + j + 1, r0 + j) and (r1 + j, r1 + j + 1, r0 + j).
void fillRowIndices(TriangleList& surface, int rows, int columns);

}  // namespace Zelk3D::Kova
