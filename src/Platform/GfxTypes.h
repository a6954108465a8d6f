// Value types of the graphics device: pixel formats, states with their numeric meanings, and the
// small records (present parameters, viewport, locked regions, vertex elements) it takes and gives.
#pragma once

#include <cstdint>
#include <string>

namespace Zelk3D::Platform {

class NativeWindow;

// Pixel, depth and index formats. Only some can be created (see GfxFormats.h); the others exist
// so that format tables can name them and be refused by the device with a result code.
enum class Format : std::uint32_t {
    Unknown,
    R8G8B8, A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, X4R4G4B4,
    A8, L8, A8L8, A4L4, V8U8, Q8W8V8U8, V16U16,
    D16, D32, D15S1, D24S8, D24X8, D24X4S4,
    DXT1, DXT2, DXT3, DXT4, DXT5,
    Index16, Index32,
};

enum class PrimitiveType : std::uint32_t {
    PointList = 1, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan,
};

enum class Pool : std::uint32_t { Default, Managed, SystemMem };

// Resource usage bits.
enum : std::uint32_t {
    USAGE_RENDERTARGET = 0x1,
    USAGE_DEPTHSTENCIL = 0x2,
    USAGE_WRITEONLY = 0x8,
    USAGE_DYNAMIC = 0x200,
};

// Lock flags.
enum : std::uint32_t {
    LOCK_READONLY = 0x10,
    LOCK_NOSYSLOCK = 0x800,
    LOCK_NOOVERWRITE = 0x1000,
    LOCK_DISCARD = 0x2000,
};

// Clear flags.
enum : std::uint32_t { CLEAR_TARGET = 0x1, CLEAR_ZBUFFER = 0x2, CLEAR_STENCIL = 0x4 };

// Colour write mask bits (render state ColorWriteEnable).
enum : std::uint32_t { COLORWRITE_RED = 0x1, COLORWRITE_GREEN = 0x2, COLORWRITE_BLUE = 0x4, COLORWRITE_ALPHA = 0x8 };

enum class CubeFace : std::uint32_t { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

// Render states; every one holds a 32-bit value (floats as their bits).
enum class RenderState : std::uint32_t {
    ZEnable, FillMode, ZWriteEnable, AlphaTestEnable, SrcBlend, DestBlend, CullMode, ZFunc,
    AlphaRef, AlphaFunc, AlphaBlendEnable, BlendOp,
    FogEnable, FogColor, FogTableMode, FogStart, FogEnd, FogDensity, RangeFogEnable,
    StencilEnable, StencilFail, StencilZFail, StencilPass, StencilFunc, StencilRef, StencilMask,
    StencilWriteMask, TwoSidedStencilMode, CcwStencilFail, CcwStencilZFail, CcwStencilPass, CcwStencilFunc,
    PointSize, PointSpriteEnable, PointScaleEnable, PointScaleA, PointScaleB, PointScaleC,
    ColorWriteEnable, ScissorTestEnable,
    // Not a Direct3D 9 state: fragments beyond the near and far planes are kept, depth clamped.
    DepthClamp,
    Count
};

enum class SamplerState : std::uint32_t {
    AddressU, AddressV, AddressW, BorderColor, MagFilter, MinFilter, MipFilter, MaxAnisotropy,
    Count
};

// Values of the states above.
enum : std::uint32_t { FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3 };
enum : std::uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
enum : std::uint32_t {
    CMP_NEVER = 1, CMP_LESS, CMP_EQUAL, CMP_LESSEQUAL, CMP_GREATER, CMP_NOTEQUAL, CMP_GREATEREQUAL, CMP_ALWAYS,
};
enum : std::uint32_t {
    BLEND_ZERO = 1, BLEND_ONE, BLEND_SRCCOLOR, BLEND_INVSRCCOLOR, BLEND_SRCALPHA, BLEND_INVSRCALPHA,
    BLEND_DESTALPHA, BLEND_INVDESTALPHA, BLEND_DESTCOLOR, BLEND_INVDESTCOLOR,
};
enum : std::uint32_t { BLENDOP_ADD = 1, BLENDOP_SUBTRACT, BLENDOP_REVSUBTRACT, BLENDOP_MIN, BLENDOP_MAX };
enum : std::uint32_t {
    STENCILOP_KEEP = 1, STENCILOP_ZERO, STENCILOP_REPLACE, STENCILOP_INCRSAT, STENCILOP_DECRSAT,
    STENCILOP_INVERT, STENCILOP_INCR, STENCILOP_DECR,
};
enum : std::uint32_t { FOG_NONE = 0, FOG_EXP, FOG_EXP2, FOG_LINEAR };
enum : std::uint32_t { TEXF_NONE = 0, TEXF_POINT, TEXF_LINEAR, TEXF_ANISOTROPIC };
enum : std::uint32_t { TADDRESS_WRAP = 1, TADDRESS_MIRROR, TADDRESS_CLAMP, TADDRESS_BORDER, TADDRESS_MIRRORONCE };

// Vertex element types and usages of a vertex declaration.
enum class DeclType : std::uint8_t { Float1, Float2, Float3, Float4, Color, Unused = 17 };
enum class DeclUsage : std::uint8_t {
    Position, BlendWeight, BlendIndices, Normal, PSize, TexCoord, Tangent, Binormal,
    TessFactor, PositionT, Color, Fog, Depth, Sample,
};

struct VertexElement
{
    std::uint16_t stream;  // 0..7; 0xFF ends a list
    std::uint16_t offset;  // bytes from the start of the stream's vertex
    DeclType type;
    DeclUsage usage;
    std::uint8_t usageIndex;
};
constexpr VertexElement VERTEX_ELEMENT_END = {0xFF, 0, DeclType::Unused, DeclUsage::Position, 0};

struct Rect
{
    std::int32_t left, top, right, bottom;
};

struct Viewport
{
    std::uint32_t x, y, width, height;  // pixels, from the target's top-left corner
    float minZ, maxZ;
};

struct LockedRect
{
    std::int32_t pitch;  // bytes from one row to the next
    void* bits;
};

struct LockedBox
{
    std::int32_t rowPitch;
    std::int32_t slicePitch;
    void* bits;
};

struct SurfaceDesc
{
    Format format;
    std::uint32_t usage;
    Pool pool;
    std::uint32_t width, height;
};

struct VolumeDesc
{
    Format format;
    std::uint32_t width, height, depth;
};

enum class SwapEffect : std::uint32_t { Discard = 1, Flip, Copy };
enum : std::uint32_t { PRESENT_INTERVAL_DEFAULT = 0, PRESENT_INTERVAL_ONE = 1, PRESENT_INTERVAL_IMMEDIATE = 0x80000000u };

// How the device presents: size 0 x 0 in a window takes the window's client size and is written back.
struct PresentParameters
{
    std::uint32_t backBufferWidth = 0;
    std::uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    std::uint32_t backBufferCount = 1;
    std::uint32_t multiSampleType = 0;
    std::uint32_t multiSampleQuality = 0;
    SwapEffect swapEffect = SwapEffect::Flip;
    NativeWindow* deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = true;
    Format autoDepthStencilFormat = Format::D24S8;
    std::uint32_t flags = 0;
    std::uint32_t fullScreenRefreshRate = 0;
    std::uint32_t presentationInterval = PRESENT_INTERVAL_DEFAULT;
};

struct DisplayModeDesc
{
    std::uint32_t width, height, refreshRate;
    Format format;
};

struct AdapterIdentifier
{
    std::string driver;       // the video driver and the OpenGL version it gives
    std::string description;  // the OpenGL renderer
    std::string deviceName;   // the display's name
    std::uint64_t driverVersion = 0;  // four 16-bit parts, most significant first
    std::uint32_t vendorId = 0, deviceId = 0, subSysId = 0, revision = 0;
    std::uint32_t whqlLevel = 0;
};

// Capability bits.
enum : std::uint32_t {
    TEXCAPS_ALPHA = 0x1, TEXCAPS_POW2 = 0x2, TEXCAPS_CUBEMAP = 0x4, TEXCAPS_CUBEMAP_POW2 = 0x8,
    TEXCAPS_MIPCUBEMAP = 0x10, TEXCAPS_MIPMAP = 0x20, TEXCAPS_MIPVOLUMEMAP = 0x40,
    TEXCAPS_PERSPECTIVE = 0x80, TEXCAPS_PROJECTED = 0x100, TEXCAPS_SQUAREONLY = 0x200,
    TEXCAPS_VOLUMEMAP = 0x400, TEXCAPS_VOLUMEMAP_POW2 = 0x800,
};
enum : std::uint32_t {
    FILTERCAPS_MAGPOINT = 0x1, FILTERCAPS_MAGLINEAR = 0x2, FILTERCAPS_MAGANISOTROPIC = 0x4,
    FILTERCAPS_MINPOINT = 0x8, FILTERCAPS_MINLINEAR = 0x10, FILTERCAPS_MINANISOTROPIC = 0x20,
    FILTERCAPS_MIPPOINT = 0x40, FILTERCAPS_MIPLINEAR = 0x80,
};
enum : std::uint32_t {
    STENCILCAPS_KEEP = 0x1, STENCILCAPS_ZERO = 0x2, STENCILCAPS_REPLACE = 0x4, STENCILCAPS_INCRSAT = 0x8,
    STENCILCAPS_DECRSAT = 0x10, STENCILCAPS_INVERT = 0x20, STENCILCAPS_INCR = 0x40, STENCILCAPS_DECR = 0x80,
    STENCILCAPS_TWOSIDED = 0x100,
};

struct DeviceCaps
{
    std::uint32_t textureCaps = 0;
    std::uint32_t textureFilterCaps = 0, cubeTextureFilterCaps = 0, volumeTextureFilterCaps = 0;
    std::uint32_t maxTextureWidth = 0, maxTextureHeight = 0, maxVolumeExtent = 0;
    std::uint32_t stencilCaps = 0;
    std::uint32_t maxTextureBlendStages = 0, maxSimultaneousTextures = 0;
    std::uint32_t maxActiveLights = 0, maxUserClipPlanes = 0;
    float maxPointSize = 0.0f;
    std::uint32_t maxPrimitiveCount = 0, maxVertexIndex = 0;
    std::uint32_t maxStreams = 0, maxStreamStride = 0;
    std::uint32_t vertexShaderMajor = 0, vertexShaderMinor = 0, maxVertexShaderConst = 0;
    std::uint32_t pixelShaderMajor = 0, pixelShaderMinor = 0;
    std::uint32_t numSimultaneousRTs = 0;
};

// Register files of the shader stages.
constexpr std::uint32_t VERTEX_CONSTANT_REGISTERS = 256;
constexpr std::uint32_t PIXEL_CONSTANT_REGISTERS = 32;
constexpr std::uint32_t SAMPLER_COUNT = 16;
constexpr std::uint32_t STREAM_COUNT = 8;

}  // namespace Zelk3D::Platform
