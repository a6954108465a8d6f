// Silhouette extraction and the index lists of the volume's sides and caps.
#include "Common/Scene/Z3D_ShadowVolume.h"

#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_Log.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>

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
    if (const std::string reason = refusal(); !reason.empty()) {
        throw GeneralException(reason, -1);
    }
    m_skipped.clear();
    // Silhouettes are found on triangle lists; a strip or a fan (the factory's plane) casts
    // nothing rather than stopping the frame.
    auto* triangles = dynamic_cast<TriangleList*>(&surface);
    if (!triangles) {
        m_edges.clear();
        finish(indexList(m_sides, surface), n);
        return;
    }
    prepareForSilhouettes(*triangles);
    if (m_weldedTriangles != triangles->numTriangles() || m_weldedSurface != triangles) {
        weldEdges(*triangles);
    }
    // The light in the caster's object space, from the light's world position (the one the
    // lit pass uses), so that moved, rotated and scaled casters get the right silhouette.
    const Vector4 lightPosition =
        m_caster->getWorldMatrix().inverse().transform(Vector4(m_light->getWorldMatrix().getTranslation(), 1.0f));
    const Vector3 light(lightPosition.x, lightPosition.y, lightPosition.z);
    // Faces turned away from the light, then the edges between such a face and one that is not,
    // oriented by the face turned away.
    const IndexArray& source = surface.indices();
    const VertexArray& positions = surface.vertices();
    updateCasterBound(positions, n);
    const int numTriangles = triangles->numTriangles();
    m_awayFromLight.assign(static_cast<std::size_t>(numTriangles), 0);
    int t = 0;
    for (auto face = triangles->facesBegin(); face != triangles->facesEnd() && t < numTriangles; ++face, ++t) {
        m_awayFromLight[t] = face->normal.dot(positions[source[3 * t]] - light) > 0.0f;
    }
    m_edges.clear();
    for (const Edge& edge : m_weldedEdges) {
        if (edge.face1 < 0) {
            continue;
        }
        const bool away = m_awayFromLight[edge.face0] != 0;
        if (away != (m_awayFromLight[edge.face1] != 0)) {
            m_edges.push_back(away ? edge : edge.reversed());
        }
    }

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
        for (t = 0; t < numTriangles; ++t) {
            if (!m_awayFromLight[t]) {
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

std::string ShadowVolume::refusal() const
{
    if (!m_caster->hasSurface()) {
        return std::string();
    }
    const Surface& surface = *m_caster->getSurface();
    const int n = surface.numVertices();
    if (n > SHADOW_CASTER_MAX_VERTICES) {
        return "Shadow caster " + m_caster->getName() + " has " + std::to_string(n) +
               " vertices; a shadow volume takes at most " + std::to_string(SHADOW_CASTER_MAX_VERTICES);
    }
    if (!surface.hasVertices() || surface.vertices().isDynamic()) {
        return "Shadow caster " + m_caster->getName() + " has no static positions to extrude its shadow volume from";
    }
    return std::string();
}

void ShadowVolume::skip(const std::string& reason)
{
    m_sides.reset();
    m_caps.reset();
    m_edges.clear();
    if (reason != m_skipped) {
        logToChannel(LOGCHANNEL_ERROR, reason + "; it casts no shadow");
        m_skipped = reason;
    }
}

void ShadowVolume::updateCasterBound(const VertexArray& positions, int numVertices)
{
    if (numVertices <= 0) {
        m_casterBound = BoundSphere();
        return;
    }
    Vector3 low = positions[0];
    Vector3 high = positions[0];
    for (int i = 1; i < numVertices; ++i) {
        const Vector3& p = positions[i];
        low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const Vector3 center = (low + high) * 0.5f;
    float radius = 0.0f;
    for (int i = 0; i < numVertices; ++i) {
        radius = std::max(radius, (positions[i] - center).lengthSquared());
    }
    m_casterBound = BoundSphere(center, std::sqrt(radius));
}

bool ShadowVolume::mayReach(const Vector3& light, const BoundSphere& casterBound, const Vector3& point,
                            float pointRadius)
{
    // The volume lies in the union of the rays that leave the light's side of the sphere away
    // from the light. A ball of radius p touches that union only if the union of a sphere grown
    // by p does contain the ball's centre, and the grown sphere's union contains a point exactly
    // when the segment from the light to the point meets the grown sphere (or the light lies
    // in it).
    const float reach = casterBound.getRadius() + pointRadius;
    const Vector3 toCenter = casterBound.getCenter() - light;
    if (!(toCenter.lengthSquared() > reach * reach)) {
        return true;
    }
    const Vector3 toPoint = point - light;
    const float length = toPoint.lengthSquared();
    float along = length > 0.0f ? toCenter.dot(toPoint) / length : 0.0f;
    along = std::clamp(along, 0.0f, 1.0f);
    const Vector3 nearest = toPoint * along;
    return !((toCenter - nearest).lengthSquared() > reach * reach);
}

void ShadowVolume::weldEdges(const TriangleList& triangles)
{
    const VertexArray& positions = triangles.vertices();
    const IndexArray& indices = triangles.indices();
    const int numVertices = triangles.numVertices();
    // Each vertex stands for the first one at its position. A seam's two copies come from
    // different angles (sin 2pi is not 0 in floats): positions are compared on a grid of a
    // hundred-thousandth of the surface's size.
    float size = 0.0f;
    for (int i = 0; i < numVertices; ++i) {
        const Vector3& p = positions[i];
        size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    const float cell = size > 0.0f ? size * 1e-5f : 1.0f;
    std::vector<std::uint16_t> first(static_cast<std::size_t>(numVertices));
    std::map<std::array<long long, 3>, std::uint16_t> seen;
    for (int i = 0; i < numVertices; ++i) {
        const Vector3& p = positions[i];
        const std::array<long long, 3> key{std::llround(p.x / cell), std::llround(p.y / cell), std::llround(p.z / cell)};
        first[i] = seen.emplace(key, static_cast<std::uint16_t>(i)).first->second;
    }
    m_weldedEdges.clear();
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> byVertices;
    const int numTriangles = triangles.numTriangles();
    for (int t = 0; t < numTriangles; ++t) {
        const std::uint16_t corner[3] = {first[indices[3 * t]], first[indices[3 * t + 1]], first[indices[3 * t + 2]]};
        for (int k = 0; k < 3; ++k) {
            const std::uint16_t a = corner[k];
            const std::uint16_t b = corner[(k + 1) % 3];
            if (a == b) {
                continue;
            }
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto found = byVertices.emplace(key, m_weldedEdges.size());
            if (found.second) {
                m_weldedEdges.emplace_back(a, b, t, -1);
            } else {
                m_weldedEdges[found.first->second].face1 = t;
            }
        }
    }
    m_weldedTriangles = numTriangles;
    m_weldedSurface = &triangles;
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
