// The demo main: the start-up in its fixed order, then one frame per loop iteration (timeline,
// show, engine frame, at most one window message) until the quit message.
#include "Main/Z3D_DemoMain.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Game/Z3D_Editor.h"
#include "Game/Z3D_SceneView.h"
#include "Image/Z3D_ImageManager.h"
#include "Main/Z3D_DemoEffects.h"
#include "Main/Z3D_LoadingScreen.h"
#include "Main/Z3D_Lyrics.h"
#include "Platform/SystemCursors.h"
#include "Platform/WindowMessages.h"
#include "sonavex/oggplayerbase.h"
#include "zds/ZDS_EffectManager.h"

namespace Zelk3D {

int runDemo()
{
    EngineBase::create("ZELK", 1);

    ImageManager& images = ImageManager::instance();
    for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
        images.addSearchPath(Path(folder, '\\'));
    }
    Config config;
    config.load("config.xml");

    EngineBase* engine = getEngine();
    engine->init();
    engine->configure(config);
    getRenderWindow()->setCaption("DROMELK - Sollmira!");
    if (Viewport* viewport = getRenderWindow()->getActiveViewport()) {
        viewport->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }

    // The effect manager starts the sound manager and its stream thread; the loading tune plays
    // on track 0 while everything else loads.
    EffectManager& effects = EffectManager::instance();
    effects.getPlayer()->load(0, "./oggs/loading.ogg");
    effects.getPlayer()->play(0);

    showLoadingScreen();

    getTextureManager()->loadDirectory(Path(".\\textures", '\\'));
    getRenderer()->setShadowsEnabled(false);

    logMessage("Creating demo effects");
    const DemoEffects demoEffects(readLyricLines("lyrics.txt"));

    // The timeline names the effects, so it is read once they are all registered.
    effects.load("demo.xml");

    // Built shown; declared after the effects, so it goes first. Scene 0 is the first scene an
    // effect created ("MorphScene").
    Game::Editor editor;
    editor.getSceneView()->setScene(SceneManager::instance().getScene(0));
    getRenderer()->setShadowTechnique(0);

    effects.initEffects();
    // The timeline is not playing yet: the update changes nothing, the frame warms the device.
    // It presents the loading picture again, which stays up while the show track decodes, so
    // nothing black comes between the loading screen and the show's first frame.
    effects.update();
    drawLoadingScreen();
    engine->frame();

    effects.getPlayer()->stop(0);
    effects.loadTrack("./oggs/velmora.ogg");
    effects.play();
    // Hidden from here on: the scene view draws the show over the whole window, and nothing
    // shows the editor again.
    editor.toggle();

    for (;;) {
        effects.update();
        // With the editor hidden, only its scene view draws: the show, over the whole window.
        editor.update();
        Platform::setCursor(nullptr);
        engine->frame();
        Platform::setCursor(nullptr);

        Platform::WindowMessage message;
        if (Platform::peekMessage(message)) {
            Platform::dispatchMessage(message);
            if (message.message == Platform::WM_QUIT) {
                return static_cast<int>(message.wParam);
            }
        }
    }
}

}  // namespace Zelk3D
