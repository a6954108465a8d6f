// The platform-independent face of the program's one window: a render target that the device
// presents into, with the four window operations each platform supplies.
#pragma once

#include "Common/Render/Z3D_RenderTarget.h"

#include <cstdint>

namespace Zelk3D {

class RenderWindowBase : public RenderTarget
{
public:
    // Records the flag and shows the window.
    virtual void show(bool visible) = 0;
    // Records the client size in pixels and resizes the window to it.
    virtual void resize(std::int32_t width, std::int32_t height) = 0;
    virtual void setCaption(const char* text) = 0;
    // Gives the window the windowed style and its recorded size again (after full screen).
    virtual void applyWindowStyle() = 0;
};

}  // namespace Zelk3D
