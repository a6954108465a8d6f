// The credits effect: its scene, surface, camera and point lists.
#include "Kova/Kova_Credits.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Node.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"

namespace Zelk3D::Kova {

namespace {

// The picture the points stand for, sampled every STEP pixels.
constexpr int PICTURE_WIDTH = 128;
// 128 / 4 gives 32 columns and 48 / 4 gives 12 rows, so there are 384 points.
constexpr int PICTURE_HEIGHT = 48;
constexpr int STEP = 4;

}  // namespace

Credits::Credits() : Effect("Credits")
{
    m_scene = SceneManager::instance().createScene("CreditsScene");
    m_surface = getGeometryManager()->createTriangleList("Credits", 0, 0);
    m_surface->createDynamicArrays(VERTEXDATA_POSITIONS | VERTEXDATA_COLORS | VERTEXDATA_BLENDWEIGHTS0 |
                                   VERTEXDATA_BLENDINDICES0);
    // Indices and UVs get non-dynamic arrays, while positions, colours and blend data are dynamic.
    m_surface->createArrays(VERTEXDATA_INDICES | VERTEXDATA_UVCOORDS0, false);
    m_camera = m_scene->getRoot()->createCamera("Camera");
    init();
}

Credits::~Credits() {}

void Credits::init()
{
    m_numPoints = (PICTURE_HEIGHT / STEP) * (PICTURE_WIDTH / STEP);
    // assign resets every point to a default Vector3 on each call, not only the first.
    m_points.assign(std::size_t(m_numPoints), Vector3());
    m_targets.assign(std::size_t(m_numPoints), Vector3());
}

void Credits::resizeSurface()
{
    // Marking the surface not uploaded makes the new counts go out again.
    m_surface->setUploaded(false);
    // With 384 points this gives 1536 vertices and 768 triangles, a quad of four vertices and two
    // triangles per point.
    m_surface->setNumVertices(4 * m_numPoints);
    m_surface->setNumTriangles(2 * m_numPoints);
}

}  // namespace Zelk3D::Kova
