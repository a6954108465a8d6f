// The Direct3D 9 engine: the back end that the program creates (engine type 1). It holds the
// device layer's Direct3D object, from which the adapters and the render context are made.
#pragma once

#include "Base/Z3D_EngineBase.h"

#include <memory>

namespace Zelk3D::Platform {
class GfxSystem;
}

namespace Zelk3D::DX9 {

class Adapter;

class Engine : public EngineBase
{
public:
    // The engine part with this name and type 1; no Direct3D object yet.
    explicit Engine(const char* name);
    // Deletes the adapters, which the engine keeps for its whole life.
    ~Engine() override;

    // The base initialisation, then the Direct3D object, the adapters (each reported in the
    // log), the input manager and the started timer.
    void init() override;
    // The base shut-down, then the Direct3D object is released.
    void shutdown() override;
    // Checks the adapter, then brings up the window, the device, the renderer, the default
    // render passes, the input devices and the console, in that order. What was made before a
    // failure stays for shutdown.
    void configure(const Config& config) override;
    // A platform message box; returns after it is answered.
    void messageBox(const char* text, const char* caption) override;
    // The render window at the configured size, with a full-window viewport that clears to
    // opaque black made active.
    void createRenderWindow() override;

    // The Direct3D object; null until the engine is initialised and after shut-down.
    Platform::GfxSystem* getD3D() const { return m_d3d.get(); }

    void createDirect3D();
    void detectAdapters();
    // Throws when the adapter falls short of pixel and vertex shaders 1.1, 8 streams and a
    // stream stride of 128 bytes.
    void evaluateAdapter(AdapterBase* adapter);
    void createRenderContext(AdapterBase* adapter, const Config& config);

private:
    std::unique_ptr<Platform::GfxSystem> m_d3d;
};

}  // namespace Zelk3D::DX9
