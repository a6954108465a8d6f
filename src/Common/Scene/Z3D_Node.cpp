// Scene nodes: the transform, the children with their thread, attaching and removing by kind,
// the forwards to the scene's factories, picking, cloning and the node element.
#include "Common/Scene/Z3D_Node.h"

#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Bone.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Light.h"
#include "Common/Scene/Z3D_Magnet.h"
#include "Common/Scene/Z3D_Model.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_ShadowVolume.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

namespace Zelk3D {

namespace {

// Index = NodeType.
const char* const TypeNames[] = {"dummy",     "model",          "camera", "directionalLight", "pointLight",
                                 "spotLight", "particleSystem", "bone",   "magnet"};

// The order in which type names are compared when read.
const NodeType ReadOrder[] = {NODETYPE_DUMMY,      NODETYPE_CAMERA, NODETYPE_DIRECTIONAL_LIGHT,
                              NODETYPE_POINT_LIGHT, NODETYPE_SPOT_LIGHT, NODETYPE_MODEL,
                              NODETYPE_PARTICLE_SYSTEM, NODETYPE_BONE,       NODETYPE_MAGNET};

// Gathers the node and all its descendants. A node that is already in the set stops the recursion,
// so a node reached twice, or a loop among children, is walked only once.
void collectSubtree(Node* node, std::unordered_set<const Node*>& nodes)
{
    if (!nodes.insert(node).second) {
        return;
    }
    for (int i = 0; i < node->getNumChildren(); ++i) {
        collectSubtree(node->getChild(i).get(), nodes);
    }
}

// Removes only the first element whose pointer equals item. An item that is not in the list leaves
// the list unchanged.
template <class List, class T>
void eraseFirst(List& list, const T* item)
{
    auto it = std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; });
    if (it != list.end()) {
        list.erase(it);
    }
}

}  // namespace

// A new node belongs to no scene, is enabled, sits at the origin with unit scale, and has no
// thread neighbours and no shadow volumes.
Node::Node(const std::string& name, NodeType type)
    : m_scene(nullptr),
      m_name(name),
      m_enabled(true),
      m_position(0, 0, 0),
      m_rotation(0, 0, 0),
      m_scale(1, 1, 1),
      m_type(type),
      m_next(nullptr),
      m_previous(nullptr),
      m_firstShadowVolume(nullptr)
{
}

// The copy starts enabled, outside any scene and off the thread, whatever the original's state.
// Its child and kind lists hold the same pointers as the original's. The world matrix is not
// copied; updateTransform rebuilds it.
Node::Node(const Node& other)
    : Serializable(other),
      m_scene(nullptr),
      m_name(other.m_name),
      m_enabled(true),
      m_position(other.m_position),
      m_rotation(other.m_rotation),
      m_scale(other.m_scale),
      m_localMatrix(other.m_localMatrix),
      m_type(other.m_type),
      m_children(other.m_children),
      m_models(other.m_models),
      m_lights(other.m_lights),
      m_cameras(other.m_cameras),
      m_next(nullptr),
      m_previous(nullptr),
      m_firstShadowVolume(nullptr)
{
}

Node::~Node() {}

// Deletes the object itself, so the node must have been created with new and must not be touched
// after this call.
void Node::release()
{
    logMessage("Destroying node: " + m_name);
    delete this;
}

// Any value outside the range from NODETYPE_MODEL to NODETYPE_MAGNET maps to "dummy". For example,
// 42 gives "dummy".
std::string Node::typeToString(std::int32_t type)
{
    if (type < NODETYPE_MODEL || type > NODETYPE_MAGNET) {
        return TypeNames[NODETYPE_DUMMY];
    }
    return TypeNames[type];
}

// An unknown or empty name yields NODETYPE_DUMMY, so an unrecognised "Type" makes a plain node.
NodeType Node::typeFromString(const std::string& name)
{
    for (NodeType type : ReadOrder) {
        if (name == TypeNames[type]) {
            return type;
        }
    }
    return NODETYPE_DUMMY;
}

// The range is checked only by assert. The result is a shared pointer to the child, not a
// reference into the list.
SharedPtr<Node> Node::getChild(int i) const
{
    assert(0 <= i && i < int(m_children.size()));
    return m_children[static_cast<std::size_t>(i)];
}

