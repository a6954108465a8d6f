// The engine's only door to the graphics device: the abstract render context that resources and
// drawing clients call through getRenderContext(), and the state codes its operations take.
#pragma once

#include "Common/Math/Z3D_Bounds.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Math/Z3D_Vector.h"

#include <cstdint>

namespace Zelk3D {

class Config;
class FragmentShader;
class RenderTarget;
class RenderTexture2D;
class RenderTextureCube;
class RenderWindowBase;
class SubSurface;
class Surface;
class Texture;
class Texture2D;
class Texture3D;
class TextureCube;
class VertexDecl;
class VertexShader;
class Viewport;

// The codes below are stored in render-pass and texture-layer files through their keywords and
// are mapped one by one to device values by the back end: the numbers must not change.

// Which winding is drawn, the other being culled: anticlockwise ("acw"), clockwise ("cw") or both (none).
enum CullMode : std::int32_t {
    CULLMODE_ACW = 0,
    CULLMODE_CW = 1,
    CULLMODE_NONE = 2,
};

enum FillMode : std::int32_t {
    FILLMODE_POINT = 0,
    FILLMODE_WIREFRAME = 1,
    FILLMODE_SOLID = 2,
};

enum BlendFactor : std::int32_t {
    BLENDFACTOR_ZERO = 0,
    BLENDFACTOR_SRC_ALPHA = 1,
    BLENDFACTOR_DEST_ALPHA = 2,
    BLENDFACTOR_INV_SRC_ALPHA = 3,
    BLENDFACTOR_INV_DEST_ALPHA = 4,
    BLENDFACTOR_SRC_COLOR = 5,
    BLENDFACTOR_DEST_COLOR = 6,
    BLENDFACTOR_INV_SRC_COLOR = 7,
    BLENDFACTOR_INV_DEST_COLOR = 8,
    BLENDFACTOR_ONE = 9,
};

// Depth, stencil and alpha comparisons. There is no code 0.
enum CompareFunction : std::int32_t {
    COMPAREFUNCTION_ALWAYS = 1,
    COMPAREFUNCTION_NEVER = 2,
    COMPAREFUNCTION_LESS = 3,
    COMPAREFUNCTION_LESS_EQUAL = 4,
    COMPAREFUNCTION_EQUAL = 5,
    COMPAREFUNCTION_NOT_EQUAL = 6,
    COMPAREFUNCTION_GREATER = 7,
    COMPAREFUNCTION_GREATER_EQUAL = 8,
};

// One bit per operation. Plain increment and decrement wrap; the saturating forms clamp.
enum StencilOp : std::int32_t {
    STENCILOP_DECREMENT = 1,
    STENCILOP_DECREMENT_SATURATE = 2,
    STENCILOP_INCREMENT = 4,
    STENCILOP_INCREMENT_SATURATE = 8,
    STENCILOP_INVERT = 16,
    STENCILOP_KEEP = 32,
    STENCILOP_REPLACE = 64,
    STENCILOP_ZERO = 128,
};

enum FogMode : std::int32_t {
    FOGMODE_NONE = 0,
    FOGMODE_LINEAR = 1,
    FOGMODE_EXP = 2,
    FOGMODE_EXP2 = 3,
};

enum TextureFilter : std::int32_t {
    TEXTUREFILTER_NONE = 0,
    TEXTUREFILTER_POINT = 1,
    TEXTUREFILTER_LINEAR = 2,
    TEXTUREFILTER_ANISOTROPIC = 3,
    TEXTUREFILTER_FLATCUBIC = 4,
    TEXTUREFILTER_GAUSSIANCUBIC = 5,
};

enum TextureAddress : std::int32_t {
    TEXTUREADDRESS_WRAP = 0,
    TEXTUREADDRESS_MIRROR = 1,
    TEXTUREADDRESS_CLAMP = 2,
    TEXTUREADDRESS_BORDER = 3,
};

// Calling order kept by the rest of the engine: construct, createDevice, then beginScene once;
// each frame the renderer draws, then endScene, present and beginScene again; reset leaves a
// scene begun. Resources may be created and uploaded at any time after createDevice; uploads
// create what is missing, and a release is allowed in any state. Failing device calls throw.
// Main thread only.
class RenderContextBase
{
public:
    // The configuration must outlive the context; the engine passes its active one.
    explicit RenderContextBase(const Config& config) : m_config(config) {}
    RenderContextBase(const RenderContextBase&) = delete;
    RenderContextBase& operator=(const RenderContextBase&) = delete;

    // Releases the device and the buffer pools.
    virtual ~RenderContextBase() {}

    // --- Device -------------------------------------------------------------------------------

    // Creates the device from the configuration given at construction; once, before any other
    // device call.
    virtual void createDevice() = 0;
    // Resets the device to the presentation settings of config; the caller has released every
    // device-held target and buffer first. A scene is begun again afterwards.
    virtual void reset(const Config& config) = 0;

