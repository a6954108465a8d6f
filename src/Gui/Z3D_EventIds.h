// The toolkit's event ids: one variable per kind of event, numbered once at start-up from the
// event-id counter (after the editor's ids). Receivers only compare them for equality.
#pragma once

namespace Zelk3D::GUI {

// Each id is an extern const int defined in another translation unit, so here its value is not a
// constant expression: receivers can compare it with == but cannot use it as a switch case label
// or a template argument.
extern const int EVENT_MENU_ITEM_CHOSEN;
extern const int EVENT_MENU_CLOSED;
extern const int EVENT_RADIO_SELECTION_CHANGED;
extern const int EVENT_CHECKBOX_PRESSED;
extern const int EVENT_CHECKBOX_TOGGLED;
extern const int EVENT_CHECKBOX_RELEASED;
extern const int EVENT_CHECKBOX_KEY_DOWN;
extern const int EVENT_CHECKBOX_KEY_UP;
extern const int EVENT_BUTTON_PRESSED;
extern const int EVENT_BUTTON_CLICKED;
extern const int EVENT_BUTTON_RELEASED;
extern const int EVENT_BUTTON_KEY_DOWN;
extern const int EVENT_BUTTON_KEY_UP;
extern const int EVENT_SPINNER_UP;
extern const int EVENT_SPINNER_DOWN;
extern const int EVENT_VALUE_CHANGED;
extern const int EVENT_SLIDER_INCREMENT;
extern const int EVENT_SLIDER_DECREMENT;
extern const int EVENT_SELECTED;
extern const int EVENT_DESELECTED;
extern const int EVENT_LAYOUT_CHANGED;
extern const int EVENT_COMBO_SELECTION_CHANGED;
extern const int EVENT_LIST_SELECTION_CHANGED;
extern const int EVENT_LIST_ITEM_EVENT;
// This is a separate variable from the radio, combo, list and tree selection ids, so a receiver
// has to compare against the id that the sending widget actually uses.
extern const int EVENT_SELECTION_CHANGED;
extern const int EVENT_GROUPBOX_RELEASED;
extern const int EVENT_GROUPBOX_CAPTION_CLICKED;
extern const int EVENT_RADIO_PRESSED;
extern const int EVENT_RADIO_TOGGLED;
extern const int EVENT_RADIO_RELEASED;
extern const int EVENT_RADIO_KEY_DOWN;
extern const int EVENT_RADIO_KEY_UP;
extern const int EVENT_PANEL_LAYOUT;
extern const int EVENT_TAB_CHANGED;
extern const int EVENT_EDIT_KEY_DOWN;
extern const int EVENT_CHARACTER_INSERTED;
extern const int EVENT_TEXT_CHANGED;
extern const int EVENT_CARET_MOVED;
extern const int EVENT_SELECTION_MOVED;
extern const int EVENT_THUMB_DRAGGED;
extern const int EVENT_ITEM_CLICKED;
extern const int EVENT_ITEM_DOUBLE_CLICKED;
extern const int EVENT_ITEM_KEY_DOWN;
extern const int EVENT_TREE_ITEM_EXPANDED;
extern const int EVENT_TREE_ITEM_COLLAPSED;
extern const int EVENT_TREE_ITEM_ADDED;
extern const int EVENT_TREE_ITEM_REMOVING;
extern const int EVENT_TREE_ITEM_REMOVED;
extern const int EVENT_TREE_ITEM_CLICKED;
extern const int EVENT_TREE_ITEM_DOUBLE_CLICKED;
extern const int EVENT_TREE_SELECTION_CHANGED;
extern const int EVENT_TREE_ROOT_REMOVING;
// This is the last of the counted ids. EVENT_TIME_CHANGED below is a constexpr, so unlike these it
// can serve as a switch case label.
extern const int EVENT_TREE_ROOT_REMOVED;

// The effect manager's time notification: a fixed id, far above every counted one.
constexpr int EVENT_TIME_CHANGED = 1345;

}  // namespace Zelk3D::GUI
