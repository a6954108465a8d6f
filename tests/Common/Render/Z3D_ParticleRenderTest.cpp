// The renderer's particle pass on the recording render context: the cache draws its systems in
// name order with the identity world matrix, one surface each, counted, and leaves the overlay
// pass behind.
#include "Base/Z3D_Exceptions.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_ParticleSystem.h"
#include "Common/Scene/Z3D_ParticleSystemManager.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Text/Z3D_TextTestSupport.h"

#include <string>
#include <vector>

namespace Zelk3D::TestSupport {
namespace {

class ParticleRenderTest : public TextEngineFixture
{
protected:
    void TearDown() override
    {
        scene = SharedPtr<Scene>();
        SceneManager::instance().clear();
        TextEngineFixture::TearDown();
    }

    // The surfaces drawn since the calls were last cleared, by their transcript names.
    std::vector<std::string> drawnSurfaces() const
    {
        std::vector<std::string> drawn;
        for (const RecordingRenderContext::Call& call : device->calls()) {
            if (call.name == "drawSurface") {
                drawn.push_back(call.arguments);
            }
        }
        return drawn;
    }

    SharedPtr<Scene> scene;
};

TEST_F(ParticleRenderTest, SystemsAreDrawnInNameOrderAndRemovedOnesNotAtAll)
{
    scene = Scene::create("Sky");
    SharedPtr<ParticleSystem> c = scene->createParticleSystem("c");
    SharedPtr<ParticleSystem> a = scene->createParticleSystem("a");
    SharedPtr<ParticleSystem> gone = scene->createParticleSystem("gone");
    SharedPtr<ParticleSystem> b = scene->createParticleSystem("b");
    scene->getParticleSystemManager()->remove("gone");
    renderer->resetObjectCounts();
    renderer->resetVertexCounts();
    device->clearCalls();

    try {
        scene->render();
    } catch (const ExceptionBase& e) {
        FAIL() << e.message();
    }

    // The particle surfaces among everything drawn (the debug-line batch is drawn too).
    auto name = [this](const SharedPtr<ParticleSystem>& s) { return device->objectName(s->getSurface().get()); };
    std::vector<std::string> drawn;
    for (const std::string& surface : drawnSurfaces()) {
        if (surface == name(a) || surface == name(b) || surface == name(c) || surface == name(gone)) {
            drawn.push_back(surface);
        }
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{name(a), name(b), name(c)}));
    EXPECT_EQ(renderer->getObjectCount(OBJECTTYPE_PARTICLESYSTEM), 3);
    EXPECT_EQ(renderer->getVertexCount(VERTEXTYPE_PARTICLE),
              a->getSurface()->numVertices() + b->getSurface()->numVertices() + c->getSurface()->numVertices());
    EXPECT_EQ(renderer->getPass(), PASS_OVERLAY);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