// Walks the thread forward from this node while the next node lies in this node's subtree, and
// stops before coming back to this node, so a looped thread still ends. For example, with children
// B and C and the thread A→B→C→D, where D is outside the subtree, the tail is C.
Node* Node::threadTail()
{
    std::unordered_set<const Node*> subtree;
    collectSubtree(this, subtree);
    Node* tail = this;
    while (tail->m_next && subtree.count(tail->m_next) && tail->m_next != this) {
        tail = tail->m_next;
    }
    return tail;
}

// Splices the child's whole run (the child through its thread tail) into this node's thread. The
// anchor is this node when it has no children, otherwise its last child itself. For example, for P
// with child A and the thread P→A→X, linking B gives P→A→B→X.
void Node::link(const SharedPtr<Node>& child)
{
    logMessage("Linking node: " + child->m_name);
    Node* anchor = m_children.empty() ? this : m_children.back().get();
    Node* head = child.get();
    Node* tail = head->threadTail();
    // An anchor inside the child's own run (the child linked again under the same parent, or
    // under one of its descendants) would close the thread into a loop: the thread stays as it is.
    bool anchorInRun = false;
    // Visits head through tail inclusive; reaching tail ends the walk instead of following its
    // m_next.
    for (Node* n = head; n; n = n == tail ? nullptr : n->m_next) {
        anchorInRun = anchorInRun || n == anchor;
    }
    if (!anchorInRun) {
        // A run threaded elsewhere before (linked, perhaps unlinked since) leaves its old place,
        // or its old predecessor would still lead into it.
        if (head->m_previous && head->m_previous->m_next == head) {
            head->m_previous->m_next = tail->m_next;
            if (tail->m_next) {
                tail->m_next->m_previous = head->m_previous;
            }
        }
        // The anchor's old successor is read here, before the next step overwrites anchor->m_next.
        tail->m_next = anchor->m_next;
        if (tail->m_next) {
            tail->m_next->m_previous = tail;
        }
        anchor->m_next = head;
        head->m_previous = anchor;
    }
    // The child is appended even when the thread was left as it was, so it always counts as a
    // child.
    m_children.push_back(child);
}

// Removes the child from m_children only. The thread and the kind lists are left to the caller, as
// the remove methods do.
void Node::unlink(const SharedPtr<Node>& child)
{
    logMessage("Unlinking node: " + child->m_name);
    eraseFirst(m_children, child.get());
}

// The model goes into both the model list and the children, through link.
SharedPtr<Model> Node::addModel(const SharedPtr<Model>& model)
{
    logMessage("Adding model: " + model->getName() + " to node: " + m_name);
    m_models.push_back(model);
    link(model);
    return model;
}

SharedPtr<Light> Node::addLight(const SharedPtr<Light>& light)
{
    logMessage("Adding light: " + light->getName() + " to node: " + m_name);
    m_lights.push_back(light);
    link(light);
    return light;
}

SharedPtr<Camera> Node::addCamera(const SharedPtr<Camera>& camera)
{
    logMessage("Adding camera: " + camera->getName() + " to node: " + m_name);
    m_cameras.push_back(camera);
    link(camera);
    return camera;
}

// Dispatches by kind, so a model, light or camera also enters its kind list. Any other kind is
// only linked.
SharedPtr<Node> Node::addNode(const SharedPtr<Node>& node)
{
    if (node->isModel()) {
        addModel(staticPtrCast<Model>(node));
    } else if (node->isLight()) {
        addLight(staticPtrCast<Light>(node));
    } else if (node->isCamera()) {
        addCamera(staticPtrCast<Camera>(node));
    } else {
        link(node);
    }
    return node;
}

// The position must be an iterator of m_models. The local pointer keeps the model alive until the
// method returns, after its list entry is erased.
void Node::removeModel(ModelList::const_iterator position)
{
    SharedPtr<Model> model = *position;
    // The scene's name cache keeps the model alive: its volumes would still be drawn.
    ShadowVolume::destroyCasterVolumes(*model);
    logMessage("Removing node: " + model->getName() + " from node: " + m_name);
    unlink(model);
    m_models.erase(position);
}

