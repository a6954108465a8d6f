// The particle morpher: construction (scene, surface, material, scatter, pictures), picture and
// particle-count changes, and the frame's swing between scatter and picture.
#include "Kova/Kova_ParticleMorpher.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Common/Core/Z3D_Random.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Math/Z3D_Math.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Node.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageManager.h"

#include <cmath>

namespace Zelk3D::Kova {

namespace {

// The draws go z, then y, then x, so under a fixed seed this order decides which value lands on
// which axis; each coordinate lies in −200 to 200.
Vector3 randomPoint()
{
    const float z = randomRange(-200.0f, 200.0f);
    const float y = randomRange(-200.0f, 200.0f);
    const float x = randomRange(-200.0f, 200.0f);
    return Vector3(x, y, z);
}

}  // namespace

// The three per-particle arrays are sized to the capacity, clamped at zero. m_pictureIndex starts
// at −1, so the closing setPicture(0) is never skipped as already shown.
ParticleMorpher::ParticleMorpher(const std::string& name, int maxParticles)
    : Effect(name),
      m_pictures(NUM_PICTURES),
      m_imagePositions(std::size_t(std::max(maxParticles, 0))),
      m_colors(std::size_t(std::max(maxParticles, 0))),
      m_scatterPositions(std::size_t(std::max(maxParticles, 0))),
      m_maxParticles(maxParticles)
{
    m_scene = SceneManager::instance().createScene("MorphScene");
    SharedPtr<Camera> camera = m_scene->getRoot()->createCamera("Cam");
    camera->setPosition(0.0f, 0.0f, 200.0f);
    camera->setTarget(0.0f, 0.0f, 0.0f);
    m_scene->setActiveCamera(camera);

    const std::int32_t max = maxParticles;
    m_surface = getGeometryManager()->createTriangleList("ParticleMorph" + name, 0, 0);
    m_surface->createDynamicArrays(VERTEXDATA_POSITIONS | VERTEXDATA_COLORS);
    m_surface->createArrays(VERTEXDATA_INDICES | VERTEXDATA_UVCOORDS0, false);
    IndexArray& indices = m_surface->indices();
    indices.resize(6 * max);
    Vector2Array& uv = m_surface->uvCoords(0);
    uv.resize(4 * max);
    // Particle i owns vertices 4i to 4i + 3 and index slots 6i to 6i + 5, drawn as triangles (0,
    // 1, 2) and (0, 2, 3) of its quad; for i = 2, slots 12 to 17 hold 8, 9, 10, 8, 10, 11.
    for (std::int32_t i = 0; i < max; ++i) {
        const std::uint16_t first = std::uint16_t(4 * i);
        const std::uint16_t corners[6] = {first, std::uint16_t(first + 1), std::uint16_t(first + 2),
                                          first, std::uint16_t(first + 2), std::uint16_t(first + 3)};
        for (int k = 0; k < 6; ++k) {
            indices[6 * i + k] = corners[k];
        }
        // render gives all four corners of a quad one position, so only these uv coordinates
        // differ between them.
        uv[4 * i + 0] = GVector2<float>(0.0f, 0.0f);
        uv[4 * i + 1] = GVector2<float>(1.0f, 0.0f);
        uv[4 * i + 2] = GVector2<float>(1.0f, 1.0f);
        uv[4 * i + 3] = GVector2<float>(0.0f, 1.0f);
    }
    m_surface->setNumVertices(4 * max);
    m_surface->setNumTriangles(2 * max);
    // The device reads every dynamic entry it uploads, so they exist before the one upload
    // that fixes the buffers at the capacity.
    m_surface->vertices().resize(4 * max);
    m_surface->colors().resize(4 * max);
    m_surface->upload();

    SharedPtr<Material> material(new Material("Particle"));
    material->setShader("Particle2");
    material->setLayerTexture(0, getTextureManager()->createTextureFromImage("particle01.jpg"));
    material->setVar("particleSize", 5.0f);
    m_surface->setMaterial(material);

    // Reseeding makes the scatter the same on every construction; the image positions drawn here
    // are overwritten by setPicture for every particle it uses.
    seedRandom(RANDOM_SEED);
    for (std::int32_t k = 0; k < max; ++k) {
        m_imagePositions[std::size_t(k)] = randomPoint();
    }
    for (std::int32_t k = 0; k < max; ++k) {
        m_scatterPositions[std::size_t(k)] = randomPoint();
    }

    for (int m = 0; m < NUM_PICTURES; ++m) {
        m_pictures[std::size_t(m)] = ImageManager::instance().load(".\\misc\\credits" + std::to_string(m + 1) + ".png");
    }
    setPicture(0);
}

ParticleMorpher::~ParticleMorpher() {}

void ParticleMorpher::setNumParticles(int numParticles)
{
    Z3D_ENFORCE(numParticles<=m_maxParticles, "Too many particles for the morpher");
    m_surface->setNumVertices(4 * numParticles);
    m_surface->setNumTriangles(2 * numParticles);
    m_numParticles = numParticles;
}

void ParticleMorpher::setPicture(int index)
{
    // Wraps any integer into 0 to 4: −1 gives (−1 % 5 + 5) % 5 = 4, and 7 gives 2.
    index = ((index % NUM_PICTURES) + NUM_PICTURES) % NUM_PICTURES;
    if (index == m_pictureIndex) {
        return;
    }
    Image& picture = *m_pictures[std::size_t(index)];
    // Grey and RGB pictures hold fewer bytes per pixel than the four read below.
    if (picture.getType() != IMAGETYPE_R8G8B8A8) {
        // The converted picture stays in m_pictures, so each picture is converted at most once.
        picture.convert(IMAGETYPE_R8G8B8A8);
    }
    const int w = picture.width();
    const int h = picture.height();
    // Checked before the shown index or any particle changes.
    const int numParticles = w * h;
    Z3D_ENFORCE(numParticles<=m_maxParticles, "Too many particles for the morpher");
    m_pictureIndex = index;
    setNumParticles(numParticles);

    // The picture spans 100 by 25 units, pixel x = 0 at +50 and row 0 at the top: for a 100 × 25
    // picture dx and dy are 1, so pixel (99, 24) lands at (−49, −11.5).
    const float dx = 100.0f / float(w);
    const float dy = 25.0f / float(h);
    // p steps four bytes a pixel while c counts particles in the same row-major order, so particle
    // c is pixel (c mod w, c / w).
    const std::uint8_t* p = picture.data();
    int c = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, ++c, p += 4) {
            m_imagePositions[std::size_t(c)] = Vector3(50.0f - float(x) * dx, 12.5f - float(y) * dy, 0.0f);
            m_colors[std::size_t(c)] = GColor4<unsigned char>(p[0], p[1], p[2], 255);
        }
    }
}

