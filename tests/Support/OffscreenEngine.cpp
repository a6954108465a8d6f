/*
 * Brings the whole engine up offscreen once per process, tears it down in the order the entry
 * point uses, and reads its window back as pixels. Start leaves any driver already set in the
 * environment alone, links the run content, creates the engine and adds backslash-style image
 * search paths. It then loads config.xml and overrides the size and VSync before calling init and
 * then configure.
 */
#include "Support/OffscreenEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "DX9/Z3D_RenderContextDX9.h"
#include "Image/Z3D_ImageManager.h"
#include "Platform/GfxResources.h"
#include "Support/SurfaceReadBack.h"
#include "Support/TestFolder.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_EffectManager.h"

#include <cstdlib>

namespace Zelk3D::TestSupport {

bool startOffscreenEngine(int width, int height)
{
    // A second call finds the engine already there and leaves it untouched.
    if (getEngine()) {
        return false;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    linkRunContent();
    EngineBase::create("ZELK", 1);
    for (const char* folder : {".\\textures", ".\\maps", ".\\fonts", ".\\gui"}) {
        ImageManager::instance().addSearchPath(Path(folder, '\\'));
    }
    Config config;
    config.load("config.xml");
    config.displayMode.width = width;
    config.displayMode.height = height;
    config.VSync = false;
    getEngine()->init();
    getEngine()->configure(config);
    return true;
}

void stopOffscreenEngine()
{
    if (SoundManager* sound = SoundManager::instance()) {
        sound->closeThread();
    }
    if (EffectManager::exists()) {
        EffectManager::instance().releaseOperators();
    }
    if (EngineBase* engine = getEngine()) {
        engine->shutdown();
    }
}

std::vector<std::uint32_t> readWindowPixels(int width, int height)
{
    RenderWindowBase* window = getRenderWindow();
    // Reads through the render context taken as a DX9 context, with the window's colour surface
    // taken as a platform surface.
    return readSurfacePixels(*static_cast<DX9::RenderContext*>(getRenderContext()),
                             static_cast<Platform::GfxSurface*>(window->getColorSurface()), width, height);
}

}  // namespace Zelk3D::TestSupport
