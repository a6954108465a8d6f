// The program's entry point: runs the demo main inside the handlers that end the program. The
// quit message (Escape, a close, or an interrupt or termination signal, which the window layer
// delivers as one) shuts everything down in its logged order and exits 0. The end of the show
// (a Finish) stops the sound and the post-processing operators, logs the text and exits 0,
// leaving the rest to the process's exit. Every failure does the same but exits 1, whether it is
// one of the engine's exceptions, the toolkit's or a standard one, and shows its message on
// standard error (and in a message box where there is a display).
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Base/Z3D_SanitizerDefaults.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_GuiException.h"
#include "Main/Z3D_DemoMain.h"
#include "Platform/MessageBox.h"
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

// The message goes to the log now and again as its last line when the process's exit has torn
// the scenes down (their teardown logs after this), so that it is where the README says.
void logFailure(const std::string& message)
{
    stopShow();
    logMessage(message);
    logAgainAtClose(message);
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
        logFailure(e.message());
        e.show();
        return 1;
    } catch (const GUI::Exception& e) {
        logFailure(e.getMessage());
        Platform::showMessage("ZELK Exception", e.getMessage());
        return 1;
    } catch (const std::exception& e) {
        logFailure(e.what());
        Platform::showMessage("ZELK Exception", e.what());
        return 1;
    }
}
