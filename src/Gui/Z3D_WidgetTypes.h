// Widget type ids and the toolkit's name tables (widget types, alignments, edge styles, sides),
// each converting a value to its XML text and back.
#pragma once

#include "Gui/Z3D_Widget.h"

#include <string>

namespace Zelk3D::GUI {

enum WidgetType {
    WIDGET_WIDGET = 0, WIDGET_CONTEXTMENU = 1, WIDGET_PANEL = 2, WIDGET_GROUPBOX = 3, WIDGET_LABEL = 4,
    WIDGET_EDITBOX = 5, WIDGET_RADIOGROUP = 6, WIDGET_RADIOBUTTON = 7, WIDGET_BUTTON = 8, WIDGET_HSPINNER = 9,
    WIDGET_VSPINNER = 10, WIDGET_HSLIDER = 11, WIDGET_VSLIDER = 12, WIDGET_HSPLITTER = 13, WIDGET_VSPLITTER = 14,
    WIDGET_CHECKBOX = 15, WIDGET_COMBOBOX = 16, WIDGET_LISTBOX = 17, WIDGET_TREELIST = 18, WIDGET_TABCONTROL = 19,
    WIDGET_BUTTONGROUP = 20,
};

// The type id of a type name read from XML; an unknown name is logged
// ("Unsupported widget type: <name>") and reads as 0.
int widgetTypeFromString(const std::string& name);

// "TopLeft" .. "BottomRight"; an unknown value fails with "Unknown alignment".
std::string alignmentToString(int alignment);
int alignmentFromString(const std::string& name);

// Panel edges: "None", "Up", "Down", "Raised", "Sunken"; unknown values write "Unknown".
std::string edgeStyleToString(int style);
int edgeStyleFromString(const std::string& name);

// Text sides: "Left", "Right", "Top", "Bottom"; unknown values write "Left".
std::string sideToString(int side);
int sideFromString(const std::string& name);

}  // namespace Zelk3D::GUI
