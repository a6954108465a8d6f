// The name tables: exact, case-sensitive matches.
#include "Gui/Z3D_WidgetTypes.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"

#include <cassert>
#include <iterator>

namespace Zelk3D::GUI {

namespace {

// One row of the widget type table: a type id and its exact, case-sensitive name.
struct Name
{
    int value;
    const char* text;
};

// The classes a layout can name: every class with a type id of its own.
const Name WIDGET_TYPES[] = {
    {WIDGET_WIDGET, "Widget"},     {WIDGET_CONTEXTMENU, "ContextMenu"}, {WIDGET_PANEL, "Panel"},
    {WIDGET_GROUPBOX, "GroupBox"}, {WIDGET_LABEL, "Label"},             {WIDGET_EDITBOX, "EditBox"},
    {WIDGET_RADIOGROUP, "RadioGroup"}, {WIDGET_RADIOBUTTON, "RadioButton"}, {WIDGET_BUTTON, "Button"},
    {WIDGET_HSPINNER, "HSpinner"}, {WIDGET_VSPINNER, "VSpinner"},       {WIDGET_HSLIDER, "HSlider"},
    {WIDGET_VSLIDER, "VSlider"},   {WIDGET_CHECKBOX, "CheckBox"},       {WIDGET_LISTBOX, "ListBox"},
    {WIDGET_TREELIST, "TreeList"},   {WIDGET_HSPLITTER, "HSplitter"},     {WIDGET_VSPLITTER, "VSplitter"},
    {WIDGET_COMBOBOX, "ComboBox"},   {WIDGET_TABCONTROL, "TabControl"},   {WIDGET_BUTTONGROUP, "ButtonGroup"},
};

const char* const ALIGNMENTS[] = {"TopLeft",     "TopCenter", "TopRight",     "LeftCenter", "Center",
                                  "RightCenter", "BottomLeft", "BottomCenter", "BottomRight"};
const char* const EDGE_STYLES[] = {"None", "Up", "Down", "Raised", "Sunken"};
const char* const SIDES[] = {"Left", "Right", "Top", "Bottom"};

// A linear search over a whole fixed table, with N taken from the array. It returns the position,
// which is the value written by the matching toString, or -1 when the name is absent.
template <std::size_t N>
int indexOf(const char* const (&names)[N], const std::string& name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// This returns the entry's id, not its position: "CheckBox" is entry 13 counting from 0 but yields
// 15.
int widgetTypeFromString(const std::string& name)
{
    for (const Name& entry : WIDGET_TYPES) {
        if (name == entry.text) return entry.value;
    }
    logMessage("Unsupported widget type: " + name);
    // An unknown name is logged and falls back to the plain Widget id, 0.
    return WIDGET_WIDGET;
}

std::string alignmentToString(int alignment)
{
    // The table has nine names, so only 0 to 8 pass; 9 throws.
    if (alignment < 0 || alignment >= static_cast<int>(std::size(ALIGNMENTS))) {
        Z3D_THROW(GeneralException, "Unknown alignment");
    }
    return ALIGNMENTS[alignment];
}

int alignmentFromString(const std::string& name)
{
    // Layouts are outside input: an unknown name reads as the first value.
    const int index = indexOf(ALIGNMENTS, name);
    // A case mismatch counts as unknown: "center" reads as 0, TopLeft.
    return index < 0 ? 0 : index;
}

std::string edgeStyleToString(int style)
{
    if (style < 0 || style >= static_cast<int>(std::size(EDGE_STYLES))) {
        // With NDEBUG the assert does nothing and "Unknown" is written. edgeStyleFromString then
        // reads it back as 0, "None".
        assert(!"unknown edge style");
        return "Unknown";
    }
    return EDGE_STYLES[style];
}

int edgeStyleFromString(const std::string& name)
{
    const int index = indexOf(EDGE_STYLES, name);
    return index < 0 ? 0 : index;
}

std::string sideToString(int side)
{
    if (side < 0 || side >= static_cast<int>(std::size(SIDES))) {
        // Without the assert, an out-of-range side is written as "Left" and reads back as 0.
        assert(!"unknown side");
        return "Left";
    }
    return SIDES[side];
}

int sideFromString(const std::string& name)
{
    const int index = indexOf(SIDES, name);
    // An unknown or differently cased name reads as 0, "Left".
    return index < 0 ? 0 : index;
}

}  // namespace Zelk3D::GUI
