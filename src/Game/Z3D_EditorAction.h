// The editor's action boundary: what a click, a key or a menu choice sets off runs inside it, so
// that a failing edit (a missing parameter, a file that does not load or save) is logged on the
// "ERROR" channel and shown, and the program runs on. The show's own path is never wrapped.
#pragma once

#include <functional>

namespace Zelk3D::Game {

// Runs the action; true when it returned normally. Engine exceptions (which log themselves when
// made) and toolkit exceptions (logged here) are shown with ExceptionBase::show and swallowed.
bool runEditorAction(const std::function<void()>& action);

}  // namespace Zelk3D::Game
