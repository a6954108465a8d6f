// Post-processing tests run on the real device offscreen: an engine with a small display, its
// window, managers and renderer made fresh for every test (so the pool starts empty), a render
// context that notes what each draw of the chain saw, and the frame as the effect manager runs it.
#pragma once

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/PostProcess/Z3D_PostProcessFilters.h"
#include "Common/PostProcess/Z3D_PostProcessing.h"
#include "Common/Render/Z3D_RenderPass.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Shader/Z3D_VertexShader.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Image/Z3D_Image.h"
#include "Platform/GfxDevice.h"
#include "Platform/GfxResources.h"
#include "Platform/GfxSystem.h"
#include "Platform/NativeWindow.h"
#include "Support/EngineServices.h"
#include "Support/SurfaceReadBack.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

constexpr int DISPLAY_WIDTH = 64;
constexpr int DISPLAY_HEIGHT = 48;

// The engine's window: its device surfaces belong to the render context.
class ChainWindow : public RenderWindowBase
{
public:
    std::int32_t getWidth() const override { return DISPLAY_WIDTH; }
    std::int32_t getHeight() const override { return DISPLAY_HEIGHT; }
    void releaseResources() override
    {
        if (RenderContextBase* context = getRenderContext()) {
            context->releaseRenderTarget(*this);
        }
    }
    void show(bool) override {}
    void resize(std::int32_t, std::int32_t) override {}
    void setCaption(const char*) override {}
    void applyWindowStyle() override {}
};

// What the device was given when the chain drew a surface.
struct DrawRecord
{
    std::string surface;
    std::string target;   // "window" or the render texture's name
    std::string vertexShader;
    bool cleared = false; // a clear since the previous draw, on this target
    std::map<int, float> floats;   // vertex constants set so far, by register
    std::map<int, Vector2> vectors;
};

// The device back end, noting targets, clears, vertex constants and draws on the way through.
class SpyContext : public DX9::RenderContext
{
public:
    using DX9::RenderContext::RenderContext;
    using DX9::RenderContext::setRenderTarget;
    using DX9::RenderContext::setVertexShaderConstant;

    void setRenderTarget(RenderTexture2D& target) override
    {
        noteTarget(target.getTexture()->getName());
        DX9::RenderContext::setRenderTarget(target);
    }
    void setRenderTarget(RenderWindowBase& window) override
    {
        noteTarget("window");
        DX9::RenderContext::setRenderTarget(window);
    }
    void clear(bool color, bool depth, int reserved, bool stencil) override
    {
        m_cleared = true;
        DX9::RenderContext::clear(color, depth, reserved, stencil);
    }
    void setVertexShaderConstant(int reg, float value) override
    {
        m_floats[reg] = value;
        DX9::RenderContext::setVertexShaderConstant(reg, value);
    }
    void setVertexShaderConstant(int reg, const Vector2& value) override
    {
        m_vectors[reg] = value;
        DX9::RenderContext::setVertexShaderConstant(reg, value);
    }
    void setVertexShader(VertexShader& shader) override
    {
        m_vertexShader = shader.getName();
        DX9::RenderContext::setVertexShader(shader);
    }
    void drawSurface(Surface& surface) override
    {
        draws.push_back({surface.getName(), m_target, m_vertexShader, m_cleared, m_floats, m_vectors});
        m_cleared = false;
        DX9::RenderContext::drawSurface(surface);
    }

    std::vector<DrawRecord> draws;
    // Render textures made current, in order.
    std::vector<std::string> targets;

private:
    void noteTarget(const std::string& name)
    {
        if (name != m_target) {
            m_cleared = false;
        }
        m_target = name;
        targets.push_back(name);
    }

    std::string m_target;
    std::string m_vertexShader;
    bool m_cleared = false;
    std::map<int, float> m_floats;
    std::map<int, Vector2> m_vectors;
};

// Reaches the engine's window slot, which only the back end fills otherwise.
struct EngineWindowSlot : EngineBase
{
    static ScopedPtr<RenderWindowBase>& get() { return EngineBase::instance()->*(&EngineWindowSlot::m_window); }
};

