// Plasma: construction, the height update and the frame (see Kova_Plasma.h).
#include "Kova/Kova_Plasma.h"

#include "Common/Geometry/Z3D_PrimitiveList.h"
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

namespace {

// The grid: 50 × 50 segments, so 51 vertices a row.
constexpr int kSegments = 50;
constexpr int kRow = kSegments + 1;

}  // namespace

// The grid's positions, normals and tangents are marked dynamic because updateHeights rewrites
// them every frame.
Plasma::Plasma() : Effect("Plasma")
{
    m_radius1 = addFloatParam("Radius 1", 0.0f, 1.0f, 0.5f);
    m_radius2 = addFloatParam("Radius 2", 0.0f, 1.0f, 0.3f);
    m_height = addFloatParam("Height", 0.0f, 2.5f, 1.5f);
    m_movementA = addFloatParam("Movement A", 1.0f, 1.5f, 1.25f);
    m_movementB = addFloatParam("Movement B", 1.0f, 1.5f, 1.25f);
    m_scene = SceneManager::instance().createScene("PlasmaScene");
    m_grid = m_scene->getRoot()->createGrid("PlasmaGrid", kSegments, kSegments, 13, 10);
    m_camera = m_scene->getRoot()->createCamera("Camera");
    m_light = createPointLight(*m_scene, "Light");
    SharedPtr<Material> material = loadMaterial(*m_scene, ".\\materials\\Plasma.xml");
    m_grid->setMaterial(material);
    setBumpTiling(*material, 1.5f);
    material->setDiffuseTexMatrix(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0));
    material->setAmbientTexMatrix(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0));
    material->setShininess(1);
    m_grid->setPosition(0, 0, 0);
    m_light->setDiffuseColor(1, 1, 1, 1);
    m_light->setSpecularColor(1, 1, 1, 1);
    m_light->setRange(1000);
    m_light->enable();
    m_scene->setActiveCamera(m_camera);
    Surface& surface = *m_grid->surface();
    surface.vertices().setDynamic(true);
    surface.normals().setDynamic(true);
    surface.tangents().setDynamic(true);
}

Plasma::~Plasma() {}

void Plasma::updateHeights(float t)
{
    const float a = m_movementA->getValue();
    const float b = m_movementB->getValue();
    const float height = m_height->getValue();
    const float r1 = m_radius1->getValue();
    const float r2 = m_radius2->getValue();
    // h, the weight of the two travelling waves, is the height above 0.5 clamped to 0 to 1: 1 at
    // the default 1.5, nothing at 0.5 or less.
    const float h = clamp(height - 0.5f, 0.0f, 1.0f);
    // The first ring centre sits at column −ax, row −ay, circling the grid middle (25, 25) with
    // radius 25 at speed a; at t = 0 it is at column 0, row 25. With the equal defaults both
    // centres coincide.
    const float ax = 25 * std::cos(a * t) - 25;
    const float ay = 25 * std::sin(a * t) - 25;
    const float bx = 25 * std::cos(b * t) - 25;
    const float by = 25 * std::sin(b * t) - 25;
    Surface& surface = *m_grid->surface();
    VertexArray& vertices = surface.vertices();
    for (int r = 0; r < kRow; ++r) {
        for (int c = 0; c < kRow; ++c) {
            // Each distance is scaled by its radius parameter, so a larger value gives tighter
            // rings.
            const float d1 = r1 * std::sqrt((c + ax) * (c + ax) + (r + ay) * (r + ay));
            const float d2 = r2 * std::sqrt((c + bx) * (c + bx) + (r + by) * (r + by));
            // Vertex kRow·r + c is taken as row r, column c. The ring product is at most height
            // and each travelling wave at most h, so with the defaults z stays within ±3.5.
            vertices[kRow * r + c].z = height * std::cos(d1 + 0.2f * t) * std::cos(d2 + 0.2f * t) +
                                       h * std::sin(2 * t + 0.2f * r) + h * std::cos(2 * t + 0.2f * c);
        }
    }
    surface.computeNormals();
    surface.computeTangents();
    surface.setUploaded(false);
}

void Plasma::render(float t)
{
    updateHeights(t);
    // The light sits on the camera axis five times as far out, at (0, 0, 27).
    m_camera->setPosition(0, 0, 5.4f);
    m_camera->setTarget(0, 0, 0);
    m_grid->setPosition(0, 0, 0);
    m_grid->setScale(0.4f);
    m_light->setPosition(m_camera->getPosition() * 5.0f);
    m_scene->setActiveCamera(m_camera);
    m_scene->update();
    m_scene->render();
}

}  // namespace Zelk3D::Kova
