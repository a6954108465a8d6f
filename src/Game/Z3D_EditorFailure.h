// How an editor action that failed is reported: the failure is logged and shown, and the editor
// goes on running. Editor handlers run their work through runEditorAction.
#pragma once

#include "Base/Z3D_ExceptionBase.h"
#include "Gui/Z3D_GuiException.h"

namespace Zelk3D::Game {

// The engine's exceptions logged their line when made: they are only shown.
void reportEditorFailure(const ExceptionBase& failure);
// The toolkit's failures log nothing themselves: logged on "ERROR", then shown.
void reportEditorFailure(const GUI::Exception& failure);

// Runs the action; an engine or toolkit failure is reported and ends only the action.
template <class Action>
void runEditorAction(Action&& action)
{
    try {
        action();
    } catch (const ExceptionBase& failure) {
        reportEditorFailure(failure);
    } catch (const GUI::Exception& failure) {
        reportEditorFailure(failure);
    }
}

}  // namespace Zelk3D::Game
