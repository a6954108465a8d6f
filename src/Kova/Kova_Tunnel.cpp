// Tunnel: construction, the per-frame rebuild and the frame (see Kova_Tunnel.h).
#include "Kova/Kova_Tunnel.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Kova/Kova_SceneSetup.h"
#include "Kova/Kova_TubeGeometry.h"
#include "zds/ZDS_Param.h"

#include <cmath>

namespace Zelk3D::Kova {

// Current and built counts both start at the constructor's counts; the built ones cap what
// setCounts accepts later.
Tunnel::Tunnel(int rings, int segments)
    : Effect("Tunnel"), m_rings(rings), m_segments(segments), m_builtRings(rings), m_builtSegments(segments)
{
    m_surface = getGeometryManager()->createTriangleList("TunnelGeom", 0, 0);
    m_scene = SceneManager::instance().createScene("Tunnel");
    m_radius = addFloatParam("Radius", 0.0f, 1.0f, 0.0f);
    m_surface->setMaterial(loadMaterial(*m_scene, ".\\materials\\green.xml"));
    m_surface->setNumVertices(rings * segments);
    m_surface->setNumTriangles(2 * (rings - 1) * (segments - 1));
    m_surface->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_UVCOORDS0,
                            false);
    // Tangents and indices travel with the rebuilt arrays, so that lowered counts are drawn from
    // fresh data rather than from what the device kept of the first frame.
    m_surface->createDynamicArrays(VERTEXDATA_TANGENTS);
    m_model = m_scene->getRoot()->createModel("Tunnel", m_surface);
    m_camera = m_scene->getRoot()->createCamera("Cam");
    // The camera sits on the tube's axis, inside its radius of 5, with the light at the origin set
    // in render.
    m_camera->setPosition(0, 0, 5);
    m_camera->setTarget(0, 0, 0);
    m_light = createPointLight(*m_scene, "Lampje");
    m_scene->setActiveCamera(m_camera);
}

Tunnel::~Tunnel() {}

void Tunnel::setCounts(int rings, int segments)
{
    // At least two of each, so fillRowIndices makes at least one quad.
    Z3D_ENFORCE(rings >= 2 && segments >= 2 && rings <= m_builtRings && segments <= m_builtSegments,
                "The tunnel's arrays were sized for its first counts; larger counts do not fit");
    m_rings = rings;
    m_segments = segments;
}

void Tunnel::rebuild()
{
    VertexArray& vertices = m_surface->vertices();
    Vector3Array& normals = m_surface->normals();
    Vector2Array& uv = m_surface->uvCoords(0);
    vertices.setDynamic(true);
    normals.setDynamic(true);
    uv.setDynamic(true);
    m_surface->indices().setDynamic(true);
    const int r = m_rings;
    const int s = m_segments;
    for (int i = 0; i < r; ++i) {
        // Rings step 50 / r along z from 25, e.g. r = 10 places them at 25, 20, … −20; segments
        // step 2π / s around a radius-5 circle.
        const float z = 25.0f - 50.0f * float(i) / float(r);
        for (int j = 0; j < s; ++j) {
            const float theta = float(j) * TWO_PI / float(s);
            const int v = i * s + j;
            vertices[v] = Vector3(5 * std::cos(theta), 5 * std::sin(theta), z);
            // Toward the axis: the tube is seen from inside.
            normals[v] = Vector3(-std::cos(theta), -std::sin(theta), 0);
            uv[v] = Vector2(float(j) / float(r), float(i) / float(s));
        }
    }
    // Indices, counts and tangents are redone on every rebuild, so a setCounts between frames
    // shows at the next render.
    fillRowIndices(*m_surface, r, s);
    m_surface->setNumVertices(r * s);
    m_surface->setNumTriangles(2 * (r - 1) * (s - 1));
    m_surface->prepare();
    m_surface->computeTangents();
    m_surface->setUploaded(false);
}

void Tunnel::render(float)
{
    // The time is unused: the tube is rebuilt from the current counts each frame, so only
    // setCounts changes what is drawn.
    rebuild();
    m_light->setPosition(0, 0, 0);
    m_scene->setActiveCamera(m_camera);
    m_scene->update();
    m_scene->render();
}

}  // namespace Zelk3D::Kova
