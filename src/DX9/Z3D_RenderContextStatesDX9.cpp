// The render context's states: render and sampler states written only when the device holds
// another value, textures on samplers, and the shader constant registers.
#include "DX9/Z3D_RenderContextDX9.h"

#include "Common/Texture/Z3D_Texture.h"
#include "DX9/Z3D_DeviceCheckDX9.h"
#include "DX9/Z3D_RenderContextInternalDX9.h"
#include "Platform/GfxDevice.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Zelk3D::DX9 {

using namespace Platform;

namespace {

// Bit pattern of a float as an integer, for render states that take a float in a 32-bit value;
// memcpy copies the bytes unchanged, so 1.0f gives 0x3F800000.
std::uint32_t floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Clamps to 0..1, scales to 0..255 and truncates in the cast: 0.5 gives 127.5 and so 127, -1 gives
// 0, and 2 gives 255.
std::uint32_t channel(float value)
{
    return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

// --- Code maps ---------------------------------------------------------------------------------

std::uint32_t GetCullMode(CullMode mode)
{
    switch (mode) {
    // Render-pass files were written for this map: "acw" culls the faces that are clockwise on
    // the screen.
    case CULLMODE_ACW: return CULL_CW;
    // Engine clockwise culling in turn becomes the device's counterclockwise culling.
    case CULLMODE_CW: return CULL_CCW;
    case CULLMODE_NONE: return CULL_NONE;
    }
    // assert only stops debug builds; other builds return the fallback below, as do the other
    // maps.
    assert(!"unknown cull mode");
    return CULL_NONE;
}

std::uint32_t GetFillMode(FillMode mode)
{
    switch (mode) {
    case FILLMODE_POINT: return FILL_POINT;
    case FILLMODE_WIREFRAME: return FILL_WIREFRAME;
    case FILLMODE_SOLID: return FILL_SOLID;
    }
    assert(!"unknown fill mode");
    // The fallback here is 0, not one of the named fill modes.
    return 0;
}

std::uint32_t GetBlendFactor(BlendFactor factor)
{
    switch (factor) {
    case BLENDFACTOR_ZERO: return BLEND_ZERO;
    case BLENDFACTOR_SRC_ALPHA: return BLEND_SRCALPHA;
    case BLENDFACTOR_DEST_ALPHA: return BLEND_DESTALPHA;
    case BLENDFACTOR_INV_SRC_ALPHA: return BLEND_INVSRCALPHA;
    case BLENDFACTOR_INV_DEST_ALPHA: return BLEND_INVDESTALPHA;
    case BLENDFACTOR_SRC_COLOR: return BLEND_SRCCOLOR;
    case BLENDFACTOR_DEST_COLOR: return BLEND_DESTCOLOR;
    case BLENDFACTOR_INV_SRC_COLOR: return BLEND_INVSRCCOLOR;
    case BLENDFACTOR_INV_DEST_COLOR: return BLEND_INVDESTCOLOR;
    case BLENDFACTOR_ONE: return BLEND_ONE;
    }
    assert(!"unknown blend factor");
    return BLEND_ONE;
}

std::uint32_t GetCompareFunction(CompareFunction function)
{
    switch (function) {
    case COMPAREFUNCTION_ALWAYS: return CMP_ALWAYS;
    case COMPAREFUNCTION_NEVER: return CMP_NEVER;
    case COMPAREFUNCTION_LESS: return CMP_LESS;
    case COMPAREFUNCTION_LESS_EQUAL: return CMP_LESSEQUAL;
    case COMPAREFUNCTION_EQUAL: return CMP_EQUAL;
    case COMPAREFUNCTION_NOT_EQUAL: return CMP_NOTEQUAL;
    case COMPAREFUNCTION_GREATER: return CMP_GREATER;
    case COMPAREFUNCTION_GREATER_EQUAL: return CMP_GREATEREQUAL;
    }
    assert(!"unknown compare function");
    return CMP_ALWAYS;
}

std::uint32_t GetStencilOp(StencilOp op)
{
    switch (op) {
    case STENCILOP_DECREMENT: return Platform::STENCILOP_DECR;
    case STENCILOP_DECREMENT_SATURATE: return Platform::STENCILOP_DECRSAT;
    case STENCILOP_INCREMENT: return Platform::STENCILOP_INCR;
    case STENCILOP_INCREMENT_SATURATE: return Platform::STENCILOP_INCRSAT;
    case Zelk3D::STENCILOP_INVERT: return Platform::STENCILOP_INVERT;
    case Zelk3D::STENCILOP_KEEP: return Platform::STENCILOP_KEEP;
    case Zelk3D::STENCILOP_REPLACE: return Platform::STENCILOP_REPLACE;
    case Zelk3D::STENCILOP_ZERO: return Platform::STENCILOP_ZERO;
    }
    assert(!"unknown stencil operation");
    return Platform::STENCILOP_KEEP;
}

std::uint32_t GetFogMode(FogMode mode)
{
    switch (mode) {
    case FOGMODE_NONE: return FOG_NONE;
    case FOGMODE_LINEAR: return FOG_LINEAR;
    case FOGMODE_EXP: return FOG_EXP;
    case FOGMODE_EXP2: return FOG_EXP2;
    }
    assert(!"unknown fog mode");
    return FOG_NONE;
}

std::uint32_t GetTextureFilter(TextureFilter filter)
{
    switch (filter) {
    case TEXTUREFILTER_NONE: return TEXF_NONE;
    case TEXTUREFILTER_POINT: return TEXF_POINT;
    case TEXTUREFILTER_LINEAR: return TEXF_LINEAR;
    case TEXTUREFILTER_ANISOTROPIC: return TEXF_ANISOTROPIC;
    // The cubic filters have no device filter of their own.
    case TEXTUREFILTER_FLATCUBIC: return TEXF_LINEAR;
    case TEXTUREFILTER_GAUSSIANCUBIC: return TEXF_LINEAR;
    }
    assert(!"unknown texture filter");
    return TEXF_NONE;
}

std::uint32_t GetTextureAddress(TextureAddress address)
{
    switch (address) {
    case TEXTUREADDRESS_WRAP: return TADDRESS_WRAP;
    case TEXTUREADDRESS_MIRROR: return TADDRESS_MIRROR;
    case TEXTUREADDRESS_CLAMP: return TADDRESS_CLAMP;
    case TEXTUREADDRESS_BORDER: return TADDRESS_BORDER;
    }
    assert(!"unknown texture address mode");
    return TADDRESS_WRAP;
}

// Only the six codes 0..5 are mapped; the order is the engine's, starting at -X.
CubeFace GetCubeMapFace(int face)
{
    switch (face) {
    case 0: return CubeFace::NegativeX;
    case 1: return CubeFace::PositiveX;
    case 2: return CubeFace::NegativeY;
    case 3: return CubeFace::PositiveY;
    case 4: return CubeFace::NegativeZ;
    case 5: return CubeFace::PositiveZ;
    }
    assert(!"unknown cube face");
    return CubeFace::PositiveZ;
}

// Surface types 0..5 map to device primitives; any other value, for example 6, throws
// NotImplementedException instead of asserting like the maps above.
PrimitiveType GetPrimitiveType(std::int32_t surfaceType)
{
    switch (surfaceType) {
    case 0: return PrimitiveType::TriangleList;
    case 1: return PrimitiveType::TriangleStrip;
    case 2: return PrimitiveType::TriangleFan;
    case 3: return PrimitiveType::LineList;
    case 4: return PrimitiveType::LineStrip;
    case 5: return PrimitiveType::PointList;
    }
    Z3D_THROW(NotImplementedException, "No support for this surface type");
}

std::uint32_t packColor(const Color4& color)
{
    // Alpha goes in the top byte, then red, green and blue: a=1, r=1, g=0.5, b=0 gives 0xFF, 0xFF,
    // 0x7F, 0x00, that is 0xFFFF7F00.
    return channel(color.a) << 24 | channel(color.r) << 16 | channel(color.g) << 8 | channel(color.b);
}

// --- Render states -----------------------------------------------------------------------------

void RenderContext::setRenderState(RenderState state, std::uint32_t value)
{
    // Every state write reads the device value first and writes only on a difference;
    // m_stateWrites counts actual writes, and a failed read throws before any write.
    std::uint32_t currentValue = 0;
    Z3D_ENFORCE_DEVICE(m_device->getRenderState(state, currentValue), "m_device->GetRenderState(state, &currentValue)",
                       "Unable to get render state");
    if (currentValue != value) {
        ++m_stateWrites;
        Z3D_ENFORCE_DEVICE(m_device->setRenderState(state, value), "m_device->SetRenderState(state, value)",
                           "Unable to set render state");
    }
}

void RenderContext::setCullMode(CullMode mode) { setRenderState(RenderState::CullMode, GetCullMode(mode)); }
void RenderContext::setFillMode(FillMode mode) { setRenderState(RenderState::FillMode, GetFillMode(mode)); }
// Boolean states are written as 1 or 0.
void RenderContext::setDepthEnabled(bool enabled) { setRenderState(RenderState::ZEnable, enabled ? 1 : 0); }
void RenderContext::setDepthClampEnabled(bool enabled) { setRenderState(RenderState::DepthClamp, enabled ? 1 : 0); }
void RenderContext::setDepthWriteEnabled(bool enabled) { setRenderState(RenderState::ZWriteEnable, enabled ? 1 : 0); }

void RenderContext::setColorWriteMask(int mask)
{
    // The mask is passed as its bit pattern; a negative int turns into a large unsigned value.
    setRenderState(RenderState::ColorWriteEnable, static_cast<std::uint32_t>(mask));
}

void RenderContext::setScissorEnabled(bool enabled) { setRenderState(RenderState::ScissorTestEnable, enabled ? 1 : 0); }
void RenderContext::setStencilEnabled(bool enabled) { setRenderState(RenderState::StencilEnable, enabled ? 1 : 0); }

void RenderContext::setTwoSidedStencilEnabled(bool enabled)
{
    setRenderState(RenderState::TwoSidedStencilMode, enabled ? 1 : 0);
}

void RenderContext::setStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass)
{
    // Each of the three states is compared on its own, so only the ones that differ are written.
    setRenderState(RenderState::StencilFail, GetStencilOp(fail));
    setRenderState(RenderState::StencilZFail, GetStencilOp(depthFail));
    setRenderState(RenderState::StencilPass, GetStencilOp(pass));
}

void RenderContext::setAcwStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass)
{
    // The engine's anticlockwise operations go to the device's counterclockwise-face stencil
    // states.
    setRenderState(RenderState::CcwStencilFail, GetStencilOp(fail));
    setRenderState(RenderState::CcwStencilZFail, GetStencilOp(depthFail));
    setRenderState(RenderState::CcwStencilPass, GetStencilOp(pass));
}