// A source for order and pool tests: hands out copies of one pool buffer and notes each pull.
class NotingSource : public SourceOperator
{
public:
    NotingSource(std::string name, std::vector<std::string>& pulls) : m_name(std::move(name)), m_pulls(pulls) {}
    RenderBuffer getOutput() override
    {
        m_pulls.push_back(m_name);
        return m_buffer;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_pulls;
    RenderBuffer m_buffer;
};

class PostProcessTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        linkRunContent();
        std::string error;
        system = Platform::GfxSystem::create(error);
        if (!system) {
            ADD_FAILURE() << "no graphics system: " << error;
            std::abort();
        }
        nativeWindow = std::make_unique<Platform::NativeWindow>("Zelk3D post-processing test", DISPLAY_WIDTH,
                                                                 DISPLAY_HEIGHT, false);
        if (!nativeWindow->isValid()) {
            ADD_FAILURE() << "no window: " << nativeWindow->error();
            std::abort();
        }
        if (!EngineBase::instance()) {
            EngineBase::create("PostProcessing", 0);
        }
    }

    static void TearDownTestSuite()
    {
        nativeWindow.reset();
        system.reset();
    }

    void SetUp() override
    {
        Config& config = EngineBase::instance()->getConfig();
        config.Windowed = true;
        config.VSync = false;
        config.BackBufferCount = 1;
        config.displayMode.width = DISPLAY_WIDTH;
        config.displayMode.height = DISPLAY_HEIGHT;
        window = new ChainWindow();
        EngineWindowSlot::get().reset(window);
        context = std::make_unique<SpyContext>(config, *system, *window, *nativeWindow);
        using S = EngineServices;
        S::set(S::context, static_cast<RenderContextBase*>(context.get()));
        context->createDevice();
        textures = std::make_unique<TextureManager>();
        S::set(S::textures, textures.get());
        geometry = std::make_unique<GeometryManager>();
        S::set(S::geometry, geometry.get());
        shaders = std::make_unique<ShaderManager>();
        S::set(S::shaders, shaders.get());
        passes = std::make_unique<RenderPassManager>();
        S::set(S::passes, passes.get());
        renderer = std::make_unique<Renderer>(context.get());
        S::set(S::renderer, renderer.get());
        passes->createDefaultPasses();
        renderer->setRenderTarget(*window);
    }

    void TearDown() override
    {
        getFontManager().unloadFonts();
        using S = EngineServices;
        S::set(S::renderer, static_cast<Renderer*>(nullptr));
        renderer.reset();
        S::set(S::passes, static_cast<RenderPassManager*>(nullptr));
        passes.reset();
        S::set(S::shaders, static_cast<ShaderManager*>(nullptr));
        shaders.reset();
        S::set(S::geometry, static_cast<GeometryManager*>(nullptr));
        geometry.reset();
        S::set(S::textures, static_cast<TextureManager*>(nullptr));
        textures.reset();
        context->releaseRenderTarget(*window);
        S::set(S::context, static_cast<RenderContextBase*>(nullptr));
        context.reset();
        EngineWindowSlot::get().reset();
        window = nullptr;
    }

    // The frame as the effect manager runs it: the window's active viewport to the filter and
    // the final operator, the quad fitted, begin, clear, draw, execute, end.
    void runFrame(StartOperator& start, FinalOperator& final, Filter* filter, const std::function<void()>& draw)
    {
        const Viewport viewport = window->getActiveViewportCopy();
        if (filter) {
            filter->setInput(&start);
            filter->setViewport(viewport);
            final.setInput(filter);
        } else {
            final.setInput(&start);
        }
        final.setViewport(viewport);
        final.fitQuadToViewport();
        start.begin();
        renderer->clearViewport();
        draw();
        final.execute();
        start.end();
    }

    // Makes the window's active viewport the given pixel rectangle.
    void useViewport(int left, int top, int width, int height)
    {
        window->setViewport(0, Viewport(false, float(left), float(top), float(width), float(height)));
        window->setActiveViewport(0);
    }

    // Fills the whole window with one colour, whatever its viewport.
    void fillWindow(float r, float g, float b)
    {
        const Viewport kept = window->getActiveViewportCopy();
        useViewport(0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT);
        window->getActiveViewport()->setClearColor(r, g, b, 1.0f);
        renderer->setRenderTarget(*window);
        renderer->clearViewport();
        window->setViewport(0, kept);
        renderer->setRenderTarget(*window);
    }

    // A colour surface's pixels as 0xAARRGGBB words, rows top first.
    std::vector<std::uint32_t> readSurface(Platform::GfxSurface* surface)
    {
        return readSurfaceWords(*context, surface, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    }

    std::vector<std::uint32_t> readWindow()
    {
        return readSurface(static_cast<Platform::GfxSurface*>(window->getColorSurface()));
    }

    // The vertex-shader register of a constant of a default pair, or -1.
    int vertexRegister(const std::string& pair, const std::string& name)
    {
        const ShaderConstant* decl = shaders->getShader(pair)->getVertexShader()->findConstant(name);
        return decl ? decl->getRegister() : -1;
    }

    // Draws of the chain's quad, in order.
    std::vector<DrawRecord> quadDraws() const
    {
        std::vector<DrawRecord> found;
        for (const DrawRecord& d : context->draws) {
            if (d.surface == "SinkQuad") {
                found.push_back(d);
            }
        }
        return found;
    }

    // True when every pool buffer made so far is free again: taking as many as exist makes none
    // (or, with all twelve made, throws for want of a thirteenth).
    bool allPoolBuffersFree()
    {
        const std::int32_t made = textures->getNumTempBuffers();
        std::vector<SharedPtr<RenderTexture2D>> taken;
        bool free = true;
        try {
            for (std::int32_t i = 0; i < made; ++i) {
                taken.push_back(textures->acquireTempBuffer());
            }
            free = textures->getNumTempBuffers() == made;
        } catch (const GeneralException&) {
            free = false;
        }
        for (const auto& buffer : taken) {
            textures->releaseTempBuffer(buffer);
        }
        return free;
    }

    static inline std::unique_ptr<Platform::GfxSystem> system;
    static inline std::unique_ptr<Platform::NativeWindow> nativeWindow;
    ChainWindow* window = nullptr;  // owned by the engine
    std::unique_ptr<SpyContext> context;
    std::unique_ptr<TextureManager> textures;
    std::unique_ptr<GeometryManager> geometry;
    std::unique_ptr<ShaderManager> shaders;
    std::unique_ptr<RenderPassManager> passes;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace Zelk3D::TestSupport
