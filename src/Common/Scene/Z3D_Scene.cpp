// Scene construction, the node factories and cache, update and pick, and the scene file.
#include "Common/Scene/Z3D_Scene.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_AtomicFile.h"
#include "Common/Core/Z3D_AtomicFileSet.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_MaterialManager.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Bone.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Magnet.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_ParticleSystemManager.h"
#include "Common/Scene/Z3D_SkeletonManager.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Xml/Z3D_XMLDocument.h"
#include "Common/Xml/Z3D_XMLParser.h"
#include "Platform/FilePath.h"
#include "Platform/FolderListing.h"
#include "Platform/FolderLock.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace Zelk3D {

namespace {

GeometryManager& geometryManager()
{
    return *enforce(getGeometryManager(), "No geometry manager", __LINE__);
}

// The folder of a file path in either separator form, "" for a bare name.
Path folderOf(const std::string& path)
{
    std::string text = path;
    std::replace(text.begin(), text.end(), '/', '\\');
    Path folder(text, '\\');
    folder.removeLast();
    return folder;
}

// A file name part made of the node's name: characters that a file name cannot safely hold
// become "_".
std::string fileNamePart(const std::string& name)
{
    std::string part;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.' || c == ' ';
        part += plain ? c : '_';
    }
    return part.empty() ? std::string("_") : part;
}