void RenderContext::setStencilFunction(CompareFunction function)
{
    // The engine has one stencil function for both faces: with two-sided stencil on, the
    // anticlockwise faces would otherwise keep the device's default and always pass.
    setRenderState(RenderState::StencilFunc, GetCompareFunction(function));
    setRenderState(RenderState::CcwStencilFunc, GetCompareFunction(function));
}

void RenderContext::setStencilReference(int reference)
{
    // The reference is passed as its bit pattern, unclamped.
    setRenderState(RenderState::StencilRef, static_cast<std::uint32_t>(reference));
}

void RenderContext::setStencilMask(int mask) { setRenderState(RenderState::StencilMask, static_cast<std::uint32_t>(mask)); }

void RenderContext::setStencilWriteMask(int mask)
{
    setRenderState(RenderState::StencilWriteMask, static_cast<std::uint32_t>(mask));
}

void RenderContext::setBlendEnabled(bool enabled) { setRenderState(RenderState::AlphaBlendEnable, enabled ? 1 : 0); }

void RenderContext::setBlendFactors(BlendFactor source, BlendFactor destination)
{
    setRenderState(RenderState::SrcBlend, GetBlendFactor(source));
    setRenderState(RenderState::DestBlend, GetBlendFactor(destination));
}

void RenderContext::setAlphaTestEnabled(bool enabled) { setRenderState(RenderState::AlphaTestEnable, enabled ? 1 : 0); }

