// A render context that touches no device: it records every call with its arguments as text,
// for the tests whose subject is the order of device calls, and returns harmless results.
#pragma once

#include "Common/Core/Z3D_RenderContextBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

// Values are written as text: integers and codes in decimal, bools "true"/"false", floats with
// six significant digits, vectors and colours as "(a, b, c)", matrices as their four rows.
// Resources are written as "#n", n numbering the distinct objects in order of first appearance,
// so that a transcript names the same object the same way throughout.
class RecordingRenderContext : public RenderContextBase
{
public:
    struct Call
    {
        std::string name;
        std::string arguments;  // comma-separated, as in the transcript
        std::string text() const { return name + "(" + arguments + ")"; }
    };

    explicit RecordingRenderContext(const Config& config) : RenderContextBase(config) {}

    const std::vector<Call>& calls() const { return m_calls; }
    // Each call as "name(arguments)", in order.
    std::vector<std::string> transcript() const;
    // The call names alone, in order.
    std::vector<std::string> names() const;
    // "#n" of an object already seen, "" for one never passed in.
    std::string objectName(const void* object) const;
    // Forgets the calls and the object numbering.
    void clearCalls();

    // Returned by getAvailableTextureMemory.
    std::uint32_t availableTextureMemory = 64u * 1024u * 1024u;

    void createDevice() override;
    void reset(const Config& config) override;
    void createVertexDeclaration(VertexDecl& decl) override;
    void createCubeTexture(TextureCube& texture) override;
    void createVolumeTexture(Texture3D& texture) override;
    void createTexture(Texture2D& texture) override;
    void createFragmentShader(FragmentShader& shader) override;
    void createVertexShader(VertexShader& shader) override;
    void uploadSubSurface(SubSurface& subSurface) override;
    void uploadSurface(Surface& surface) override;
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
    void releaseRenderTarget(RenderTarget& target) override;
    void createDepthStencilSurface(RenderTarget& target) override;
    void compileFragmentShader(FragmentShader& shader) override;
    void compileVertexShader(VertexShader& shader) override;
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
    void drawSurface(Surface& surface) override;
    void present() override;
    std::uint32_t getAvailableTextureMemory() override;

private:
    // Renders each argument and appends the call.
    template <class... Args>
    void record(const char* name, const Args&... args);

    std::string object(const void* object);

    std::vector<Call> m_calls;
    std::vector<const void*> m_objects;
};

}  // namespace Zelk3D::TestSupport
