// The DX9 tests' one render context per process, on a real device offscreen: a hidden 64 x 64
// window, the engine (type 1) with the context installed, a scene begun; and helpers to make
// shaders from text and read pixels back.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "DX9/Z3D_RenderContextDX9.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D {
class FragmentShader;
class TextureManager;
class VertexShader;
}

namespace Zelk3D::Platform {
class GfxDevice;
class GfxSurface;
}

namespace Zelk3D::TestSupport {

constexpr int kWindowSize = 64;

// The engine's render window for the tests: records what the render context asks of it.
class TestRenderWindow : public RenderWindowBase
{
public:
    std::int32_t getWidth() const override { return width; }
    std::int32_t getHeight() const override { return height; }
    void releaseResources() override;
    void show(bool) override {}
    void resize(std::int32_t w, std::int32_t h) override
    {
        width = w;
        height = h;
        ++resizes;
    }
    void setCaption(const char*) override {}
    void applyWindowStyle() override { ++styleApplications; }

    std::int32_t width = kWindowSize;
    std::int32_t height = kWindowSize;
    int resizes = 0;
    int styleApplications = 0;
};

// Made on first use; taken down again after the last test, before the process exits.
DX9::RenderContext& dx9Context();
TestRenderWindow& dx9Window();
Platform::GfxDevice& dx9Device();
// The configuration the context was made with; tests change it as the engine changes its own.
Config& dx9Config();
// The engine's texture manager, installed with the context.
TextureManager& dx9TextureManager();

// Renders into the window again with a full viewport and scissor rectangle, default states and a
// cleared target.
void resetFrame(std::uint32_t clearColor = 0xFF000000u);

// A shader compiled from GLSL text written to "<name>.vsh" / "<name>.psh" in the working folder.
SharedPtr<VertexShader> makeVertexShader(const std::string& name, const std::string& source);
SharedPtr<FragmentShader> makeFragmentShader(const std::string& name, const std::string& source);

// Pixels of a colour surface as 0xAARRGGBB words, rows top first (the window's when null).
std::vector<std::uint32_t> readPixels(Platform::GfxSurface* surface = nullptr);
// One pixel of the window as 0x00RRGGBB.
std::uint32_t windowPixel(int x, int y);
// The stencil values of the window's depth-stencil surface, rows top first.
std::vector<std::uint8_t> readStencil();

// Every line of log.txt in the working folder that was written on the DX9 channel, without the
// channel prefix, in order.
std::vector<std::string> dx9LogLines();

}  // namespace Zelk3D::TestSupport
