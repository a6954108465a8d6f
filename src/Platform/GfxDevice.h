// The graphics device: the render and sampler states, register files, bound resources and the
// draw calls, with the semantics the renderer was written for, on an OpenGL 4.5 core context.
// Conventions: the origin of targets, viewports and scissor rectangles is the top-left corner and
// row 0 of every surface in memory is its top row; depth runs 0..1; faces wound clockwise on the
// screen are front faces; shader constants are device registers that keep their values across
// shader changes; results are HRESULT codes (Platform/Result.h), never exceptions.
#pragma once

#include "Platform/GfxResources.h"
#include "Platform/GfxTypes.h"
#include "Platform/Result.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zelk3D::Platform {

class GlContext;
struct PixelFinish;
class NativeWindow;

class GfxDevice
{
public:
    // Made by GfxSystem::createDevice. Every resource it made must be released before it goes.
    ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // --- Presentation ---------------------------------------------------------------------
    // New presentation settings. Fails with D3DERR_INVALIDCALL while default-pool resources
    // (render textures, depth-stencil surfaces, vertex and index buffers) or references to the
    // back buffer are alive. On success every state returns to its default.
    HRESULT reset(PresentParameters& params);
    const PresentParameters& presentParameters() const { return m_params; }
    // Shows the back buffer in the window.
    HRESULT present();
    HRESULT beginScene();
    HRESULT endScene();
    // Clears the current viewport of the bound targets, whatever the scissor and write masks.
    HRESULT clear(std::uint32_t flags, std::uint32_t argbColor, float z, std::uint32_t stencil);

    // --- States --------------------------------------------------------------------------
    HRESULT setRenderState(RenderState state, std::uint32_t value);
    HRESULT getRenderState(RenderState state, std::uint32_t& value) const;
    HRESULT setSamplerState(std::uint32_t sampler, SamplerState state, std::uint32_t value);
    HRESULT getSamplerState(std::uint32_t sampler, SamplerState state, std::uint32_t& value) const;
    HRESULT setTexture(std::uint32_t sampler, GfxBaseTexture* texture);
    HRESULT setViewport(const Viewport& viewport);
    HRESULT getViewport(Viewport& viewport) const;
    HRESULT setScissorRect(const Rect& rect);
    HRESULT getScissorRect(Rect& rect) const;

    // --- Shaders and their registers ------------------------------------------------------
    HRESULT createVertexShader(const void* compiledCode, GfxVertexShader** shader);
    HRESULT createPixelShader(const void* compiledCode, GfxPixelShader** shader);
    HRESULT setVertexShader(GfxVertexShader* shader);
    HRESULT setPixelShader(GfxPixelShader* shader);
    // count registers of four floats each, from startRegister on.
    HRESULT setVertexShaderConstantF(std::uint32_t startRegister, const float* data, std::uint32_t count);
    HRESULT getVertexShaderConstantF(std::uint32_t startRegister, float* data, std::uint32_t count) const;
    HRESULT setPixelShaderConstantF(std::uint32_t startRegister, const float* data, std::uint32_t count);
    HRESULT getPixelShaderConstantF(std::uint32_t startRegister, float* data, std::uint32_t count) const;

    // --- Geometry -------------------------------------------------------------------------
    HRESULT createVertexBuffer(std::uint32_t bytes, std::uint32_t usage, Pool pool, GfxVertexBuffer** buffer);
    HRESULT createIndexBuffer(std::uint32_t bytes, std::uint32_t usage, Format format, Pool pool,
                              GfxIndexBuffer** buffer);
    // elements ends with VERTEX_ELEMENT_END.
    HRESULT createVertexDeclaration(const VertexElement* elements, GfxVertexDecl** declaration);
    HRESULT setVertexDeclaration(GfxVertexDecl* declaration);
    HRESULT setStreamSource(std::uint32_t stream, GfxVertexBuffer* buffer, std::uint32_t offsetBytes,
                            std::uint32_t stride);
    HRESULT setIndices(GfxIndexBuffer* buffer);
    HRESULT drawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount);
    HRESULT drawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertex, std::uint32_t minIndex,
                                 std::uint32_t numVertices, std::uint32_t startIndex, std::uint32_t primitiveCount);

    // --- Textures and targets -------------------------------------------------------------
    // levels 0 asks for the full mip chain.
    HRESULT createTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                          Format format, Pool pool, GfxTexture** texture);
    HRESULT createCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage, Format format,
                              Pool pool, GfxCubeTexture** texture);
    HRESULT createVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                std::uint32_t levels, std::uint32_t usage, Format format, Pool pool,
                                GfxVolumeTexture** texture);
    HRESULT createDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                      std::uint32_t multiSample, std::uint32_t multiSampleQuality, bool discard,
                                      GfxSurface** surface);
    // Binding a target resets the viewport to the whole target.
    HRESULT setRenderTarget(std::uint32_t index, GfxSurface* surface);
    HRESULT getRenderTarget(std::uint32_t index, GfxSurface** surface);
    HRESULT setDepthStencilSurface(GfxSurface* surface);
    HRESULT getDepthStencilSurface(GfxSurface** surface);
    HRESULT getBackBuffer(GfxSurface** surface);
    // Bytes of texture memory left: a fixed budget less what the device's textures take (OpenGL
    // reports no such figure).
    std::uint32_t getAvailableTextureMemory() const;

    // Copies a surface's pixels out, rows top first, in the surface's format (depth-stencil
    // surfaces as 32-bit words: depth in the upper 24 bits, stencil in the lower 8).
    HRESULT readSurface(GfxSurface* surface, std::vector<std::uint8_t>& pixels, std::uint32_t& pitch);

    // Internal: bookkeeping of resources and the context.
    void noteResource(Pool pool, int delta);
    void noteTextureBytes(std::int64_t delta) { m_textureBytes += delta; }

