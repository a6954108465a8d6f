// Reporting of failed editor actions.
#include "Game/Z3D_EditorFailure.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Base/Z3D_Log.h"
#include "Gui/Z3D_GuiException.h"
#include "Platform/MessageBox.h"

#include <string>

namespace Zelk3D::Game {

// Engine exceptions logged themselves when they were made, so here they are only shown.
void reportEditorFailure(const ExceptionBase& failure)
{
    failure.show();
}

void reportEditorFailure(const GUI::Exception& failure)
{
    // A null message becomes empty text, so both the log line and the message box always get a
    // string.
    const std::string text = failure.getMessage() ? failure.getMessage() : "";
    logToChannel(LOGCHANNEL_ERROR, "GUI exception: " + text);
    Platform::showMessage("ZELK Exception", text);
}

}  // namespace Zelk3D::Game
