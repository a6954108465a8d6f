// Every event id of the program, defined in this one file so that they are numbered in the
// order written here whatever order the linker initialises files in: the editor's first, then
// the toolkit's.
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Observer.h"

namespace Zelk3D::GUI {
namespace {

// Constant-initialised, so it is 0 before any id below is drawn.
int g_nextEventId = 0;

}  // namespace

// Returns the counter and then increments it, so the first call gives 0. The ids are only distinct
// integers, and their values follow the order of the definitions below.
int nextEventId()
{
    return g_nextEventId++;
}

}  // namespace Zelk3D::GUI

namespace Zelk3D::Game {

// The editor's 22 ids take 0 through 21, from EVENT_COLOR4_CHANGED = 0 to EVENT_SCENE_CHANGED =
// 21. An initialiser in another file that reads these ids may run before this file's and see 0.
const int EVENT_COLOR4_CHANGED = GUI::nextEventId();
const int EVENT_INT_CHANGED = GUI::nextEventId();
const int EVENT_FLOAT_CHANGED = GUI::nextEventId();
const int EVENT_VECTOR3_CHANGED = GUI::nextEventId();
// Takes 4; removing it would shift every later id, including all of the toolkit's, down by one.
const int EVENT_UNUSED_4 = GUI::nextEventId();
const int EVENT_COLOR_SELECTOR_CHANGED = GUI::nextEventId();
const int EVENT_FLOAT_SLIDER_CHANGED = GUI::nextEventId();
const int EVENT_HSV_PICKED = GUI::nextEventId();
const int EVENT_SCHEDULER_PRESSED = GUI::nextEventId();
const int EVENT_SCHEDULER_CHANGED = GUI::nextEventId();
const int EVENT_EFFECT_EVENT_SELECTED = GUI::nextEventId();
const int EVENT_PARAM_EVENT_SELECTED = GUI::nextEventId();
const int EVENT_LAYER_DELETE = GUI::nextEventId();
const int EVENT_LAYER_CUT = GUI::nextEventId();
const int EVENT_LAYER_PASTE = GUI::nextEventId();
const int EVENT_SUBLAYERS_HIDDEN = GUI::nextEventId();
const int EVENT_SUBLAYERS_SHOWN = GUI::nextEventId();
const int EVENT_NEW_SUBLAYER = GUI::nextEventId();
const int EVENT_TIME_DRAGGED = GUI::nextEventId();
const int EVENT_TIME_SELECTED = GUI::nextEventId();
const int EVENT_TIME_PAST_END = GUI::nextEventId();
const int EVENT_SCENE_CHANGED = GUI::nextEventId();

}  // namespace Zelk3D::Game

namespace Zelk3D::GUI {

// The toolkit's ids carry on from the editor's: this one is 22, and the 53 lines run to
// EVENT_TREE_ROOT_REMOVED = 74. Adding or moving a line renumbers every id after it.
const int EVENT_MENU_ITEM_CHOSEN = nextEventId();
const int EVENT_MENU_CLOSED = nextEventId();
const int EVENT_RADIO_SELECTION_CHANGED = nextEventId();
const int EVENT_CHECKBOX_PRESSED = nextEventId();
const int EVENT_CHECKBOX_TOGGLED = nextEventId();
const int EVENT_CHECKBOX_RELEASED = nextEventId();
const int EVENT_CHECKBOX_KEY_DOWN = nextEventId();
const int EVENT_CHECKBOX_KEY_UP = nextEventId();
const int EVENT_BUTTON_PRESSED = nextEventId();
const int EVENT_BUTTON_CLICKED = nextEventId();
const int EVENT_BUTTON_RELEASED = nextEventId();
const int EVENT_BUTTON_KEY_DOWN = nextEventId();
const int EVENT_BUTTON_KEY_UP = nextEventId();
const int EVENT_SPINNER_UP = nextEventId();
const int EVENT_SPINNER_DOWN = nextEventId();
const int EVENT_VALUE_CHANGED = nextEventId();
const int EVENT_SLIDER_INCREMENT = nextEventId();
const int EVENT_SLIDER_DECREMENT = nextEventId();
const int EVENT_SELECTED = nextEventId();
const int EVENT_DESELECTED = nextEventId();
const int EVENT_LAYOUT_CHANGED = nextEventId();
const int EVENT_COMBO_SELECTION_CHANGED = nextEventId();
const int EVENT_LIST_SELECTION_CHANGED = nextEventId();
const int EVENT_LIST_ITEM_EVENT = nextEventId();
const int EVENT_SELECTION_CHANGED = nextEventId();
const int EVENT_GROUPBOX_RELEASED = nextEventId();
const int EVENT_GROUPBOX_CAPTION_CLICKED = nextEventId();
const int EVENT_RADIO_PRESSED = nextEventId();
const int EVENT_RADIO_TOGGLED = nextEventId();
const int EVENT_RADIO_RELEASED = nextEventId();
const int EVENT_RADIO_KEY_DOWN = nextEventId();
const int EVENT_RADIO_KEY_UP = nextEventId();
const int EVENT_PANEL_LAYOUT = nextEventId();
const int EVENT_TAB_CHANGED = nextEventId();
// The edit box's five events are 56 to 60 in this order; EditBox sends each of them.
const int EVENT_EDIT_KEY_DOWN = nextEventId();
const int EVENT_CHARACTER_INSERTED = nextEventId();
const int EVENT_TEXT_CHANGED = nextEventId();
const int EVENT_CARET_MOVED = nextEventId();
const int EVENT_SELECTION_MOVED = nextEventId();
const int EVENT_THUMB_DRAGGED = nextEventId();
const int EVENT_ITEM_CLICKED = nextEventId();
const int EVENT_ITEM_DOUBLE_CLICKED = nextEventId();
const int EVENT_ITEM_KEY_DOWN = nextEventId();
const int EVENT_TREE_ITEM_EXPANDED = nextEventId();
const int EVENT_TREE_ITEM_COLLAPSED = nextEventId();
const int EVENT_TREE_ITEM_ADDED = nextEventId();
const int EVENT_TREE_ITEM_REMOVING = nextEventId();
const int EVENT_TREE_ITEM_REMOVED = nextEventId();
const int EVENT_TREE_ITEM_CLICKED = nextEventId();
const int EVENT_TREE_ITEM_DOUBLE_CLICKED = nextEventId();
const int EVENT_TREE_SELECTION_CHANGED = nextEventId();
const int EVENT_TREE_ROOT_REMOVING = nextEventId();
const int EVENT_TREE_ROOT_REMOVED = nextEventId();

}  // namespace Zelk3D::GUI