private:
    friend class GfxSystem;
    static int s_liveDevices;
    GfxDevice(std::unique_ptr<GlContext> context, NativeWindow& window, const PresentParameters& params);
    HRESULT initialise(PresentParameters& params);
    HRESULT createBackBuffer();
    void releaseBindings();
    void resetStates();
    void destroyBackBuffer();
    void applyFramebuffer();
    void applyRenderStates();
    void applySamplers();
    void applyViewport();
    HRESULT prepareDraw(bool indexed);
    GfxVertexDecl::InputSetup& inputSetup(GfxVertexDecl& declaration, const ShaderProgram& shader);
    // The alpha test and fog the render states ask of the pixel program.
    PixelFinish currentFinish() const;
    void pushConstants(ShaderProgram& pixel);
    void targetSize(std::uint32_t& width, std::uint32_t& height) const;

    std::unique_ptr<GlContext> m_context;
    NativeWindow& m_window;
    PresentParameters m_params;
    bool m_inScene = false;
    int m_defaultPoolObjects = 0;
    std::int64_t m_textureBytes = 0;

    std::array<std::uint32_t, static_cast<std::size_t>(RenderState::Count)> m_renderStates{};
    std::array<std::array<std::uint32_t, static_cast<std::size_t>(SamplerState::Count)>, SAMPLER_COUNT> m_samplerStates{};
    std::uint32_t m_dirtyGroups = 0;
    // The render states as last turned into OpenGL state; not to be trusted after the device
    // changed OpenGL state of its own (clear, present, reset).
    std::array<std::uint32_t, static_cast<std::size_t>(RenderState::Count)> m_appliedStates{};
    bool m_appliedKnown = false;
    std::uint32_t m_dirtySamplers = 0;

    // Register files, with the write stamp of each register: a program gets a register again
    // only when it changed since the program last got it.
    std::array<float, VERTEX_CONSTANT_REGISTERS * 4> m_vertexRegisters{};
    std::array<float, PIXEL_CONSTANT_REGISTERS * 4> m_pixelRegisters{};
    std::array<std::uint64_t, VERTEX_CONSTANT_REGISTERS> m_vertexStamps{};
    std::array<std::uint64_t, PIXEL_CONSTANT_REGISTERS> m_pixelStamps{};
    std::uint64_t m_stamp = 0;
    std::uint64_t m_fixedFunctionStamp = 1;

    GfxVertexShader* m_vertexShader = nullptr;
    GfxPixelShader* m_pixelShader = nullptr;
    // The pipeline stages (STAGE_VERTEX, STAGE_PIXEL) whose program changed since the last draw.
    enum : std::uint32_t { STAGE_VERTEX = 1u, STAGE_PIXEL = 2u };
    std::uint32_t m_pipelineDirty = STAGE_VERTEX | STAGE_PIXEL;
    unsigned int m_boundPixelProgram = 0;  // the variant of m_pixelShader's program in the pipeline
    GfxVertexDecl* m_declaration = nullptr;
    GfxVertexDecl::InputSetup* m_inputSetup = nullptr;  // of the last draw, with m_declaration
    struct Stream
    {
        GfxVertexBuffer* buffer = nullptr;
        std::uint32_t offset = 0, stride = 0;
    };
    std::array<Stream, STREAM_COUNT> m_streams{};
    GfxIndexBuffer* m_indices = nullptr;
    std::array<GfxBaseTexture*, SAMPLER_COUNT> m_textures{};

    GfxSurface* m_backBuffer = nullptr;
    GfxSurface* m_autoDepth = nullptr;
    GfxSurface* m_renderTarget = nullptr;
    GfxSurface* m_depthStencil = nullptr;
    bool m_framebufferDirty = true;
    Viewport m_viewport{};
    Rect m_scissor{};

    // OpenGL objects and the GL state last applied.
    unsigned int m_framebuffer = 0;
    unsigned int m_presentFramebuffer = 0;
    unsigned int m_pipeline = 0;
    std::array<unsigned int, SAMPLER_COUNT> m_samplers{};
    unsigned int m_boundVertexArray = 0;
    float m_maxAnisotropy = 0.0f;  // 0 when the driver has no anisotropic filtering
};

}  // namespace Zelk3D::Platform