void ParticleMorpher::render(float t)
{
    // c advances 0.547π radians a second, so one swing from scatter to picture and back lasts 2 /
    // 0.547, about 3.66 seconds.
    const float c = t * 0.547f * float(M_PI);
    // m is the share of the way toward the scatter: 0.4 + 0.6·cos c runs from −0.2 to 1, so it is
    // 1 at c = 0 and the clamp holds the picture while cos c ≤ −2/3.
    const float m = clamp(0.4f + 0.6f * std::cos(c), 0.0f, 1.0f);
    // int(c / 2π) counts full swings, so picture k takes over as c passes 2πk while the particles
    // are scattered; later frames of that window return early.
    if (m > 0.9f) {
        setPicture(int(c / (2.0f * float(M_PI))));
    }
    VertexArray& vertices = m_surface->vertices();
    ColorArray& colors = m_surface->colors();
    for (int i = 0; i < m_numParticles; ++i) {
        const Vector3& image = m_imagePositions[std::size_t(i)];
        const Vector3& scatter = m_scatterPositions[std::size_t(i)];
        // The picture point moves m of the way to its scatter point; the two small waves are
        // phased by the particle index so particles do not shake in step.
        Vector3 p = image + (scatter - image) * m;
        p.x += 1.2f * std::sin(4.5f * t + 2.45f * float(i));
        p.y -= std::cos(8.0f * t + 1.5f * float(i));
        const GColor4<unsigned char>& colour = m_colors[std::size_t(i)];
        // Alpha is packed as 0 whatever the stored colour holds.
        const std::uint32_t packed = toARGB(GColor4<unsigned char>(colour.r, colour.g, colour.b, 0));
        for (int k = 0; k < 4; ++k) {
            vertices[4 * i + k] = p;
            colors[4 * i + k] = packed;
        }
    }
    // Flags the surface so the rewritten positions and colours are uploaded again.
    m_surface->setUploaded(false);

    m_scene->update();
    m_scene->render();
    // The particles are placed in world space, whatever an overlay left as the world matrix.
    getRenderer()->setWorldMatrix(Matrix4f());
    getRenderer()->renderParticles(*m_surface);
}

}  // namespace Zelk3D::Kova
