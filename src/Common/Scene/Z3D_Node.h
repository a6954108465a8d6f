// The element of the scene graph: a named transform (Position, Rotation, Scale) with children,
// the lists of attached models, lights and cameras, and the scene-wide thread of nodes that the
// lights walk to find their shadow casters. Nodes are made by the factories of their Scene.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_Serializable.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Math/Z3D_Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D {

class Bone;
class Camera;
class Light;
class Magnet;
class Model;
class ParticleSystem;
class Ray;
class Scene;
class ShadowVolume;
class Surface;

// Stored in scene files through its type name: the numbers must not change.
enum NodeType : std::int32_t
{
    NODETYPE_DUMMY = 0,
    NODETYPE_MODEL = 1,
    NODETYPE_CAMERA = 2,
    NODETYPE_DIRECTIONAL_LIGHT = 3,
    NODETYPE_POINT_LIGHT = 4,
    NODETYPE_SPOT_LIGHT = 5,
    NODETYPE_PARTICLE_SYSTEM = 6,
    NODETYPE_BONE = 7,
    NODETYPE_MAGNET = 8
};

class Node : public Serializable
{
public:
    using ModelList = std::vector<SharedPtr<Model>>;
    using LightList = std::vector<SharedPtr<Light>>;
    using CameraList = std::vector<SharedPtr<Camera>>;

    // Enabled, identity matrices, no scene: the scene factories set the scene.
    Node(const std::string& name, NodeType type);
    // Copies name, transform vectors, local matrix, type and the four lists (sharing the
    // children); the world matrix starts as identity, scene, thread and volumes as null.
    Node(const Node& other);
    Node& operator=(const Node&) = delete;
    ~Node() override;

    // Logs "Destroying node: <name>", then deletes the node.
    void release() override;

    // "dummy", "model", "camera", "directionalLight", "pointLight", "spotLight",
    // "particleSystem", "bone", "magnet"; every other value gives "dummy".
    static std::string typeToString(std::int32_t type);
    // The value of a type name; 0 for any other text, the empty text included.
    static NodeType typeFromString(const std::string& name);

    std::string getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    NodeType getType() const { return m_type; }
    Scene* getScene() const { return m_scene; }
    void setScene(Scene* scene) { m_scene = scene; }