void RenderContext::setAlphaFunction(CompareFunction function, float reference)
{
    setRenderState(RenderState::AlphaFunc, GetCompareFunction(function));
    // The alpha reference is scaled to 0..255 like a colour channel: 0.5 becomes 127.
    setRenderState(RenderState::AlphaRef, channel(reference));
}

void RenderContext::setFogEnabled(bool enabled) { setRenderState(RenderState::FogEnable, enabled ? 1 : 0); }
void RenderContext::setRangeFogEnabled(bool enabled) { setRenderState(RenderState::RangeFogEnable, enabled ? 1 : 0); }
// Writes the raw value without GetFogMode; this and setFogMode both write FogTableMode, so the
// later call decides it.
void RenderContext::setFogTableMode(std::uint8_t mode) { setRenderState(RenderState::FogTableMode, mode); }
void RenderContext::setFogMode(FogMode mode) { setRenderState(RenderState::FogTableMode, GetFogMode(mode)); }
// The fog colour is written as the packed A8R8G8B8 word from packColor.
void RenderContext::setFogColor(const Color4& color) { setRenderState(RenderState::FogColor, packColor(color)); }
// Float states get the float's bit pattern, not an integer conversion: a density of 0.5 is written
// as 0x3F000000.
void RenderContext::setFogDensity(float density) { setRenderState(RenderState::FogDensity, floatBits(density)); }
void RenderContext::setFogStart(float start) { setRenderState(RenderState::FogStart, floatBits(start)); }
void RenderContext::setFogEnd(float end) { setRenderState(RenderState::FogEnd, floatBits(end)); }

