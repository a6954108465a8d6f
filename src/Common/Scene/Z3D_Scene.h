// A scene: one self-contained 3D world. It owns a root node and, through its node-name cache,
// every node its factories made; its own material and skeleton managers; the active camera;
// the editor's flags; and reads and writes the scene XML file.
#pragma once

#include "Common/Core/Z3D_Path.h"
#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_SharedObject.h"
#include "Common/Scene/Z3D_Node.h"

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>

namespace Zelk3D {

class Bone;
class Camera;
class Deserializer;
class Light;
class Magnet;
class MaterialManager;
class Model;
class ParticleSystem;
class ParticleSystemManager;
class Ray;
class Serializer;
class SkeletonManager;
class Surface;

class Scene : public SharedObject
{
public:
    // Logs "Creating scene: " and the name.
    static SharedPtr<Scene> create(const std::string& name);
    // A scene named by the whole path, whose folder is the path's folder (either separator),
    // filled from the file. Throws what loadXML throws.
    static SharedPtr<Scene> load(const std::string& path);

    // Makes, with their log lines, the material manager, the skeleton manager, the particle-
    // system manager and the root: a plain node named like the scene, standing in the node cache.
    explicit Scene(const std::string& name);
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene's folder becomes the file's folder (where its surface files are found; for a
    // file that is a link, the folder of the file it points to); then the "Scene" element of
    // the file is read. A file that does not open or parse throws the deserializer's exception,
    // a file without "Scene" changes nothing.
    void loadXML(const std::string& fileName);
    // Writes the "Scene" element and every model's surface file ("<scene file name>@<model>.surf"
    // beside the scene file, "%" and "@" of the scene file's name escaped as "%25" and "%40")
    // through AtomicFileSet: the surface files under names no entry holds yet, the scene file
    // replaced by one rename (keeping its permission bits; a link stays and the file it points
    // to is replaced, its surface files beside it), and only then the surface files that the
    // replaced scene file named, that are this scene file's own (named after it, as a save
    // names them) and that the new one does not name are removed: no other file, not even one
    // that looks like this scene's, nor another scene's that a hand copy names. Only a regular
    // file is replaced (see saveTargetOf); saves into one folder take turns, so that two
    // programs saving one scene leave it loading. A save that fails or is killed leaves the
    // scene file loading wholly as before or wholly as saved; a failure reaches the caller
    // naming the file and the system's reason.
    void saveXML(const std::string& fileName);
    // While saveXML runs: writes a model's surface file beside the scene file under a name that
    // neither another model of this save nor any file of the folder holds, and returns that
    // name (without folder).
    std::string storeSurfaceFile(const std::string& modelName, const std::function<void(std::ostream&)>& write);
    // "Name", the materials in name order, then "Root".
    void serialize(Serializer& serializer);
    void deserialize(Deserializer& deserializer);

    const std::string& getName() const { return m_name; }
    SharedPtr<Node> getRoot() const { return m_root; }
    Node* root() const { return m_root.get(); }
    void setActiveCamera(const SharedPtr<Camera>& camera);
    SharedPtr<Camera> getActiveCamera() const;
    Path getPath() const { return m_path; }
    void setPath(const Path& path) { m_path = path; }
    // Owned by the scene; never null.
    MaterialManager* getMaterialManager() const { return m_materialManager.get(); }
    SkeletonManager* getSkeletonManager() const { return m_skeletonManager.get(); }
    ParticleSystemManager* getParticleSystemManager() const { return m_particleSystemManager.get(); }

    // Editor state, not stored in the file.
    void setShowGrid(bool show) { m_showGrid = show; }
    bool getShowGrid() const { return m_showGrid; }
    void setShowBoundingBoxes(bool show) { m_showBoundingBoxes = show; }
    bool getShowBoundingBoxes() const { return m_showBoundingBoxes; }
    void setWireframe(bool wireframe) { m_wireframe = wireframe; }
    bool getWireframe() const { return m_wireframe; }
    void setSelectedNode(Node* node) { m_selectedNode = node; }
    Node* getSelectedNode() const { return m_selectedNode; }
    bool isSelected(const Node* node) const { return node == m_selectedNode; }
    // The editor's line grid "Grid" (15 by 15 lines over 100 by 100) with its material "GridMtl"
    // (shader "Color"), built on first use.
    SharedPtr<Surface> getGrid();

    // Node factories: each logs its line, makes the node, gives it this scene and caches it.
    // By type: 1 to 7 through their factories, 8 a magnet without a system, every other value
    // a plain node of type 0.
    SharedPtr<Node> createNode(std::int32_t type, const std::string& name);
    SharedPtr<Node> createNode(const std::string& typeName, const std::string& name);
    SharedPtr<Model> createModel(const std::string& name, const SharedPtr<Surface>& surface);
    SharedPtr<Camera> createCamera(const std::string& name);
    SharedPtr<Light> createDirectionalLight(const std::string& name);
    SharedPtr<Light> createPointLight(const std::string& name);
    SharedPtr<Light> createSpotLight(const std::string& name);
    // Made and logged by the particle-system cache, then given this scene and cached.
    SharedPtr<ParticleSystem> createParticleSystem(const std::string& name);
    // Attaches itself to the system when there is one.
    SharedPtr<Magnet> createMagnet(const std::string& name, const SharedPtr<ParticleSystem>& particleSystem);
    // Bones are made by skeletons; this one has the id 0.
    SharedPtr<Bone> createBone(const std::string& name);
    // A prepared toroid surface named by the argument; the model is always named "Toroid".
    SharedPtr<Model> createToroid(const std::string& name, std::int32_t rings, std::int32_t sides, float outerRadius,
                                  float innerRadius);
    // A four-vertex fan (indices 2, 3, 1, 0) spanning width by height in the XY plane, facing +z.
    SharedPtr<Model> createPlane(const std::string& name, float width, float height);
    // A prepared grid surface named by the argument; the model is named "Grid".
    SharedPtr<Model> createGrid(const std::string& name, std::int32_t segmentsX, std::int32_t segmentsY, float width,
                                float height);

    // The first node cached under the name, or an empty pointer.
    SharedPtr<Node> findNode(const std::string& name) const;
    // Keeps the first node of a name; a later one is logged "Unable to add node: ..." and left
    // out. Returns the node either way.
    SharedPtr<Node> addNodeToCache(const SharedPtr<Node>& node);
    void removeNodeFromCache(const std::string& name);
    void clearNodeCache();
    int getNumCachedNodes() const { return static_cast<int>(m_nodeCache.size()); }

    // The particle systems to the engine timer's time, the transforms from the root with the
    // identity, then the active camera's matrices.
    void update();
    // Grid overlay when shown; the default material, active camera and registered lights for
    // the renderer's passes; then the debug walk when bounding boxes are shown.
    void render();
    // The root's renderTree: called by the renderer's passes.
    void renderNodes();
    // The root's findInteractions.
    void findInteractions();
    // The root's pick.
    Node* pick(const Ray& ray);

private:
    struct Save;

    template <class T>
    SharedPtr<T> adopt(T* node);

    Path m_path;
    SharedPtr<Camera> m_activeCamera;
    std::string m_name;
    SharedPtr<Node> m_root;
    std::map<std::string, SharedPtr<Node>> m_nodeCache;
    std::unique_ptr<MaterialManager> m_materialManager;
    std::unique_ptr<SkeletonManager> m_skeletonManager;
    std::unique_ptr<ParticleSystemManager> m_particleSystemManager;
    bool m_showGrid;
    bool m_showBoundingBoxes;
    bool m_wireframe;
    SharedPtr<Surface> m_grid;
    Node* m_selectedNode;
    Save* m_save = nullptr;  // the save in progress
};

}  // namespace Zelk3D
