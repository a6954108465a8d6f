// Text tests run against an engine whose render context is a recording double that also keeps
// a copy of every surface it is asked to draw, with the managers, input and renderer the text
// classes reach through the engine's accessors.
#pragma once

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_InputDevices.h"
#include "Base/Z3D_InputManagerBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Support/RecordingRenderContext.h"
#include "Support/TestFolder.h"
#include "Support/EngineServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

// What one drawSurface call saw: the surface's name and its batch as it stood.
struct DrawnSurface
{
    std::string name;
    std::int32_t numVertices = 0;
    std::int32_t numPrimitives = 0;
    std::vector<GVector3<float>> positions;
    std::vector<std::uint32_t> colors;
    std::vector<GVector2<float>> uv;
    std::vector<std::uint16_t> indices;
};

class TextDeviceDouble : public RecordingRenderContext
{
public:
    using RecordingRenderContext::RecordingRenderContext;

    // Like the back end, a created texture has a device object.
    void createTexture(Texture2D& texture) override
    {
        RecordingRenderContext::createTexture(texture);
        texture.setDeviceObject(&m_deviceMemory);
    }

    void drawSurface(Surface& surface) override
    {
        RecordingRenderContext::drawSurface(surface);
        DrawnSurface drawn;
        drawn.name = surface.getName();
        drawn.numVertices = surface.numVertices();
        drawn.numPrimitives = surface.numPrimitives();
        if (surface.hasVertices()) {
            drawn.positions.assign(surface.vertices().begin(), surface.vertices().end());
        }
        if (surface.hasColors()) {
            drawn.colors.assign(surface.colors().begin(), surface.colors().end());
        }
        if (surface.hasUVCoords(0)) {
            drawn.uv.assign(surface.uvCoords(0).begin(), surface.uvCoords(0).end());
        }
        if (surface.hasIndices()) {
            drawn.indices.assign(surface.indices().begin(), surface.indices().end());
        }
        draws.push_back(drawn);
    }

    // Draws of the surface of that name, in order.
    std::vector<DrawnSurface> drawsOf(const std::string& name) const
    {
        std::vector<DrawnSurface> result;
        for (const DrawnSurface& d : draws) {
            if (d.name == name) {
                result.push_back(d);
            }
        }
        return result;
    }

    std::vector<DrawnSurface> draws;

private:
    int m_deviceMemory = 0;
};

// A window of a fixed size that touches no platform.
class TestWindow : public RenderWindowBase
{
public:
    TestWindow(std::int32_t width, std::int32_t height) : m_width(width), m_height(height) {}
    std::int32_t getWidth() const override { return m_width; }
    std::int32_t getHeight() const override { return m_height; }
    void releaseResources() override {}
    void show(bool) override {}
    void resize(std::int32_t width, std::int32_t height) override
    {
        m_width = width;
        m_height = height;
    }
    void setCaption(const char*) override {}
    void applyWindowStyle() override {}

private:
    std::int32_t m_width;
    std::int32_t m_height;
};

// A keyboard that hands out the events it was given, once.
class ScriptedKeyboard : public KeyboardDeviceBase
{
public:
    ScriptedKeyboard() : KeyboardDeviceBase(256, 0, 0) {}
    void acquire() override { setActive(true); }
    void unacquire() override { setActive(false); }
    void read(InputEventQueue& queue) override
    {
        queue.insert(queue.end(), pending.begin(), pending.end());
        pending.clear();
    }
    std::vector<InputEvent> pending;
};

class TestInputManager : public InputManagerBase
{
public:
    explicit TestInputManager(bool withKeyboard)
    {
        if (withKeyboard) {
            keyboard = new ScriptedKeyboard();
            m_keyboards.push_back(keyboard);
        }
    }
    void enumerateDevices() override {}
    void update(float time) override { dispatch(time); }

    // Delivers the events to every registered handler.
    void deliver(const std::vector<InputEvent>& events)
    {
        keyboard->pending = events;
        update(0.0f);
    }

    ScriptedKeyboard* keyboard = nullptr;
};

inline InputEvent keyDown(KeyCode key)
{
    InputEvent e;
    e.type = InputEventType::KEYDOWN;
    e.key = key;
    return e;
}

inline InputEvent keyUp(KeyCode key)
{
    InputEvent e;
    e.type = InputEventType::KEYUP;
    e.key = key;
    return e;
}

// Writes "./Fonts/<name>.ini" in the working folder.
inline void writeFontFile(const std::string& name, const std::string& text)
{
    std::filesystem::create_directories("Fonts");
    std::ofstream("Fonts/" + name + ".ini") << text;
}

// The engine with every service the text classes use, a 640 x 480 window as the renderer's
// current target and a 600-pixel-high display configured. Services are removed again in
// reverse order.
class TextEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EngineBase::instance()) {
            EngineBase::create("TextTest", 0);
        }
        EngineBase::instance()->getConfig().displayMode.height = 600;
        using S = EngineServices;
        device = std::make_unique<TextDeviceDouble>(EngineBase::instance()->getConfig());
        S::set(S::context, static_cast<RenderContextBase*>(device.get()));
        textures = std::make_unique<TextureManager>();
        S::set(S::textures, textures.get());
        geometry = std::make_unique<GeometryManager>();
        S::set(S::geometry, geometry.get());
        shaders = std::make_unique<ShaderManager>();
        S::set(S::shaders, shaders.get());
        passes = std::make_unique<RenderPassManager>();
        S::set(S::passes, passes.get());
        input = std::make_unique<TestInputManager>(withKeyboard());
        S::set(S::input, static_cast<InputManagerBase*>(input.get()));
        renderer = std::make_unique<Renderer>(device.get());
        S::set(S::renderer, renderer.get());
        passes->createDefaultPasses();
        window = std::make_unique<TestWindow>(640, 480);
        renderer->setRenderTarget(*window);
    }

    void TearDown() override
    {
        using S = EngineServices;
        // The process-wide fonts must not keep sheets of this test's texture manager.
        getFontManager().unloadFonts();
        S::set(S::renderer, static_cast<Renderer*>(nullptr));
        renderer.reset();
        window.reset();
        S::set(S::input, static_cast<InputManagerBase*>(nullptr));
        input.reset();
        S::set(S::passes, static_cast<RenderPassManager*>(nullptr));
        passes.reset();
        S::set(S::shaders, static_cast<ShaderManager*>(nullptr));
        shaders.reset();
        S::set(S::geometry, static_cast<GeometryManager*>(nullptr));
        geometry.reset();
        S::set(S::textures, static_cast<TextureManager*>(nullptr));
        textures.reset();
        S::set(S::context, static_cast<RenderContextBase*>(nullptr));
        device.reset();
    }

    virtual bool withKeyboard() const { return true; }

    std::unique_ptr<TextDeviceDouble> device;
    std::unique_ptr<TextureManager> textures;
    std::unique_ptr<GeometryManager> geometry;
    std::unique_ptr<ShaderManager> shaders;
    std::unique_ptr<RenderPassManager> passes;
    std::unique_ptr<TestInputManager> input;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TestWindow> window;
};

}  // namespace Zelk3D::TestSupport
