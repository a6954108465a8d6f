// The Direct3D 9 engine: the back end that the program creates (engine type 1). It holds the
// device layer's Direct3D object, from which the adapters and the render context are made.
#pragma once

#include "Base/Z3D_EngineBase.h"

namespace Zelk3D::Platform {
class Direct3D;
}

namespace Zelk3D::DX9 {

class Engine : public EngineBase
{
public:
    // The engine part with this name and type 1; no Direct3D object yet.
    explicit Engine(const char* name);

    // The Direct3D object; null until the engine is initialised.
    Platform::Direct3D* getD3D() const { return m_d3d; }

    // Makes the context the engine's render context; the caller keeps it alive while it is
    // installed and uninstalls it (null) before deleting it.
    void setRenderContext(RenderContextBase* context) { m_renderContext = context; }

private:
    // Owned from initialisation to shut-down.
    Platform::Direct3D* m_d3d = nullptr;
};

}  // namespace Zelk3D::DX9
