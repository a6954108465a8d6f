// The Direct3D 9 render context: the engine's one implementation of the render context, on the
// graphics device stand-in. It owns the device and the vertex and index buffer pools.
#pragma once

#include "Common/Core/Z3D_RenderContextBase.h"
#include "Platform/GfxTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Zelk3D {
class ShaderBase;
class RenderWindowBase;
}

namespace Zelk3D::Platform {
class CompiledShader;
class ConstantTable;
class GfxDevice;
class GfxSystem;
class NativeWindow;
}

namespace Zelk3D::DX9 {

class BufferManager;

// The device format of an engine pixel-format id; throws "Pixelformat not supported." for ids
// without one.
Platform::Format GetPixelFormat(std::int32_t engineFormat);
// The engine pixel-format id of a device format; throws "Unknown source format" for the others.
std::int32_t GetEnginePixelFormat(Platform::Format format);

class RenderContext : public RenderContextBase
{
public:
    // Touches no device. The graphics system, the engine's render window and the platform window
    // under it must outlive the context; config is the engine's active configuration.
    RenderContext(const Config& config, Platform::GfxSystem& d3d, RenderWindowBase& window,
                  Platform::NativeWindow& nativeWindow);
    // Destroys the buffer pools, then the device.
    ~RenderContext() override;

    // Null until createDevice.
    Platform::GfxDevice* getDevice() const { return m_device.get(); }
    BufferManager& getBufferManager() const { return *m_bufferManager; }
    bool isInScene() const { return m_inScene; }
    // Render and sampler state writes that reached the device (a repeated value is not written).
    std::uint64_t stateWrites() const { return m_stateWrites; }

    void createDevice() override;
    // A failed device reset throws; the window gets its surfaces again and a scene is begun, so
    // that the caller can go on with the configuration it had.
    void reset(const Config& config) override;

    void createVertexDeclaration(VertexDecl& decl) override;
    void createCubeTexture(TextureCube& texture) override;
    void createVolumeTexture(Texture3D& texture) override;
    void createTexture(Texture2D& texture) override;
    void createFragmentShader(FragmentShader& shader) override;
    void createVertexShader(VertexShader& shader) override;

    void uploadSubSurface(SubSurface& subSurface) override;
    void uploadSurface(Surface& surface) override;
    // Runs the generator and copies the six faces of every level.
    void uploadCubeTexture(TextureCube& texture) override;
    void uploadVolumeTexture(Texture3D& texture) override;
    void uploadTexture(Texture2D& texture) override;

    void destroyFragmentShader(FragmentShader& shader) override;
    void destroyVertexShader(VertexShader& shader) override;
    void unloadSubSurface(SubSurface& subSurface) override;
    void unloadSurface(Surface& surface) override;
    void releaseCubeTexture(TextureCube& texture) override;
    void releaseVolumeTexture(Texture3D& texture) override;
    void releaseTexture(Texture2D& texture) override;
    void destroyVertexDeclaration(VertexDecl& decl) override;
    void releaseRenderTexture(RenderTexture2D& target) override;
    // Releases the surfaces this context handed to the target; a colour handle that is a
    // texture's device object (render textures) belongs to the texture and is only cleared.
    void releaseRenderTarget(RenderTarget& target) override;
    void createDepthStencilSurface(RenderTarget& target) override;

    void compileFragmentShader(FragmentShader& shader) override;
    void compileVertexShader(VertexShader& shader) override;
    // A shader recompiled since its device shader was made gets a new device shader first.
    void setVertexShader(VertexShader& shader) override;
    void setFragmentShader(FragmentShader& shader) override;

    void setVertexShaderConstant(int reg, const Matrix4f& value) override;
    void setVertexShaderConstant(int reg, const Vector4& value) override;
    void setVertexShaderConstant(int reg, const Vector3& value) override;
    void setVertexShaderConstant(int reg, const Vector2& value) override;
    void setVertexShaderConstant(int reg, float value) override;
    void setFragmentShaderConstant(int reg, const Matrix4f& value) override;
    void setFragmentShaderConstant(int reg, const Vector4& value) override;
    void setFragmentShaderConstant(int reg, const Vector3& value) override;
    void setFragmentShaderConstant(int reg, const Vector2& value) override;
    void setFragmentShaderConstant(int reg, float value) override;

