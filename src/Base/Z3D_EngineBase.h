// The process-wide engine object, which owns every engine service, and the free accessors
// through which the rest of the program reaches those services.
#pragma once

#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_SharedObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelk3D {

class AdapterBase;
class Console;
class FontManager;
class GeometryManager;
class InputManagerBase;
class RenderContextBase;
class Renderer;
class RenderPassManager;
class RenderWindowBase;
class ShaderManager;
class TextureManager;
class TimerBase;

// Exactly one engine exists per process. It is made by create, then initialised, configured,
// stepped once a frame and shut down by the program; it is deleted at program exit. Main
// thread only.
class EngineBase : public SharedObject
{
public:
    using AdapterIterator = std::vector<AdapterBase*>::const_iterator;

    // Makes the engine: type 0 a plain engine without back end, type 1 the Direct3D 9 engine.
    // Throws when an engine exists already (which is left untouched) or the type is unknown
    // (no engine exists afterwards). The name is copied. Logs "Engine created".
    static void create(const char* name, std::int32_t type);
    // The engine, null before create.
    static EngineBase* instance();

    // Destroys the configurations, the adapter list (not the adapters) and the window. Services
    // left by a missing shutdown (an exception ended the main loop) go in shutdown's order.
    ~EngineBase() override;

    // Creates the texture, shader, render-pass and geometry managers and loads the fonts
    // "verdana" and "arial". The back end runs it first in its own.
    virtual void init();
    // Destroys every service in a fixed, logged order (the renderer before the managers, the
    // managers before the window, the fonts and the render context); a missing service is
    // skipped after its line. Called once.
    virtual void shutdown();
    // Empty here: the back end creates the window, device, renderer and the rest.
    virtual void configure(const Config& config);
    // Empty here: the back end shows a platform message box and waits for it.
    virtual void messageBox(const char* text, const char* caption);
    // Empty here: called by the back end's configure.
    virtual void createRenderWindow();

    // Carries the device through a change of display settings: render textures, surfaces and
    // the window's surfaces leave the device, which is reset with the configuration. The active
    // configuration is left as it was.
    void reset(const Config& config);
    // reset, then the configuration becomes the active one; the requested one stays.
    void setConfig(const Config& config);
    // The engine's share of a main-loop iteration: timer, input (with the timer's absolute
    // time), console, end of frame and present, clearing of the current target. Only once
    // configured.
    void frame();

    // Each returns the member as stored; a service is null until it is created.
    std::string getName() const { return m_name; }
    std::int32_t getType() const { return m_type; }
    RenderWindowBase* getRenderWindow() const { return m_window.get(); }
    Console* getConsole() const { return m_console; }
    TimerBase* getTimer() const { return m_timer; }
    RenderContextBase* getRenderContext() const { return m_renderContext; }
    InputManagerBase* getInputManager() const { return m_inputManager; }
    TextureManager* getTextureManager() const { return m_textureManager; }
    ShaderManager* getShaderManager() const { return m_shaderManager; }
    RenderPassManager* getRenderPassManager() const { return m_renderPassManager; }
    GeometryManager* getGeometryManager() const { return m_geometryManager; }
    Renderer* getRenderer() const { return m_renderer; }
    // The active configuration.
    Config& getConfig() { return m_config; }
    // The configuration last passed to configure (the window reads the requested size here).
    Config& getRequestedConfig() { return m_requestedConfig; }
    AdapterIterator adapterBegin() const { return m_adapters.begin(); }
    AdapterIterator adapterEnd() const { return m_adapters.end(); }

protected:
    // Every service null, both configurations at their defaults.
    EngineBase(const char* name, std::int32_t type);

    EngineBase(const EngineBase&) = delete;
    EngineBase& operator=(const EngineBase&) = delete;

    // Destroys the services that exist, in shutdown's order. Orderly (shutdown) also logs the
    // start, clears the scenes and unloads the fonts; otherwise (the engine deleted at exit) the
    // process-wide scene and font managers may be gone already and are left alone.
    void destroyServices(bool orderly);

    std::string m_name;
    std::int32_t m_type;
    ScopedPtr<RenderWindowBase> m_window;
    Console* m_console = nullptr;
    TimerBase* m_timer = nullptr;
    RenderContextBase* m_renderContext = nullptr;
    InputManagerBase* m_inputManager = nullptr;
    TextureManager* m_textureManager = nullptr;
    ShaderManager* m_shaderManager = nullptr;
    RenderPassManager* m_renderPassManager = nullptr;
    GeometryManager* m_geometryManager = nullptr;
    Renderer* m_renderer = nullptr;
    // Filled in ordinal order by the back end's adapter detection.
    std::vector<AdapterBase*> m_adapters;
    Config m_requestedConfig;
    Config m_config;

private:
    // Deletes the engine at program exit.
    static ScopedPtr<EngineBase> m_SingletonInstance;
};

// The engine (EngineBase::instance), null before it is created.
EngineBase* getEngine();

// The engine's services: each is null while the service, or the engine itself, does not exist.
RenderWindowBase* getRenderWindow();
Renderer* getRenderer();
RenderContextBase* getRenderContext();
TimerBase* getTimer();
InputManagerBase* getInputManager();
TextureManager* getTextureManager();
ShaderManager* getShaderManager();
GeometryManager* getGeometryManager();
Console* getConsole();
RenderPassManager* getRenderPassManager();

// The engine's active configuration. Throws when no engine exists.
Config& getConfig();

// The process-wide font manager, made by the first call; needs no engine. (getLog, the other
// accessor that needs no engine, comes with Base/Z3D_Log.h.)
FontManager& getFontManager();

}  // namespace Zelk3D
