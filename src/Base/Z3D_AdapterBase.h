// One display adapter of the machine as the engine sees it: its driver identification, the
// device capabilities the engine cares about and its full-screen display modes.
#pragma once

#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_SharedObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D {

// Engine texture-capability bits.
enum : std::uint32_t {
    TEXTURECAPS_ALPHA = 0x001, TEXTURECAPS_POW2 = 0x002, TEXTURECAPS_CUBEMAP = 0x004,
    TEXTURECAPS_CUBEMAP_POW2 = 0x008, TEXTURECAPS_MIPCUBEMAP = 0x010, TEXTURECAPS_MIPMAP = 0x020,
    TEXTURECAPS_MIPVOLUMEMAP = 0x040, TEXTURECAPS_PERSPECTIVE = 0x080, TEXTURECAPS_PROJECTED = 0x100,
    TEXTURECAPS_SQUAREONLY = 0x200, TEXTURECAPS_VOLUMEMAP = 0x400, TEXTURECAPS_VOLUMEMAP_POW2 = 0x800,
};

// Engine filter-capability bits (2D, cube and volume textures alike).
enum : std::uint32_t {
    FILTERCAPS_MAGPOINT = 0x01, FILTERCAPS_MAGLINEAR = 0x02, FILTERCAPS_MAGANISOTROPIC = 0x04,
    FILTERCAPS_MINPOINT = 0x08, FILTERCAPS_MINLINEAR = 0x10, FILTERCAPS_MINANISOTROPIC = 0x20,
    FILTERCAPS_MIPPOINT = 0x40, FILTERCAPS_MIPLINEAR = 0x80,
};

// Engine stencil-operation bits.
enum : std::uint32_t {
    STENCILCAPS_DEC = 0x01, STENCILCAPS_DECSAT = 0x02, STENCILCAPS_INC = 0x04, STENCILCAPS_INCSAT = 0x08,
    STENCILCAPS_INV = 0x10, STENCILCAPS_KEEP = 0x20, STENCILCAPS_REPLACE = 0x40, STENCILCAPS_ZERO = 0x80,
};

class AdapterBase : public SharedObject
{
public:
    // Empty texts and mode list, every value 0.
    AdapterBase() = default;

    // Enumerates the display modes into the list and writes the adapter's report to the log.
    virtual void report() = 0;

    std::string getName() const { return name; }
    std::uint32_t getMaxStreams() const { return maxStreams; }
    std::uint32_t getMaxStreamStride() const { return maxStreamStride; }
    std::uint32_t getVertexShaderVersion() const { return vertexShaderVersion; }
    std::uint32_t getVertexShaderSubVersion() const { return vertexShaderSubVersion; }
    std::uint32_t getPixelShaderVersion() const { return pixelShaderVersion; }
    std::uint32_t getPixelShaderSubVersion() const { return pixelShaderSubVersion; }
    const std::vector<DisplayMode>& getDisplayModes() const { return displayModes; }
    const std::string& getDescription() const { return description; }

protected:
    // The driver file name followed by "WHQL Level: " and "Yes" or "No".
    std::string name;
    std::uint32_t product = 0, version = 0, subVersion = 0, build = 0;
    std::uint32_t revision = 0;
    bool certified = false;
    std::uint32_t textureCaps = 0;
    std::uint32_t textureFilterCaps = 0, cubeTextureFilterCaps = 0, volumeTextureFilterCaps = 0;
    std::uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    std::uint32_t stencilCaps = 0;
    std::uint32_t maxTextureBlendStages = 0, maxSimultaneousTextures = 0, maxActiveLights = 0, maxUserClipPlanes = 0;
    float maxPointSize = 0.0f;
    std::uint32_t maxPrimitiveCount = 0, maxVertexIndex = 0, maxStreams = 0, maxStreamStride = 0;
    std::uint32_t vertexShaderVersion = 0, vertexShaderSubVersion = 0;
    std::uint32_t maxVertexShaderConstants = 0;
    std::uint32_t pixelShaderVersion = 0, pixelShaderSubVersion = 0;
    std::vector<DisplayMode> displayModes;
    std::string description;
};

}  // namespace Zelk3D
