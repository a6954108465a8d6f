// The stencil shadow volume of one shadow-casting model and one light: the silhouette edges of
// the model's surface as the light sees it, turned into side quads that join each edge to its
// extruded copy, and the caps that close the volume at the caster and at infinity.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_SharedObject.h"
#include "Common/Geometry/Z3D_TriangleTopology.h"
#include "Common/Math/Z3D_Bounds.h"

#include <string>
#include <vector>

namespace Zelk3D {

class Light;
class Model;
class Scene;
class SubSurface;
class Surface;
class TriangleList;
class VertexArray;

// Casters index their extruded copies from n to 2n - 1 in 16 bits.
constexpr int SHADOW_CASTER_MAX_VERTICES = 32768;

class ShadowVolume : public SharedObject
{
public:
    // Unlinked, without sub-surfaces; Light::findInteractions links it into both lists.
    ShadowVolume(Scene* scene, Model* caster, Light* light);
    ~ShadowVolume() override;
    ShadowVolume(const ShadowVolume&) = delete;
    ShadowVolume& operator=(const ShadowVolume&) = delete;

    // Rebuilds on the first, third, fifth ... call. A caster without a surface is skipped; one
    // with more than SHADOW_CASTER_MAX_VERTICES vertices or with dynamic positions is refused
    // (GeneralException with the refusal's text).
    void update();
    // Why the caster's surface gives no volume, as update says it; empty when it gives one.
    std::string refusal() const;
    // Leaves the volume empty for a caster that gives none, so that it casts no shadow: the
    // reason is logged on "ERROR" once, until the caster gives a volume again.
    void skip(const std::string& reason);

    // Per silhouette edge (a, b): a, b, b + n, a, b + n, a + n. Null before the first rebuild.
    SubSurface* getSides() const { return m_sides.get(); }
    // The light-facing triangles, and the others at their extruded copies; triangle lists only.
    SubSurface* getCaps() const { return m_caps.get(); }
    const std::vector<Edge>& getEdges() const { return m_edges; }
    // A sphere round the caster's positions in its object space, from the last rebuild.
    const BoundSphere& getCasterBound() const { return m_casterBound; }

    // Whether a ball of pointRadius round point may reach into the volume that casterBound
    // (world space) throws away from the light: the ball meets the sphere or the sphere's
    // shadow. Conservative: false only when no volume inside that shadow can reach the ball.
    static bool mayReach(const Vector3& light, const BoundSphere& casterBound, const Vector3& point, float pointRadius);
    int getUpdateCount() const { return m_updateCount; }
    Scene* getScene() const { return m_scene; }
    Model* getCaster() const { return m_caster; }
    Light* getLight() const { return m_light; }

    ShadowVolume* getPreviousInLight() const { return m_previousInLight; }
    ShadowVolume* getNextInLight() const { return m_nextInLight; }
    ShadowVolume* getPreviousInCaster() const { return m_previousInCaster; }
    ShadowVolume* getNextInCaster() const { return m_nextInCaster; }
    void setPreviousInLight(ShadowVolume* v) { m_previousInLight = v; }
    void setNextInLight(ShadowVolume* v) { m_nextInLight = v; }
    void setPreviousInCaster(ShadowVolume* v) { m_previousInCaster = v; }
    void setNextInCaster(ShadowVolume* v) { m_nextInCaster = v; }

    // Joins the volume's neighbours in the light's (caster's) list, moving the list head on
    // when the volume heads it.
    void unlinkFromLight();
    void unlinkFromCaster();

    // Destroy every volume of the light (the caster), each first taken out of the other list.
    static void destroyLightVolumes(Light& light);
    static void destroyCasterVolumes(Model& caster);

private:
    // The caster's edges with the vertices that share a position made one, so that the seams
    // of generated and loaded surfaces (a toroid's rings, split texture coordinates) do not
    // leave the volume open; rebuilt when the caster's triangle count changes.
    void weldEdges(const TriangleList& triangles);
    void updateCasterBound(const VertexArray& positions, int numVertices);

    Scene* m_scene;
    std::vector<Edge> m_edges;
    std::vector<Edge> m_weldedEdges;
    std::vector<char> m_awayFromLight;
    int m_weldedTriangles = -1;
    const Surface* m_weldedSurface = nullptr;
    std::string m_skipped;
    BoundSphere m_casterBound;
    Model* m_caster;
    Light* m_light;
    ScopedPtr<SubSurface> m_sides;
    ScopedPtr<SubSurface> m_caps;
    int m_updateCount = 0;
    ShadowVolume* m_previousInLight = nullptr;
    ShadowVolume* m_nextInLight = nullptr;
    ShadowVolume* m_nextInCaster = nullptr;
    ShadowVolume* m_previousInCaster = nullptr;
};

}  // namespace Zelk3D
