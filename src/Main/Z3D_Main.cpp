// The program's entry point: runs the demo main inside the handlers that end the program. The
// quit message (Escape, a close, or an interrupt or termination signal, which the window layer
// delivers as one) shuts everything down in its logged order and exits 0. The end of the show
// (a Finish) stops the sound and the post-processing operators, logs the text and exits 0,
// leaving the rest to the process's exit. Every failure does the same but exits 1, whether it is
// one of the engine's exceptions, the toolkit's or a standard one.
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiException.h"
#include "Main/Z3D_DemoMain.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Finish.h"

#include <exception>
#include <string>

namespace {

using namespace Zelk3D;

// Only what exists: a failure before the effect manager was made finds neither manager, and
// building them here would start what the failure stopped.
void stopShow()
{
    if (SoundManager* sound = SoundManager::instance()) {
        sound->closeThread();
    }
    if (EffectManager::exists()) {
        EffectManager::instance().releaseOperators();
    }
}

int fail(const std::string& message)
{
    stopShow();
    logMessage(message);
    return 1;
}

}  // namespace

int main()
{
    try {
        const int result = runDemo();
        SoundManager::instance()->closeThread();
        EffectManager::instance().releaseOperators();
        GUI::Controller::destroyInstance();
        EngineBase::instance()->shutdown();
        return result;
    } catch (const Finish& e) {
        stopShow();
        logMessage(e.message());
        return 0;
    } catch (const ExceptionBase& e) {
        const int code = fail(e.message());
        e.show();
        return code;
    } catch (const GUI::Exception& e) {
        return fail(e.getMessage());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
