// A scene file read as the scene manager reads one, with the surface files it names. The input
// is the scene's XML up to the first zero byte; whatever follows is the surface file "x.surf"
// beside it, so that a model element with File="x.surf" reads fuzzed chunks too. The scene is
// then updated and its lights search their interactions, as the first frame would.
#include "FuzzTarget.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_ExceptionBase.h"
#include "Base/Z3D_TimerBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Shader/Z3D_ShaderManager.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "EngineServices.h"

#include <fstream>

namespace {

using Zelk3D::TestSupport::EngineServices;

class StillTimer : public Zelk3D::TimerBase
{
public:
    void start() override {}
    void stop() override {}
    void setTime(float seconds) override { m_time = seconds; }
    void update() override {}
};

// The services a scene reader reaches, made once for the process and kept to its end: the
// engine's own clean-up at exit still reaches them.
void startServices()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    if (!Zelk3D::EngineBase::instance()) {
        Zelk3D::EngineBase::create("SceneFuzz", 0);
    }
    static auto* textures = new Zelk3D::TextureManager();
    static auto* shaders = new Zelk3D::ShaderManager();
    static auto* geometry = new Zelk3D::GeometryManager();
    static auto* timer = new StillTimer();
    timer->setTime(0.25f);
    EngineServices::set(EngineServices::textures, textures);
    EngineServices::set(EngineServices::shaders, shaders);
    EngineServices::set(EngineServices::geometry, geometry);
    EngineServices::set(EngineServices::timer, static_cast<Zelk3D::TimerBase*>(timer));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startServices();
    const std::string bytes = Zelk3D::Fuzz::bytesOf(data, size);
    const std::size_t end = bytes.find('\0');
    std::ofstream("scene.xml", std::ios::binary | std::ios::trunc) << bytes.substr(0, end);
    std::ofstream("x.surf", std::ios::binary | std::ios::trunc)
        << (end == std::string::npos ? std::string() : bytes.substr(end + 1));
    try {
        Zelk3D::SharedPtr<Zelk3D::Scene> scene = Zelk3D::Scene::load("scene.xml");
        scene->update();
        scene->findInteractions();
    } catch (const Zelk3D::ExceptionBase&) {
    }
    Zelk3D::getGeometryManager()->clear();
    return 0;
}
