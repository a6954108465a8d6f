// A widget's XML form: type, bounds, client margins, font and flags, then its children.
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Exceptions.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Hint.h"
#include "Gui/Z3D_Widget.h"
#include "Gui/Z3D_WidgetTypes.h"

namespace Zelk3D::GUI {

namespace {

void writeDimension(Serializer& out, const char* name, const Dimension& d)
{
    out.beginElement(name);
    out.attribute("Pixels", d.pixels);
    out.attribute("Percentage", d.percentage);
    out.leave();
}

void readDimension(Deserializer& in, const char* name, Dimension& d)
{
    if (!in.enter(name)) return;
    in.attribute("Pixels", d.pixels);
    in.attribute("Percentage", d.percentage);
    in.leave();
}

}  // namespace

void Widget::serialize(Serializer& out)
{
    out.attribute("Type", getTypeName());
    out.beginElement("Bounds");
    writeDimension(out, "X", m_bounds.x);
    writeDimension(out, "Y", m_bounds.y);
    writeDimension(out, "Width", m_bounds.width);
    writeDimension(out, "Height", m_bounds.height);
    out.leave();
    out.beginElement("Client");
    writeDimension(out, "Left", m_margins.left);
    writeDimension(out, "Top", m_margins.top);
    writeDimension(out, "Right", m_margins.right);
    writeDimension(out, "Bottom", m_margins.bottom);
    out.leave();
    if (m_font) {
        out.attribute("Font", m_font->getName());
    }
    out.attribute("Enabled", m_enabled);
    out.attribute("Visible", m_visible);
    out.attribute("Opaque", m_opaque);
    out.attribute("Opacity", m_opacity);
    out.attribute("Focused", m_focused);
    out.attribute("Ghost", m_ghost);
    out.attribute("DrawChildren", m_drawChildren);
    for (Widget* child : m_children) {
        // The hint is not part of a layout.
        if (child == static_cast<Widget*>(m_hint)) continue;
        out.write("Widget", *child);
    }
}

void Widget::deserialize(Deserializer& in)
{
    if (in.enter("Bounds")) {
        readDimension(in, "X", m_bounds.x);
        readDimension(in, "Y", m_bounds.y);
        readDimension(in, "Width", m_bounds.width);
        readDimension(in, "Height", m_bounds.height);
        in.leave();
        m_bounds.recompute();
        updateLayout();
    }
    if (in.enter("Client")) {
        readDimension(in, "Left", m_margins.left);
        readDimension(in, "Top", m_margins.top);
        readDimension(in, "Right", m_margins.right);
        readDimension(in, "Bottom", m_margins.bottom);
        in.leave();
        // Client margins are pixels: a percentage read from a file is dropped.
        for (Dimension* d : {&m_margins.left, &m_margins.top, &m_margins.right, &m_margins.bottom}) {
            if (!d->inPixels()) d->percentage = 0.0f;
        }
    }
    // Only a widget with a font of its own reads one; the name then picks the font (none for
    // an empty or unknown name).
    std::string fontName;
    if (m_font) {
        in.attribute("Font", fontName);
        m_font = getFontManager().getFont(fontName);
    }
    in.attribute("Enabled", m_enabled);
    in.attribute("Visible", m_visible);
    in.attribute("Opaque", m_opaque);
    in.attribute("Opacity", m_opacity);
    in.attribute("Focused", m_focused);
    in.attribute("Ghost", m_ghost);
    in.attribute("DrawChildren", m_drawChildren);
    // Children are all or nothing: a child that cannot be read takes every child added here
    // with it.
    const int before = getChildCount();
    try {
        for (int i = 0; in.enter("Widget", i); ++i) {
            struct Leave
            {
                Deserializer& in;
                ~Leave() { in.leave(); }
            } leave{in};
            std::string type;
            in.attribute("Type", type);
            if (i < m_innerParts && i < getChildCount()) {
                // A composite's own part, made by its constructor: read into it.
                Widget* part = getChild(i);
                if (type != part->getTypeName()) {
                    throw GeneralException("Widget layout: " + std::string(getTypeName()) + " holds a " +
                                               part->getTypeName() + " where the layout names " + type, -1);
                }
                part->deserialize(in);
                continue;
            }
            Widget* child = getController()->createByType(widgetTypeFromString(type));
            if (!child) {
                throw GeneralException("Widget layout: cannot build a widget of type " + type, -1);
            }
            addChild(child);
            child->deserialize(in);
        }
    } catch (...) {
        while (getChildCount() > before) {
            Widget* child = getChild(getChildCount() - 1);
            removeChild(getChildCount() - 1);
            delete child;
        }
        throw;
    }
}

}  // namespace Zelk3D::GUI
