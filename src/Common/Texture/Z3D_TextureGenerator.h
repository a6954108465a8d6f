// Texture generators: fill a texture's existing CPU images procedurally just before upload.
// Three exist: light-attenuation maps, the normalisation cube map and one-colour textures.
#pragma once

#include "Common/Core/Z3D_SharedObject.h"
#include "Common/Math/Z3D_Color.h"

#include <cstdint>

namespace Zelk3D {

class Texture2D;
class Texture3D;
class TextureCube;

// Each generate does nothing unless a generator overrides it.
class TextureGenerator : public SharedObject
{
public:
    // Run by the volume upload.
    virtual void generate(Texture3D&) {}
    // Run by nothing in the engine: cube uploads copy no faces.
    virtual void generate(TextureCube&) {}
    // Run by the 2D upload.
    virtual void generate(Texture2D&) {}
};

// Fills level 0 with exp(-2 d^2) of the distance d from the centre, in texture halves: radial
// (mode 0) or along x only (any other mode), then writes it to "attenuation.png" or
// "attenuation2.png" in the working folder.
class AttenuationMapGenerator : public TextureGenerator
{
public:
    explicit AttenuationMapGenerator(std::int32_t mode) : m_mode(mode) {}
    void generate(Texture2D& texture) override;
    using TextureGenerator::generate;

    std::int32_t getMode() const { return m_mode; }

private:
    std::int32_t m_mode;
};

// Fills the six faces of level 0 with the unit direction of every texel, scaled to 0..255.
class NormalizerGenerator : public TextureGenerator
{
public:
    void generate(TextureCube& texture) override;
    using TextureGenerator::generate;
};

// Fills level 0 with one colour (channels 0..255).
class SolidTextureGenerator : public TextureGenerator
{
public:
    explicit SolidTextureGenerator(const GColor4<std::int32_t>& color) : m_color(color) {}
    void generate(Texture2D& texture) override;
    using TextureGenerator::generate;

    const GColor4<std::int32_t>& getColor() const { return m_color; }

private:
    GColor4<std::int32_t> m_color;
};

}  // namespace Zelk3D