    // --- Creating device objects ----------------------------------------------------------------

    // Builds the device vertex declaration of decl; nothing when it already has one.
    virtual void createVertexDeclaration(VertexDecl& decl) = 0;
    // Create the device texture in the texture's pixel format and size; no pixels are copied.
    virtual void createCubeTexture(TextureCube& texture) = 0;
    virtual void createVolumeTexture(Texture3D& texture) = 0;
    virtual void createTexture(Texture2D& texture) = 0;
    // Create the device shader from compiled code; nothing when it is already uploaded.
    virtual void createFragmentShader(FragmentShader& shader) = 0;
    virtual void createVertexShader(VertexShader& shader) = 0;

    // --- Uploading --------------------------------------------------------------------------------

    // Puts the sub-surface's indices into an index pool (dynamic pool for dynamic indices).
    virtual void uploadSubSurface(SubSurface& subSurface) = 0;
    // Puts the surface's vertices and indices into the pools and builds its position stream;
    // nothing when the surface is marked uploaded.
    virtual void uploadSurface(Surface& surface) = 0;
    // Runs the cube texture's generator and copies its six faces into the device texture,
    // creating it when missing; a cube texture without images is not marked uploaded.
    virtual void uploadCubeTexture(TextureCube& texture) = 0;
    // Copies the volume image into the device texture, creating it when missing.
    virtual void uploadVolumeTexture(Texture3D& texture) = 0;
    // Copies the image level by level (halving for each mip level) into the device texture,
    // creating it when missing.
    virtual void uploadTexture(Texture2D& texture) = 0;

    // --- Releasing device objects ---------------------------------------------------------------
    // Each may be called whether or not the device object exists; the resource can be uploaded
    // again later.

    virtual void destroyFragmentShader(FragmentShader& shader) = 0;
    virtual void destroyVertexShader(VertexShader& shader) = 0;
    // Forgets the sub-surface's device indices.
    virtual void unloadSubSurface(SubSurface& subSurface) = 0;
    // Forgets the surface's device buffers.
    virtual void unloadSurface(Surface& surface) = 0;
    virtual void releaseCubeTexture(TextureCube& texture) = 0;
    virtual void releaseVolumeTexture(Texture3D& texture) = 0;
    virtual void releaseTexture(Texture2D& texture) = 0;
    virtual void destroyVertexDeclaration(VertexDecl& decl) = 0;
    // Releases the render texture's device texture once and clears its surface handles.
    virtual void releaseRenderTexture(RenderTexture2D& target) = 0;
    // Releases the target's colour and depth surfaces and clears their handles.
    virtual void releaseRenderTarget(RenderTarget& target) = 0;
    // Creates a depth-stencil surface of the target's size and stores it in the target.
    virtual void createDepthStencilSurface(RenderTarget& target) = 0;

    // --- Shaders ----------------------------------------------------------------------------------

    // Compile the shader's source file with its macros; a compile error logs the compiler's
    // text and throws "Shader compile error", and the shader keeps no code.
    virtual void compileFragmentShader(FragmentShader& shader) = 0;
    virtual void compileVertexShader(VertexShader& shader) = 0;
    // Bind the shader, creating its device object on first use.
    virtual void setVertexShader(VertexShader& shader) = 0;
    virtual void setFragmentShader(FragmentShader& shader) = 0;

    // Constant registers keep their values across shader switches. Register first, value second.
    // A matrix fills four registers (row 0 first); a vector fills one register, missing
    // components 1; a float is replicated to all four components.
    virtual void setVertexShaderConstant(int reg, const Matrix4f& value) = 0;
    virtual void setVertexShaderConstant(int reg, const Vector4& value) = 0;
    virtual void setVertexShaderConstant(int reg, const Vector3& value) = 0;
    virtual void setVertexShaderConstant(int reg, const Vector2& value) = 0;
    virtual void setVertexShaderConstant(int reg, float value) = 0;
    // As above for the pixel stage; a matrix goes in transposed.
    virtual void setFragmentShaderConstant(int reg, const Matrix4f& value) = 0;
    virtual void setFragmentShaderConstant(int reg, const Vector4& value) = 0;
    virtual void setFragmentShaderConstant(int reg, const Vector3& value) = 0;
    virtual void setFragmentShaderConstant(int reg, const Vector2& value) = 0;
    virtual void setFragmentShaderConstant(int reg, float value) = 0;

    // --- Targets, viewport, scissor ---------------------------------------------------------------

    // Renders into one face of a cube render texture: 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z. The
    // device texture must exist. Also binds the target's depth surface, if it has one.
    virtual void setRenderTarget(RenderTextureCube& target, int face) = 0;
    // Renders into a 2D render texture whose device texture exists; binds its depth surface.
    virtual void setRenderTarget(RenderTexture2D& target) = 0;
    // Renders into the window's back buffer and binds the window's depth surface.
    virtual void setRenderTarget(RenderWindowBase& window) = 0;
    // Binds the target's depth surface; a target without one leaves the current one bound.
    virtual void setDepthStencil(RenderTarget& target) = 0;
    // The viewport's pixel rectangle, depth range 0 to 1.
    virtual void setViewport(const Viewport& viewport) = 0;
    // Pixels (left, top, right, bottom), each truncated toward zero.
    virtual void setScissorRect(const FloatRect& rect) = 0;

