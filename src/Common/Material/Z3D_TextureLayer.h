// TextureLayer: one texture of a material with the sampler state it is drawn with (filters and
// address modes), and the keyword texts of those states.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Core/Z3D_Resource.h"

#include <string>

namespace Zelk3D {

class Texture;

// "none", "point", "linear", "anisotropic", "flatcubic", "gaussiancubic".
extern const std::string TEXTUREFILTER_TEXTS[6];
// "wrap", "mirror", "clamp", "border".
extern const std::string TEXTUREADDRESS_TEXTS[4];

// Code to text: a code outside the table gives the empty text.
std::string textureFilterToString(TextureFilter filter);
std::string textureAddressToString(TextureAddress address);
// Text to code, compared exactly: anything outside the table gives linear, and wrap.
TextureFilter parseTextureFilter(const std::string& text);
TextureAddress parseTextureAddress(const std::string& text);

class TextureLayer : public Resource
{
public:
    // No texture, linear filtering, wrap addressing.
    explicit TextureLayer(const std::string& name);
    ~TextureLayer() override;

    void setTexture(SharedPtr<Texture> texture) { m_texture = texture; }
    SharedPtr<Texture> getTexture() const { return m_texture; }

    void setMagFilter(TextureFilter filter) { m_magFilter = filter; }
    void setMinFilter(TextureFilter filter) { m_minFilter = filter; }
    void setMipmapFilter(TextureFilter filter) { m_mipmapFilter = filter; }
    TextureFilter getMagFilter() const { return m_magFilter; }
    TextureFilter getMinFilter() const { return m_minFilter; }
    TextureFilter getMipmapFilter() const { return m_mipmapFilter; }
    void setAddressModeU(TextureAddress mode) { m_addressU = mode; }
    void setAddressModeV(TextureAddress mode) { m_addressV = mode; }
    void setAddressModeW(TextureAddress mode) { m_addressW = mode; }
    TextureAddress getAddressModeU() const { return m_addressU; }
    TextureAddress getAddressModeV() const { return m_addressV; }
    TextureAddress getAddressModeW() const { return m_addressW; }

    // Uploads the texture, when there is one.
    void upload();

    // "Name", the "Texture" element when a texture is set, then the three filters and the three
    // address modes as child elements.
    void serialize(Serializer& s) override;
    // Reads a "Texture" element through the texture manager (a cached texture of that name is
    // shared), then the filters and address modes; the layer's name is not read.
    void deserialize(Deserializer& d) override;

private:
    SharedPtr<Texture> m_texture;
    TextureFilter m_magFilter = TEXTUREFILTER_LINEAR;
    TextureFilter m_minFilter = TEXTUREFILTER_LINEAR;
    TextureFilter m_mipmapFilter = TEXTUREFILTER_LINEAR;
    TextureAddress m_addressU = TEXTUREADDRESS_WRAP;
    TextureAddress m_addressV = TEXTUREADDRESS_WRAP;
    TextureAddress m_addressW = TEXTUREADDRESS_WRAP;
};

}  // namespace Zelk3D
