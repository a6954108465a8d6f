// BlobTunnel: the grid, the field of three tubes, the per-frame surface and the frame (see
// Kova_BlobTunnel.h).
#include "Kova/Kova_BlobTunnel.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Kova/Kova_SceneSetup.h"
#include "zds/ZDS_Param.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D::Kova {

namespace {

constexpr std::uint32_t kBlobArrays =
    VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_TANGENTS | VERTEXDATA_UVCOORDS0;

// The tube's wall comes within a fraction of a unit of the camera.
constexpr float kNearPlane = 0.05f;

// u runs through three texture repeats over the half turn that atan(y/x) covers, so that the
// jump of that half turn, where x changes sign, lands on the same texel.
constexpr float kRepeatsPerHalfTurn = 3.0f;

float length2(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

}  // namespace

BlobTunnel::BlobTunnel(int count1, int count2, int count3, float sx, float sy, float sz)
    : Effect("BlobTunnel"), m_count1(count1), m_count2(count2), m_n(count3), m_sx(sx), m_sy(sy), m_sz(sz)
{
    m_scene = SceneManager::instance().createScene("BlobScene");
    const int points = m_n * m_n * m_n;
    m_surface = getGeometryManager()->createTriangleList("TunnelGeom", 12 * points, 16 * points);
    m_model = m_scene->getRoot()->createModel("BlobTunnel", m_surface);
    m_camera = m_scene->getRoot()->createCamera("Camera");
    // The camera rides close to the tube's wall: a near plane at the default unit distance would
    // cut into the wall where the tube narrows around it.
    m_camera->setNearPlane(kNearPlane);
    m_light = createPointLight(*m_scene, "Light1");
    m_light->setPosition(0, 0, 0);
    m_light->setRange(5000);
    SharedPtr<Material> material = loadMaterial(*m_scene, ".\\materials\\green.xml");
    material->setShininess(5);
    m_model->setMaterial(material);
    m_isoValue = addFloatParam("IsoValue", 0.0f, 1.0f, 0.2f);
    m_grid.resize(std::size_t(points));
    for (int i = 0; i < m_n; ++i) {
        for (int j = 0; j < m_n; ++j) {
            for (int k = 0; k < m_n; ++k) {
                gridPoint(i, j, k).position = Vector3(-sx / 2 + float(i) * sx / float(m_n),
                                                      -sy / 2 + float(j) * sy / float(m_n),
                                                      sz / 2 - float(k) * sz / float(m_n));
            }
        }
    }
    m_surface->createDynamicArrays(kBlobArrays);
    m_cellFirstVertex.resize(std::size_t(m_surface->vertices().size()));
    evaluateField(0.0f);
    m_surface->prepare();
}

BlobTunnel::~BlobTunnel() {}

Vector2 BlobTunnel::curve(float u)
{
    return Vector2(std::sin(2 * u + HALF_PI) * (0.12f + 0.02f * std::cos(u)),
                   std::sin(1.5f * u) * (0.14f + 0.05f * std::sin(1.245f * u)));
}

void BlobTunnel::evaluateField(float tau)
{
    const float q = PI / float(m_n);
    for (int j = 0; j < m_n; ++j) {
        for (int k = 0; k < m_n; ++k) {
            const float ex = float(j) / float(m_n) - 0.5f;
            const float ey = float(k) / float(m_n) - 0.5f;
            for (int s = 0; s < m_n; ++s) {
                const float u = float(s) * q + tau;
                const Vector2 c1 = curve(u);
                const Vector2 c2(std::sin(2 * u) * 0.2f * std::sin(3 * tau + float(s) * q), -0.2f * std::cos(u));
                const Vector2 c3(-0.2f * std::cos(u), -0.2f * std::sin(3 * u));
                gridPoint(j, k, s).value = 1.0f / (length2(ex + c1.x, ey + c1.y) * 60.0f) +
                                           1.0f / (length2(ex + c2.x, ey + c2.y) * 55.0f) +
                                           1.0f / (length2(ex + c3.x, ey + c3.y) * 50.0f);
            }
        }
    }
    polygonise(tau);
}

int BlobTunnel::getVertexLimit() const
{
    return std::min(m_surface->vertices().size(), MAX_INDEXED_VERTICES);
}

void BlobTunnel::polygonise(float tau)
{
    PolygonOutput out;
    out.vertices = m_surface->vertices().data();
    out.indices = m_surface->indices().data();
    out.maxVertices = getVertexLimit();
    out.maxTriangles = m_surface->indices().size() / 3;
    out.cellFirstVertex = m_cellFirstVertex.data();
    const PolygonCounts counts = Kova::polygonise(m_grid.data(), m_n, m_isoValue->getValue(), out);
    if (counts.truncated && !m_limitWarned) {
        m_limitWarned = true;
        logToChannel("WARNING", "Blob tunnel: the surface reached " + std::to_string(counts.vertices) +
                                    " vertices; the cells past the limit of " + std::to_string(out.maxVertices) +
                                    " are left out");
    }
    const Vector3 focus(0, 0, -m_sz);
    VertexArray& vertices = m_surface->vertices();
    Vector3Array& normals = m_surface->normals();
    Vector2Array& uv = m_surface->uvCoords(0);
    for (int v = 0; v < counts.vertices; ++v) {
        Vector3 n = focus - vertices[v];
        n.normalize();
        normals[v] = n;
        // On the axis (n.x = n.y = 0) the angle is undefined; 0 keeps the texture finite there.
        float u = (n.x == 0.0f && n.y == 0.0f) ? 0.0f : std::atan(n.y / n.x) * (kRepeatsPerHalfTurn / PI);
        // A cell's vertices (its triangles use no others) take u on the first one's side of the
        // jump: a triangle across it would otherwise squeeze the whole texture into a streak.
        const std::int32_t first = m_cellFirstVertex[std::size_t(v)];
        if (first != v) {
            const float reference = uv[first].x;
            if (u - reference > 0.5f * kRepeatsPerHalfTurn) {
                u -= kRepeatsPerHalfTurn;
            } else if (reference - u > 0.5f * kRepeatsPerHalfTurn) {
                u += kRepeatsPerHalfTurn;
            }
        }
        uv[v] = Vector2(u, vertices[v].z * 0.05f + tau);
    }
    m_surface->setNumTriangles(counts.triangles);
    m_surface->setNumVertices(counts.vertices);
    m_surface->computeTangents();
    m_surface->setUploaded(false);
}

void BlobTunnel::animate(float t)
{
    evaluateField(1.5f * t);
    const Vector2 c = curve(t);
    m_camera->setPosition(-c.x * m_sx, -c.y * m_sy, 0.455f * m_sz);
    m_camera->setTarget(-c.x * m_sx, -c.y * m_sy, 0);
}

void BlobTunnel::render(float t)
{
    animate(t);
    m_scene->setActiveCamera(m_camera);
    m_scene->update();
    m_scene->render();
}

}  // namespace Zelk3D::Kova
