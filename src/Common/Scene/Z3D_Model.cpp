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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace Zelk3D {

namespace {

OrientedBox emptyBox()
{
    return OrientedBox(Vector3(0, 0, 0), Matrix3f(), Vector3(-1e30f, -1e30f, -1e30f));
}

// A surface file name read from a scene file or made from a node name: a name that would
// leave the scene's folder is refused.
bool isSurfaceFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Why a surface file named after a node whose name is no plain file name (it holds a folder
// part, or is "." or "..") is neither written nor read.
const char* const NotAFileName = "the name is not a file name of the folder";

bool finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// True when no float of the elements is infinite or NaN (an exponent of all ones): one pass
// over the bits in blocks that the compiler turns into vector operations, for the common case
// of a sound surface. Adding one to an exponent of all ones carries into the top bit.
template <class T>
bool allFloatsFinite(const T* elements, std::int32_t count)
{
    static_assert(sizeof(T) % sizeof(std::uint32_t) == 0, "elements made of floats");
    const auto* bytes = reinterpret_cast<const unsigned char*>(elements);
    const std::size_t words = static_cast<std::size_t>(count) * (sizeof(T) / sizeof(std::uint32_t));
    constexpr std::uint32_t Exponent = 0x7f800000u;
    constexpr std::uint32_t ExponentOne = 0x00800000u;
    constexpr std::size_t Block = 8;
    std::uint32_t carried[Block] = {};
    std::size_t i = 0;
    for (; i + Block <= words; i += Block) {
        std::uint32_t bits[Block];
        std::memcpy(bits, bytes + i * sizeof(std::uint32_t), sizeof bits);
        for (std::size_t k = 0; k < Block; ++k) {
            carried[k] |= (bits[k] & Exponent) + ExponentOne;
        }
    }
    for (; i < words; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, bytes + i * sizeof bits, sizeof bits);
        carried[0] |= (bits & Exponent) + ExponentOne;
    }
    std::uint32_t any = 0;
    for (std::uint32_t c : carried) {
        any |= c;
    }
    return (any & 0x80000000u) == 0;
}

// What the surface reader would refuse is refused before anything is written: coordinates and
// bounds must be finite numbers (vertices near 2e19 are finite, their bound radius is not).
void checkStorable(Surface& surface, const std::string& modelName)
{
    const auto refuse = [&](const std::string& what) {
        throw GeneralException("Unable to save surface " + surface.getName() + " of model " + modelName + ": " + what,
                               -1);
    };
    const auto checkArray = [&](const char* what, const auto& array) {
        if (allFloatsFinite(array.data(), array.size())) {
            return;
        }
        for (std::int32_t i = 0; i < array.size(); ++i) {
            if (!finite(array[i])) {
                refuse(std::string(what) + " " + std::to_string(i) + " is not a finite number");
            }
        }
    };
    if (surface.hasVertices()) {
        checkArray("vertex", surface.vertices());
    }
    if (surface.hasNormals()) {
        checkArray("normal", surface.normals());
    }
    if (surface.hasTangents()) {
        checkArray("tangent", surface.tangents());
    }
    if (surface.hasUVCoords(0)) {
        const auto& uvs = surface.uvCoords(0);
        const std::int32_t count = allFloatsFinite(uvs.data(), uvs.size()) ? 0 : uvs.size();
        for (std::int32_t i = 0; i < count; ++i) {
            if (!std::isfinite(uvs[i].x) || !std::isfinite(uvs[i].y)) {
                refuse("texture coordinate " + std::to_string(i) + " is not a finite number");
            }
        }
    }
    const BoundBox& box = surface.getBoundBox();
    const BoundSphere& sphere = surface.getBoundSphere();
    if (!finite(box.getMin()) || !finite(box.getMax()) || !finite(sphere.getCenter()) ||
        !std::isfinite(sphere.getRadius())) {
        refuse("its bounds are not finite numbers");
    }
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

// Whether the surface has a direction (a normal, or a tangent) for every position: the batches
// of the text and 2-D layers and the particle quads, which a model can be given in the editor,
// have none, and show no lines.
bool hasDirections(const Surface& surface, bool tangents)
{
    if (!surface.hasVertices() || !(tangents ? surface.hasTangents() : surface.hasNormals())) {
        return false;
    }
    const std::int32_t count = std::min(surface.vertices().size(), surface.numVertices());
    return (tangents ? surface.tangents() : surface.normals()).size() >= count;
}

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
    if (m_renderNormals && m_surface.isValid() && hasDirections(*m_surface, false)) {
        if (m_normalLines.isNull()) {
            m_normalLines = debugLineSurface(
                getGeometryManager()->createNormalLines(m_surface, Color4(0.0f, 1.0f, 0.0f, 1.0f), 3.0f));
        }
        renderer->renderOverlay(*m_normalLines);
    }
    if (m_renderTangents && m_surface.isValid() && hasDirections(*m_surface, true)) {
        if (m_tangentLines.isNull()) {
            m_tangentLines = debugLineSurface(
                getGeometryManager()->createTangentLines(m_surface, Color4(1.0f, 0.0f, 0.0f, 1.0f), 3.0f));
        }
        renderer->renderOverlay(*m_tangentLines);
    }
    renderer->drawOrientedBox(Color4(1.0f, 1.0f, 1.0f, 1.0f), m_orientedBox);
}

void Model::setSurface(const SharedPtr<Surface>& surface)
{
    m_surface = surface;
    m_normalLines = SharedPtr<Surface>();
    m_tangentLines = SharedPtr<Surface>();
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
    checkStorable(*m_surface, m_name);
    const auto writeSurface = [this](std::ostream& fileOut) {
        Z3D_ENFORCE(fileOut.good(), "Unable to open surface");
        BinarySerializer binary(fileOut);
        binary.writeChunk(SURFACE_FILE_CHUNK, *m_surface);
    };
    std::string file = m_name + ".surf";
    if (Scene* saving = serializer.getScene()) {
        // Part of a scene save: beside the scene file, in a file of this model's own.
        file = saving->storeSurfaceFile(m_name, writeSurface);
    } else if (isSurfaceFileName(m_name)) {
        writeFileAtomically(file, writeSurface);
    } else {
        try {
            std::ofstream refused;
            refused.setstate(std::ios::failbit);
            writeSurface(refused);
        } catch (const GeneralException& e) {
            throw GeneralException(e.message() + ": unable to write " + file + " (" + NotAFileName + ")", e.code());
        }
    }
    // The surface's own description carries no name, but the reader names the new surface by
    // the element's "Name": written here, the name survives the round trip. "File" names the
    // surface file in the scene's folder.
    serializer.beginElement("Surface");
    serializer.attribute("Name", m_surface->getName());
    serializer.attribute("File", file);
    m_surface->serialize(serializer);
    serializer.leave();
}

void Model::deserialize(Deserializer& deserializer)
{
    Node::deserialize(deserializer);
    m_castShadow = true;
    deserializer.attribute("CastShadow", m_castShadow);
    if (!deserializer.enter("Surface")) {
        return;
    }
    std::string name;
    std::string type;
    std::string file;
    deserializer.attribute("Name", name);
    deserializer.attribute("Type", type);
    // Files written before "File" was recorded name the surface file after the node.
    const bool recorded = deserializer.attribute("File", file);
    if (!recorded) {
        file = m_name + ".surf";
    }
    m_surface = enforce(getGeometryManager(), "No geometry manager", __LINE__)->createSurface(type, name);

    std::ifstream fileIn;
    std::string path = file;
    if (isSurfaceFileName(file)) {
        // A scene without a folder (made in code, or loaded by a bare name) reads from the
        // working folder.
        const std::string folder = m_scene ? m_scene->getPath().toString() : std::string();
        path = folder.empty() ? file : folder + "/" + file;
        fileIn = Platform::openInput(path, std::ios::in | std::ios::binary);
        if (!fileIn.good() && !recorded && !folder.empty()) {
            // Older saves wrote the surface files into the working folder, wherever the scene
            // file went.
            std::ifstream working = Platform::openInput(file, std::ios::in | std::ios::binary);
            if (working.good()) {
                fileIn = std::move(working);
                path = file;
            }
        }
    } else {
        fileIn.setstate(std::ios::failbit);
    }
    // The failure's own text, then the file and why it did not read.
    const auto naming = [&path](const std::string& reason) {
        return ": unable to read " + path + (reason.empty() ? "" : " (" + reason + ")");
    };
    if (!fileIn.good()) {
        // The enforcement check's text, with the file and the reason joined to it.
        throw GeneralException(Z3D_ENFORCEMENT_TEXT(fileIn.good(), "Unable to open surface") +
                                   naming(isSurfaceFileName(file) ? Platform::readFailureReason(path)
                                                                  : std::string(NotAFileName)),
                               __LINE__);
    }
    try {
        BinaryDeserializer binary(fileIn);
        binary.readChunk(SURFACE_FILE_CHUNK, *m_surface);
    } catch (const GeneralException& e) {
        // A folder opens, and fails only at the first read.
        throw GeneralException(e.message() + naming(Platform::readFailureReason(path)), e.code());
    }
    fileIn.close();
    m_surface->deserialize(m_scene, deserializer);
    deserializer.leave();
}

}  // namespace Zelk3D
