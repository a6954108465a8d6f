// The editor's action boundary (see Z3D_EditorAction.h).
#include "Game/Z3D_EditorAction.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Base/Z3D_Exceptions.h"
#include "Gui/Z3D_GuiException.h"

namespace Zelk3D::Game {

bool runEditorAction(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const ExceptionBase& e) {
        e.show();
    } catch (const GUI::Exception& e) {
        // Toolkit exceptions carry only their text; made into an engine exception, it is logged
        // and shown like the others.
        GeneralException(e.getMessage() ? e.getMessage() : "", 0).show();
    }
    return false;
}

}  // namespace Zelk3D::Game