// The start of the name of every surface file that belongs to a scene file: the scene file's
// whole name and "@", with "%" and "@" escaped as "%25" and "%40". The first "@" of a surface
// file's name thus ends its owner, and no two scene files share one, whatever dots they hold.
std::string surfaceFileOwner(const std::string& sceneFileName)
{
    std::string owner;
    for (char c : sceneFileName) {
        owner += c == '%' ? std::string("%25") : c == '@' ? std::string("%40") : std::string(1, c);
    }
    return owner + "@";
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Adds the "File" of every model element in the tree of a node element.
void collectSurfaceFiles(const XMLElement& node, std::vector<std::string>& files)
{
    for (std::size_t i = 0; i < node.getNumChildren(); ++i) {
        const XMLElement& child = *node.getChild(i);
        if (child.getName() == "Surface") {
            if (const XMLAttribute* file = child.findAttribute("File")) {
                files.push_back(file->getValue());
            }
        } else if (child.getName() == "Node") {
            collectSurfaceFiles(child, files);
        }
    }
}

// The surface files that the scene file at path names, from its models' "File" keys: the
// files a save over it may remove. A file that does not read, fit in memory or parse names
// none, so that nothing goes that it might still need; files written before "File" was recorded
// name none either (their surface files may be any scene's). Only a regular file is read.
std::vector<std::string> surfaceFilesNamedBy(const std::string& path)
{
    std::vector<std::string> files;
    std::string bytes;
    if (!Platform::readRegularFile(path, bytes)) {
        return files;
    }
    // The parser reads the bytes where they are.
    struct Bytes : std::streambuf
    {
        explicit Bytes(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
    } source(bytes);
    std::istream stream(&source);
    try {
        XMLParser parser;
        parser.setInputStream(&stream);
        parser.setSourceName(path);
        const SharedPtr<XMLDocument> document = parser.parse();
        const XMLElement* scene = document->findElement("Scene");
        const XMLElement* root = scene ? scene->findElement("Root") : nullptr;
        if (root) {
            collectSurfaceFiles(*root, files);
        }
    } catch (const ExceptionBase&) {
        files.clear();
    } catch (const std::exception&) {
        files.clear();
    }
    return files;
}

// A name a save may remove as a surface file: one of the scene file's own, as saves name them
// (owner is surfaceFileOwner's), in the scene's own folder. What a hand copy of another scene
// file or a hand-edited key names (another scene's files, a user's ".surf") is not this one's.
bool isOwnSurfaceFile(const std::string& name, const std::string& owner)
{
    const std::string extension = ".surf";
    return name.size() > owner.size() + extension.size() && name.compare(0, owner.size(), owner) == 0 &&
           name.find_first_of("/\\") == std::string::npos &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

void attachNamedSystems(Node& node)
{
    if (node.isMagnet()) {
        static_cast<Magnet&>(node).attachNamedSystem();
    }
    for (int i = 0; i < node.getNumChildren(); ++i) {
        attachNamedSystems(*node.getChild(i));
    }
}

// Clears the deserializer's scene however the root's reader leaves.
struct SceneBeingLoaded
{
    SceneBeingLoaded(Deserializer& deserializer, Scene* scene) : m_deserializer(deserializer)
    {
        m_deserializer.setScene(scene);
    }
    ~SceneBeingLoaded() { m_deserializer.clearScene(); }
    Deserializer& m_deserializer;
};

}  // namespace

SharedPtr<Scene> Scene::create(const std::string& name)
{
    logMessage("Creating scene: " + name);
    return SharedPtr<Scene>(new Scene(name));
}

SharedPtr<Scene> Scene::load(const std::string& path)
{
    SharedPtr<Scene> scene = create(path);
    scene->loadXML(path);
    return scene;
}

// What one saveXML writes: new surface files and the scene file, committed together.
struct Scene::Save
{
    std::string folder;  // of the scene file as resolved, "" for the working folder
    std::string owner;   // the start of every surface file name of this scene file
    std::set<std::string> takenNames;           // lower case: names may match case-insensitively
    std::map<std::string, int> nextNumber;      // per name base, where the search for a free name goes on
    // Written once the whole scene file has been serialised, so that a refused value leaves
    // nothing on the disk.
    std::vector<std::pair<std::string, std::function<void(std::ostream&)>>> surfaceFiles;
    AtomicFileSet files;
};

Scene::Scene(const std::string& name)
    : m_path('/'),
      m_name(name),
      m_showGrid(false),
      m_showBoundingBoxes(false),
      m_wireframe(false),
      m_selectedNode(nullptr)
{
    logMessage("Creating material manager");
    m_materialManager.reset(new MaterialManager());
    logMessage("Creating skeleton manager");
    m_skeletonManager.reset(new SkeletonManager());
    logMessage("Creating particle system manager");
    m_particleSystemManager.reset(new ParticleSystemManager());
    logMessage("Creating root node");
    m_root = createNode(NODETYPE_DUMMY, m_name);
}

Scene::~Scene() {}

void Scene::setActiveCamera(const SharedPtr<Camera>& camera)
{
    m_activeCamera = camera;
}

SharedPtr<Camera> Scene::getActiveCamera() const
{
    return m_activeCamera;
}

template <class T>
SharedPtr<T> Scene::adopt(T* node)
{
    SharedPtr<T> shared(node);
    shared->setScene(this);
    addNodeToCache(shared);
    return shared;
}

SharedPtr<Node> Scene::createNode(std::int32_t type, const std::string& name)
{
    switch (type) {
    case NODETYPE_MODEL:
        return createModel(name, SharedPtr<Surface>());
    case NODETYPE_CAMERA:
        return createCamera(name);
    case NODETYPE_DIRECTIONAL_LIGHT:
        return createDirectionalLight(name);
    case NODETYPE_POINT_LIGHT:
        return createPointLight(name);
    case NODETYPE_SPOT_LIGHT:
        return createSpotLight(name);
    case NODETYPE_PARTICLE_SYSTEM:
        return createParticleSystem(name);
    case NODETYPE_BONE:
        // A bone read from a scene file comes back a bone; its element gives its id.
        return createBone(name);
    case NODETYPE_MAGNET:
        return createMagnet(name, SharedPtr<ParticleSystem>());
    default:
        return adopt(new Node(name, NODETYPE_DUMMY));
    }
}

SharedPtr<Node> Scene::createNode(const std::string& typeName, const std::string& name)
{
    return createNode(Node::typeFromString(typeName), name);
}

SharedPtr<Model> Scene::createModel(const std::string& name, const SharedPtr<Surface>& surface)
{
    logMessage("Creating  model: " + name);
    SharedPtr<Model> model = adopt(new Model(name));
    model->setSurface(surface);
    return model;
}

SharedPtr<Camera> Scene::createCamera(const std::string& name)
{
    logMessage("Creating camera node: " + name);
    return adopt(new Camera(name));
}

SharedPtr<Light> Scene::createDirectionalLight(const std::string& name)
{
    logMessage("Creating a directional light node: " + name);
    return adopt<Light>(new DirectionalLight(name));
}

SharedPtr<Light> Scene::createPointLight(const std::string& name)
{
    logMessage("Creating a pointlight node: " + name);
    return adopt<Light>(new PointLight(name));
}

SharedPtr<Light> Scene::createSpotLight(const std::string& name)
{
    logMessage("Creating a spotlight node: " + name);
    return adopt<Light>(new SpotLight(name));
}

SharedPtr<ParticleSystem> Scene::createParticleSystem(const std::string& name)
{
    SharedPtr<ParticleSystem> system = m_particleSystemManager->create(name);
    system->setScene(this);
    addNodeToCache(system);
    return system;
}

SharedPtr<Magnet> Scene::createMagnet(const std::string& name, const SharedPtr<ParticleSystem>& particleSystem)
{
    return adopt(new Magnet(name, particleSystem));
}

SharedPtr<Bone> Scene::createBone(const std::string& name)
{
    logMessage("Creating bone: " + name);
    return adopt(new Bone(name, 0));
}

SharedPtr<Model> Scene::createToroid(const std::string& name, std::int32_t rings, std::int32_t sides,
                                     float outerRadius, float innerRadius)
{
    logMessage("Creating toroid, numrings:" + toString(rings) + " numsides: " + toString(sides) +
               " outer radius:" + toString(outerRadius) + " inner radius:" + toString(innerRadius));
    SharedPtr<Surface> surface = geometryManager().createToroid(name, rings, sides, outerRadius, innerRadius, true);
    surface->prepare();
    return createModel("Toroid", surface);
}

SharedPtr<Model> Scene::createPlane(const std::string& name, float width, float height)
{
    logMessage("Creating plane, width:" + toString(width) + " Height: " + toString(height));
    SharedPtr<Surface> surface = geometryManager().createTriangleFan(name, 4, 2);
    // A fan counts one index per triangle plus one, three here, which cannot hold the four
    // indices that two fan triangles use: the array is made for all four.
    surface->setNumIndices(4);
    surface->createArrays(VERTEXDATA_INDICES | VERTEXDATA_POSITIONS | VERTEXDATA_NORMALS | VERTEXDATA_UVCOORDS0, false);
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    const Vector3 positions[4] = {Vector3(-w, h, 0), Vector3(w, h, 0), Vector3(-w, -h, 0), Vector3(w, -h, 0)};
    const GVector2<float> uvs[4] = {GVector2<float>(0, 0), GVector2<float>(1, 0), GVector2<float>(0, 1),
                                    GVector2<float>(1, 1)};
    const std::uint16_t indices[4] = {2, 3, 1, 0};
    for (std::int32_t i = 0; i < 4; ++i) {
        surface->vertices()[i] = positions[i];
        surface->normals()[i] = Vector3(0, 0, 1);
        surface->uvCoords(0)[i] = uvs[i];
        surface->indices()[i] = indices[i];
    }
    surface->prepare();
    return createModel(name, surface);
}

SharedPtr<Model> Scene::createGrid(const std::string& name, std::int32_t segmentsX, std::int32_t segmentsY,
                                   float width, float height)
{
    logMessage("Creating grid, xsegs:" + toString(segmentsX) + " ysegs: " + toString(segmentsY) +
               " width:" + toString(width) + " height:" + toString(height));
    SharedPtr<Surface> surface = geometryManager().createGrid(name, segmentsX, segmentsY, width, height, true);
    surface->prepare();
    return createModel("Grid", surface);
}

SharedPtr<Surface> Scene::getGrid()
{
    if (!m_grid.isValid()) {
        SharedPtr<Surface> grid = geometryManager().createLineGrid("Grid", 15, 15, 100.0f, 100.0f);
        grid->setTransform(Matrix4f::IDENTITY);
        SharedPtr<Material> material(new Material("GridMtl"));
        material->setShader("Color");
        grid->setMaterial(material);
        m_grid = grid;
    }
    return m_grid;
}

SharedPtr<Node> Scene::findNode(const std::string& name) const
{
    auto it = m_nodeCache.find(name);
    return it == m_nodeCache.end() ? SharedPtr<Node>() : it->second;
}

SharedPtr<Node> Scene::addNodeToCache(const SharedPtr<Node>& node)
{
    const std::string name = node->getName();
    logMessage("Adding node: " + name + " to the node cache");
    if (!m_nodeCache.emplace(name, node).second) {
        logMessage("Unable to add node: " + name +
                   " to the name cache.  A node with this name is already stored in the cache.");
    }
    return node;
}

void Scene::removeNodeFromCache(const std::string& name)
{
    logMessage("Removing node: " + name + " from the node cache");
    m_nodeCache.erase(name);
}

void Scene::clearNodeCache()
{
    m_nodeCache.clear();
}

void Scene::update()
{
    m_particleSystemManager->update();
    m_root->updateTransform(Matrix4f::IDENTITY);
    if (m_activeCamera.isValid()) {
        m_activeCamera->updateMatrices();
    }
}

Node* Scene::pick(const Ray& ray)
{
    return m_root->pick(ray);
}

void Scene::loadXML(const std::string& fileName)
{
    // Names come in Windows and POSIX forms alike; either separator ends the folder. A scene
    // file that is a link keeps its surface files beside the file it points to, where saves
    // write them.
    const std::string target = Platform::resolveSaveTarget(fileName);
    m_path = folderOf(target == Platform::resolvePath(fileName) ? fileName : target);
    std::ifstream stream = Platform::openInput(fileName, std::ios::in | std::ios::binary);
    Deserializer deserializer(stream, fileName);
    deserializer.read("Scene", *this);
}

void Scene::saveXML(const std::string& fileName)
{
    Save save;
    // Resolved once here: a link keeps standing, the file it points to is replaced, and the
    // surface files go beside that file.
    const std::string target = saveTargetOf(fileName);
    const std::filesystem::path targetPath(target);
    save.folder = targetPath.parent_path().string();
    save.owner = surfaceFileOwner(targetPath.filename().string());
    const auto inFolder = [&save](const std::string& name) {
        return save.folder.empty() ? name : save.folder + "/" + name;
    };
    // From the listing to the last removal no other save works in the folder: one that began
    // earlier could otherwise remove, as its old file, what this one has just written anew
    // under the same name.
    const Platform::FolderLock turn(save.folder);
    // New surface files take names that no entry holds, so that the files of the old scene file
    // stay as they are until the new scene file replaces it; then the ones it named go. Nothing
    // else is taken: not a file that only looks like one of this scene's (a hand-made backup, the
    // files of a scene file renamed by hand), not another scene's file that a copy names, not
    // what an interrupted save left.
    std::set<std::string> present;
    for (const std::string& name : Platform::listFolder(save.folder)) {
        save.takenNames.insert(lowerCase(name));
        present.insert(name);
    }
    std::set<std::string> oldFiles;
    for (const std::string& name : surfaceFilesNamedBy(target)) {
        if (isOwnSurfaceFile(name, save.owner) && present.count(name) != 0) {
            oldFiles.insert(name);
        }
    }

    struct Saving
    {
        Scene& scene;
        ~Saving() { scene.m_save = nullptr; }
    } saving{*this};
    m_save = &save;
    std::ostringstream text;
    {
        Serializer serializer(text);
        serializer.setScene(this);
        serializer.write("Scene", *this);
        serializer.flush();
    }
    const std::string xml = text.str();
    // The surface files hold the scene as much as the scene file does: they take its permissions.
    for (const auto& [path, write] : save.surfaceFiles) {
        save.files.create(path, write, target);
    }
    save.files.replace(target, fileName,
                       [&xml](std::ostream& stream) { stream.write(xml.data(), std::streamsize(xml.size())); });
    for (const std::string& name : oldFiles) {
        save.files.removeAfterCommit(inFolder(name));
    }
    save.files.commit();
}

std::string Scene::storeSurfaceFile(const std::string& modelName, const std::function<void(std::ostream&)>& write)
{
    Z3D_ENFORCE(m_save != nullptr, "Surface files are stored while the scene is saved");
    // Named after the scene file and the model, under a name that neither another model of this
    // save nor any file in the folder holds.
    const std::string base = m_save->owner + fileNamePart(modelName);
    std::string file = base + ".surf";
    int& number = m_save->nextNumber.emplace(base, 2).first->second;
    while (!m_save->takenNames.insert(lowerCase(file)).second) {
        file = base + "_" + std::to_string(number++) + ".surf";
    }
    m_save->surfaceFiles.emplace_back(m_save->folder.empty() ? file : m_save->folder + "/" + file, write);
    return file;
}

void Scene::serialize(Serializer& serializer)
{
    serializer.attribute("Name", m_name);
    m_materialManager->serialize(serializer);
    logMessage("Serializing scene objects");
    serializer.write("Root", *m_root);
}

void Scene::deserialize(Deserializer& deserializer)
{
    deserializer.attribute("Name", m_name);
    m_materialManager->deserialize(deserializer);
    SceneBeingLoaded loading(deserializer, this);
    deserializer.read("Root", *m_root);
    // A magnet's system may come after the magnet in the file.
    attachNamedSystems(*m_root);
}

void Scene::render()
{
    Renderer* renderer = getRenderer();
    if (m_showGrid) {
        renderer->renderOverlay(*getGrid());
    }
    renderer->setDefaultMaterial(m_materialManager->getDefaultMaterial());
    renderer->setCamera(m_activeCamera.get());
    m_root->registerLights();
    try {
        renderer->render(*this);
    } catch (...) {
        m_root->unregisterLights();
        renderer->setCamera(nullptr);
        throw;
    }
    m_root->unregisterLights();
    renderer->setCamera(nullptr);
    if (m_showBoundingBoxes) {
        m_root->debugRenderTree();
    }
}

void Scene::renderNodes()
{
    m_root->renderTree();
}

void Scene::findInteractions()
{
    m_root->findInteractions();
}

}  // namespace Zelk3D