void Node::removeCamera(CameraList::const_iterator position)
{
    SharedPtr<Camera> camera = *position;
    logMessage("Removing camera: " + camera->getName() + " from node: " + m_name);
    unlink(camera);
    m_cameras.erase(position);
}

// The light's shadow volumes are destroyed before the light leaves the tree.
void Node::removeLight(LightList::const_iterator position)
{
    SharedPtr<Light> light = *position;
    ShadowVolume::destroyLightVolumes(*light);
    logMessage("Removing light: " + light->getName() + " from node: " + m_name);
    unlink(light);
    m_lights.erase(position);
}

// Needs the node to be in a scene, since m_scene is dereferenced. The new node is appended to
// m_children directly, not through link, so it joins no thread and no kind list.
SharedPtr<Node> Node::createNode(const std::string& name)
{
    SharedPtr<Node> node = m_scene->createNode(NODETYPE_DUMMY, name);
    m_children.push_back(node);
    return node;
}

// As with createNode, the system is appended to the children without link.
SharedPtr<ParticleSystem> Node::createParticleSystem(const std::string& name)
{
    SharedPtr<ParticleSystem> system = m_scene->createParticleSystem(name);
    m_children.push_back(system);
    return system;
}

SharedPtr<Magnet> Node::createMagnet(const std::string& name, const SharedPtr<ParticleSystem>& particleSystem)
{
    SharedPtr<Magnet> magnet = m_scene->createMagnet(name, particleSystem);
    m_children.push_back(magnet);
    return magnet;
}

// Created lights go through addLight, so they join the light list and the thread.
SharedPtr<Light> Node::createDirectionalLight(const std::string& name)
{
    return addLight(m_scene->createDirectionalLight(name));
}

SharedPtr<Light> Node::createPointLight(const std::string& name)
{
    return addLight(m_scene->createPointLight(name));
}

SharedPtr<Light> Node::createSpotLight(const std::string& name)
{
    return addLight(m_scene->createSpotLight(name));
}

// Created cameras go through addCamera, so they join the camera list and the thread.
SharedPtr<Camera> Node::createCamera(const std::string& name)
{
    return addCamera(m_scene->createCamera(name));
}

// Every model factory goes through addModel, so the new model joins the model list and the thread.
SharedPtr<Model> Node::createModel(const std::string& name, const SharedPtr<Surface>& surface)
{
    return addModel(m_scene->createModel(name, surface));
}

SharedPtr<Model> Node::createToroid(const std::string& name, std::int32_t rings, std::int32_t sides, float outerRadius,
                                    float innerRadius)
{
    return addModel(m_scene->createToroid(name, rings, sides, outerRadius, innerRadius));
}

SharedPtr<Model> Node::createPlane(const std::string& name, float width, float height)
{
    return addModel(m_scene->createPlane(name, width, height));
}

SharedPtr<Model> Node::createGrid(const std::string& name, std::int32_t segmentsX, std::int32_t segmentsY, float width,
                                  float height)
{
    return addModel(m_scene->createGrid(name, segmentsX, segmentsY, width, height));
}

SharedPtr<Bone> Node::createBone(const std::string& name)
{
    assert(false);
    return m_scene->createBone(name);
}

// Depth first, children in list order before the node itself: the first hit wins, and a descendant
// is preferred over its ancestor. Disabled nodes are still tested.
Node* Node::pick(const Ray& ray)
{
    for (const SharedPtr<Node>& child : m_children) {
        if (Node* hit = child->pick(ray)) {
            return hit;
        }
    }
    return hitTest(ray) ? this : nullptr;
}

// For example, zero rotation, Position (1,2,3) and Scale (2,2,2) give the rows (2,0,0,0),
// (0,2,0,0), (0,0,2,0) and (1,2,3,1).
void Node::buildLocalMatrix()
{
    // S·T·R written out: the rotation's rows scaled by Scale, the translation row Position·R.
    Matrix3f r;
    r.setRotation(m_rotation.x, m_rotation.y, m_rotation.z);
    const Vector3 t = r * m_position;
    m_localMatrix = Matrix4f(Vector4(r[0] * m_scale.x, 0), Vector4(r[1] * m_scale.y, 0), Vector4(r[2] * m_scale.z, 0),
                             Vector4(t, 1));
}

