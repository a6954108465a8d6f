// Models: bounds, picking, cloning, and the model element with its ".surf" file.
#include "Common/Scene/Z3D_Model.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_AtomicFile.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_ShadowVolume.h"
#include "Common/Serialization/Z3D_BinarySerializer.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Platform/FilePath.h"

#include <fstream>

namespace Zelk3D {

namespace {

OrientedBox emptyBox()
{
    return OrientedBox(Vector3(0, 0, 0), Matrix3f(), Vector3(-1e30f, -1e30f, -1e30f));
}

// The surface file is named after the node: a name that would leave the folder is refused.
bool isSurfaceFileName(const std::string& nodeName)
{
    return nodeName != "." && nodeName != ".." && nodeName.find_first_of("/\\") == std::string::npos;
}

}  // namespace

Model::Model(const std::string& name)
    : Node(name, NODETYPE_MODEL),
      m_visible(true),
      m_castShadow(true),
      m_motionBlur(true),
      m_orientedBox(emptyBox()),
      m_renderNormals(false),
      m_renderTangents(false)
{
}

Model::Model(const Model& other)
    : Node(other),
      m_visible(other.m_visible),
      m_castShadow(other.m_castShadow),
      m_motionBlur(other.m_motionBlur),
      m_orientedBox(emptyBox()),
      m_surface(other.m_surface),
      m_renderNormals(other.m_renderNormals),
      m_renderTangents(other.m_renderTangents)
{
}

Model::~Model()
{
    ShadowVolume::destroyCasterVolumes(*this);
}

void Model::render()
{
    if (!m_visible || m_surface.isNull()) {
        return;
    }
    Renderer* renderer = getRenderer();
    renderer->setWorldMatrix(m_worldMatrix);
    renderer->renderModel(*m_surface);
}

namespace {

SharedPtr<Surface> debugLineSurface(const SharedPtr<LineList>& lines)
{
    SharedPtr<Material> material(new Material("DebugMtl"));
    material->setShader("Color");
    lines->setMaterial(material);
    return SharedPtr<Surface>(lines);
}

}  // namespace

void Model::debugRender()
{
    Renderer* renderer = getRenderer();
    if (m_renderNormals) {
        if (m_normalLines.isNull()) {
            m_normalLines = debugLineSurface(
                getGeometryManager()->createNormalLines(m_surface, Color4(0.0f, 1.0f, 0.0f, 1.0f), 3.0f));
        }
        renderer->renderOverlay(*m_normalLines);
    }
    if (m_renderTangents) {
        if (m_tangentLines.isNull()) {
            m_tangentLines = debugLineSurface(
                getGeometryManager()->createTangentLines(m_surface, Color4(1.0f, 0.0f, 0.0f, 1.0f), 3.0f));
        }
        renderer->renderOverlay(*m_tangentLines);
    }
    renderer->drawOrientedBox(Color4(1.0f, 1.0f, 1.0f, 1.0f), m_orientedBox);
}

Surface* Model::surface() const
{
    return m_surface.operator->();
}

void Model::setMaterial(const SharedPtr<Material>& material)
{
    m_surface->setMaterial(material);
}

Material* Model::getMaterial() const
{
    return m_surface->getMaterial().get();
}

void Model::setCastShadow(bool castShadow)
{
    m_castShadow = castShadow;
    if (!castShadow) {
        ShadowVolume::destroyCasterVolumes(*this);
    }
}

void Model::updateTransform(const Matrix4f& parent)
{
    Node::updateTransform(parent);
    // A model still waiting for its surface (a new editor model, an element without "Surface")
    // keeps its last bounds rather than stopping the scene's update.
    if (!m_surface.isValid()) {
        return;
    }
    const Vector3 translation = m_worldMatrix.getTranslation();
    m_boundSphere = m_surface->getBoundSphere();
    m_boundSphere.translate(translation);
    m_boundSphere.scale(m_scale.x);
    m_orientedBox =
        OrientedBox(translation, m_worldMatrix.getRotation(), m_surface->getBoundBox().getSize() * m_scale.x);
}

bool Model::hitTest(const Ray& ray)
{
    float t = 0.0f;
    return m_boundSphere.intersect(ray, t) && m_orientedBox.intersect(ray, t);
}

SharedPtr<Node> Model::clone()
{
    logMessage("Cloning model : " + m_name);
    return SharedPtr<Node>(new Model(*this));
}

void Model::serialize(Serializer& serializer)
{
    logMessage("Serializing model " + m_name);
    Node::serialize(serializer);
    serializer.attribute("CastShadow", m_castShadow);
    if (!m_surface.isValid()) {
        return;
    }
    const auto writeSurface = [this](std::ostream& fileOut) {
        Z3D_ENFORCE(fileOut.good(), "Unable to open surface");
        BinarySerializer binary(fileOut);
        binary.writeChunk(SURFACE_FILE_CHUNK, *m_surface);
    };
    if (isSurfaceFileName(m_name)) {
        writeFileAtomically(m_name + ".surf", writeSurface);
    } else {
        std::ofstream refused;
        refused.setstate(std::ios::failbit);
        writeSurface(refused);
    }
    // The surface's own description carries no name, but the reader names the new surface by
    // the element's "Name": written here, the name survives the round trip.
    serializer.beginElement("Surface");
    serializer.attribute("Name", m_surface->getName());
    m_surface->serialize(serializer);
    serializer.leave();
}

void Model::deserialize(Deserializer& deserializer)
{
    Node::deserialize(deserializer);
    m_castShadow = true;
    if (!deserializer.enter("Surface")) {
        return;
    }
    std::string name;
    std::string type;
    deserializer.attribute("Name", name);
    deserializer.attribute("Type", type);
    m_surface = enforce(getGeometryManager(), "No geometry manager", __LINE__)->createSurface(type, name);

    std::ifstream fileIn;
    if (isSurfaceFileName(m_name)) {
        // A scene without a folder (made in code, or loaded by a bare name) reads from the
        // working folder.
        const std::string folder = m_scene ? m_scene->getPath().toString() : std::string();
        const std::string file = folder.empty() ? m_name + ".surf" : folder + "/" + m_name + ".surf";
        fileIn = Platform::openInput(file, std::ios::in | std::ios::binary);
    } else {
        fileIn.setstate(std::ios::failbit);
    }
    Z3D_ENFORCE(fileIn.good(), "Unable to open surface");
    {
        BinaryDeserializer binary(fileIn);
        binary.readChunk(SURFACE_FILE_CHUNK, *m_surface);
    }
    fileIn.close();
    m_surface->deserialize(m_scene, deserializer);
    deserializer.leave();
}

}  // namespace Zelk3D
