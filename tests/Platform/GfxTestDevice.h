// The one graphics device of the Platform test program (64 x 64, offscreen where there is no
// display), and a small kit of shaders and a vertex layout to draw with it.
#pragma once

#include "Platform/GfxDevice.h"
#include "Platform/GfxSystem.h"
#include "Platform/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

constexpr std::uint32_t kTargetSize = 64;

// Holds one reference to a device object and gives it back.
template <class T>
class Ref
{
public:
    Ref() = default;
    explicit Ref(T* object) : m_object(object) {}
    ~Ref() { Platform::safeRelease(m_object); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T** out() { Platform::safeRelease(m_object); return &m_object; }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }

private:
    T* m_object = nullptr;
};

Platform::GfxSystem& gfxSystem();
Platform::GfxDevice& gfxDevice();

// Compiles or fails the test with the compiler's text.
Platform::CompiledShader* compileOrFail(const std::string& source, const std::string& profile);

// A vertex of the kit: position in clip space, packed A8R8G8B8 colour, texture coordinate.
struct KitVertex
{
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

// Pixel (x, y) from the top-left corner of the 64 x 64 target to clip space.
float clipX(float pixelX);
float clipY(float pixelY);

// Shaders and layout shared by the drawing tests; each test starts from a freshly reset device.
class GfxTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Vertex colour, texture sampler 0, and constant register c0 pixel shaders.
    enum class Paint { VertexColour, Texture, Constant };
    void useKit(Paint paint);
    // Writes the vertices into the kit's buffer and draws them.
    void draw(Platform::PrimitiveType type, const std::vector<KitVertex>& vertices, std::uint32_t primitives);
    // A rectangle of pixels (left, top, right, bottom) at depth z, two triangles wound clockwise.
    std::vector<KitVertex> rectangle(float left, float top, float right, float bottom, float z, std::uint32_t colour,
                                     float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) const;
    // The A8R8G8B8 words of a surface (the back buffer when null), rows top first.
    std::vector<std::uint32_t> readColour(Platform::GfxSurface* surface = nullptr);
    std::uint32_t pixel(int x, int y, Platform::GfxSurface* surface = nullptr);
    // The stencil values of the bound depth-stencil surface.
    std::vector<std::uint8_t> readStencil();

    Platform::GfxDevice& device = gfxDevice();
};

}  // namespace Zelk3D::TestSupport
