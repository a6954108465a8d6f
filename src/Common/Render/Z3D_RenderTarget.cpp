// Render target viewports, frame statistics and keys.
#include "Common/Render/Z3D_RenderTarget.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Serialization/Z3D_Serialization.h"

namespace Zelk3D {

// The viewport built from this pointer becomes index 0, which matches the default active index, so
// getActiveViewport works on a new target before any viewport is added.
RenderTarget::RenderTarget()
{
    m_viewports.emplace_back(this);
}

RenderTarget::~RenderTarget()
{
    // Without a render context there are no device surfaces to hand back, so nothing is released.
    if (RenderContextBase* context = getRenderContext()) {
        context->releaseRenderTarget(*this);
    }
}

Viewport* RenderTarget::addViewport(const Viewport& viewport)
{
    m_viewports.push_back(viewport);
    // The copy still points at the source viewport's target, so it is pointed at this one after it
    // is stored.
    m_viewports.back().setTarget(this);
    return &m_viewports.back();
}

// An index outside the list (a caller's slip, or an active index read from a file) fails here
// rather than reaching past the list.
std::size_t RenderTarget::checkedIndex(std::int32_t index) const
{
    Z3D_ENFORCE(index >= 0 && index < getNumViewports(), "The viewport index is outside the viewport list");
    return static_cast<std::size_t>(index);
}

Viewport* RenderTarget::setViewport(std::int32_t index, const Viewport& viewport)
{
    Viewport& stored = m_viewports[checkedIndex(index)];
    stored = viewport;
    stored.setTarget(this);
    return &stored;
}

Viewport RenderTarget::getViewport(std::int32_t index) const
{
    return m_viewports[checkedIndex(index)];
}

Viewport RenderTarget::getActiveViewportCopy() const
{
    return m_viewports[checkedIndex(m_activeViewport)];
}

Viewport* RenderTarget::getActiveViewport()
{
    return &m_viewports[checkedIndex(m_activeViewport)];
}

void RenderTarget::update(float elapsed)
{
    // The test is false for NaN as well as for zero and negatives. For example, 0.02 seconds gives
    // fps 50; from an average of 0 the first such frame moves it to 5, and later frames close a
    // tenth of the remaining gap.
    if (elapsed > 0.0f) {
        m_previousFps = m_fps;
        m_fps = 1.0f / elapsed;
        m_averageFps = 0.9f * m_averageFps + 0.1f * m_fps;
    }
}

void RenderTarget::serialize(Serializer& serializer)
{
    serializer.attribute("ActiveViewPort", static_cast<unsigned int>(m_activeViewport));
    serializer.attribute("HasDepthBuffer", m_hasDepthBuffer);
}

void RenderTarget::deserialize(Deserializer& deserializer)
{
    unsigned int active = static_cast<unsigned int>(m_activeViewport);
    // The stored index changes only when the attribute is present. Its value is not checked here;
    // checkedIndex rejects it when it is used.
    if (deserializer.attribute("ActiveViewPort", active)) {
        m_activeViewport = static_cast<std::int32_t>(active);
    }
    deserializer.attribute("HasDepthBuffer", m_hasDepthBuffer);
}

}  // namespace Zelk3D
