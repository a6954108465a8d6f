// Render and sampler states: kept as the renderer sets them, with their original defaults, and
// turned into OpenGL state group by group before the next draw. Alpha test and fog have no OpenGL
// counterpart; they reach the pixel shaders through reserved uniforms (ShaderCompiler.cpp).
#include "Platform/GfxDevice.h"

#include "Platform/GlCheck.h"
#include "Platform/ShaderProgram.h"

#include <cstring>

namespace Zelk3D::Platform {
namespace {

// Each render state belongs to one group. setRenderState sets the group's bit, and
// applyRenderStates handles only the groups whose bits are set.
enum Group : std::uint32_t {
    GROUP_DEPTH = 1u << 0,
    GROUP_RASTER = 1u << 1,
    GROUP_BLEND = 1u << 2,
    GROUP_STENCIL = 1u << 3,
    GROUP_COLORMASK = 1u << 4,
    GROUP_SCISSOR = 1u << 5,
    GROUP_FIXED = 1u << 6,
    GROUP_POINT = 1u << 7,
};

// Float states are stored as their bit pattern; bitsFloat below reverses this.
std::uint32_t floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct StateInfo
{
    RenderState state;
    std::uint32_t defaultValue;
    std::uint32_t group;
};

// groupOf indexes this table by the state's enum value, so entries must stay in enum order. The
// static_assert checks only the count, not the order.
const StateInfo kRenderStates[] = {
    {RenderState::ZEnable, 1, GROUP_DEPTH},
    {RenderState::FillMode, FILL_SOLID, GROUP_RASTER},
    {RenderState::ZWriteEnable, 1, GROUP_DEPTH},
    {RenderState::AlphaTestEnable, 0, GROUP_FIXED},
    {RenderState::SrcBlend, BLEND_ONE, GROUP_BLEND},
    {RenderState::DestBlend, BLEND_ZERO, GROUP_BLEND},
    {RenderState::CullMode, CULL_CCW, GROUP_RASTER},
    {RenderState::ZFunc, CMP_LESSEQUAL, GROUP_DEPTH},
    {RenderState::AlphaRef, 0, GROUP_FIXED},
    {RenderState::AlphaFunc, CMP_ALWAYS, GROUP_FIXED},
    {RenderState::AlphaBlendEnable, 0, GROUP_BLEND},
    {RenderState::BlendOp, BLENDOP_ADD, GROUP_BLEND},
    {RenderState::FogEnable, 0, GROUP_FIXED},
    {RenderState::FogColor, 0, GROUP_FIXED},
    {RenderState::FogTableMode, FOG_NONE, GROUP_FIXED},
    {RenderState::FogStart, floatBits(0.0f), GROUP_FIXED},
    {RenderState::FogEnd, floatBits(1.0f), GROUP_FIXED},
    {RenderState::FogDensity, floatBits(1.0f), GROUP_FIXED},
    {RenderState::RangeFogEnable, 0, GROUP_FIXED},
    {RenderState::StencilEnable, 0, GROUP_STENCIL},
    {RenderState::StencilFail, STENCILOP_KEEP, GROUP_STENCIL},
    {RenderState::StencilZFail, STENCILOP_KEEP, GROUP_STENCIL},
    {RenderState::StencilPass, STENCILOP_KEEP, GROUP_STENCIL},
    {RenderState::StencilFunc, CMP_ALWAYS, GROUP_STENCIL},
    {RenderState::StencilRef, 0, GROUP_STENCIL},
    {RenderState::StencilMask, 0xFFFFFFFFu, GROUP_STENCIL},
    {RenderState::StencilWriteMask, 0xFFFFFFFFu, GROUP_STENCIL},
    {RenderState::TwoSidedStencilMode, 0, GROUP_STENCIL},
    {RenderState::CcwStencilFail, STENCILOP_KEEP, GROUP_STENCIL},
    {RenderState::CcwStencilZFail, STENCILOP_KEEP, GROUP_STENCIL},
    {RenderState::CcwStencilPass, STENCILOP_KEEP, GROUP_STENCIL},
    {RenderState::CcwStencilFunc, CMP_ALWAYS, GROUP_STENCIL},
    {RenderState::PointSize, floatBits(1.0f), GROUP_POINT},
    {RenderState::PointSpriteEnable, 0, GROUP_POINT},
    {RenderState::PointScaleEnable, 0, GROUP_POINT},
    {RenderState::PointScaleA, floatBits(1.0f), GROUP_POINT},
    {RenderState::PointScaleB, floatBits(0.0f), GROUP_POINT},
    {RenderState::PointScaleC, floatBits(0.0f), GROUP_POINT},
    {RenderState::ColorWriteEnable, 0xF, GROUP_COLORMASK},
    {RenderState::ScissorTestEnable, 0, GROUP_SCISSOR},
    {RenderState::DepthClamp, 0, GROUP_DEPTH},
};
static_assert(sizeof(kRenderStates) / sizeof(kRenderStates[0]) == static_cast<std::size_t>(RenderState::Count),
              "every render state has a default and a group");

std::uint32_t groupOf(RenderState state)
{
    return kRenderStates[static_cast<std::size_t>(state)].group;
}

// These hold one default per SamplerState in enum order. resetStates copies them into every
// sampler.
const std::uint32_t kSamplerDefaults[] = {TADDRESS_WRAP, TADDRESS_WRAP, TADDRESS_WRAP, 0, TEXF_POINT, TEXF_POINT,
                                          TEXF_NONE, 1};
static_assert(sizeof(kSamplerDefaults) / sizeof(kSamplerDefaults[0]) == static_cast<std::size_t>(SamplerState::Count),
              "every sampler state has a default");

// Any value not listed, including CMP_ALWAYS, compares as always.
GLenum compareFunction(std::uint32_t value)
{
    switch (value) {
    case CMP_NEVER: return GL_NEVER;
    case CMP_LESS: return GL_LESS;
    case CMP_EQUAL: return GL_EQUAL;
    case CMP_LESSEQUAL: return GL_LEQUAL;
    case CMP_GREATER: return GL_GREATER;
    case CMP_NOTEQUAL: return GL_NOTEQUAL;
    case CMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// Unlisted factors, including BLEND_ONE, map to one.
GLenum blendFactor(std::uint32_t value)
{
    switch (value) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA: return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR: return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
    }
}

// Unlisted operations, including BLENDOP_ADD, add.
GLenum blendOperation(std::uint32_t value)
{
    switch (value) {
    case BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case BLENDOP_MIN: return GL_MIN;
    case BLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Increment and decrement wrap; the saturating forms clamp.
GLenum stencilOperation(std::uint32_t value)
{
    switch (value) {
    case STENCILOP_ZERO: return GL_ZERO;
    case STENCILOP_REPLACE: return GL_REPLACE;
    case STENCILOP_INCRSAT: return GL_INCR;
    case STENCILOP_DECRSAT: return GL_DECR;
    case STENCILOP_INVERT: return GL_INVERT;
    case STENCILOP_INCR: return GL_INCR_WRAP;
    case STENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// Unlisted modes, including TADDRESS_WRAP, repeat.
GLenum addressMode(std::uint32_t value)
{
    switch (value) {
    case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case TADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

}  // namespace

// Every group is marked dirty and the applied copy marked unknown, so the next apply sends every
// state. All samplers are flagged, and the fixed-function stamp is bumped. The registers are
// zeroed and all stamped with a fresh value, so every slot re-uploads. Targets return to the back
// buffer and automatic depth surface, and the viewport and scissor cover the whole back buffer.
void GfxDevice::resetStates()
{
    for (const StateInfo& info : kRenderStates) {
        m_renderStates[static_cast<std::size_t>(info.state)] = info.defaultValue;
    }
    for (auto& sampler : m_samplerStates) {
        std::memcpy(sampler.data(), kSamplerDefaults, sizeof kSamplerDefaults);
    }
    m_dirtyGroups = 0xFFFFFFFFu;
    m_appliedKnown = false;
    m_dirtySamplers = (1u << SAMPLER_COUNT) - 1;
    ++m_fixedFunctionStamp;
    m_vertexRegisters.fill(0.0f);
    m_pixelRegisters.fill(0.0f);
    ++m_stamp;
    m_vertexStamps.fill(m_stamp);
    m_pixelStamps.fill(m_stamp);
    m_scissor = {0, 0, 0, 0};
    // The back buffer is referenced before the current target is released, so it survives even
    // when it is that target.
    m_backBuffer->addRef();
    safeRelease(m_renderTarget);
    m_renderTarget = m_backBuffer;
    safeRelease(m_depthStencil);
    m_depthStencil = m_autoDepth;
    if (m_depthStencil) m_depthStencil->addRef();
    m_framebufferDirty = true;
    m_viewport = {0, 0, m_backBuffer->desc().width, m_backBuffer->desc().height, 0.0f, 1.0f};
    m_scissor = {0, 0, static_cast<std::int32_t>(m_viewport.width), static_cast<std::int32_t>(m_viewport.height)};
    applyViewport();
}

HRESULT GfxDevice::setRenderState(RenderState state, std::uint32_t value)
{
    const std::size_t index = static_cast<std::size_t>(state);
    if (index >= m_renderStates.size()) return D3DERR_INVALIDCALL;
    // Writing the value it already has marks nothing dirty.
    if (m_renderStates[index] != value) {
        m_renderStates[index] = value;
        m_dirtyGroups |= groupOf(state);
    }
    return S_OK;
}

HRESULT GfxDevice::getRenderState(RenderState state, std::uint32_t& value) const
{
    const std::size_t index = static_cast<std::size_t>(state);
    if (index >= m_renderStates.size()) return D3DERR_INVALIDCALL;
    value = m_renderStates[index];
    return S_OK;
}

HRESULT GfxDevice::setSamplerState(std::uint32_t sampler, SamplerState state, std::uint32_t value)
{
    const std::size_t index = static_cast<std::size_t>(state);
    // The sampler index and the state index are both range-checked.
    if (sampler >= SAMPLER_COUNT || index >= m_samplerStates[0].size()) return D3DERR_INVALIDCALL;
    if (m_samplerStates[sampler][index] != value) {
        m_samplerStates[sampler][index] = value;
        // Each sampler has one dirty bit; applySamplers reprograms all of that sampler's
        // parameters.
        m_dirtySamplers |= 1u << sampler;
    }
    return S_OK;
}

HRESULT GfxDevice::getSamplerState(std::uint32_t sampler, SamplerState state, std::uint32_t& value) const
{
    const std::size_t index = static_cast<std::size_t>(state);
    if (sampler >= SAMPLER_COUNT || index >= m_samplerStates[0].size()) return D3DERR_INVALIDCALL;
    value = m_samplerStates[sampler][index];
    return S_OK;
}

HRESULT GfxDevice::setTexture(std::uint32_t sampler, GfxBaseTexture* texture)
{
    if (sampler >= SAMPLER_COUNT) return D3DERR_INVALIDCALL;
    if (m_textures[sampler] == texture) return S_OK;
    if (texture) texture->addRef();
    safeRelease(m_textures[sampler]);
    m_textures[sampler] = texture;
    // Unlike other states, the texture is bound at once; a null texture unbinds the unit.
    Z3D_GL(glBindTextureUnit(sampler, texture ? texture->glName() : 0));
    return S_OK;
}

HRESULT GfxDevice::setScissorRect(const Rect& rect)
{
    // Left and top must be non-negative, and right and bottom must not fall below them. An empty
    // rectangle is accepted, and the scissor group is dirtied even for an unchanged rectangle.
    if (rect.left < 0 || rect.top < 0 || rect.right < rect.left || rect.bottom < rect.top) return D3DERR_INVALIDCALL;
    m_scissor = rect;
    m_dirtyGroups |= GROUP_SCISSOR;
    return S_OK;
}

HRESULT GfxDevice::getScissorRect(Rect& rect) const
{
    rect = m_scissor;
    return S_OK;
}

void GfxDevice::applyRenderStates()
{
    const std::uint32_t dirty = m_dirtyGroups;
    if (dirty == 0) return;
    m_dirtyGroups = 0;
    auto rs = [this](RenderState state) { return m_renderStates[static_cast<std::size_t>(state)]; };

    // Within a group only what differs from the value last applied reaches OpenGL: each call
    // makes the driver revalidate (and copy) its state at the next draw.
    const bool known = m_appliedKnown;
    // Until something has been applied since resetStates, every state counts as changed.
    auto changed = [this, known](RenderState state) {
        const std::size_t index = static_cast<std::size_t>(state);
        return !known || m_renderStates[index] != m_appliedStates[index];
    };

    if (dirty & GROUP_DEPTH) {
        if (changed(RenderState::ZEnable)) {
            if (rs(RenderState::ZEnable)) {
                Z3D_GL(glEnable(GL_DEPTH_TEST));
            } else {
                Z3D_GL(glDisable(GL_DEPTH_TEST));
            }
        }
        if (changed(RenderState::ZWriteEnable)) Z3D_GL(glDepthMask(rs(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE));
        if (changed(RenderState::ZFunc)) Z3D_GL(glDepthFunc(compareFunction(rs(RenderState::ZFunc))));
        if (changed(RenderState::DepthClamp)) {
            if (rs(RenderState::DepthClamp)) {
                Z3D_GL(glEnable(GL_DEPTH_CLAMP));
            } else {
                Z3D_GL(glDisable(GL_DEPTH_CLAMP));
            }
        }
    }
    if (dirty & GROUP_RASTER) {
        const std::uint32_t fill = rs(RenderState::FillMode);
        if (changed(RenderState::FillMode)) {
            Z3D_GL(glPolygonMode(GL_FRONT_AND_BACK,
                                 fill == FILL_POINT ? GL_POINT : fill == FILL_WIREFRAME ? GL_LINE : GL_FILL));
        }
        // OpenGL's front faces are the ones wound clockwise on the screen (see initialise).
        const std::uint32_t cull = rs(RenderState::CullMode);
        // Because OpenGL's front faces are the clockwise ones, culling clockwise faces culls
        // GL_FRONT. Any other value turns culling off.
        if (changed(RenderState::CullMode)) {
            if (cull == CULL_CW || cull == CULL_CCW) {
                Z3D_GL(glEnable(GL_CULL_FACE));
                Z3D_GL(glCullFace(cull == CULL_CW ? GL_FRONT : GL_BACK));
            } else {
                Z3D_GL(glDisable(GL_CULL_FACE));
            }
        }
    }
    if (dirty & GROUP_BLEND) {
        if (changed(RenderState::AlphaBlendEnable)) {
            if (rs(RenderState::AlphaBlendEnable)) {
                Z3D_GL(glEnable(GL_BLEND));
            } else {
                Z3D_GL(glDisable(GL_BLEND));
            }
        }
        // glBlendFunc takes both factors, so a change to either resends both.
        if (changed(RenderState::SrcBlend) || changed(RenderState::DestBlend)) {
            Z3D_GL(glBlendFunc(blendFactor(rs(RenderState::SrcBlend)), blendFactor(rs(RenderState::DestBlend))));
        }
        if (changed(RenderState::BlendOp)) Z3D_GL(glBlendEquation(blendOperation(rs(RenderState::BlendOp))));
    }
    if (dirty & GROUP_STENCIL) {
        // The stencil, colour mask and scissor groups resend all their calls whenever the group is
        // dirty, without the per-state comparison.
        if (rs(RenderState::StencilEnable)) {
            Z3D_GL(glEnable(GL_STENCIL_TEST));
        } else {
            Z3D_GL(glDisable(GL_STENCIL_TEST));
        }
        // The reference uses only the low 8 bits, so 0x1FF becomes 255.
        const GLint ref = static_cast<GLint>(rs(RenderState::StencilRef) & 0xFF);
        const GLuint mask = rs(RenderState::StencilMask);
        const bool twoSided = rs(RenderState::TwoSidedStencilMode) != 0;
        Z3D_GL(glStencilFuncSeparate(GL_FRONT, compareFunction(rs(RenderState::StencilFunc)), ref, mask));
        Z3D_GL(glStencilOpSeparate(GL_FRONT, stencilOperation(rs(RenderState::StencilFail)),
                                   stencilOperation(rs(RenderState::StencilZFail)),
                                   stencilOperation(rs(RenderState::StencilPass))));
        // Anticlockwise faces take their own function and operations in two-sided mode.
        Z3D_GL(glStencilFuncSeparate(
            GL_BACK, compareFunction(rs(twoSided ? RenderState::CcwStencilFunc : RenderState::StencilFunc)), ref, mask));
        Z3D_GL(glStencilOpSeparate(GL_BACK,
                                   stencilOperation(rs(twoSided ? RenderState::CcwStencilFail : RenderState::StencilFail)),
                                   stencilOperation(rs(twoSided ? RenderState::CcwStencilZFail : RenderState::StencilZFail)),
                                   stencilOperation(rs(twoSided ? RenderState::CcwStencilPass : RenderState::StencilPass))));
        Z3D_GL(glStencilMask(rs(RenderState::StencilWriteMask)));
    }
    if (dirty & GROUP_COLORMASK) {
        const std::uint32_t mask = rs(RenderState::ColorWriteEnable);
        Z3D_GL(glColorMask((mask & COLORWRITE_RED) != 0, (mask & COLORWRITE_GREEN) != 0, (mask & COLORWRITE_BLUE) != 0,
                           (mask & COLORWRITE_ALPHA) != 0));
    }
    if (dirty & GROUP_SCISSOR) {
        if (rs(RenderState::ScissorTestEnable)) {
            Z3D_GL(glEnable(GL_SCISSOR_TEST));
            // glScissor takes a width and height. For example, left 10 and right 110 give a width
            // of 100.
            Z3D_GL(glScissor(m_scissor.left, m_scissor.top, m_scissor.right - m_scissor.left,
                             m_scissor.bottom - m_scissor.top));
        } else {
            Z3D_GL(glDisable(GL_SCISSOR_TEST));
        }
    }
    if (dirty & GROUP_FIXED) {
        // Alpha and fog are shader uniforms, so this only bumps the stamp that makes pushConstants
        // re-send them.
        ++m_fixedFunctionStamp;
    }
    if ((dirty & GROUP_POINT) && changed(RenderState::PointSize)) {
        // The size is never set below 1.
        Z3D_GL(glPointSize(std::max(1.0f, bitsFloat(rs(RenderState::PointSize)))));
    }
    // The snapshot is taken after every dirty group, so the next call compares against what OpenGL
    // now holds.
    m_appliedStates = m_renderStates;
    m_appliedKnown = true;
}

void GfxDevice::applySamplers()
{
    // Bits above the sampler count are dropped. The loop stops once no dirty bits remain.
    std::uint32_t dirty = m_dirtySamplers & ((1u << SAMPLER_COUNT) - 1);
    m_dirtySamplers = 0;
    for (std::uint32_t s = 0; dirty != 0; ++s, dirty >>= 1) {
        if (!(dirty & 1u)) continue;
        const auto& st = m_samplerStates[s];
        auto ss = [&st](SamplerState state) { return st[static_cast<std::size_t>(state)]; };
        const GLuint sampler = m_samplers[s];
        const std::uint32_t mag = ss(SamplerState::MagFilter), min = ss(SamplerState::MinFilter);
        const std::uint32_t mip = ss(SamplerState::MipFilter);
        // Any filter at or above TEXF_LINEAR in the enum order counts as linear.
        const bool minLinear = min >= TEXF_LINEAR;
        GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        // Point mip filtering picks the nearest level, and linear or above blends two levels. Any
        // other mip value keeps the non-mipmap filter. For example, min LINEAR with mip POINT
        // gives GL_LINEAR_MIPMAP_NEAREST.
        if (mip == TEXF_POINT) minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        if (mip >= TEXF_LINEAR) minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        Z3D_GL(glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter)));
        Z3D_GL(glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag >= TEXF_LINEAR ? GL_LINEAR : GL_NEAREST));
        // Anisotropy is set only when m_maxAnisotropy is above zero. The requested amount is
        // clamped to between 1 and that maximum, and non-anisotropic filters get 1.
        if (m_maxAnisotropy > 0.0f) {
            const bool anisotropic = mag == TEXF_ANISOTROPIC || min == TEXF_ANISOTROPIC;
            const float amount = anisotropic ? std::min(m_maxAnisotropy, std::max(1.0f, float(ss(SamplerState::MaxAnisotropy))))
                                             : 1.0f;
            Z3D_GL(glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, amount));
        }
        Z3D_GL(glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(addressMode(ss(SamplerState::AddressU)))));
        Z3D_GL(glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(addressMode(ss(SamplerState::AddressV)))));
        Z3D_GL(glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(addressMode(ss(SamplerState::AddressW)))));
        const std::uint32_t border = ss(SamplerState::BorderColor);
        // The border colour is an A8R8G8B8 word unpacked to (r, g, b, a), as with the fog colour.
        const GLfloat colour[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                                   (border & 0xFF) / 255.0f, ((border >> 24) & 0xFF) / 255.0f};
        Z3D_GL(glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colour));
    }
}

}  // namespace Zelk3D::Platform