    void enable() { m_enabled = true; }
    void disable() { m_enabled = false; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // No setter rebuilds a matrix: they follow at the next updateTransform.
    void setPosition(float x, float y, float z) { m_position = Vector3(x, y, z); }
    void setPosition(const Vector3& p) { m_position = p; }
    const Vector3& getPosition() const { return m_position; }
    void translate(float x, float y, float z) { m_position += Vector3(x, y, z); }
    void translate(const Vector3& d) { m_position += d; }
    void setRotation(float x, float y, float z) { m_rotation = Vector3(x, y, z); }
    void setRotation(const Vector3& r) { m_rotation = r; }
    const Vector3& getRotation() const { return m_rotation; }
    void rotate(float x, float y, float z) { m_rotation += Vector3(x, y, z); }
    void rotate(const Vector3& d) { m_rotation += d; }
    void setScale(float s) { m_scale = Vector3(s, s, s); }
    void setScale(float x, float y, float z) { m_scale = Vector3(x, y, z); }
    void setScale(const Vector3& s) { m_scale = s; }
    const Vector3& getScale() const { return m_scale; }
    const Matrix4f& getLocalMatrix() const { return m_localMatrix; }
    const Matrix4f& getWorldMatrix() const { return m_worldMatrix; }

    // The scene-wide thread (see link).
    Node* getNext() const { return m_next; }
    ShadowVolume* getFirstShadowVolume() const { return m_firstShadowVolume; }
    void setFirstShadowVolume(ShadowVolume* volume) { m_firstShadowVolume = volume; }

    bool isDummy() const { return m_type == NODETYPE_DUMMY; }
    bool isModel() const { return m_type == NODETYPE_MODEL; }
    bool isCamera() const { return m_type == NODETYPE_CAMERA; }
    bool isDirectionalLight() const { return m_type == NODETYPE_DIRECTIONAL_LIGHT; }
    bool isPointLight() const { return m_type == NODETYPE_POINT_LIGHT; }
    bool isSpotLight() const { return m_type == NODETYPE_SPOT_LIGHT; }
    bool isParticleSystem() const { return m_type == NODETYPE_PARTICLE_SYSTEM; }
    bool isMagnet() const { return m_type == NODETYPE_MAGNET; }
    // True for the three light kinds.
    virtual bool isLight() const { return false; }
    // Every enabled child's, then every attached light's; the node's own flag is not tested.
    virtual void findInteractions();

    int getNumChildren() const { return static_cast<int>(m_children.size()); }
    bool hasChildren() const { return !m_children.empty(); }
    // Precondition: 0 <= i < getNumChildren() (asserted in debug builds).
    SharedPtr<Node> getChild(int i) const;
    ModelList::const_iterator modelsBegin() const { return m_models.begin(); }
    ModelList::const_iterator modelsEnd() const { return m_models.end(); }
    LightList::const_iterator lightsBegin() const { return m_lights.begin(); }
    LightList::const_iterator lightsEnd() const { return m_lights.end(); }
    CameraList::const_iterator camerasBegin() const { return m_cameras.begin(); }
    CameraList::const_iterator camerasEnd() const { return m_cameras.end(); }
    int getNumModels() const { return static_cast<int>(m_models.size()); }
    int getNumLights() const { return static_cast<int>(m_lights.size()); }
    int getNumCameras() const { return static_cast<int>(m_cameras.size()); }

    // Logs "Linking node: <child>", appends the child and threads it: the child's whole
    // threaded subtree goes in right after this node's last child (after this node when it has
    // none). A child threaded elsewhere before is taken out of its old place first, so the
    // thread never visits a node twice.
    void link(const SharedPtr<Node>& child);
    // Logs "Unlinking node: <child>" and removes it from the children; the thread keeps it.
    void unlink(const SharedPtr<Node>& child);

    // Log "Adding model: <m> to node: <n>" (light, camera), enter the list, link; return the child.
    SharedPtr<Model> addModel(const SharedPtr<Model>& model);
    SharedPtr<Light> addLight(const SharedPtr<Light>& light);
    SharedPtr<Camera> addCamera(const SharedPtr<Camera>& camera);
    // Attaches by kind: models, lights and cameras through their lists, others through link.
    SharedPtr<Node> addNode(const SharedPtr<Node>& node);
    // Each takes a position in its list and logs "Removing node: <m> from node: <n>",
    // "Removing camera: ..." or "Removing light: ...".
    void removeModel(ModelList::const_iterator position);
    void removeCamera(CameraList::const_iterator position);
    void removeLight(LightList::const_iterator position);

    // Forwards to the scene's factories. createNode, createParticleSystem and createMagnet append
    // without linking: such nodes, and what hangs below them, stand outside the thread.
    SharedPtr<Node> createNode(const std::string& name);
    SharedPtr<ParticleSystem> createParticleSystem(const std::string& name);
    SharedPtr<Magnet> createMagnet(const std::string& name, const SharedPtr<ParticleSystem>& particleSystem);
    SharedPtr<Light> createDirectionalLight(const std::string& name);
    SharedPtr<Light> createPointLight(const std::string& name);
    SharedPtr<Light> createSpotLight(const std::string& name);
    SharedPtr<Camera> createCamera(const std::string& name);
    SharedPtr<Model> createModel(const std::string& name, const SharedPtr<Surface>& surface);
    SharedPtr<Model> createToroid(const std::string& name, std::int32_t rings, std::int32_t sides, float outerRadius,
                                  float innerRadius);
    SharedPtr<Model> createPlane(const std::string& name, float width, float height);
    SharedPtr<Model> createGrid(const std::string& name, std::int32_t segmentsX, std::int32_t segmentsY, float width,
                                float height);

    // Not attached: bones belong to skeletons, which link them (asserted in debug builds).
    SharedPtr<Bone> createBone(const std::string& name);

    // Walks of enabled subtrees, children first: the nodes' render and debugRender, and the
    // registration of their lights with the renderer around a scene render.
    void renderTree();
    void debugRenderTree();
    void registerLights();
    void unregisterLights();

    // The first hit in child order, deepest first; else this node when its hitTest says so.
    Node* pick(const Ray& ray);

    // Local = S·T·R from Scale, Position and Rotation (x about Z, then y about Y, z about X).
    virtual void buildLocalMatrix();
    // World = parent·local, then every child, enabled or not.
    virtual void updateTransform(const Matrix4f& parent);
    virtual void render() {}
    virtual void debugRender() {}
    virtual bool hitTest(const Ray&) { return false; }
    virtual SharedPtr<Node> clone();

    // The node element: "Name", "Position", "Rotation", "Scale", "Type", then one "Node" per child.
    void serialize(Serializer& serializer) override;
    // Children are made through the Deserializer's scene by type and name and attached by kind.
    // The node's own kind is that of its class: its "Type" is not read.
    void deserialize(Deserializer& deserializer) override;

protected:
    Scene* m_scene;
    std::string m_name;
    bool m_enabled;
    Vector3 m_position;
    Vector3 m_rotation;
    Vector3 m_scale;
    Matrix4f m_localMatrix;
    Matrix4f m_worldMatrix;
    NodeType m_type;
    std::vector<SharedPtr<Node>> m_children;
    ModelList m_models;
    LightList m_lights;
    CameraList m_cameras;
    Node* m_next;
    // The node that threads to this one; kept so that a re-linked subtree can leave its old place.
    Node* m_previous;
    ShadowVolume* m_firstShadowVolume;

private:
    // The last node of the thread run that starts at this node and stays inside its subtree.
    Node* threadTail();
};

}  // namespace Zelk3D
