// Silhouette extraction and the index lists of the volume's sides and caps.
#include "Common/Scene/Z3D_ShadowVolume.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"

#include <string>

namespace Zelk3D {

namespace {

// An empty triangle-list index array on the caster's surface, made on first use.
SubSurface& indexList(ScopedPtr<SubSurface>& held, Surface& surface)
{
    if (!held.get()) {
        held.reset(new SubSurface(&surface, SURFACETYPE_TRIANGLE_LIST));
        held->createIndices();
    }
    held->indices().resize(0);
    return *held;
}

void finish(SubSurface& list, int numVertices)
{
    list.setNumVertices(static_cast<std::uint16_t>(numVertices));
    list.setNumPrimitives(static_cast<std::uint16_t>(list.indices().size() / 3));
    list.setMinIndex(0);
    list.setUploaded(false);
}

// The factories and the readers leave a surface with vertex normals only: the face normals and
// the edge list are made here, once per surface, and again only when its triangles changed.
void prepareForSilhouettes(TriangleList& triangles)
{
    const auto faces = triangles.facesEnd() - triangles.facesBegin();
    const bool noEdges = triangles.edgesBegin() == triangles.edgesEnd();
    if (faces != triangles.numTriangles() || (noEdges && triangles.numTriangles() > 0)) {
        triangles.computeFaceNormals();
        triangles.buildEdges();
    }
}

}  // namespace

ShadowVolume::ShadowVolume(Scene* scene, Model* caster, Light* light)
    : m_scene(scene), m_caster(caster), m_light(light)
{
}

ShadowVolume::~ShadowVolume() = default;

void ShadowVolume::update()
{
    if (!m_caster->hasSurface()) {
        return;
    }
    const int call = m_updateCount++;
    if (call % 2 == 1) {
        return;
    }
    Surface& surface = *m_caster->getSurface();
    const int n = surface.numVertices();
    if (n > SHADOW_CASTER_MAX_VERTICES) {
        throw GeneralException("Shadow caster " + m_caster->getName() + " has " + std::to_string(n) +
                                   " vertices; a shadow volume takes at most " +
                                   std::to_string(SHADOW_CASTER_MAX_VERTICES),
                               -1);
    }
    if (!surface.hasVertices() || surface.vertices().isDynamic()) {
        throw GeneralException("Shadow caster " + m_caster->getName() +
                                   " has no static positions to extrude its shadow volume from",
                               -1);
    }
    // Silhouettes are found on triangle lists; a strip or a fan (the factory's plane) casts
    // nothing rather than stopping the frame.
    auto* triangles = dynamic_cast<TriangleList*>(&surface);
    if (!triangles) {
        m_edges.clear();
        finish(indexList(m_sides, surface), n);
        return;
    }
    prepareForSilhouettes(*triangles);
    // The light in the caster's object space, from the light's world position (the one the
    // lit pass uses), so that moved, rotated and scaled casters get the right silhouette.
    const Vector4 light =
        m_caster->getWorldMatrix().inverse().transform(Vector4(m_light->getWorldMatrix().getTranslation(), 1.0f));
    surface.findSilhouetteEdges(m_edges, Vector3(light.x, light.y, light.z));

    SubSurface& sides = indexList(m_sides, surface);
    IndexArray& indices = sides.indices();
    for (const Edge& edge : m_edges) {
        const int a = edge.first;
        const int b = edge.second;
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(b + n);
        indices.push_back(a);
        indices.push_back(b + n);
        indices.push_back(a + n);
    }
    finish(sides, n);

    // Caps close the volume, so that views from inside it and rays that never leave it
    // through a side still count. Both are made of the faces turned away from the light (the
    // silhouette search has just marked them): one where they are, turned inwards, one at their
    // extruded copies. The volume then starts behind the caster, not on its lit faces, so a lit
    // face never meets a cap at its own depth and a ray past it enters and leaves the volume.
    {
        SubSurface& caps = indexList(m_caps, surface);
        IndexArray& capIndices = caps.indices();
        const IndexArray& source = surface.indices();
        int t = 0;
        for (auto face = triangles->facesBegin(); face != triangles->facesEnd() && t < triangles->numTriangles();
             ++face, ++t) {
            if (!face->flag) {
                continue;
            }
            for (int k = 2; k >= 0; --k) {
                capIndices.push_back(source[3 * t + k]);
            }
            for (int k = 0; k < 3; ++k) {
                capIndices.push_back(source[3 * t + k] + n);
            }
        }
        finish(caps, 2 * n);
    }
}

void ShadowVolume::unlinkFromLight()
{
    if (m_previousInLight) {
        m_previousInLight->m_nextInLight = m_nextInLight;
    } else if (m_light->getFirstShadowVolume() == this) {
        m_light->setFirstShadowVolume(m_nextInLight);
    }
    if (m_nextInLight) {
        m_nextInLight->m_previousInLight = m_previousInLight;
    }
    m_previousInLight = m_nextInLight = nullptr;
}

void ShadowVolume::unlinkFromCaster()
{
    if (m_previousInCaster) {
        m_previousInCaster->m_nextInCaster = m_nextInCaster;
    } else if (m_caster->getFirstShadowVolume() == this) {
        m_caster->setFirstShadowVolume(m_nextInCaster);
    }
    if (m_nextInCaster) {
        m_nextInCaster->m_previousInCaster = m_previousInCaster;
    }
    m_previousInCaster = m_nextInCaster = nullptr;
}

void ShadowVolume::destroyLightVolumes(Light& light)
{
    ShadowVolume* volume = light.getFirstShadowVolume();
    light.setFirstShadowVolume(nullptr);
    while (volume) {
        ShadowVolume* next = volume->m_nextInLight;
        volume->unlinkFromCaster();
        volume->release();
        volume = next;
    }
}

void ShadowVolume::destroyCasterVolumes(Model& caster)
{
    ShadowVolume* volume = caster.getFirstShadowVolume();
    caster.setFirstShadowVolume(nullptr);
    while (volume) {
        ShadowVolume* next = volume->m_nextInCaster;
        volume->unlinkFromLight();
        volume->release();
        volume = next;
    }
}

}  // namespace Zelk3D
