// Anything the renderer draws into: its viewports (one active), its frame rate and the device
// surfaces the render context attaches to it.
#pragma once

#include "Common/Core/Z3D_SharedObject.h"
#include "Common/Render/Z3D_Viewport.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace Zelk3D {

class Deserializer;
class Serializer;

class RenderTarget : public SharedObject
{
public:
    // One viewport covering the whole target, active; frame statistics 0; no depth buffer flag
    // and no surfaces.
    RenderTarget();
    // Asks the render context, when there is one, to release the target's device surfaces.
    ~RenderTarget() override;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // The size in pixels.
    virtual std::int32_t getWidth() const = 0;
    virtual std::int32_t getHeight() const = 0;

    // The active viewport's index and the depth buffer flag; viewports and surfaces are not stored.
    virtual void serialize(Serializer& serializer);
    virtual void deserialize(Deserializer& deserializer);

    // Makes this target the renderer's current one where the kind needs it; nothing here.
    virtual void activate() {}

    // Asks the render context to release the target's device objects.
    virtual void releaseResources() = 0;

    // Appends a copy pointed at this target. The returned pointer stays valid while the target
    // lives, whatever is added after it.
    Viewport* addViewport(const Viewport& viewport);
    // Indices must lie in the list; one outside fails its enforcement.
    // Replaces viewport index with a copy pointed at this target.
    Viewport* setViewport(std::int32_t index, const Viewport& viewport);
    Viewport getViewport(std::int32_t index) const;
    Viewport getActiveViewportCopy() const;
    std::int32_t getNumViewports() const { return static_cast<std::int32_t>(m_viewports.size()); }
    void setActiveViewport(std::int32_t index) { m_activeViewport = index; }
    Viewport* getActiveViewport();

    // One frame of the given seconds: fps is its rate and the average moves a tenth of the way
    // toward it. A zero, negative or not-a-number time changes nothing.
    void update(float elapsed);
    float getFps() const { return m_fps; }
    float getAverageFps() const { return m_averageFps; }

    void setHasDepthBuffer() { m_hasDepthBuffer = true; }
    bool getHasDepthBuffer() const { return m_hasDepthBuffer; }

    // Back-end handles of the device's colour and depth-stencil surfaces, kept for the render
    // context that sets them.
    void setColorSurface(void* surface) { m_colorSurface = surface; }
    void* getColorSurface() const { return m_colorSurface; }
    void setDepthSurface(void* surface) { m_depthSurface = surface; }
    void* getDepthSurface() const { return m_depthSurface; }

private:
    std::size_t checkedIndex(std::int32_t index) const;

    float m_fps = 0.0f;
    float m_averageFps = 0.0f;
    float m_previousFps = 0.0f;
    // A deque keeps the addresses of stored viewports when more are added.
    std::deque<Viewport> m_viewports;
    std::int32_t m_activeViewport = 0;
    bool m_hasDepthBuffer = false;
    void* m_colorSurface = nullptr;
    void* m_depthSurface = nullptr;
};

}  // namespace Zelk3D
