// Adapter description from the graphics system and the adapter report.
#include "DX9/Z3D_AdapterDX9.h"

#include "Base/Z3D_Log.h"
#include "Common/Texture/Z3D_PixelFormat.h"
#include "DX9/Z3D_DeviceCheckDX9.h"
#include "DX9/Z3D_EngineDX9.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Platform/GfxSystem.h"

#include <sstream>
#include <string>

namespace Zelk3D::DX9 {

using namespace Platform;

namespace {

// One capability bit as the graphics system reports it, the engine's bit of the same meaning, and
// the word the report prints for it. Each word carries its own trailing blank so that consecutive
// words join into a list.
struct CapsRow
{
    std::uint32_t deviceBit;
    std::uint32_t engineBit;
    const char* word;
};

// Only bits listed in a table survive translate. A device bit that appears in no row is dropped
// from the adapter's caps and never reaches the report.
const CapsRow kTextureCaps[] = {
    {TEXCAPS_ALPHA, TEXTURECAPS_ALPHA, "Alpha "},
    {TEXCAPS_POW2, TEXTURECAPS_POW2, "Pow2 "},
    {TEXCAPS_CUBEMAP, TEXTURECAPS_CUBEMAP, "CubeMap "},
    {TEXCAPS_CUBEMAP_POW2, TEXTURECAPS_CUBEMAP_POW2, "CubeMapPow2 "},
    {TEXCAPS_MIPCUBEMAP, TEXTURECAPS_MIPCUBEMAP, "MipCubemap "},
    {TEXCAPS_MIPMAP, TEXTURECAPS_MIPMAP, "Mipmap "},
    {TEXCAPS_MIPVOLUMEMAP, TEXTURECAPS_MIPVOLUMEMAP, "MipVolumeMap "},
    {TEXCAPS_PERSPECTIVE, TEXTURECAPS_PERSPECTIVE, "Perspective "},
    {TEXCAPS_PROJECTED, TEXTURECAPS_PROJECTED, "Projected "},
    {TEXCAPS_SQUAREONLY, TEXTURECAPS_SQUAREONLY, "SquareOnly "},
    {TEXCAPS_VOLUMEMAP, TEXTURECAPS_VOLUMEMAP, "VolumeMap "},
    {TEXCAPS_VOLUMEMAP_POW2, TEXTURECAPS_VOLUMEMAP_POW2, "VolumeMapPow2 "},
};

// Shared by the plain, cube and volume texture filter fields, so all three translate and print
// alike.
const CapsRow kFilterCaps[] = {
    {Platform::FILTERCAPS_MAGPOINT, Zelk3D::FILTERCAPS_MAGPOINT, "MagPoint "},
    {Platform::FILTERCAPS_MAGLINEAR, Zelk3D::FILTERCAPS_MAGLINEAR, "MagLinear "},
    {Platform::FILTERCAPS_MAGANISOTROPIC, Zelk3D::FILTERCAPS_MAGANISOTROPIC, "MagAnisotropic "},
    {Platform::FILTERCAPS_MINPOINT, Zelk3D::FILTERCAPS_MINPOINT, "MinPoint "},
    {Platform::FILTERCAPS_MINLINEAR, Zelk3D::FILTERCAPS_MINLINEAR, "MinLinear "},
    // The report has always spelt it so.
    {Platform::FILTERCAPS_MINANISOTROPIC, Zelk3D::FILTERCAPS_MINANISOTROPIC, "MinAnistropic "},
    {Platform::FILTERCAPS_MIPPOINT, Zelk3D::FILTERCAPS_MIPPOINT, "MipPoint "},
    {Platform::FILTERCAPS_MIPLINEAR, Zelk3D::FILTERCAPS_MIPLINEAR, "MipLinear "},
};

// The first five rows map device names to differently named engine bits; the last three share a
// name on both sides and need their namespaces.
const CapsRow kStencilCaps[] = {
    {STENCILCAPS_DECR, STENCILCAPS_DEC, "Dec "},
    {STENCILCAPS_DECRSAT, STENCILCAPS_DECSAT, "DecSat "},
    {STENCILCAPS_INCR, STENCILCAPS_INC, "Inc "},
    {STENCILCAPS_INCRSAT, STENCILCAPS_INCSAT, "IncSat "},
    {STENCILCAPS_INVERT, STENCILCAPS_INV, "Inv "},
    {Platform::STENCILCAPS_KEEP, Zelk3D::STENCILCAPS_KEEP, "Keep "},
    {Platform::STENCILCAPS_REPLACE, Zelk3D::STENCILCAPS_REPLACE, "Replace "},
    {Platform::STENCILCAPS_ZERO, Zelk3D::STENCILCAPS_ZERO, "Zero "},
};

// ORs in the engine bit of every row whose device bit is set. For example, device caps with
// TEXCAPS_POW2 and TEXCAPS_MIPMAP set, plus a bit in no row, give TEXTURECAPS_POW2 |
// TEXTURECAPS_MIPMAP. A zero input gives 0.
template <std::size_t N>
std::uint32_t translate(std::uint32_t deviceCaps, const CapsRow (&rows)[N])
{
    std::uint32_t bits = 0;
    for (const CapsRow& row : rows) {
        if (deviceCaps & row.deviceBit) bits |= row.engineBit;
    }
    return bits;
}

// Works the other way: appends the word of each row whose engine bit is set, in table order rather
// than bit order. Pow2 and Mipmap give "Pow2 Mipmap " with its trailing blank; no bits give an
// empty string.
template <std::size_t N>
std::string words(std::uint32_t engineCaps, const CapsRow (&rows)[N])
{
    std::string text;
    for (const CapsRow& row : rows) {
        if (engineCaps & row.engineBit) text += row.word;
    }
    return text;
}

// The 61-character line of '=' that frames the sections of the report.
const std::string kRule(61, '=');

// Every report line goes to the DX9 channel; error lines go elsewhere.
void reportLine(const std::string& text)
{
    logToChannel(LOGCHANNEL_DX9, text);
}

}  // namespace

// The lambdas capture a pointer to the system rather than a copy, which is why the system must
// outlive the adapter. The identifier query passes flags 0.
AdapterQueries AdapterQueries::of(const GfxSystem& system)
{
    const GfxSystem* d3d = &system;
    AdapterQueries queries;
    queries.identifier = [d3d](std::uint32_t adapter, AdapterIdentifier& identifier) {
        return d3d->adapterIdentifier(adapter, 0, identifier);
    };
    queries.caps = [d3d](std::uint32_t adapter, DeviceCaps& caps) { return d3d->deviceCaps(adapter, caps); };
    queries.modeCount = [d3d](std::uint32_t adapter, Format format) { return d3d->adapterModeCount(adapter, format); };
    queries.mode = [d3d](std::uint32_t adapter, Format format, std::uint32_t index, DisplayModeDesc& mode) {
        return d3d->enumAdapterMode(adapter, format, index, mode);
    };
    return queries;
}

namespace {

// Fails the enforcement, before any adapter is built, unless the engine is the Direct3D 9 one and
// already holds its graphics system.
AdapterQueries engineQueries()
{
    Engine* engine = dynamic_cast<Engine*>(getEngine());
    Z3D_ENFORCE(engine && engine->getD3D(), "The adapters need the initialised Direct3D 9 engine");
    return AdapterQueries::of(*engine->getD3D());
}

}  // namespace

// Delegates so that both constructors share one path through describe.
Adapter::Adapter(std::uint32_t ordinal) : Adapter(ordinal, engineQueries()) {}

Adapter::Adapter(std::uint32_t ordinal, AdapterQueries queries) : m_code(ordinal), m_d3d(std::move(queries))
{
    // Describing inside the constructor means a failed query throws out of construction, so no
    // half-filled adapter exists.
    describe();
}

void Adapter::describe()
{
    AdapterIdentifier adapterIdentifier;
    Z3D_ENFORCE_DEVICE(m_d3d.identifier(m_code, adapterIdentifier),
                       "m_d3d->GetAdapterIdentifier(m_code, 0, &adapterIdentifier)", "Unable to get driver information");
    description = adapterIdentifier.description;
    // Joins the driver text to the WHQL answer, which comes from the same test as certified below.
    name = adapterIdentifier.driver + "WHQL Level: " + (adapterIdentifier.whqlLevel != 0 ? "Yes" : "No");
    // A certified driver is one with a WHQL level.
    certified = adapterIdentifier.whqlLevel != 0;
    // The 64-bit driver version holds four 16-bit fields, highest first. For example,
    // 0x0006000E000A0B66 gives product 6, version 14, subVersion 10 and build 2918.
    const std::uint64_t driverVersion = adapterIdentifier.driverVersion;
    product = static_cast<std::uint32_t>((driverVersion >> 48) & 0xFFFF);
    version = static_cast<std::uint32_t>((driverVersion >> 32) & 0xFFFF);
    subVersion = static_cast<std::uint32_t>((driverVersion >> 16) & 0xFFFF);
    build = static_cast<std::uint32_t>(driverVersion & 0xFFFF);
    revision = adapterIdentifier.revision;

    DeviceCaps deviceCaps;
    Z3D_ENFORCE_DEVICE(m_d3d.caps(m_code, deviceCaps), "m_d3d->GetDeviceCaps(m_code, D3DDEVTYPE_HAL, &deviceCaps)",
                       "Unable to get device capabilities");
    // Only the bits in the tables are kept, so words can later print exactly what was kept.
    textureCaps = translate(deviceCaps.textureCaps, kTextureCaps);
    textureFilterCaps = translate(deviceCaps.textureFilterCaps, kFilterCaps);
    cubeTextureFilterCaps = translate(deviceCaps.cubeTextureFilterCaps, kFilterCaps);
    volumeTextureFilterCaps = translate(deviceCaps.volumeTextureFilterCaps, kFilterCaps);
    stencilCaps = translate(deviceCaps.stencilCaps, kStencilCaps);
    maxTextureWidth = deviceCaps.maxTextureWidth;
    maxTextureHeight = deviceCaps.maxTextureHeight;
    maxTextureBlendStages = deviceCaps.maxTextureBlendStages;
    maxSimultaneousTextures = deviceCaps.maxSimultaneousTextures;
    maxActiveLights = deviceCaps.maxActiveLights;
    maxUserClipPlanes = deviceCaps.maxUserClipPlanes;
    maxPointSize = deviceCaps.maxPointSize;
    maxPrimitiveCount = deviceCaps.maxPrimitiveCount;
    maxVertexIndex = deviceCaps.maxVertexIndex;
    maxStreams = deviceCaps.maxStreams;
    maxStreamStride = deviceCaps.maxStreamStride;
    maxVertexShaderConstants = deviceCaps.maxVertexShaderConst;
    // Major and minor shader versions are stored apart; the engine's minimum-requirement check
    // reads them.
    vertexShaderVersion = deviceCaps.vertexShaderMajor;
    vertexShaderSubVersion = deviceCaps.vertexShaderMinor;
    pixelShaderVersion = deviceCaps.pixelShaderMajor;
    pixelShaderSubVersion = deviceCaps.pixelShaderMinor;
}

void Adapter::report()
{
    reportLine(kRule);
    reportLine("Driver information: ");
    reportLine(name + " Revision: " + std::to_string(revision) + ". Certified: " + (certified ? "1" : "0"));
    reportLine(" Version: " + std::to_string(product) + "." + std::to_string(version) + "." +
               std::to_string(subVersion) + "." + std::to_string(build));
    reportLine(kRule);

    reportLine("Supported videomodes:");
    Logger& log = getLog();
    // The modes are queried afresh on each call and appended to displayModes, so a second report
    // lists each mode twice.
    const std::uint32_t count = m_d3d.modeCount(m_code, Format::X8R8G8B8);
    // Three modes to a line, by index. A line is written whole once complete: a mode of an
    // unknown format logs its error lines meanwhile, which must not land inside it.
    std::string line;
    for (std::uint32_t index = 0; index < count; ++index) {
        // Zero-initialised. A failed mode query skips the index but still reaches the line-flush
        // test below.
        DisplayModeDesc mode{};
        if (succeeded(m_d3d.mode(m_code, Format::X8R8G8B8, index, mode))) {
            try {
                // If either call throws, the mode is left out of displayModes and only the error
                // line is logged.
                const std::int32_t format = GetEnginePixelFormat(mode.format);
                PixelFormat::getById(format);
                displayModes.emplace_back(mode.width, mode.height, format, static_cast<std::int32_t>(mode.refreshRate));
                // The first mode on a line gets "->" and each later one a tab before it.
                line += (line.empty() ? "->" : "\t") + displayModes.back().toString();
            } catch (const ExceptionBase&) {
                logToChannel(LOGCHANNEL_ERROR, "Unknown pixel format");
            }
        }
        // Lines are flushed after indices 2, 5, 8 and so on, and after the last index. With count
        // 7 the flushes come after 2, 5 and 6. Skipped modes leave shorter lines, and an empty
        // line is not written.
        if ((index % 3 == 2 || index + 1 == count) && !line.empty()) {
            log.writeLine(LOGCHANNEL_DX9, line);
            line.clear();
        }
    }

    reportLine(kRule);
    reportLine("Supported texture formats:");
    reportLine(kRule);
    reportLine("Stencil capabilities: " + words(stencilCaps, kStencilCaps));
    reportLine("Texture capabilities: " + words(textureCaps, kTextureCaps));
    reportLine("Texture filter capabilities: " + words(textureFilterCaps, kFilterCaps));
    reportLine("Cube texture filter capabilities: " + words(cubeTextureFilterCaps, kFilterCaps));
    reportLine("Volume texture filter capabilities: " + words(volumeTextureFilterCaps, kFilterCaps));
    reportLine("Maximum texture width: " + std::to_string(maxTextureWidth));
    reportLine("Maximum texture height: " + std::to_string(maxTextureHeight));
    reportLine("Maximum texture blend stages: " + std::to_string(maxTextureBlendStages));
    reportLine("Maximum simultaneous textures: " + std::to_string(maxSimultaneousTextures));
    reportLine("Maximum active lights: " + std::to_string(maxActiveLights));
    reportLine("Maximum user clip planes: " + std::to_string(maxUserClipPlanes));
    // The stream prints the float in its shortest default form, so 64 prints as "64" rather than
    // the "64.000000" that std::to_string would give.
    std::ostringstream pointSize;
    pointSize << maxPointSize;
    reportLine("Maximum point size: " + pointSize.str());
    reportLine("Maximum primitive count: " + std::to_string(maxPrimitiveCount));
    reportLine("Maximum vertex index: " + std::to_string(maxVertexIndex));
    reportLine("Maximum number of streams: " + std::to_string(maxStreams));
    reportLine("Maximum stream stride: " + std::to_string(maxStreamStride));
    reportLine("Vertex shader version: " + std::to_string(vertexShaderVersion) + "." + std::to_string(vertexShaderSubVersion));
    reportLine("Maximum number of vertex shader constants: " + std::to_string(maxVertexShaderConstants));
    reportLine("Pixel shader version: " + std::to_string(pixelShaderVersion) + "." + std::to_string(pixelShaderSubVersion));
    reportLine(kRule);
}

}  // namespace Zelk3D::DX9