void RenderContext::setPointSpriteEnabled(bool enabled)
{
    setRenderState(RenderState::PointSpriteEnable, enabled ? 1 : 0);
}

void RenderContext::setPointScaleEnabled(bool enabled)
{
    setRenderState(RenderState::PointScaleEnable, enabled ? 1 : 0);
}

// The point size is passed as float bits like the fog values.
void RenderContext::setPointSize(float size) { setRenderState(RenderState::PointSize, floatBits(size)); }

void RenderContext::setPointScale(float a, float b, float c)
{
    // The three scale coefficients are compared and written independently.
    setRenderState(RenderState::PointScaleA, floatBits(a));
    setRenderState(RenderState::PointScaleB, floatBits(b));
    setRenderState(RenderState::PointScaleC, floatBits(c));
}

// --- Samplers ----------------------------------------------------------------------------------

void RenderContext::setTexture(int sampler, Texture& texture)
{
    // A texture with no device object, or with a type other than 2D, 3D or cube, binds null, the
    // same as clearTexture.
    GfxBaseTexture* dxTexture = nullptr;
    if (void* object = texture.getDeviceObject()) {
        switch (texture.getTextureType()) {
        // The void pointer is first cast to the concrete type it holds, and only then converted to
        // the base pointer the device takes.
        case TEXTURETYPE_2D: dxTexture = static_cast<GfxTexture*>(object); break;
        case TEXTURETYPE_3D: dxTexture = static_cast<GfxVolumeTexture*>(object); break;
        case TEXTURETYPE_CUBE: dxTexture = static_cast<GfxCubeTexture*>(object); break;
        default: break;
        }
    }
    Z3D_ENFORCE_DEVICE(m_device->setTexture(static_cast<std::uint32_t>(sampler), dxTexture),
                       "m_device->SetTexture(DWORD(sampler), dxTexture)", "Unable to set texture");
}