// The parent's matrix is built before its children are visited, so each child combines with its
// parent's fresh world matrix. Disabled children are updated as well.
void Node::updateTransform(const Matrix4f& parent)
{
    buildLocalMatrix();
    m_worldMatrix = m_localMatrix * parent;  // the ordinary product parent·local
    for (const SharedPtr<Node>& child : m_children) {
        child->updateTransform(m_worldMatrix);
    }
}

SharedPtr<Node> Node::clone()
{
    return SharedPtr<Node>(new Node(*this));
}

// The node's own keys come first, then every child as a nested "Node" element in child order, each
// writing its own subtree.
void Node::serialize(Serializer& serializer)
{
    logMessage("Serializing scene node " + m_name);
    serializer.attribute("Name", m_name);
    serializer.writeVector3("Position", m_position);
    serializer.writeVector3("Rotation", m_rotation);
    serializer.writeVector3("Scale", m_scale);
    serializer.attribute("Type", typeToString(m_type));
    for (const SharedPtr<Node>& child : m_children) {
        serializer.write("Node", *child);
    }
}

// Each child is created by the scene with the class named by its "Type", reads itself, and only
// then is added through addNode, which puts it in the right kind list.
void Node::deserialize(Deserializer& deserializer)
{
    deserializer.attribute("Name", m_name);
    deserializer.readVector3("Position", m_position);
    deserializer.readVector3("Rotation", m_rotation);
    deserializer.readVector3("Scale", m_scale);
    // "Type" chose the class of a child before it was read; the node being read keeps the
    // kind of its class, so a file cannot make a plain node answer as a model or a light.
    for (int i = 0; deserializer.enter("Node", i); ++i) {
        std::string name;
        std::string childType;
        deserializer.attribute("Name", name);
        deserializer.attribute("Type", childType);
        Scene* scene = deserializer.getScene();
        // The reader leaves the child element before throwing, so it is back at this node's level.
        if (!scene) {
            deserializer.leave();
            throw NullPointerException("Unable to dereference pointer");
        }
        SharedPtr<Node> child = scene->createNode(typeFromString(childType), name);
        child->deserialize(deserializer);
        addNode(child);
        deserializer.leave();
    }
}

// A disabled child and its whole subtree are skipped. A light in m_lights searches once in the
// loop below, whether or not it is enabled.
void Node::findInteractions()
{
    for (const SharedPtr<Node>& child : m_children) {
        if (!child->isEnabled()) {
            continue;
        }
        // A light is a child too; it searches once, through the light list below, so that a
        // scene search does not give every light two sets of volumes.
        if (child->isLight()) {
            // The qualified call bypasses the light's own override but still walks the light's
            // children.
            child->Node::findInteractions();
        } else {
            child->findInteractions();
        }
    }
    for (const SharedPtr<Light>& light : m_lights) {
        light->findInteractions();
    }
}

// A disabled node hides its whole subtree. Children are drawn before the node itself.
void Node::renderTree()
{
    if (!m_enabled) {
        return;
    }
    for (const SharedPtr<Node>& child : m_children) {
        child->renderTree();
    }
    render();
}

// Follows renderTree's walk and order for the debug lines and boxes.
void Node::debugRenderTree()
{
    if (!m_enabled) {
        return;
    }
    for (const SharedPtr<Node>& child : m_children) {
        child->debugRenderTree();
    }
    debugRender();
}

// Lights come only from enabled subtrees. Each light in an enabled node's list is added, whatever
// its own enabled flag.
void Node::registerLights()
{
    if (!m_enabled) {
        return;
    }
    for (const SharedPtr<Node>& child : m_children) {
        child->registerLights();
    }
    Renderer* renderer = getRenderer();
    for (const SharedPtr<Light>& light : m_lights) {
        renderer->addLight(light.get());
    }
}

// Mirrors registerLights: the same walk and the same skipping of disabled subtrees, removing
// instead of adding.
void Node::unregisterLights()
{
    if (!m_enabled) {
        return;
    }
    for (const SharedPtr<Node>& child : m_children) {
        child->unregisterLights();
    }
    Renderer* renderer = getRenderer();
    for (const SharedPtr<Light>& light : m_lights) {
        renderer->removeLight(light.get());
    }
}

}  // namespace Zelk3D
