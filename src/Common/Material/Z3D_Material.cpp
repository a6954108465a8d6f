// Material: defaults with the identity maps, variables, upload, and the XML form.
#include "Common/Material/Z3D_Material.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"

#include <iterator>

namespace Zelk3D {

namespace {

// Pairs a layer slot (a MapType value) with its XML element name.
struct MapKey
{
    int slot;
    const char* key;
};

// The roles that have an XML key, in the order they are written and read.
const MapKey kMapKeys[] = {
    {MAPTYPE_AMBIENT, "AmbientMap"},       {MAPTYPE_DIFFUSE, "DiffuseMap"},
    {MAPTYPE_SPECULAR, "SpecularMap"},     {MAPTYPE_OPACITY, "OpacityMap"},
    {MAPTYPE_NORMAL, "NormalMap"},         {MAPTYPE_REFLECTION, "ReflectionMap"},
    {MAPTYPE_REFRACTION, "RefractionMap"}, {MAPTYPE_DISPLACEMENT, "DisplacementMap"},
};

// A mode's enum value is its index in these tables. Serialize writes by index and deserialize
// reads back by index, so table order must follow the enums.
const char* const kDepthBufferModes[] = {"On", "ReadOnly", "Off"};
const char* const kBlendModes[] = {"Replace", "Add", "Mul", "AlphaMul"};
const char* const kCullModes[] = {"ACW", "CW", "None"};

// The index of the text in the table, or the fallback.
template <std::size_t N>
int indexOf(const char* const (&table)[N], const std::string& text, int fallback)
{
    // This is a linear search where the first match wins; text that matches no entry returns the
    // fallback.
    for (std::size_t i = 0; i < N; ++i) {
        if (text == table[i]) {
            return static_cast<int>(i);
        }
    }
    return fallback;
}

void checkSlot(int index, int count)
{
    // With count 16, index 16 throws "slot 16 is outside 0..15".
    if (index < 0 || index >= count) {
        throw OutOfBoundsException("slot " + std::to_string(index) + " is outside 0.." + std::to_string(count - 1));
    }
}

}  // namespace

Material::Material(const std::string& name)
    : Resource(name, RESOURCETYPE_MATERIAL), m_shader("blinn"), m_ambientColor(0.2f, 0.2f, 0.2f, 0.2f),
      m_diffuseColor(1, 1, 1, 1), m_specularColor(1, 1, 1, 1), m_bumpTexMatrixS(1, 0, 0, 0),
      m_bumpTexMatrixT(0, 1, 0, 0), m_ambientTexMatrixS(1, 0, 0, 0), m_ambientTexMatrixT(0, 1, 0, 0),
      m_diffuseTexMatrixS(1, 0, 0, 0), m_diffuseTexMatrixT(0, 1, 0, 0), m_specularTexMatrixS(1, 0, 0, 0),
      m_specularTexMatrixT(0, 1, 0, 0),
      // Files and effects set their own; this gives plain materials a moderate highlight.
      m_shininess(16.0f)
{
    // enforce throws when there is no texture manager, so a Material cannot be built without one.
    TextureManager& textures = *enforce(getTextureManager(), "No texture manager", __LINE__);
    const struct {
        int slot;
        const char* name;
    } defaults[] = {{MAPTYPE_AMBIENT, "Ambient"},
                    {MAPTYPE_DIFFUSE, "Diffuse"},
                    {MAPTYPE_SPECULAR, "Specular"},
                    {MAPTYPE_REFLECTION, "Reflection"},
                    {MAPTYPE_NORMAL, "Normal"}};
    // Only these five roles get a layer. Opacity, refraction and displacement stay null, so
    // serialize skips them until something sets them.
    for (const auto& entry : defaults) {
        m_layers[entry.slot].reset(new TextureLayer(entry.name));
        // The identity map is chosen by slot number, the same number as the layer's index.
        m_layers[entry.slot]->setTexture(textures.getIdentityMap(entry.slot));
    }
}

Material::~Material() {}

void Material::setLayer(int index, SharedPtr<TextureLayer> layer)
{
    // An index outside 0..15 throws OutOfBoundsException before the array is touched.
    checkSlot(index, MATERIAL_MAX_LAYERS);
    m_layers[index] = layer;
}

SharedPtr<TextureLayer> Material::getLayer(int index) const
{
    checkSlot(index, MATERIAL_MAX_LAYERS);
    return m_layers[index];
}

void Material::setLayerTexture(int index, SharedPtr<Texture> texture)
{
    // getLayer checks the slot range, and the layer it returns is used directly.
    getLayer(index)->setTexture(texture);
}

SharedPtr<Texture> Material::getLayerTexture(int index) const
{
    return getLayer(index)->getTexture();
}

void Material::setTextureMatrix(int index, const Matrix4f& m)
{
    checkSlot(index, MATERIAL_MAX_TEXTURE_MATRICES);
    m_textureMatrices[index] = m;
}

Matrix4f Material::getTextureMatrix(int index) const
{
    checkSlot(index, MATERIAL_MAX_TEXTURE_MATRICES);
    return m_textureMatrices[index];
}

void Material::setFlag(int bit, bool on)
{
    // Only bits 0..31 are allowed, because shifting 1u by 32 or more is undefined.
    checkSlot(bit, 32);
    const std::uint32_t mask = 1u << bit;
    // Example: bit 3 with on true gives mask 8, and flags 1 become 9; with on false, flags 9
    // become 1.
    m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
}

void Material::setVar(const Var& var)
{
    // Variables are matched by name only. The first one with that name is overwritten whole, so
    // setVar never adds a duplicate.
    for (Var& existing : m_vars) {
        if (existing.name() == var.name()) {
            existing = var;
            return;
        }
    }
    m_vars.push_back(var);
}

void Material::upload()
{
    // After the uploaded mark is set, later calls return at once without uploading again.
    if (isUploaded()) {
        return;
    }
    logMessage("Uploading material: " + getName());
    // Pairs that were never set are null and are skipped.
    for (const SharedPtr<ShaderPair>* pair : {&m_ambientShader, &m_interactionShader, &m_shadowShader}) {
        if (!pair->isNull()) {
            (*pair)->upload();
        }
    }
    for (SharedPtr<TextureLayer>& layer : m_layers) {
        if (!layer.isNull()) {
            layer->upload();
        }
    }
    // The mark is set only after every upload has returned. If one throws, the next call tries
    // everything again.
    setUploaded(true);
    logMessage("Finished uploading material: " + getName());
}

void Material::serialize(Serializer& s)
{
    logMessage("Serializing material " + getName());
    s.attribute("Name", getName());
    s.attribute("Shader", m_shader);
    s.writeColor4("AmbientColor", m_ambientColor);
    s.writeColor4("DiffuseColor", m_diffuseColor);
    s.writeColor4("SpecularColor", m_specularColor);
    s.writeValue("Shininess", m_shininess);
    // Only non-null layers are written, in kMapKeys order.
    for (const MapKey& map : kMapKeys) {
        if (!m_layers[map.slot].isNull()) {
            s.write(map.key, *m_layers[map.slot]);
        }
    }
    s.writeVector4("BumpTexMatrixS", m_bumpTexMatrixS);
    s.writeVector4("BumpTexMatrixT", m_bumpTexMatrixT);
    s.writeVector4("AmbientTexMatrixS", m_ambientTexMatrixS);
    s.writeVector4("AmbientTexMatrixT", m_ambientTexMatrixT);
    s.writeVector4("DiffuseTexMatrixS", m_diffuseTexMatrixS);
    s.writeVector4("DiffuseTexMatrixT", m_diffuseTexMatrixT);
    s.writeVector4("SpecularTexMatrixS", m_specularTexMatrixS);
    s.writeVector4("SpecularTexMatrixT", m_specularTexMatrixT);
    s.attribute("Transparent", isTransparent());
    // An out-of-range mode writes no attribute, and deserialize then falls back to the default.
    if (m_depthBufferMode >= 0 && m_depthBufferMode < 3) {
        s.attribute("DepthBufferMode", kDepthBufferModes[m_depthBufferMode]);
    }
    if (m_blendMode >= 0 && m_blendMode < static_cast<int>(std::size(kBlendModes))) {
        s.attribute("BlendMode", kBlendModes[m_blendMode]);
    }
    if (m_cullMode >= 0 && m_cullMode < 3) {
        s.attribute("CullMode", kCullModes[m_cullMode]);
    }
}

void Material::deserialize(Deserializer& d)
{
    logMessage("Deserializing material " + getName());
    d.attribute("Shader", m_shader);
    d.readColor4("AmbientColor", m_ambientColor);
    d.readColor4("DiffuseColor", m_diffuseColor);
    d.readColor4("SpecularColor", m_specularColor);
    d.readValue("Shininess", m_shininess);
    for (const MapKey& map : kMapKeys) {
        if (d.hasElement(map.key)) {
            // A role the material holds no layer for (opacity, refraction, displacement on a new
            // material) gets one: every map element the writer writes reads back.
            if (m_layers[map.slot].isNull()) {
                const std::string key = map.key;
                // The layer name is the key minus its "Map" suffix, so "OpacityMap" becomes
                // "Opacity", the same form the constructor uses.
                m_layers[map.slot].reset(new TextureLayer(key.substr(0, key.size() - 3)));
            }
            d.read(map.key, *m_layers[map.slot]);
        }
    }
    d.readVector4("BumpTexMatrixS", m_bumpTexMatrixS);
    d.readVector4("BumpTexMatrixT", m_bumpTexMatrixT);
    d.readVector4("AmbientTexMatrixS", m_ambientTexMatrixS);
    d.readVector4("AmbientTexMatrixT", m_ambientTexMatrixT);
    d.readVector4("DiffuseTexMatrixS", m_diffuseTexMatrixS);
    d.readVector4("DiffuseTexMatrixT", m_diffuseTexMatrixT);
    d.readVector4("SpecularTexMatrixS", m_specularTexMatrixS);
    d.readVector4("SpecularTexMatrixT", m_specularTexMatrixT);

    bool transparent = false;
    // This only ever sets the transparency flag; a false or missing attribute leaves an already
    // set flag unchanged.
    if (d.attribute("Transparent", transparent) && transparent) {
        setFlag(MATERIALFLAGBIT_TRANSPARENT, true);
    }
    std::string text;
    d.attribute("DepthBufferMode", text);
    // Text that matches no entry gives DEPTHBUFFERMODE_ON.
    m_depthBufferMode = static_cast<DepthBufferMode>(indexOf(kDepthBufferModes, text, DEPTHBUFFERMODE_ON));
    // Clearing the text stops the previous attribute's text from being matched again if the next
    // read leaves the string untouched.
    text.clear();
    d.attribute("BlendMode", text);
    m_blendMode = static_cast<BlendMode>(indexOf(kBlendModes, text, BLENDMODE_REPLACE));
    text.clear();
    d.attribute("CullMode", text);
    // The fallback CULLMODE_CW is the same as the member's default.
    m_cullMode = static_cast<CullMode>(indexOf(kCullModes, text, CULLMODE_CW));
}

}  // namespace Zelk3D
