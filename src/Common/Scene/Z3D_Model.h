// Models: scene nodes that show a surface, keep its world-space bounds for picking and debug
// boxes, cast stencil shadows, and store their geometry in a ".surf" chunk file beside the scene.
#pragma once

#include "Common/Math/Z3D_Bounds.h"
#include "Common/Scene/Z3D_Node.h"

namespace Zelk3D {

class Material;
class Surface;

// The top-level chunk of a ".surf" file; the surface's array chunks are its children.
constexpr std::int32_t SURFACE_FILE_CHUNK = static_cast<std::int32_t>(0xDEADBEEFu);

class Model : public Node
{
public:
    // Visible, casting shadows, no surface, empty bounds.
    explicit Model(const std::string& name);
    // The node part as Node's copy, the flags, the same surface; default bounds, no debug lines.
    Model(const Model& other);
    ~Model() override;

    // The debug lines of the old surface go with it.
    void setSurface(const SharedPtr<Surface>& surface);
    const SharedPtr<Surface>& getSurface() const { return m_surface; }
    bool hasSurface() const { return m_surface.isValid(); }
    // NullPointerException when there is no surface.
    Surface* surface() const;
    void setMaterial(const SharedPtr<Material>& material);
    Material* getMaterial() const;

    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void show() { m_visible = true; }
    void hide() { m_visible = false; }
    void setCastShadow(bool castShadow);
    bool getCastShadow() const { return m_castShadow; }
    void setMotionBlur(bool motionBlur) { m_motionBlur = motionBlur; }
    bool getMotionBlur() const { return m_motionBlur; }
    void setRenderNormals(bool on) { m_renderNormals = on; }
    bool getRenderNormals() const { return m_renderNormals; }
    void setRenderTangents(bool on) { m_renderTangents = on; }
    bool getRenderTangents() const { return m_renderTangents; }

    const BoundSphere& getBoundSphere() const { return m_boundSphere; }
    const OrientedBox& getOrientedBox() const { return m_orientedBox; }

    // The node's matrices, then the bounds: the surface's sphere moved by the world translation
    // and the box at the world translation and orientation, both sized by Scale.x. A model
    // without a surface keeps the bounds it had.
    void updateTransform(const Matrix4f& parent) override;
    // A visible model with a surface draws it in the renderer's current pass.
    void render() override;
    // Normal and tangent lines when asked for, and the white debug box.
    void debugRender() override;
    // The ray meets the bound sphere and the oriented box.
    bool hitTest(const Ray& ray) override;
    // Logs "Cloning model : <name>".
    SharedPtr<Node> clone() override;

    // The node keys, "CastShadow", then (with a surface) its ".surf" file and the "Surface"
    // element, whose "File" names that file. Within a scene save the file is the model's own,
    // beside the scene file (Scene::storeSurfaceFile); otherwise "<name>.surf" in the working
    // folder. A surface with coordinates or bounds that are not finite numbers is refused before
    // anything is written; a failing surface file throws "Unable to open surface" followed by
    // ": unable to write <file> (<reason>)".
    void serialize(Serializer& serializer) override;
    // The node keys and "CastShadow" (true when absent); with a "Surface" element, a new surface
    // of its type read from its "File" in the scene's folder, then its XML description. Elements
    // written before "File" was recorded read "<name>.surf" from the scene's folder, or from the
    // working folder where older saves put it. A file that does not open or read fails with the
    // reader's text followed by ": unable to read <file>" and the system's reason.
    void deserialize(Deserializer& deserializer) override;

private:
    bool m_visible;
    bool m_castShadow;
    bool m_motionBlur;
    BoundSphere m_boundSphere;
    OrientedBox m_orientedBox;
    SharedPtr<Surface> m_surface;
    SharedPtr<Surface> m_normalLines;
    SharedPtr<Surface> m_tangentLines;
    bool m_renderNormals;
    bool m_renderTangents;
};

}  // namespace Zelk3D
