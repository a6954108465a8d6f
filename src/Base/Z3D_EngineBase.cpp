// The engine singleton's creation, its base hooks and the free service accessors.
#include "Base/Z3D_EngineBase.h"

#include "Base/Z3D_Enforce.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "DX9/Z3D_EngineDX9.h"

namespace Zelk3D {

// Owning holder for the one engine. Its destruction at program exit deletes the engine, so the
// destructor below runs then.
ScopedPtr<EngineBase> EngineBase::m_SingletonInstance;

EngineBase::EngineBase(const char* name, std::int32_t type)
    // The name is copied: the engine outlives whatever buffer the caller passed.
    : m_name(name ? name : ""), m_type(type)
{
}

EngineBase::~EngineBase()
{
    // Passes false because at program exit the scene and font managers may already be gone. After
    // a completed shutdown every service member is null, so only the log lines repeat and nothing
    // is deleted twice.
    destroyServices(false);
}

void EngineBase::create(const char* name, std::int32_t type)
{
    // Checked before anything is made, so a second create throws and leaves the first engine in
    // place.
    Z3D_ENFORCE(!m_SingletonInstance.get(), "The singleton instance is already constructed");
    // Any type other than 0 or 1 matches neither branch and leaves the holder empty. For example,
    // type 2 reaches the check below with no engine and throws.
    if (type == 0) {
        m_SingletonInstance.reset(new EngineBase(name, 0));
    } else if (type == 1) {
        m_SingletonInstance.reset(new DX9::Engine(name));
    }
    // Fails only for an unknown type, since the first check guaranteed the holder was empty.
    Z3D_ENFORCE(m_SingletonInstance.get()!=0, "Unable to create an engine of the specified type");
    logMessage("Engine created");
}

EngineBase* EngineBase::instance()
{
    return m_SingletonInstance.get();
}

void EngineBase::configure(const Config&) {}

void EngineBase::messageBox(const char*, const char*) {}

void EngineBase::createRenderWindow() {}

EngineBase* getEngine()
{
    return EngineBase::instance();
}

namespace {

// A service of the engine, or null when there is no engine yet.
template <class Service>
Service* service(Service* (EngineBase::*getter)() const)
{
    EngineBase* engine = EngineBase::instance();
    // Calls the getter through the member-function pointer only when an engine exists. With no
    // engine it returns null instead of dereferencing nothing.
    return engine ? (engine->*getter)() : nullptr;
}

}  // namespace

// Each accessor reads one getter through service, so it is null before create as well as before
// the service exists.
RenderWindowBase* getRenderWindow() { return service(&EngineBase::getRenderWindow); }
Renderer* getRenderer() { return service(&EngineBase::getRenderer); }
RenderContextBase* getRenderContext() { return service(&EngineBase::getRenderContext); }
TimerBase* getTimer() { return service(&EngineBase::getTimer); }
InputManagerBase* getInputManager() { return service(&EngineBase::getInputManager); }
TextureManager* getTextureManager() { return service(&EngineBase::getTextureManager); }
ShaderManager* getShaderManager() { return service(&EngineBase::getShaderManager); }
GeometryManager* getGeometryManager() { return service(&EngineBase::getGeometryManager); }
Console* getConsole() { return service(&EngineBase::getConsole); }
RenderPassManager* getRenderPassManager() { return service(&EngineBase::getRenderPassManager); }

Config& getConfig()
{
    EngineBase* engine = EngineBase::instance();
    // Unlike the service accessors, this returns a reference, which cannot be null, so a missing
    // engine throws instead.
    Z3D_ENFORCE(engine, "No engine has been created");
    return engine->getConfig();
}

}  // namespace Zelk3D