    // --- Samplers ---------------------------------------------------------------------------------

    // Binds the texture's device object to the sampler; a texture without one binds nothing.
    virtual void setTexture(int sampler, Texture& texture) = 0;
    // Unbinds the sampler's texture.
    virtual void clearTexture(int sampler) = 0;
    // Minification, magnification and mip filters, in that argument order.
    virtual void setSamplerFilter(int sampler, TextureFilter min, TextureFilter mag, TextureFilter mip) = 0;
    virtual void setSamplerAddress(int sampler, TextureAddress u, TextureAddress v, TextureAddress w) = 0;

    // --- Render states ----------------------------------------------------------------------------
    // Each takes effect at once and stays until set again.

    virtual void setCullMode(CullMode mode) = 0;
    virtual void setFillMode(FillMode mode) = 0;
    virtual void setDepthEnabled(bool enabled) = 0;
    virtual void setDepthWriteEnabled(bool enabled) = 0;
    // Keeps geometry beyond the near and far planes, its depth clamped to them. Direct3D 9 had
    // no such switch; contexts without it ignore the call.
    virtual void setDepthClampEnabled(bool) {}
    // Bit 0 red, 1 green, 2 blue, 3 alpha; -1 enables every channel.
    virtual void setColorWriteMask(int mask) = 0;
    virtual void setScissorEnabled(bool enabled) = 0;
    virtual void setStencilEnabled(bool enabled) = 0;
    // With two-sided stencil, clockwise faces take setStencilOps and anticlockwise faces
    // setAcwStencilOps.
    virtual void setTwoSidedStencilEnabled(bool enabled) = 0;
    virtual void setStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass) = 0;
    virtual void setAcwStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass) = 0;
    virtual void setStencilFunction(CompareFunction function) = 0;
    virtual void setStencilReference(int reference) = 0;
    virtual void setStencilMask(int mask) = 0;
    virtual void setStencilWriteMask(int mask) = 0;
    virtual void setBlendEnabled(bool enabled) = 0;
    virtual void setBlendFactors(BlendFactor source, BlendFactor destination) = 0;
    virtual void setAlphaTestEnabled(bool enabled) = 0;
    // Reference in 0..1 of the alpha range.
    virtual void setAlphaFunction(CompareFunction function, float reference) = 0;
    virtual void setFogEnabled(bool enabled) = 0;
    virtual void setRangeFogEnabled(bool enabled) = 0;
    // Writes a raw device fog table mode, the same state that setFogMode sets.
    virtual void setFogTableMode(std::uint8_t mode) = 0;
    virtual void setFogMode(FogMode mode) = 0;
    virtual void setFogColor(const Color4& color) = 0;
    virtual void setFogDensity(float density) = 0;
    virtual void setFogStart(float start) = 0;
    virtual void setFogEnd(float end) = 0;
    virtual void setPointSpriteEnabled(bool enabled) = 0;
    virtual void setPointScaleEnabled(bool enabled) = 0;
    virtual void setPointSize(float size) = 0;
    virtual void setPointScale(float a, float b, float c) = 0;

    // --- Clearing and scenes ----------------------------------------------------------------------

    // The clear values are only stored; clear uses them.
    virtual void setClearColor(const Color4& color) = 0;
    virtual void setClearStencil(std::uint8_t stencil) = 0;
    virtual void setClearDepth(float depth) = 0;
    // Clears the chosen buffers of the current target with the stored values. Callers pass 0
    // as reserved; it is not used.
    virtual void clear(bool color, bool depth, int reserved, bool stencil) = 0;
    // Scene bracket: beginScene only outside a scene, endScene only inside one.
    virtual void beginScene() = 0;
    virtual void endScene() = 0;

    // --- Drawing ----------------------------------------------------------------------------------

    // Binds the declaration, creating its device object on first use.
    virtual void setVertexDeclaration(VertexDecl& decl) = 0;
    // Draws the sub-surface's indices over its parent's uploaded vertices; nothing when it has
    // no indices.
    virtual void drawSubSurface(SubSurface& subSurface) = 0;
    // Draws the uploaded surface, indexed when it has indices; nothing when it has no primitives.
    virtual void drawSurface(Surface& surface) = 0;
    // Shows the back buffer. Failures are ignored.
    virtual void present() = 0;

    // The device's estimate of free texture memory, in bytes.
    virtual std::uint32_t getAvailableTextureMemory() = 0;

protected:
    const Config& m_config;
};

}  // namespace Zelk3D
