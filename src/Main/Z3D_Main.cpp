// The program's entry point: creates the engine, configures it from config.xml, runs frames
// until Escape or a close (the window's or an interrupt or termination signal, which the window
// layer delivers as one), then shuts the engine down in its logged order.
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiException.h"
#include "Image/Z3D_ImageManager.h"
#include "Platform/WindowMessages.h"

namespace {

using namespace Zelk3D;

void run()
{
    EngineBase::create("ZELK", 1);
    EngineBase* engine = getEngine();

    ImageManager& images = ImageManager::instance();
    for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
        images.addSearchPath(Path(folder, '\\'));
    }
    Config config;
    config.load("config.xml");

    engine->init();
    engine->configure(config);
    getRenderWindow()->setCaption("DROMELK - Sollmira!");
    if (Viewport* viewport = getRenderWindow()->getActiveViewport()) {
        viewport->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    // Input handlers are called in registration order: the GUI controller registered when the
    // window sized its root, the console when it was brought up.
    logMessage("Input handlers: GUI, console");

    // One frame, then at most one window message, until the quit message.
    for (;;) {
        engine->frame();
        Platform::WindowMessage message;
        if (Platform::peekMessage(message)) {
            if (message.message == Platform::WM_QUIT) {
                break;
            }
            Platform::dispatchMessage(message);
        }
    }

    GUI::Controller::destroyInstance();
    engine->shutdown();
}

}  // namespace

int main()
{
    try {
        run();
    } catch (Zelk3D::ExceptionBase& e) {
        Zelk3D::logMessage(e.message());
        e.show();
        return 1;
    } catch (const Zelk3D::GUI::Exception& e) {
        // The toolkit's failures are not engine exceptions; they end the program the same way.
        Zelk3D::logMessage(e.getMessage());
        return 1;
    }
    return 0;
}
