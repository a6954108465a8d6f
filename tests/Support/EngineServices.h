// Installs test services (render contexts, managers, renderer) in the process's engine. Only the
// engine's back end fills these slots otherwise, and the engine offers no setters.
#pragma once

#include "Base/Z3D_EngineBase.h"

namespace Zelk3D::TestSupport {

struct EngineServices : EngineBase
{
    // Sets one slot of the engine, e.g. set(EngineServices::context, &recorder); null clears it.
    template <class Service>
    static void set(Service* EngineBase::*member, Service* service)
    {
        EngineBase::instance()->*member = service;
    }
    static constexpr auto context = &EngineServices::m_renderContext;
    static constexpr auto textures = &EngineServices::m_textureManager;
    static constexpr auto geometry = &EngineServices::m_geometryManager;
    static constexpr auto shaders = &EngineServices::m_shaderManager;
    static constexpr auto passes = &EngineServices::m_renderPassManager;
    static constexpr auto input = &EngineServices::m_inputManager;
    static constexpr auto renderer = &EngineServices::m_renderer;
    static constexpr auto timer = &EngineServices::m_timer;
};

}  // namespace Zelk3D::TestSupport
