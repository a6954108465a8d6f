// Harmonics: the base sphere, the displacement and the frame (see Kova_Harmonics.h).
#include "Kova/Kova_Harmonics.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Kova/Kova_SceneSetup.h"
#include "zds/ZDS_Param.h"

#include <cmath>

namespace Zelk3D::Kova {

// Parameters are registered before anything reads them, because displace, called from buildSphere,
// reads "Movement", the three "Displace" values and "Strengt". buildSphere must also run before
// createModel, which is handed m_surface.
Harmonics::Harmonics() : Effect("Harmonics")
{
    m_strength = addFloatParam("Strengt", 0.0f, 3.0f, 1.0f);
    m_movement = addFloatParam("Movement", 0.0f, 5.0f, 1.0f);
    m_displace1 = addFloatParam("Displace 1", 0.0f, 5.0f, 3.0f);
    m_displace2 = addFloatParam("Displace 2", 0.0f, 5.0f, 3.0f);
    m_displace3 = addFloatParam("Displace 3", 0.0f, 5.0f, 3.0f);
    m_scene = SceneManager::instance().createScene("HarmonicsScene");
    // A 35 × 35 grid gives 1225 vertices and 2·35·34 = 2380 triangles.
    buildSphere(10.0f, 35, 35);
    m_model = m_scene->getRoot()->createModel("Sphere", m_surface);
    m_camera = m_scene->getRoot()->createCamera("Camera");
    m_light = createPointLight(*m_scene, "Light");
    SharedPtr<Material> material = loadMaterial(*m_scene, ".\\materials\\Harmonics.xml");
    setBumpTiling(*material, 2);
    material->setShininess(1);
    m_model->setMaterial(material);
    m_model->setPosition(0, 0, 0);
    m_light->setDiffuseColor(1, 1, 1, 1);
    m_light->setSpecularColor(1, 1, 1, 1);
    m_light->setRange(5000);
    m_light->enable();
    m_scene->setActiveCamera(m_camera);
}

Harmonics::~Harmonics() {}

// Needs stacks of at least 2, since phi divides by stacks - 1. Rows i = 0 and i = stacks - 1 are
// the two poles, each holding `slices` coincident points.
void Harmonics::buildSphere(float r, int stacks, int slices)
{
    m_stacks = stacks;
    m_slices = slices;
    // m_base keeps the undisplaced positions; displace scales these every frame rather than the
    // current vertices, so shapes never compound.
    m_base.resize(std::size_t(stacks * slices));
    m_surface = getGeometryManager()->createTriangleList("SphereGeom", 0, 0);
    m_surface->createArrays(VERTEXDATA_INDICES | VERTEXDATA_UVCOORDS0, false);
    // Positions, normals and tangents are dynamic because displace rewrites them each frame, while
    // indices and UVs are built only here.
    m_surface->createDynamicArrays(VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_TANGENTS);
    VertexArray& vertices = m_surface->vertices();
    Vector2Array& uv = m_surface->uvCoords(0);
    vertices.resize(stacks * slices);
    uv.resize(stacks * slices);
    for (int i = 0; i < stacks; ++i) {
        // With stacks 35, i = 0 gives phi 0, the top pole at y = r, and i = 34 gives phi = PI, the
        // bottom pole at y = -r.
        const float phi = float(i) * PI / float(stacks - 1);
        for (int j = 0; j < slices; ++j) {
            // theta stays below 2π (j = 34 of 35 is 34/35 of a turn); the seam back to slice 0 is
            // closed by jn below.
            const float theta = float(j) * TWO_PI / float(slices);
            const int v = i * slices + j;
            m_base[std::size_t(v)] =
                Vector3(std::cos(theta) * r * std::sin(phi), r * std::cos(phi), std::sin(theta) * r * std::sin(phi));
            vertices[v] = m_base[std::size_t(v)];
            uv[v] = Vector2(float(i) / float(slices), float(j) / float(stacks));
        }
    }
    IndexArray& indices = m_surface->indices();
    // Emptied first so that the push_backs below fill the array from the start.
    indices.resize(0);
    for (int i = 0; i + 1 < stacks; ++i) {
        const int r0 = i * slices;
        const int r1 = (i + 1) * slices;
        for (int j = 0; j < slices; ++j) {
            // Wraps the last slice onto the first, for example j = 34 → jn = 0 with 35 slices.
            const int jn = (j + 1) % slices;
            // Two triangles per quad between rows i and i + 1, sharing the diagonal r1 + j to r0 +
            // jn.
            indices.push_back(r0 + j);
            indices.push_back(r0 + jn);
            indices.push_back(r1 + j);
            indices.push_back(r1 + jn);
            indices.push_back(r1 + j);
            indices.push_back(r0 + jn);
        }
    }
    m_surface->setNumVertices(stacks * slices);
    // Matches the pushes above: (stacks - 1)·slices quads, two triangles each.
    m_surface->setNumTriangles(2 * slices * (stacks - 1));
    // Displaced before prepare, so the first upload already carries the shaped positions and their
    // normals.
    displace(0.0f);
    m_surface->prepare();
}

// At t = 0, s and both angles are 0, so m0 = m2 = m6 = 4.
void Harmonics::displace(float t)
{
    // A "Movement" of 0 freezes the shape at its t = 0 form.
    const float s = m_movement->getValue() * t;
    const float a1 = 0.35f * s;
    const float a2 = -0.4f * s;
    // With "Displace 1" at 3, m0 swings within [1, 7] around 4; m2 and m6 behave the same way.
    const float m0 = std::cos(a2) * m_displace1->getValue() * std::sin(a1) + 4;
    const float m1 = 3;
    const float m2 = std::cos(a1) * m_displace2->getValue() * std::sin(a1) + 4;
    const float m3 = 3;
    const float m4 = 2;
    const float m5 = 2;
    const float m6 = std::sin(a1) * m_displace3->getValue() * std::sin(a2) + 4;
    const float m7 = 0;
    const float strength = m_strength->getValue();
    VertexArray& vertices = m_surface->vertices();
    for (int i = 0; i < m_stacks; ++i) {
        const float alpha = float(i) * TWO_PI / float(m_stacks);
        for (int j = 0; j < m_slices; ++j) {
            const float beta = float(j) * PI / float(m_slices);
            // The odd powers lie in [-1, 1], sin² in [0, 1], and pow(x, 0) is 1, so the radius
            // lies in [-1, 4]. Below 0 a vertex passes through the centre. For example, at t = 0,
            // alpha = beta = 0 gives 0 + 1 + 0 + 1 = 2.
            const float radius = std::pow(std::sin(m0 * beta), m1) + std::pow(std::cos(m2 * beta), m3) +
                                 std::pow(std::sin(m4 * alpha), m5) + std::pow(std::cos(m6 * alpha), m7);
            const int v = i * m_slices + j;
            // With "Strengt" at 0, every vertex collapses onto the centre.
            vertices[v] = m_base[std::size_t(v)] * (strength * radius);
        }
    }
    // Normals and tangents are recomputed only after all positions are written, and the uploaded
    // flag is cleared last.
    m_surface->computeNormals();
    m_surface->computeTangents();
    m_surface->setUploaded(false);
}

void Harmonics::render(float t)
{
    getRenderContext()->clear(false, true, 0, false);
    displace(t);
    // At t = 0 the eye is (10, -10, 10·sin 2) ≈ (10, -10, 9.09).
    const Vector3 eye(10 * std::cos(t), -10 * std::cos(0.7f * t), 10 * std::sin(t + 2 * std::cos(0.7f * t)));
    m_camera->setPosition(eye);
    m_camera->setTarget(0, 0, 0);
    m_model->setPosition(0, 0, 0);
    // Scaling by 0.1 brings the base radius 10 down to 1 before the strength·radius factor, which
    // can reach 3·4 = 12.
    m_model->setScale(0.1f);
    // Lies on the line from the centre through the eye, 50 times as far out, so it lights the side
    // the camera sees.
    m_light->setPosition(eye * 50.0f);
    m_scene->setActiveCamera(m_camera);
    m_scene->update();
    m_scene->render();
}

}  // namespace Zelk3D::Kova