// Unlike the state setters, texture binds are not compared with the device and are not counted in
// m_stateWrites.
void RenderContext::clearTexture(int sampler)
{
    Z3D_ENFORCE_DEVICE(m_device->setTexture(static_cast<std::uint32_t>(sampler), nullptr),
                       "m_device->SetTexture(DWORD(sampler), 0)", "Unable to clear texture");
}

// Expands to a braced block that reads one state of sampler s and writes VALUE only when it
// differs, counting the write like setRenderState; NAME gives each expansion its own cur and new
// variables, D3DNAME, GETMSG and SETMSG only feed error text, and a local s must be in scope.
#define Z3D_SAMPLER_STATE(STATE, D3DNAME, NAME, VALUE, GETMSG, SETMSG)                                                \
    {                                                                                                        \
        std::uint32_t cur##NAME = 0;                                                                         \
        const std::uint32_t new##NAME = VALUE;                                                               \
        Z3D_ENFORCE_DEVICE(m_device->getSamplerState(s, SamplerState::STATE, cur##NAME),                    \
                           "m_device->GetSamplerState(sampler, " D3DNAME ", &cur" #NAME ")", GETMSG); \
        if (cur##NAME != new##NAME) {                                                                        \
            ++m_stateWrites;                                                                                 \
            Z3D_ENFORCE_DEVICE(m_device->setSamplerState(s, SamplerState::STATE, new##NAME),                \
                               "m_device->SetSamplerState(sampler, " D3DNAME ", new" #NAME ")", SETMSG); \
        }                                                                                                    \
    }

void RenderContext::setSamplerFilter(int sampler, TextureFilter min, TextureFilter mag, TextureFilter mip)
{
    const std::uint32_t s = static_cast<std::uint32_t>(sampler);
    // Mag, min and mip are checked in that order, not in parameter order, each with its own read
    // and conditional write.
    Z3D_SAMPLER_STATE(MagFilter, "D3DSAMP_MAGFILTER", MagFilter, GetTextureFilter(mag), "Unable to get mag filter", "Unable to set mag filter")
    Z3D_SAMPLER_STATE(MinFilter, "D3DSAMP_MINFILTER", MinFilter, GetTextureFilter(min), "Unable to get min filter", "Unable to set min filter")
    Z3D_SAMPLER_STATE(MipFilter, "D3DSAMP_MIPFILTER", MipFilter, GetTextureFilter(mip), "Unable to get mip filter", "Unable to set mip filter")
}

void RenderContext::setSamplerAddress(int sampler, TextureAddress u, TextureAddress v, TextureAddress w)
{
    const std::uint32_t s = static_cast<std::uint32_t>(sampler);
    // The U, V and W addressing modes are each compared and written independently.
    Z3D_SAMPLER_STATE(AddressU, "D3DSAMP_ADDRESSU", UAddress, GetTextureAddress(u), "Unable to get u addressing",
                      "Unable to set address u sampler state")
    Z3D_SAMPLER_STATE(AddressV, "D3DSAMP_ADDRESSV", VAddress, GetTextureAddress(v), "Unable to get v addressing",
                      "Unable to set address v sampler state")
    Z3D_SAMPLER_STATE(AddressW, "D3DSAMP_ADDRESSW", WAddress, GetTextureAddress(w), "Unable to get w addressing",
                      "Unable to ste address w sampler state")
}

#undef Z3D_SAMPLER_STATE

// --- Shader constants --------------------------------------------------------------------------

#define Z3D_VERTEX_CONSTANT(data, count, text)                                                             \
    Z3D_ENFORCE_DEVICE(m_device->setVertexShaderConstantF(static_cast<std::uint32_t>(reg), data, count), \
                       "m_device->SetVertexShaderConstantF(static_cast<UINT>(reg), " text ")",           \
                       "Unable to set floating point vertex shader constant")
// Both constant macros need a local reg and write float registers starting there; count is in
// registers of four floats.
#define Z3D_PIXEL_CONSTANT(data, count, text)                                                             \
    Z3D_ENFORCE_DEVICE(m_device->setPixelShaderConstantF(static_cast<std::uint32_t>(reg), data, count), \
                       "m_device->SetPixelShaderConstantF(static_cast<UINT>(reg), " text ")",           \
                       "Unable to set floating point fragment shader constant")

void RenderContext::setVertexShaderConstant(int reg, const Matrix4f& mat)
{
    // The matrix goes in as stored, in four consecutive registers, so reg through reg+3 are
    // overwritten.
    Z3D_VERTEX_CONSTANT(mat.begin(), 4, "mat.begin(), 4");
}

void RenderContext::setVertexShaderConstant(int reg, const Vector4& c)
{
    Z3D_VERTEX_CONSTANT(c.begin(), 1, "c.begin(), 1");
}

void RenderContext::setVertexShaderConstant(int reg, const Vector3& c)
{
    // A Vector3 is padded with w = 1 to fill one register.
    const float v[4] = {c.x, c.y, c.z, 1.0f};
    Z3D_VERTEX_CONSTANT(v, 1, "Vector4(c, 1.0f).begin(), 1");
}

void RenderContext::setVertexShaderConstant(int reg, const Vector2& c)
{
    // A Vector2 is padded with z = 1 and w = 1.
    const float v[4] = {c.x, c.y, 1.0f, 1.0f};
    Z3D_VERTEX_CONSTANT(v, 1, "Vector4(c, 1.0f, 1.0f).begin(), 1");
}

void RenderContext::setVertexShaderConstant(int reg, float c)
{
    // The scalar is copied into all four components, so the shader reads the same value from x, y,
    // z and w.
    const float v[4] = {c, c, c, c};
    Z3D_VERTEX_CONSTANT(v, 1, "Vector4(c, c, c, c).begin(), 1");
}

void RenderContext::setFragmentShaderConstant(int reg, const Matrix4f& mat)
{
    // Unlike the vertex overload, the matrix is transposed first, so the same Matrix4f reaches the
    // two stages in transposed register layouts.
    const Matrix4f tMat = mat.transposed();
    Z3D_PIXEL_CONSTANT(tMat.begin(), 4, "&tMat[0][0], 4");
}

void RenderContext::setFragmentShaderConstant(int reg, const Vector4& c)
{
    Z3D_PIXEL_CONSTANT(c.begin(), 1, "c.begin(), 1");
}

void RenderContext::setFragmentShaderConstant(int reg, const Vector3& c)
{
    // The same padding as the vertex Vector3 overload: w = 1.
    const float v[4] = {c.x, c.y, c.z, 1.0f};
    Z3D_PIXEL_CONSTANT(v, 1, "Vector4(c, 1.0f).begin(), 1");
}

void RenderContext::setFragmentShaderConstant(int reg, const Vector2& c)
{
    const float v[4] = {c.x, c.y, 1.0f, 1.0f};
    // The same padding as the vertex Vector2 overload: z = w = 1.
    Z3D_PIXEL_CONSTANT(v, 1, "Vector4(c, 1.0f, 1.0f).begin(), 1");
}

void RenderContext::setFragmentShaderConstant(int reg, float c)
{
    // The same replication as the vertex overload: one value in all four components.
    const float v[4] = {c, c, c, c};
    Z3D_PIXEL_CONSTANT(v, 1, "Vector4(c, c, c, c).begin(), 1");
}

#undef Z3D_VERTEX_CONSTANT
#undef Z3D_PIXEL_CONSTANT

}  // namespace Zelk3D::DX9
