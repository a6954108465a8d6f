// TextureLayer: filter and address keywords, upload, and the XML form read through the texture
// manager's cache.
#include "Common/Material/Z3D_TextureLayer.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"

namespace Zelk3D {

// The index is the enum code: the parsers cast the matching index back, so "clamp" at index 2
// becomes address code 2. Keep the order of these arrays in step with the enums.
const std::string TEXTUREFILTER_TEXTS[6] = {"none", "point", "linear", "anisotropic", "flatcubic", "gaussiancubic"};
const std::string TEXTUREADDRESS_TEXTS[4] = {"wrap", "mirror", "clamp", "border"};

std::string textureFilterToString(TextureFilter filter)
{
    // The range check guards the array index. Code 6 or -1 gives "", which parseTextureFilter
    // reads back as linear.
    return filter >= 0 && filter < 6 ? TEXTUREFILTER_TEXTS[filter] : std::string();
}

std::string textureAddressToString(TextureAddress address)
{
    return address >= 0 && address < 4 ? TEXTUREADDRESS_TEXTS[address] : std::string();
}

// The comparison is exact: "Point" or "" matches nothing and gives linear.
TextureFilter parseTextureFilter(const std::string& text)
{
    for (int i = 0; i < 6; ++i) {
        if (text == TEXTUREFILTER_TEXTS[i]) {
            return static_cast<TextureFilter>(i);
        }
    }
    return TEXTUREFILTER_LINEAR;
}

// An unmatched text, including the empty one, gives wrap.
TextureAddress parseTextureAddress(const std::string& text)
{
    for (int i = 0; i < 4; ++i) {
        if (text == TEXTUREADDRESS_TEXTS[i]) {
            return static_cast<TextureAddress>(i);
        }
    }
    return TEXTUREADDRESS_WRAP;
}

TextureLayer::TextureLayer(const std::string& name) : Resource(name, RESOURCETYPE_TEXTURELAYER) {}

TextureLayer::~TextureLayer() {}

void TextureLayer::upload()
{
    // A layer without a texture uploads nothing.
    if (!m_texture.isNull()) {
        m_texture->upload();
    }
}

void TextureLayer::serialize(Serializer& s)
{
    // An out-of-range filter or address code is written as an empty value and comes back as linear
    // or wrap.
    s.attribute("Name", getName());
    if (!m_texture.isNull()) {
        s.write("Texture", *m_texture);
    }
    s.writeValue("MagFilter", textureFilterToString(m_magFilter));
    s.writeValue("MinFilter", textureFilterToString(m_minFilter));
    s.writeValue("MipmapFilter", textureFilterToString(m_mipmapFilter));
    s.writeValue("AddressMode_U", textureAddressToString(m_addressU));
    s.writeValue("AddressMode_V", textureAddressToString(m_addressV));
    s.writeValue("AddressMode_W", textureAddressToString(m_addressW));
}

void TextureLayer::deserialize(Deserializer& d)
{
    // The name the writer wrote; an element without one keeps the layer's.
    std::string name;
    // An element without "Name" leaves the layer's current name unchanged.
    if (d.attribute("Name", name)) {
        setName(name);
    }
    // Without a "Texture" child, m_texture keeps whatever it held before.
    if (d.enter("Texture")) {
        try {
            std::string name;
            d.attribute("Name", name);
            TextureManager& textures = *enforce(getTextureManager(), "No texture manager", __LINE__);
            // The texture is created at 256 by 256, and its own deserialize then reads the rest of
            // the element.
            SharedPtr<Texture2D> created = textures.create2D(name, 256, 256);
            if (!created.isNull()) {
                m_texture = created;
                m_texture->deserialize(d);
            } else {
                logMessage("Looking up " + name + " in the texture cache");
                m_texture = textures.lookup(name);
                if (m_texture.isNull()) {
                    m_texture = textures.getErrorTexture();
                }
            }
        } catch (...) {
            d.leave();
            throw;
        }
        d.leave();
    }

    // text starts empty, so a key that readValue does not fill parses to linear here and to wrap
    // below.
    const auto readFilter = [&d](const std::string& key) {
        std::string text;
        d.readValue(key, text);
        return parseTextureFilter(text);
    };
    const auto readAddress = [&d](const std::string& key) {
        std::string text;
        d.readValue(key, text);
        return parseTextureAddress(text);
    };
    m_magFilter = readFilter("MagFilter");
    m_minFilter = readFilter("MinFilter");
    m_mipmapFilter = readFilter("MipmapFilter");
    m_addressU = readAddress("AddressMode_U");
    m_addressV = readAddress("AddressMode_V");
    m_addressW = readAddress("AddressMode_W");
}

}  // namespace Zelk3D