    void setRenderTarget(RenderTextureCube& target, int face) override;
    void setRenderTarget(RenderTexture2D& target) override;
    void setRenderTarget(RenderWindowBase& window) override;
    void setDepthStencil(RenderTarget& target) override;
    void setViewport(const Viewport& viewport) override;
    void setScissorRect(const FloatRect& rect) override;

    void setTexture(int sampler, Texture& texture) override;
    void clearTexture(int sampler) override;
    void setSamplerFilter(int sampler, TextureFilter min, TextureFilter mag, TextureFilter mip) override;
    void setSamplerAddress(int sampler, TextureAddress u, TextureAddress v, TextureAddress w) override;

    void setCullMode(CullMode mode) override;
    void setFillMode(FillMode mode) override;
    void setDepthEnabled(bool enabled) override;
    void setDepthClampEnabled(bool enabled) override;
    void setDepthWriteEnabled(bool enabled) override;
    void setColorWriteMask(int mask) override;
    void setScissorEnabled(bool enabled) override;
    void setStencilEnabled(bool enabled) override;
    void setTwoSidedStencilEnabled(bool enabled) override;
    void setStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass) override;
    void setAcwStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass) override;
    void setStencilFunction(CompareFunction function) override;
    void setStencilReference(int reference) override;
    void setStencilMask(int mask) override;
    void setStencilWriteMask(int mask) override;
    void setBlendEnabled(bool enabled) override;
    void setBlendFactors(BlendFactor source, BlendFactor destination) override;
    void setAlphaTestEnabled(bool enabled) override;
    void setAlphaFunction(CompareFunction function, float reference) override;
    void setFogEnabled(bool enabled) override;
    void setRangeFogEnabled(bool enabled) override;
    void setFogTableMode(std::uint8_t mode) override;
    void setFogMode(FogMode mode) override;
    void setFogColor(const Color4& color) override;
    void setFogDensity(float density) override;
    void setFogStart(float start) override;
    void setFogEnd(float end) override;
    void setPointSpriteEnabled(bool enabled) override;
    void setPointScaleEnabled(bool enabled) override;
    void setPointSize(float size) override;
    void setPointScale(float a, float b, float c) override;

    void setClearColor(const Color4& color) override;
    void setClearStencil(std::uint8_t stencil) override;
    void setClearDepth(float depth) override;
    void clear(bool color, bool depth, int reserved, bool stencil) override;
    void beginScene() override;
    void endScene() override;

    void setVertexDeclaration(VertexDecl& decl) override;
    void drawSubSurface(SubSurface& subSurface) override;
    // A surface must have been uploaded with counts within its capacities.
    void drawSurface(Surface& surface) override;
    void present() override;

    std::uint32_t getAvailableTextureMemory() override;

private:
    Platform::PresentParameters presentParameters(const Config& config) const;
    void attachWindowSurfaces();
    // Writes a render or sampler state only when the device holds another value.
    void setRenderState(Platform::RenderState state, std::uint32_t value);
    void compileShader(ShaderBase& shader);
    // True when the device shader of the shader was made from its current code.
    bool isDeviceShaderCurrent(const ShaderBase& shader) const;
    void forgetDeviceShader(const void* deviceShader);
    void bindSurfaceStreams(Surface& surface);
    void uploadFace(const TextureCube& texture, int face);

    std::unique_ptr<BufferManager> m_bufferManager;
    Platform::GfxSystem* m_d3d;
    RenderWindowBase& m_window;
    Platform::NativeWindow& m_nativeWindow;
    std::unique_ptr<Platform::GfxDevice> m_device;
    Color4 m_clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t m_clearStencil = 0;
    float m_clearDepth = 1.0f;
    bool m_inScene = false;
    std::uint64_t m_stateWrites = 0;

    // Surfaces whose reference this context handed to a render target and releases once.
    std::unordered_set<const void*> m_targetSurfaces;
    // The code each device shader was made from.
    std::unordered_map<const void*, const void*> m_shaderCode;
    // Compiled code stays valid for the context's life: shaders point at it.
    std::vector<Platform::CompiledShader*> m_compiledCode;
    // Each compiled code with its constants, by profile, source text and macros.
    struct Compiled
    {
        Platform::CompiledShader* code;
        Platform::ConstantTable* constants;
    };
    std::unordered_map<std::string, Compiled> m_compiledSources;
};

}  // namespace Zelk3D::DX9
