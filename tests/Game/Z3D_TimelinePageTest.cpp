// The timeline page as a whole: the needle and the ruler seek the show, zoom and scrolling move
// the view, the view follows the playing music, layers come and go by button and shortcut, and
// the timeline file is saved and loaded through the toolbar.
#include "Game/Z3D_TimelinePageFixture.h"

#include "Base/Z3D_KeyCodes.h"
#include "Game/Z3D_ColorSpace.h"
#include "Game/Z3D_HSVBar.h"
#include "Game/Z3D_InterpolationEdit.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Slider.h"
#include "Support/NoFileOpens.h"
#include "Support/TestFolder.h"
#include "zds/ZDS_Param.h"

#include <filesystem>
#include <fstream>

namespace Zelk3D::TestSupport {
namespace {

// Colours compare component by component.
std::string text(const GColor4<float>& c)
{
    // Each component is printed with std::to_string, which keeps six decimals. Two colours
    // therefore compare equal when every component agrees to that precision, and a mismatch shows
    // all four numbers in the failure message.
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " + std::to_string(c.a);
}

class TimelinePageTest : public PageFixture
{
public:
    // Clicks the widget's centre, converted to root coordinates, so a test needs no layout figures
    // of its own.
    void clickOn(GUI::Widget* widget)
    {
        const GVector2<float> p = widget->pointToRoot({widget->getWidth() / 2.0f, widget->getHeight() / 2.0f});
        click(p.x, p.y);
    }
};

TEST_F(TimelinePageTest, TheNeedleDraggedToTheFarRightSeeksExactlyToTheViewEnd)
{
    buildPage();
    GUI::Widget* needle = slider->getNeedle();
    // The needle is grabbed 5 px in and 10 px down from its corner, then dragged to the last pixel
    // column of the page. With the view starting at 0 s and spanning 60 s unzoomed, both the
    // slider and the manager must then read exactly 60 s.
    const GVector2<float> grab = needle->pointToRoot({5.0f, 10.0f});
    press(grab.x, grab.y);
    moveTo(kPageWidth - 1.0f, grab.y);
    release(kPageWidth - 1.0f, grab.y);
    EXPECT_EQ(slider->getTime(), 60.0f);
    EXPECT_EQ(manager->getTime(), 60.0f);
}

TEST_F(TimelinePageTest, AClickOnTheRulerSeeksThere)
{
    buildPage();
    const GVector2<float> origin = originOf(slider);
    // The ruler's axis starts 125 px right of the slider's corner, so the 30 s point is the
    // slider's origin plus 125 plus timeToX(30). That x is rounded to a whole pixel, which is why
    // the time read back is checked only to within 0.2 s.
    const float x = std::round(origin.x + 125.0f + slider->timeToX(30.0f));
    click(x, origin.y + 10.0f);
    EXPECT_NEAR(manager->getTime(), 30.0f, 0.2f);
    EXPECT_EQ(slider->getTime(), manager->getTime());
    // The needle widget's left edge lies 5 px left of the axis x of its time, the same 5 px the
    // drag test grabs it by.
    EXPECT_EQ(slider->getNeedle()->getX(), 125.0f + slider->timeToX(slider->getTime()) - 5.0f);
}

TEST_F(TimelinePageTest, ZoomShowsFifteenSecondsInThreeTicksAndBack)
{
    buildPage();
    // Scroll position 2 puts the view start at 20 s, at 10 s per step. Zooming swaps the span
    // between 60 s with 6 ticks and 15 s with 3 ticks, and the start stays at 20 s both ways.
    page->getScrollBar()->setPosition(2.0f);
    clickOn(page->getZoomButton());
    EXPECT_TRUE(page->getZoomButton()->isDown());
    EXPECT_EQ(slider->getSpan(), 15.0f);
    EXPECT_EQ(slider->getTicks(), 3);
    EXPECT_EQ(slider->getStartTime(), 20.0f);
    clickOn(page->getZoomButton());
    EXPECT_EQ(slider->getSpan(), 60.0f);
    EXPECT_EQ(slider->getTicks(), 6);
    EXPECT_EQ(slider->getStartTime(), 20.0f);
}

TEST_F(TimelinePageTest, TheScrollBarStepsTenSecondsAndGrowsAtItsEnd)
{
    buildPage();
    GUI::HSlider* bar = page->getScrollBar();
    // Each scroll position is 10 s of view start: 3 gives 30 s and 54 gives 540 s. An increment
    // while at 54 raises the bar's maximum to 55.
    bar->setPosition(3.0f);
    EXPECT_EQ(slider->getStartTime(), 30.0f);
    bar->setPosition(54.0f);
    EXPECT_EQ(slider->getStartTime(), 540.0f);
    bar->notify(GUI::EVENT_SLIDER_INCREMENT);
    EXPECT_EQ(bar->getMaximum(), 55.0f);
}

TEST_F(TimelinePageTest, ThePlayingViewFollowsTheMusicPastItsEnd)
{
    buildPage();
    manager->setPlaying(true);
    // While playing, a seek inside the view (30 s of the 0-60 s view) leaves it. A seek past its
    // end moves the start one 10 s step, to 10 s, and sets the bar to 1 with a maximum of 54.
    manager->seek(30.0f);
    EXPECT_EQ(slider->getStartTime(), 0.0f);
    manager->seek(61.0f);
    EXPECT_EQ(slider->getStartTime(), 10.0f);
    EXPECT_EQ(page->getScrollBar()->getPosition(), 1.0f);
    EXPECT_EQ(page->getScrollBar()->getMaximum(), 54.0f);
    // Stopped, the view stays.
    manager->setPlaying(false);
    manager->seek(75.0f);
    EXPECT_EQ(slider->getStartTime(), 10.0f);
}

TEST_F(TimelinePageTest, AtTheScrollMaximumTheFirstPassOnlyRaisesIt)
{
    buildPage();
    GUI::HSlider* bar = page->getScrollBar();
    bar->setPosition(54.0f);
    manager->setPlaying(true);
    // 601 s lies past the view's end of 540 + 60 s. With the bar already at its position 54, this
    // first pass only raises the maximum, to 56. The next seek then moves the bar to 55, which is
    // a view start of 550 s.
    manager->seek(601.0f);
    EXPECT_EQ(bar->getPosition(), 54.0f);
    EXPECT_EQ(bar->getMaximum(), 56.0f);
    manager->seek(602.0f);
    EXPECT_EQ(bar->getPosition(), 55.0f);
    EXPECT_EQ(slider->getStartTime(), 550.0f);
    manager->setPlaying(false);
}

TEST_F(TimelinePageTest, BeginAndEndSeekToZeroAndTenSeconds)
{
    buildPage();
    manager->seek(42.0f);
    // Ctrl+E seeks to 10 s rather than to the 42 s set just before, and the Begin button seeks
    // back to 0 s. The needle follows both.
    ctrlKey(KEY_E);
    EXPECT_EQ(manager->getTime(), 10.0f);
    EXPECT_EQ(slider->getTime(), 10.0f);
    clickOn(page->getBeginButton());
    EXPECT_EQ(manager->getTime(), 0.0f);
    EXPECT_EQ(slider->getTime(), 0.0f);
}

TEST_F(TimelinePageTest, PlayAndStopFlipTheGlyph)
{
    buildPage();
    clickOn(page->getPlayButton());
    EXPECT_TRUE(manager->isPlaying());
    // The glyph is chosen by its source rectangle's x in the image: 80 while playing and 64 once
    // Ctrl+P has stopped playback.
    EXPECT_EQ(page->getPlayButton()->getImage().getRect().x, 80.0f);
    ctrlKey(KEY_P);
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_EQ(page->getPlayButton()->getImage().getRect().x, 64.0f);
}

TEST_F(TimelinePageTest, LayersAreAddedAndDeletedByButtonAndShortcut)
{
    buildPage();
    page->getLayerNameField()->setText("Sky");
    // The button and Ctrl+A each add one layer. The one added by the button, named from the field,
    // is expected at index 0.
    clickOn(page->getAddLayerButton());
    ctrlKey(KEY_A);
    ASSERT_EQ(manager->getNumLayers(), 2);
    EXPECT_EQ(manager->getLayer(0)->getName(), "Sky");
    ASSERT_EQ(page->getRowCount(), 2);
    EXPECT_EQ(page->getLayerList()->itemCount(), 2);

    // No row selected: nothing goes.
    ctrlKey(KEY_D);
    EXPECT_EQ(manager->getNumLayers(), 2);
    EffectLayer* second = manager->getLayer(1);
    // Checking the first row's selection box marks its layer. After the delete, the former second
    // layer is first, both in the manager and as row 0.
    page->getRow(0)->getSelectionBox()->setChecked(true);
    clickOn(page->getDeleteLayersButton());
    ASSERT_EQ(manager->getNumLayers(), 1);
    EXPECT_EQ(manager->getLayer(0), second);
    ASSERT_EQ(page->getRowCount(), 1);
    EXPECT_EQ(page->getRow(0)->getEffectLayer(), second);
    // Runs one controller update over the page with the deleted row gone.
    controller->update();
}

TEST_F(TimelinePageTest, AHuePickedOnTheEffectsBarRecoloursTheSelectedEffect)
{
    EffectLayer* layer = manager->createLayer("Back");
    layer->addEvent(&tunnel(), 1.0f, 3.0f);
    buildPage();
    // Flare's colour is kept so the test can show that recolouring the selected tunnel effect
    // leaves other entries alone.
    const GColor4<float> before = page->getEffectList()->getColor(&flare());
    selectEffect(tunnel());
    Game::HSVBar* bar = page->getEffectHueBar();
    // Clicks the hue bar at mid-width, 5 px from its top. Whatever colour that yields must be
    // reported by both the effect list and the strip.
    const GVector2<float> p = bar->pointToRoot({bar->getWidth() / 2.0f, 5.0f});
    click(p.x, p.y);
    const GColor4<float> picked = bar->getColor();
    EXPECT_EQ(text(page->getEffectList()->getColor(&tunnel())), text(picked));
    EXPECT_EQ(text(page->getEffectList()->getColor(&flare())), text(before));
    // The strip paints the event in the new colour.
    EXPECT_EQ(text(strip(0)->getItemColor(layer->getEvent(0))), text(picked));
}

TEST_F(TimelinePageTest, SelectingAnEventListsItsEffectsParametersInTheirColours)
{
    EffectLayer* layer = manager->createLayer("Back");
    layer->addEvent(&flare(), 1.0f, 3.0f);
    buildPage();
    EXPECT_EQ(page->getParamList()->getEffect(), nullptr);
    // A click at 2 s on the strip selects the 1-3 s flare event, which fills the parameter list
    // with flare's three parameters.
    click(xOf(strip(0), 2.0f), yOf(strip(0)));
    ASSERT_EQ(page->getParamList()->getEffect(), &flare());
    EXPECT_EQ(page->getParamList()->itemCount(), 3);
    EXPECT_EQ(text(page->getParamList()->getColor(flare().findParam("Glow"))), text(Game::hsvToRgb(0.0f, 1.0f, 1.0f)));
    EXPECT_EQ(text(page->getParamList()->getColor(flare().findParam("Tint"))), text(Game::hsvToRgb(4.0f, 1.0f, 1.0f)));
    // A parameter of another effect, tunnel's Twist, is not in the list and comes back opaque
    // black.
    EXPECT_EQ(text(page->getParamList()->getColor(tunnel().findParam("Twist"))), text(GColor4<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(page->getSelectedParam(), nullptr);
    // Item 2 is Tint, the third parameter added to flare, so the list keeps the order the
    // parameters were added.
    page->getParamList()->selectItem(2);
    EXPECT_EQ(page->getSelectedParam(), flare().findParam("Tint"));
}

TEST_F(TimelinePageTest, DeletingTheCurrentFilterEventUninstallsItsFilter)
{
    EffectLayer* layer = manager->createLayer("Filters");
    layer->addEvent(&blur(), 0.0f, 20.0f);
    // The blur event spans 0-20 s, so seeking to 5 s starts it and installs blur's filter before
    // the page exists. Deleting the selected event with the Delete key must then stop it, and the
    // journal's last entry records that stop.
    manager->seek(5.0f);
    ASSERT_EQ(manager->getFilter(), blur().getFilter());
    buildPage();
    click(xOf(strip(0), 10.0f), yOf(strip(0)));
    key(KEY_DELETE);
    EXPECT_EQ(layer->getNumEvents(), 0);
    EXPECT_EQ(manager->getFilter(), nullptr);
    EXPECT_EQ(effectJournal().back(), "stop Blur");
}

TEST_F(TimelinePageTest, DeletingALayerWithACurrentFilterUninstallsIt)
{
    EffectLayer* layer = manager->createLayer("Filters");
    layer->addEvent(&blur(), 0.0f, 20.0f);
    manager->seek(5.0f);
    ASSERT_EQ(manager->getFilter(), blur().getFilter());
    buildPage();
    // The filter also goes when its whole layer is deleted, here by Ctrl+D with the layer's row
    // checked.
    page->getRow(0)->getSelectionBox()->setChecked(true);
    ctrlKey(KEY_D);
    EXPECT_EQ(manager->getNumLayers(), 0);
    EXPECT_EQ(manager->getFilter(), nullptr);
}

// The fixture's timeline: bindings, events, sub-layers with both kinds of interpolation.
void makeTimeline(EffectManager& manager)
{
    // Glow is bound to the spectrum so the save writes one binding, which the load must restore.
    flare().findParam("Glow")->asFloat()->bindSpectrum(0.25f, 4.0f, 86.0f);
    EffectLayer* back = manager.createLayer("Back");
    back->addEvent(&tunnel(), 0.0f, 4.0f);
    back->addEvent(&flare(), 6.0f, 10.0f);
    SubLayer* motion = back->createSubLayer("Motion");
    // Offset is interpolated over 1-3 s with its type left as created, and Speed over 6-8 s as
    // smooth, so both kinds go through the file.
    motion->addVector3Interpolation(tunnel().findParam("Offset")->asVector3(), 1.0f, 3.0f, Vector3(0, 0, 0),
                                    Vector3(2, -4, 8));
    motion->addFloatInterpolation(flare().findParam("Speed")->asFloat(), 6.0f, 8.0f, 1.0f, 3.0f)->setType(
        INTERPOLATION_SMOOTH);
    EffectLayer* front = manager.createLayer("Front");
    // Front is made inactive so the file also carries the active flag, checked after the load.
    front->setActive(false);
    front->addEvent(&flare(), 2.0f, 5.0f);
}

TEST_F(TimelinePageTest, SaveByTheButtonAndLoadBackGiveTheSameTimeline)
{
    makeTimeline(*manager);
    buildPage();
    page->getFileNameField()->setText("saved.xml");
    clickOn(page->getSaveButton());
    const std::string saved = readFile("saved.xml");
    ASSERT_NE(saved.find("<Timeline>"), std::string::npos);

    // An empty timeline under a new page, as a fresh start would have.
    delete page;
    // Clearing drops layers, spectrum bindings and the filter, so everything counted after Ctrl+L
    // came from the file.
    clearTimeline();
    ASSERT_EQ(manager->getNumSpectrumBindings(), 0);
    buildPage();
    page->getFileNameField()->setText("saved.xml");
    ctrlKey(KEY_L);
    ASSERT_EQ(manager->getNumLayers(), 2);
    EXPECT_EQ(manager->getNumSpectrumBindings(), 1);
    const EffectLayer* back = manager->getLayer(0);
    EXPECT_EQ(back->getName(), "Back");
    ASSERT_EQ(back->getNumEvents(), 2);
    EXPECT_EQ(back->getEvent(1)->getEffect(), &flare());
    ASSERT_EQ(back->getNumSubLayers(), 1);
    ASSERT_EQ(back->getSubLayer(0)->getNumInterpolations(), 2);
    EXPECT_EQ(back->getSubLayer(0)->getInterpolation(1)->getType(), int(INTERPOLATION_SMOOTH));
    EXPECT_FALSE(manager->getLayer(1)->isActive());
    // Every layer read has its row.
    ASSERT_EQ(page->getRowCount(), 2);
    EXPECT_EQ(page->getRow(0)->getEffectLayer(), manager->getLayer(0));
    EXPECT_EQ(page->getRow(1)->getEffectLayer(), manager->getLayer(1));
    // Everything read back writes the same file again.
    page->getFileNameField()->setText("again.xml");
    ctrlKey(KEY_S);
    // Byte equality with the first file shows the load kept everything the save writes.
    EXPECT_EQ(readFile("again.xml"), saved);
}

// Load replaces the timeline shown: what was there before goes, each layer read gets its row, and
// the next Save writes the file as it was read, however often it is loaded.
TEST_F(TimelinePageTest, LoadReplacesTheTimelineShownAndRebuildsItsRows)
{
    makeTimeline(*manager);
    buildPage();
    page->getFileNameField()->setText("saved.xml");
    clickOn(page->getSaveButton());
    const std::string saved = readFile("saved.xml");

    // Changed after the save: a layer more, and another parameter bound to the spectrum.
    clickOn(page->getAddLayerButton());
    flare().findParam("Speed")->asFloat()->bindSpectrum(0.0f, 1.0f, 50.0f);
    ASSERT_EQ(manager->getNumLayers(), 3);
    ASSERT_EQ(page->getRowCount(), 3);
    // Two rounds show that a load also replaces a timeline that came from an earlier load. The
    // Speed binding made after the save must be gone each time, not kept alongside the loaded one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clickOn(page->getLoadButton());
        ASSERT_EQ(manager->getNumLayers(), 2);
        ASSERT_EQ(page->getRowCount(), 2);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(page->getRow(i)->getEffectLayer(), manager->getLayer(i));
        EXPECT_EQ(manager->getNumSpectrumBindings(), 1);
        EXPECT_EQ(flare().findParam("Speed")->asFloat()->getSpectrumBinding(), nullptr);
        clickOn(page->getSaveButton());
        EXPECT_EQ(readFile("saved.xml"), saved);
    }
    // The rows are the page's own: selecting an event on the first one still works.
    click(xOf(strip(0), 2.0f), yOf(strip(0)));
    EXPECT_EQ(strip(0)->getSelectedItem(), manager->getLayer(0)->getEvent(0));
}

TEST_F(TimelinePageTest, AFailedSaveLeavesTheOldFileByteForByte)
{
    makeTimeline(*manager);
    buildPage();
    // The working folder's "demo.xml" links to the run folder's, which a save would replace
    // (a save keeps a link and writes the file it points to): this test saves a file of its own.
    std::filesystem::remove("demo.xml");
    page->getFileNameField()->setText("demo.xml");
    ctrlKey(KEY_S);
    ASSERT_FALSE(std::filesystem::is_symlink("demo.xml"));
    const std::string old = readFile("demo.xml");
    // The extra layer makes a successful save differ from old, which is how the last check sees
    // that saving works again.
    manager->createLayer("More");
    // The temporary file cannot be made (the process is out of descriptors).
    LogLines log;
    {
        // The guard lives only inside this block, so the reads that follow open their files
        // normally.
        TestSupport::NoFileOpens noFiles;
        ctrlKey(KEY_S);
    }
    EXPECT_EQ(readFile("demo.xml"), old);
    EXPECT_EQ(log.countContaining("[ERROR] Exception: Enforcement 'stream.good()' failed with message 'Invalid "
                                  "output stream state' in file 'src/Common/Serialization/Z3D_Serialization.cpp': "
                                  "unable to write demo.xml (Too many open files)"),
              1);
    // The editor runs on.
    ctrlKey(KEY_S);
    EXPECT_NE(readFile("demo.xml"), old);
}

TEST_F(TimelinePageTest, AFailedLoadLeavesTheTimelineAsItWas)
{
    manager->createLayer("Kept");
    flare().findParam("Glow")->asFloat()->bindSpectrum(0.25f, 4.0f, 86.0f);
    buildPage();
    {
        std::ofstream bad("bad.xml");
        // The text breaks off inside the second layer, after a complete first one. A load that
        // applied layers as it read them would have left New behind, and the checks below would
        // catch it.
        bad << "<Timeline><Layer Name=\"New\"><Event StartTime=\"0\" StopTime=\"1\" Effect=\"Flare\"/></Layer>"
               "<Layer Name=\"Broken\"><Event StartTime=\"2\"";  // cut off
    }
    page->getFileNameField()->setText("bad.xml");
    LogLines log;
    ctrlKey(KEY_L);
    ASSERT_EQ(manager->getNumLayers(), 1);
    EXPECT_EQ(manager->getLayer(0)->getName(), "Kept");
    EXPECT_EQ(log.countContaining("[ERROR] Exception: "), 1);
    EXPECT_EQ(page->getRowCount(), 1);
    // The binding made before the load survives with its own range, max 4, so the failed load did
    // not clear bindings either.
    ASSERT_EQ(manager->getNumSpectrumBindings(), 1);
    EXPECT_EQ(manager->getSpectrumBinding(0)->getParam(), flare().findParam("Glow"));
    EXPECT_EQ(manager->getSpectrumBinding(0)->getMax(), 4.0f);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
