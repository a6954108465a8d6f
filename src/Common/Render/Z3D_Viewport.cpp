// Viewport extents in pixels and the viewport's keys.
#include "Common/Render/Z3D_Viewport.h"

#include "Base/Z3D_Enforce.h"
#include "Common/Render/Z3D_RenderTarget.h"
#include "Common/Serialization/Z3D_Serialization.h"

#include <algorithm>

namespace Zelk3D {

// Delegating here stores fractions rather than pixels, so the pixel getters follow any later
// change in the target's size without this viewport being touched.
Viewport::Viewport(RenderTarget* target) : Viewport(true, 0.0f, 0.0f, 1.0f, 1.0f, target) {}

// The clear fields are left out of the initializer list, so the default member initializers supply
// them.
Viewport::Viewport(bool relative, float left, float top, float width, float height, RenderTarget* target)
    : m_target(target), m_relative(relative), m_left(left), m_top(top), m_width(width), m_height(height)
{
}

Viewport::Viewport(const Viewport& other) = default;
Viewport& Viewport::operator=(const Viewport& other) = default;

// The values are stored as given, in whichever unit m_relative selects when they are read. For
// example, 0.5 means half the target, but after setRelative(false) the same 0.5 truncates to 0
// pixels.
void Viewport::setDimensions(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

// In absolute mode the float is cast directly, which truncates toward zero (12.9 gives 12). In
// relative mode it is scaled by the target's width: 0.25 × 1280 = 320.
std::int32_t Viewport::horizontalPixels(float value) const
{
    if (!m_relative) {
        return static_cast<std::int32_t>(value);
    }
    // Only relative mode needs a target, so an absolute viewport with no target still works.
    Z3D_ENFORCE(m_target, "A relative viewport needs a render target");
    return static_cast<std::int32_t>(value * static_cast<float>(m_target->getWidth()));
}

// This mirrors horizontalPixels but scales by height: 0.5 of a 720-pixel target gives 360.
std::int32_t Viewport::verticalPixels(float value) const
{
    if (!m_relative) {
        return static_cast<std::int32_t>(value);
    }
    Z3D_ENFORCE(m_target, "A relative viewport needs a render target");
    return static_cast<std::int32_t>(value * static_cast<float>(m_target->getHeight()));
}

// Each getter recomputes its value on every call; nothing is cached.
std::int32_t Viewport::getLeft() const { return horizontalPixels(m_left); }
std::int32_t Viewport::getTop() const { return verticalPixels(m_top); }
std::int32_t Viewport::getWidth() const { return horizontalPixels(m_width); }
std::int32_t Viewport::getHeight() const { return verticalPixels(m_height); }

void Viewport::serialize(Serializer& serializer)
{
    serializer.attribute("ClearColorBuffer", m_clearColorBuffer);
    serializer.attribute("ClearDepthBuffer", m_clearDepthBuffer);
    serializer.attribute("ClearStencilBuffer", m_clearStencilBuffer);
    serializer.writeColor4("ClearColor", m_clearColor);
    serializer.attribute("ClearDepth", m_clearDepth);
    // Widening the byte to unsigned int sends it through the unsigned int overload.
    serializer.attribute("ClearStencil", static_cast<unsigned int>(m_clearStencil));
    serializer.attribute("Relative", m_relative);
    serializer.attribute("Left", m_left);
    serializer.attribute("Top", m_top);
    serializer.attribute("Width", m_width);
    serializer.attribute("Height", m_height);
}

void Viewport::deserialize(Deserializer& deserializer)
{
    // The third argument is the value used when the key is absent.
    deserializer.attribute("ClearColorBuffer", m_clearColorBuffer, true);
    deserializer.attribute("ClearDepthBuffer", m_clearDepthBuffer, true);
    deserializer.attribute("ClearStencilBuffer", m_clearStencilBuffer, true);
    deserializer.readColor4("ClearColor", m_clearColor);
    deserializer.attribute("ClearDepth", m_clearDepth, 1.0f);
    // A stencil value outside a byte is held to the nearest end instead of wrapping.
    int stencil = 0;
    // Reading into an int first lets out-of-byte values be clamped: 300 gives 255 and -4 gives 0.
    deserializer.attribute("ClearStencil", stencil, 0);
    m_clearStencil = static_cast<std::uint8_t>(std::clamp(stencil, 0, 255));
    deserializer.attribute("Relative", m_relative);
    deserializer.attribute("Left", m_left, 0.0f);
    deserializer.attribute("Top", m_top, 0.0f);
    deserializer.attribute("Width", m_width, 0.0f);
    deserializer.attribute("Height", m_height, 0.0f);
}

}  // namespace Zelk3D
