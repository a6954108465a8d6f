// A rectangle of a render target, in pixels or in fractions of the target's size, with the
// settings its clear uses.
#pragma once

#include "Common/Core/Z3D_SharedObject.h"
#include "Common/Math/Z3D_Color.h"

#include <cstdint>

namespace Zelk3D {

class Deserializer;
class RenderTarget;
class Serializer;

class Viewport : public SharedObject
{
public:
    // The whole target: relative (0, 0, 1, 1); clears colour, depth and stencil to opaque
    // black, 1 and 0.
    explicit Viewport(RenderTarget* target = nullptr);
    // The same clear settings with the given extents (pixels unless relative).
    Viewport(bool relative, float left, float top, float width, float height, RenderTarget* target = nullptr);
    // Copies every field, the target included.
    Viewport(const Viewport& other);
    Viewport& operator=(const Viewport& other);

    void setTarget(RenderTarget* target) { m_target = target; }
    RenderTarget* getTarget() const { return m_target; }

    void setClearColorBuffer(bool clear) { m_clearColorBuffer = clear; }
    bool getClearColorBuffer() const { return m_clearColorBuffer; }
    void setClearDepthBuffer(bool clear) { m_clearDepthBuffer = clear; }
    bool getClearDepthBuffer() const { return m_clearDepthBuffer; }
    void setClearStencilBuffer(bool clear) { m_clearStencilBuffer = clear; }
    bool getClearStencilBuffer() const { return m_clearStencilBuffer; }

    void setClearColor(float r, float g, float b, float a) { m_clearColor = GColor4<float>(r, g, b, a); }
    void setClearColor(const GColor4<float>& color) { m_clearColor = color; }
    GColor4<float> getClearColor() const { return m_clearColor; }
    void setClearDepth(float depth) { m_clearDepth = depth; }
    float getClearDepth() const { return m_clearDepth; }
    void setClearStencil(std::uint8_t stencil) { m_clearStencil = stencil; }
    std::uint8_t getClearStencil() const { return m_clearStencil; }

    void setRelative(bool relative) { m_relative = relative; }
    bool isRelative() const { return m_relative; }

    // The stored values: pixels, or fractions when relative.
    void setDimensions(float left, float top, float width, float height);
    void setLeft(float left) { m_left = left; }
    void setTop(float top) { m_top = top; }
    void setWidth(float width) { m_width = width; }
    void setHeight(float height) { m_height = height; }
    float getLeftValue() const { return m_left; }
    float getTopValue() const { return m_top; }
    float getWidthValue() const { return m_width; }
    float getHeightValue() const { return m_height; }

    // The extent in pixels, truncated toward zero; a relative viewport scales its fractions by
    // its target's size and needs a target.
    std::int32_t getLeft() const;
    std::int32_t getTop() const;
    std::int32_t getWidth() const;
    std::int32_t getHeight() const;

    // The clear settings and extents as attributes of the current element; the target is not
    // stored. Absent keys read as their defaults (Width and Height as 0).
    void serialize(Serializer& serializer);
    void deserialize(Deserializer& deserializer);

private:
    std::int32_t horizontalPixels(float value) const;
    std::int32_t verticalPixels(float value) const;

    RenderTarget* m_target;
    bool m_clearColorBuffer = true;
    bool m_clearDepthBuffer = true;
    bool m_clearStencilBuffer = true;
    GColor4<float> m_clearColor{ 0.0f, 0.0f, 0.0f, 1.0f };
    float m_clearDepth = 1.0f;
    std::uint8_t m_clearStencil = 0;
    bool m_relative;
    float m_left;
    float m_top;
    float m_width;
    float m_height;
};

}  // namespace Zelk3D
