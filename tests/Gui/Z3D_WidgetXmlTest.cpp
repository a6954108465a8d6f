// Widget XML and layouts, the name tables, the style readers and the selection manager.
#include "Base/Z3D_Exceptions.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Gui/Z3D_ContextMenu.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_GuiException.h"
#include "Gui/Z3D_GuiStyle.h"
#include "Gui/Z3D_GuiTestSupport.h"
#include "Gui/Z3D_SelectionManager.h"
#include "Gui/Z3D_WidgetTypes.h"
#include "Gui/Z3D_ButtonGroup.h"
#include "Gui/Z3D_TabControl.h"
#include "Gui/Z3D_TreeList.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_ComboBox.h"
#include "Gui/Z3D_Splitter.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_Spinner.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_RadioButton.h"
#include "Gui/Z3D_RadioGroup.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_GroupBox.h"
#include "Gui/Z3D_Panel.h"
#include "Support/SpecialFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace Zelk3D::TestSupport {
namespace {

using namespace Zelk3D::GUI;

using WidgetXml = GuiFixture;

void writeFile(const std::string& name, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the load that follows.
    std::ofstream(name) << text;
}

TEST_F(WidgetXml, LayoutRoundTripIntoAnEmptyRoot)
{
    // The y value is given as Percent(5) and is compared below with Dimension(0, 5) after reading
    // back.
    Widget* panel = root->createWidget(Bounds(Pixels(10), Percent(5), Dimension(3.0f, 50.0f), Pixels(100)));
    Margins margins(Pixels(2));
    margins.top = Pixels(12);
    panel->setMargins(margins);
    panel->setGhost(true);
    panel->setOpacity(0.25f);
    Widget* inner = panel->createWidget(Bounds(Pixels(1), Pixels(2), Percent(100), Pixels(7)));
    inner->setEnabled(false);
    inner->setDrawChildren(false);
    ContextMenu* menu = root->createContextMenu(pixelBounds(5, 5, 60, 40), false);
    const Dimension savedX = panel->getBounds().x;
    controller->saveLayout("layout.xml");

    // The fresh controller starts with an empty root, so root has to be fetched again from it; the
    // old pointer belonged to the destroyed controller.
    GUI::Controller::destroyInstance();
    controller = GUI::getController();
    root = controller->getRoot();
    controller->loadLayout("layout.xml");

    ASSERT_EQ(root->getChildCount(), 2);
    Widget* panel2 = root->getChild(0);
    EXPECT_STREQ(panel2->getTypeName(), "Widget");
    EXPECT_EQ(panel2->getBounds().x, savedX);
    EXPECT_EQ(panel2->getBounds().y, Dimension(0.0f, 5.0f));
    EXPECT_EQ(panel2->getBounds().width, Dimension(3.0f, 50.0f));
    EXPECT_EQ(panel2->getTopMargin(), 12.0f);
    EXPECT_EQ(panel2->getLeftMargin(), 2.0f);
    EXPECT_TRUE(panel2->isGhost());
    EXPECT_EQ(panel2->getOpacity(), 0.25f);
    ASSERT_EQ(panel2->getChildCount(), 1);
    Widget* inner2 = panel2->getChild(0);
    EXPECT_FALSE(inner2->isEnabled());
    EXPECT_FALSE(inner2->getDrawChildren());
    // inner was 100% wide, so after loading it matches the panel's width inside the margins.
    EXPECT_EQ(inner2->getWidth(), panel2->getClientWidth());
    Widget* menu2 = root->getChild(1);
    EXPECT_STREQ(menu2->getTypeName(), "ContextMenu");
    // The menu was created on root after the panel, so it reads back as the second child and stays
    // hidden.
    EXPECT_EQ(menu2->getTypeId(), 1);
    EXPECT_FALSE(menu2->isVisible());
    (void)menu;
}

TEST_F(WidgetXml, ReadingAppendsUnknownTypesAsWidgetsAndALayoutThatCannotBeBuiltAddsNothing)
{
    loadDefaultFont();  // the skins of sliders and buttons
    add(root, "existing", 0, 0, 10, 10);
    writeFile("layout.xml",
              "<Widget Type=\"Widget\">"
              "<Widget Type=\"TabControl\"><Bounds><Width Pixels=\"33\" Percentage=\"0\"/></Bounds></Widget>"
              "<Widget Type=\"Widget\" Visible=\"false\"/>"
              "<Widget Type=\"EditBox\" Text=\"typed\"/>"
              "</Widget>");
    // Loading appends after what root already holds: index 0 stays "existing" and the three
    // children of the file's root element follow it.
    controller->loadLayout("layout.xml");
    ASSERT_EQ(root->getChildCount(), 4);
    // The Width element holds 33 pixels and 0 percent, so the tab control comes out 33 wide.
    EXPECT_EQ(root->getChild(1)->getWidth(), 33.0f);
    EXPECT_STREQ(root->getChild(1)->getTypeName(), "TabControl");
    EXPECT_FALSE(root->getChild(2)->isVisible());
    EXPECT_STREQ(root->getChild(3)->getTypeName(), "EditBox");

    // A slider whose inner thumb the layout calls a button: nothing of the layout stays, and the
    // message names both types; the same in every build type.
    writeFile("bad.xml",
              "<Widget Type=\"Widget\">"
              "<Widget Type=\"Widget\"/>"
              "<Widget Type=\"HSlider\" Pos=\"7\"><Widget Type=\"Button\"/></Widget>"
              "</Widget>");
    // The slider's inner element names a Button where the slider holds a SlidingButton, so loading
    // throws.
    try {
        controller->loadLayout("bad.xml");
        FAIL() << "no exception";
    } catch (const ExceptionBase& e) {
        EXPECT_NE(e.message().find("HSlider holds a SlidingButton where the layout names Button"), std::string::npos)
            << e.message();
    }
    // Root still has the four children from before; even the plain Widget that comes ahead of the
    // slider in bad.xml was not added.
    EXPECT_EQ(root->getChildCount(), 4);
}

TEST_F(WidgetXml, CompositesReadTheirPartsBackInPlaceAndTheThumbShowsTheValue)
{
    loadDefaultFont();  // the skins of sliders and buttons
    HSlider* slider = root->createHSlider(pixelBounds(0, 0, 200, 16), 0.0f, 200.0f, 119.0f, 1.0f);
    // The thumb's place is recorded before the slider is deleted so the read-back slider can be
    // compared with it.
    const float thumbAt = slider->getThumb()->getX();
    controller->saveLayout("slider.xml");
    delete slider;
    ASSERT_EQ(root->getChildCount(), 0);
    controller->loadLayout("slider.xml");
    ASSERT_EQ(root->getChildCount(), 1);
    auto* read = dynamic_cast<HSlider*>(root->getChild(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getChildCount(), 3);
    EXPECT_EQ(read->getPosition(), 119.0f);
    // The read slider has its three parts, its value of 119 and the thumb at the same x, so the
    // thumb is placed from the value read.
    EXPECT_EQ(read->getThumb()->getX(), thumbAt);
}

TEST_F(WidgetXml, ALayoutOfEveryKindSavedLoadedAndSavedAgainGivesTheSameBytes)
{
    loadDefaultFont();  // the skins of sliders and buttons
    Widget* panel = root->createPanel(pixelBounds(5, 5, 700, 500), EDGE_RAISED, 2);
    panel->createGroupBox(pixelBounds(0, 0, 100, 60), "Group")->createLabel(pixelBounds(0, 0, 50, 15), "Label",
                                                                            ALIGNMENT_CENTER, false);
    panel->createEditBox(pixelBounds(0, 70, 100, 15), "text");
    RadioGroup* radios = panel->createRadioGroup(pixelBounds(110, 0, 100, 60), "Radios");
    radios->createRadioButton(pixelBounds(0, 0, 80, 15), "one", true, SIDE_RIGHT);
    panel->createButton(pixelBounds(0, 90, 60, 18), "Button");
    panel->createCheckBox(pixelBounds(0, 110, 60, 15), "Check", true, SIDE_LEFT);
    panel->createHSpinner(pixelBounds(0, 130, 30, 15));
    panel->createVSpinner(pixelBounds(40, 130, 15, 30));
    panel->createHSlider(pixelBounds(0, 170, 150, 16), -5.0f, 50.0f, 12.5f, 0.5f);
    panel->createVSlider(pixelBounds(160, 170, 16, 150), 0.0f, 10.0f, 3.0f, 1.0f);
    panel->createListBox(pixelBounds(200, 200, 100, 80), true);
    panel->createTreeList(pixelBounds(310, 200, 100, 80));
    HSplitter* split = panel->createHSplitter(pixelBounds(200, 0, 100, 100), 0.25f, 0.1f, 0.9f);
    split->setTop(split->createPanel(FULL_BOUNDS, EDGE_UP, 1));
    split->setBottom(split->createButton(FULL_BOUNDS, "below"));
    split->updateLayout();
    panel->createVSplitter(pixelBounds(300, 0, 100, 100), 0.5f, 0.0f, 1.0f);
    panel->createComboBox(pixelBounds(200, 110, 100, 80));
    panel->createTabControl(pixelBounds(420, 0, 200, 100));
    panel->createButtonGroup(pixelBounds(420, 110, 100, 20));
    ContextMenu* menu = panel->createContextMenu(pixelBounds(3, 4, 0, 0), false);
    menu->addItem("item");
    panel->setHint("not part of a layout");
    // The hint is a child of the panel but is not written to the layout, as the search for "Hint"
    // checks below, so the read panel holds one child fewer.
    const int children = panel->getChildCount() - 1;
    controller->saveLayout("first.xml");

    GUI::Controller::destroyInstance();
    controller = GUI::getController();
    controller->setHintTimer(new ManualTimer);
    root = controller->getRoot();
    controller->loadLayout("first.xml");
    controller->saveLayout("second.xml");
    const auto bytes = [](const char* name) {
        std::ifstream file(name);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    // Saving what was loaded reproduces the first file byte for byte.
    EXPECT_EQ(bytes("second.xml"), bytes("first.xml"));
    EXPECT_EQ(bytes("first.xml").find("Hint"), std::string::npos);
    ASSERT_EQ(root->getChildCount(), 1);
    ASSERT_EQ(root->getChild(0)->getChildCount(), children);
    // A splitter read back lays out the panes it read.
    auto* readSplit = dynamic_cast<HSplitter*>(root->getChild(0)->getChild(11));
    ASSERT_NE(readSplit, nullptr);
    EXPECT_EQ(readSplit->getPosition(), 0.25f);
    EXPECT_EQ(readSplit->getTop(), readSplit->getChild(0));
    EXPECT_EQ(readSplit->getBottom(), readSplit->getChild(1));
}

// What the reader would refuse is not written and leaves the old layout file: a tree nested
// deeper than the reader reads ("Widget", then "Bounds" and "X" below it), or a value that is no
// number. The deepest tree the reader takes saves and loads.
TEST_F(WidgetXml, ALayoutTheReaderWouldRefuseIsNotSavedAndKeepsTheFile)
{
    const auto bytes = [](const char* name) {
        // Binary mode keeps the bytes exactly as written, so the comparisons see any change at
        // all.
        std::ifstream file(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    // The root is level 1; its deepest child here is level 998, the X of whose bounds is 1000.
    Widget* deepest = root;
    // The loop makes levels 2 to 998, which is 997 widgets below the root, each one the first
    // child of the one before.
    for (int level = 2; level <= 998; ++level) {
        deepest = deepest->createWidget(pixelBounds(0, 0, 10, 10));
    }
    controller->saveLayout("layout.xml");
    const std::string saved = bytes("layout.xml");
    GUI::Controller::destroyInstance();
    controller = GUI::getController();
    root = controller->getRoot();
    controller->loadLayout("layout.xml");
    Widget* read = root;
    int levels = 1;
    // levels starts at 1 for root and goes up once for each first-child step, so a full read gives
    // 998.
    for (; read->getChildCount() > 0; ++levels) {
        read = read->getChild(0);
    }
    EXPECT_EQ(levels, 998);

    // One more widget puts a widget at level 999, its Bounds at 1000 and the X below it past the
    // limit. The save throws, and the file on disk keeps the earlier bytes.
    read->createWidget(pixelBounds(0, 0, 10, 10));
    try {
        controller->saveLayout("layout.xml");
        ADD_FAILURE() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(),
                  "Unable to save .../Widget/Widget/Bounds at level 1000: element 'X' would nest deeper than 1000 levels");
    }
    EXPECT_EQ(bytes("layout.xml"), saved);

    // Written before the children, so refused first.
    root->getChild(0)->setOpacity(std::numeric_limits<float>::quiet_NaN());
    try {
        controller->saveLayout("layout.xml");
        ADD_FAILURE() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Unable to save Widget/Widget: Opacity is not a finite number (nan)");
    }
    EXPECT_EQ(bytes("layout.xml"), saved);
}

// A layout name that ends in no plain file (a link loop, a pipe, a device) is refused, and
// nothing that stands there is replaced or read.
TEST_F(WidgetXml, ALayoutNameThatEndsInNoPlainFileIsRefused)
{
    // The button gives the layout content. The save under each name the helper makes inside
    // "saves" must be refused.
    root->createButton(pixelBounds(0, 0, 10, 10), "kept");
    std::filesystem::create_directories("saves");
    expectSavesRefused("saves", makeRefusedSaves("saves", ".xml"),
                       [this](const std::string& name) { controller->saveLayout(name); });
}

TEST_F(WidgetXml, LayoutWithoutARootElementChangesNothing)
{
    // Without a Widget root element nothing is read, and root keeps its 800-pixel width.
    writeFile("layout.xml", "<Other/>");
    controller->loadLayout("layout.xml");
    EXPECT_EQ(root->getChildCount(), 0);
    EXPECT_EQ(root->getWidth(), 800.0f);
}

TEST(WidgetNames, TablesConvertBothWays)
{
    EXPECT_EQ(widgetTypeFromString("ListBox"), WIDGET_LISTBOX);
    EXPECT_EQ(widgetTypeFromString("CheckBox"), WIDGET_CHECKBOX);
    // The lookup is case sensitive; a name with no entry, such as "checkbox" or "SlidingButton",
    // maps to WIDGET_WIDGET.
    EXPECT_EQ(widgetTypeFromString("checkbox"), WIDGET_WIDGET);
    EXPECT_EQ(widgetTypeFromString("ComboBox"), WIDGET_COMBOBOX);
    EXPECT_EQ(widgetTypeFromString("SlidingButton"), WIDGET_WIDGET);
    // Alignments 0 to 8 map to text and back unchanged, while 9 throws below.
    for (int a = 0; a < 9; ++a) {
        EXPECT_EQ(alignmentFromString(alignmentToString(a)), a);
    }
    EXPECT_EQ(alignmentToString(ALIGNMENT_RIGHTCENTER), "RightCenter");
    try {
        alignmentToString(9);
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_NE(e.message().find("Exception 'Unknown alignment' occurred in file"), std::string::npos) << e.message();
    }
    // Edge style 4 is "Sunken", "Raised" is 3, side 2 is "Top" and "Bottom" is 3.
    EXPECT_EQ(edgeStyleToString(4), "Sunken");
    EXPECT_EQ(edgeStyleFromString("Raised"), 3);
    EXPECT_EQ(sideToString(2), "Top");
    EXPECT_EQ(sideFromString("Bottom"), 3);
}

// Reads a box style from the text of a "Box" element.
void readBox(BoxStyle& box, const std::string& inner)
{
    // The text is wrapped in a Box element and entered first, so deserialize reads that element's
    // children.
    std::istringstream text("<Box>" + inner + "</Box>");
    Deserializer in(text);
    ASSERT_TRUE(in.enter("Box"));
    box.deserialize(in);
}

TEST(StyleReader, BoxStylesReadTheirOutlineAndFill)
{
    struct Case
    {
        const char* name;
        const char* xml;
        int outlineStyle;
        const char* fillType;  // "keep" for the old fill
        GColor4<float> color1;
        int gradientStyle;
    };
    // The -1 colour fills the colour slot in cases that never read it.
    const GColor4<float> none(-1, -1, -1, -1);
    // Unknown or lower-case style names do not fail: an unknown outline style leaves 0, and a
    // lower-case gradient style reads as 0. A gradient colour missing its alpha reports 255, and a
    // solid colour given only G reports 255 for red.
    const std::vector<Case> cases = {
        {"only an outline keeps the fill", "<Outline Style=\"Stippled\"><Color R=\"1\"/></Outline>", 2, "keep", none, 0},
        {"edges", "<Outline Style=\"Edges\"/>", 3, "keep", none, 0},
        {"unknown outline text keeps the style", "<Outline Style=\"dotted\"/>", 0, "keep", none, 0},
        {"vertical gradient", "<FillStyle Type=\"Gradient\" Style=\"Vertical\"><Color1 R=\"0.5\"/></FillStyle>", 0,
         "Gradient", GColor4<float>(0.5f, 0, 0, 255), 1},
        {"lower-case style reads as horizontal", "<FillStyle Type=\"Gradient\" Style=\"vertical\"/>", 0, "Gradient",
         GColor4<float>(0, 0, 0, 255), 0},
        {"solid colour", "<FillStyle Type=\"SolidColor\"><Color G=\"0.25\"/></FillStyle>", 0, "SolidColor", none, 0},
        {"pattern", "<FillStyle Type=\"Pattern\"/>", 0, "Pattern", none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxStyle box;
        FillStyle* before = box.getFill();
        readBox(box, c.xml);
        EXPECT_EQ(box.getOutline().style, c.outlineStyle);
        const std::string type = c.fillType;
        // "keep" expects the very same fill object, so an element that holds only an outline does
        // not replace the fill.
        if (type == "keep") {
            EXPECT_EQ(box.getFill(), before);
        } else if (type == "Gradient") {
            auto* gradient = dynamic_cast<Gradient*>(box.getFill());
            ASSERT_NE(gradient, nullptr);
            EXPECT_EQ(gradient->color1.r, c.color1.r);
            EXPECT_EQ(gradient->color1.a, c.color1.a);
            EXPECT_EQ(gradient->color2.g, 255.0f);
            EXPECT_EQ(gradient->style, c.gradientStyle);
        } else if (type == "SolidColor") {
            auto* solid = dynamic_cast<SolidColor*>(box.getFill());
            ASSERT_NE(solid, nullptr);
            EXPECT_EQ(solid->color.g, 0.25f);
            EXPECT_EQ(solid->color.r, 255.0f);
        } else {
            auto* pattern = dynamic_cast<Pattern*>(box.getFill());
            ASSERT_NE(pattern, nullptr);
            EXPECT_FALSE(pattern->texture.isValid());
        }
    }

    BoxStyle box;
    FillStyle* before = box.getFill();
    // An unknown fill type throws, and the box keeps its previous fill object.
    try {
        readBox(box, "<FillStyle Type=\"Plaid\"/>");
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_NE(e.message().find("Exception 'Unknown fill style' occurred in file"), std::string::npos);
    }
    EXPECT_EQ(box.getFill(), before);
}

TEST(StyleReader, WidgetStyleReadsColoursAndTheFirstThreeBoxes)
{
    // The base colour is set to all ones so the check below shows that reading leaves colours
    // missing from the text as they were.
    WidgetStyle style(GColor4<float>(1, 1, 1, 1), nullptr, GColor4<float>(), GColor4<float>(), GColor4<float>());
    FillStyle* box3 = style.getBoxStyle(3).getFill();
    std::istringstream text("<S><SelectedColor B=\"0.5\"/><PanelStyle><Outline Style=\"Continuous\"/></PanelStyle>"
                            "<ButtonStyle><FillStyle Type=\"SolidColor\"/></ButtonStyle></S>");
    Deserializer in(text);
    ASSERT_TRUE(in.enter("S"));
    // The expectations below show that PanelStyle is read into box 2 and ButtonStyle into box 1,
    // while box 3 keeps its fill object.
    style.deserialize(in);
    EXPECT_EQ(style.getSelectedColor().b, 0.5f);
    EXPECT_EQ(style.getColor().r, 1.0f);
    EXPECT_EQ(style.getBoxStyle(2).getOutline().style, OUTLINE_CONTINUOUS);
    EXPECT_NE(dynamic_cast<SolidColor*>(style.getBoxStyle(1).getFill()), nullptr);
    EXPECT_EQ(style.getBoxStyle(3).getFill(), box3);
}

TEST(StyleReader, DefaultStyleValues)
{
    WidgetStyle* style = getDefaultStyle();
    EXPECT_FLOAT_EQ(style->getColor().r, 0.8313726f);
    EXPECT_FLOAT_EQ(style->getColor().g, 0.8156863f);
    EXPECT_FLOAT_EQ(style->getColor().b, 0.7843137f);
    EXPECT_FLOAT_EQ(style->getColor().a, 0.3f);
    EXPECT_EQ(style->getSelectedColor().b, 0.5f);
    EXPECT_EQ(style->getSelectedFontColor().r, 1.0f);
    EXPECT_NE(style->getFont(), nullptr);
    struct Box
    {
        int index;
        float color2g;
        int gradientStyle;
    };
    // Boxes 0, 1, 3, 4 and 6 of the default style are gradients with these second-colour green
    // values and styles, and none of them has an outline.
    for (const Box& b : {Box{0, 0.5f, 0}, Box{1, 1.0f, 0}, Box{3, 0.8f, 0}, Box{4, 0.5f, 1}, Box{6, 0.5f, 1}}) {
        auto* gradient = dynamic_cast<Gradient*>(style->getBoxStyle(b.index).getFill());
        ASSERT_NE(gradient, nullptr) << b.index;
        EXPECT_EQ(gradient->color2.g, b.color2g) << b.index;
        EXPECT_EQ(gradient->style, b.gradientStyle) << b.index;
        EXPECT_EQ(style->getBoxStyle(b.index).getOutline().style, OUTLINE_NONE);
    }
}

// A selectable widget: announces its own selection as selectable widgets do.
class Selectable : public Widget
{
public:
    // The widget keeps a reference to the journal, so the journal must outlive it. select only
    // notifies, while deselect logs its name before notifying.
    Selectable(const std::string& name, Journal& journal) : Widget(EMPTY_BOUNDS), m_name(name), m_journal(journal) {}
    void select() override { notify(EVENT_SELECTED, nullptr); }
    void deselect() override
    {
        m_journal.push_back("deselect " + m_name);
        notify(EVENT_DESELECTED, nullptr);
    }

private:
    std::string m_name;
    Journal& m_journal;
};

struct ChangeCounter : Observer
{
    // The comparison adds 1 for each EVENT_SELECTION_CHANGED and 0 for any other event.
    void update(Observable&, int event, void*) override { count += event == EVENT_SELECTION_CHANGED; }
    int count = 0;
};

TEST_F(WidgetXml, SelectionKeepsTheNewestUpToItsMaximum)
{
    // Traced for maximum 1: b deselects a, c deselects b and the second select of a deselects c,
    // giving 4 selects plus 3 deselects = 7 changes. With maximum 2, c pushes out a and the second
    // a pushes out b, leaving c then a. With maximum 3 nothing is deselected, and reselecting a
    // moves it to the newest end: b, c, a.
    struct Case
    {
        int maximum;
        Journal deselected;
        std::vector<int> kept;
        int changes;
    };
    // Selecting a, b, c, then a again.
    const std::vector<Case> cases = {
        {1, {"deselect a", "deselect b", "deselect c"}, {0}, 4 + 3},
        {2, {"deselect a", "deselect b"}, {2, 0}, 4 + 2},
        {3, {}, {1, 2, 0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        Journal log;
        Selectable a("a", log), b("b", log), cc("c", log);
        Selectable* all[] = {&a, &b, &cc};
        SelectionManager selection;
        ChangeCounter changes;
        selection.addObserver(&changes);
        selection.setMaximum(c.maximum);
        for (Selectable* w : all) selection.add(w);
        EXPECT_TRUE(a.inSelectionGroup());
        a.select();
        b.select();
        cc.select();
        a.select();
        EXPECT_EQ(log, c.deselected);
        ASSERT_EQ(selection.getSelectedCount(), static_cast<int>(c.kept.size()));
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(selection.getSelected(static_cast<int>(i)), all[c.kept[i]]);
        }
        // An index past the selected count gives null.
        EXPECT_EQ(selection.getSelected(3), nullptr);
        EXPECT_EQ(changes.count, c.changes);
        // Removing every member takes them out of the group, and the selected count drops to 0.
        for (Selectable* w : all) selection.remove(w);
        EXPECT_FALSE(a.inSelectionGroup());
        EXPECT_EQ(selection.getSelectedCount(), 0);
    }
}

TEST_F(WidgetXml, LoweringTheMaximumDeselectsTheOldest)
{
    Journal log;
    Selectable a("a", log), b("b", log), c("c", log);
    SelectionManager selection;
    selection.setMaximum(3);
    for (Selectable* w : {&a, &b, &c}) {
        selection.add(w);
        // Each widget is added before it selects itself so that the manager sees every selection.
        w->select();
    }
    // Lowering the maximum from 3 to 1 deselects the oldest first, a and then b, and keeps c.
    selection.setMaximum(1);
    EXPECT_EQ(log, (Journal{"deselect a", "deselect b"}));
    EXPECT_EQ(selection.getSelected(0), &c);
    EXPECT_EQ(selection.getSelectedCount(), 1);
    for (Selectable* w : {&a, &b, &c}) selection.remove(w);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
