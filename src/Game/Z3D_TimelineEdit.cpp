// The timeline page (see Z3D_TimelineEdit.h). Construction follows the page's widget table;
// notifications are handled in a fixed order, first match wins. What the user sets off (buttons,
// shortcuts, menus, the needle) runs at the editor's action boundary; the effect manager's time
// notification, which arrives every frame of the show, is not wrapped and cannot throw.
#include "Game/Z3D_TimelineEdit.h"

#include "Game/Z3D_ColorSpace.h"
#include "Game/Z3D_EditorFailure.h"
#include "Game/Z3D_HSVBar.h"
#include "Game/Z3D_InterpolationEdit.h"
#include "Game/Z3D_LayerEdit.h"
#include "Game/Z3D_LayerGlyphs.h"
#include "Game/Z3D_ValueEdits.h"
#include "Game/Z3D_Scheduler.h"
#include "Game/Z3D_SceneView.h"
#include "Game/Z3D_EditorFormat.h"
#include "Game/Z3D_TimeSlider.h"
#include "Game/Z3D_TimelineItems.h"
#include "Game/Z3D_TimelineLists.h"
#include "Gui/Z3D_Button.h"
#include "Gui/Z3D_CheckBox.h"
#include "Gui/Z3D_EditBox.h"
#include "Gui/Z3D_EditorEventIds.h"
#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Label.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Panel.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_Splitter.h"
#include "Gui/Z3D_TabControl.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <algorithm>
#include <cmath>

namespace Zelk3D::Game {

namespace {

using GUI::Dimension;
using GUI::Percent;
using GUI::Pixels;

GUI::Bounds pixels(float x, float y, float w, float h)
{
    return GUI::Bounds(Pixels(x), Pixels(y), Pixels(w), Pixels(h));
}

GUI::Bounds fullBounds()
{
    return GUI::Bounds(Pixels(0), Pixels(0), Percent(100), Percent(100));
}

// 100 % less some pixels.
Dimension fullLess(float px) { return Dimension(-px, 100.0f); }

// A named glyph from the layer glyph sheet, its region looked up by number.
GUI::TextureRegion glyph(int number)
{
    return GUI::TextureRegion(LAYER_GLYPH_FILE, layerGlyph(number));
}

// A raw rectangle of the glyph sheet, in source pixels.
GUI::TextureRegion glyphAt(float x, float y, float w, float h)
{
    return GUI::TextureRegion(LAYER_GLYPH_FILE, x, y, w, h);
}

}  // namespace

TimelineEdit::TimelineEdit(const GUI::Bounds& bounds, SceneView* sceneView)
    : GUI::Widget(bounds), m_sceneView(sceneView)
{
    m_splitter = new GUI::VSplitter(fullBounds(), 0.2f, 0.0f, 1.0f);
    addChild(m_splitter);
    m_leftPanel = new GUI::Panel(GUI::Bounds(), GUI::EDGE_NONE, 2);
    m_splitter->addChild(m_leftPanel);
    m_rightPanel = new GUI::Panel(GUI::Bounds(), GUI::EDGE_NONE, 2);
    m_splitter->addChild(m_rightPanel);
    // Once both panels are children, the splitter is told which is left and which is right, then
    // set to give the left panel 0.2 of the width.
    m_splitter->setLeft(m_leftPanel);
    m_splitter->setRight(m_rightPanel);
    m_splitter->setPosition(0.2f);

    m_tabs = new GUI::TabControl(fullBounds());
    m_leftPanel->addChild(m_tabs);
    GUI::Widget* effectsPage = m_tabs->addTab("Effects");
    GUI::Widget* paramsPage = m_tabs->addTab("Params");
    m_tabs->addTab("Sounds");
    m_tabs->addObserver(this);
    // Each page's list fills the page less 10 px at the bottom, where that page's hue bar sits.
    const GUI::Bounds listBounds(Pixels(0), Pixels(0), Percent(100), fullLess(10));
    const GUI::Bounds barBounds(Pixels(0), fullLess(10), Percent(100), Pixels(10));
    m_effectList = new EffectList(listBounds);
    effectsPage->addChild(m_effectList);
    m_effectHue = new HSVBar(barBounds);
    effectsPage->addChild(m_effectHue);
    m_paramList = new ParamList(listBounds);
    paramsPage->addChild(m_paramList);
    m_paramHue = new HSVBar(barBounds);
    paramsPage->addChild(m_paramHue);

    m_interpolationEdit = new InterpolationEdit(fullBounds());
    m_leftPanel->addChild(m_interpolationEdit);
    // Starts hidden and topmost, over the same area as the tabs.
    m_interpolationEdit->setTopmost(true);
    m_interpolationEdit->setVisible(false);

    // Its 125 px left edge and its width of 100 % less 145 px match the time slider's ORIGIN and
    // MARGINS, so the bar lies over the axis. Each whole position is 10 s of view start.
    m_scrollBar = new GUI::HSlider(GUI::Bounds(Pixels(125), Pixels(0), fullLess(145), Pixels(12)), 0.0f, 54.0f, 0.0f, 1.0f);
    m_rightPanel->addChild(m_scrollBar);
    m_scrollBar->addObserver(this);

    m_timeSlider = new TimeSlider(GUI::Bounds(Pixels(0), Pixels(11), Percent(100), Pixels(20)), this);
    m_rightPanel->addChild(m_timeSlider);
    m_timeSlider->setTicks(6);
    m_timeSlider->addObserver(this);

    // Scrolled by pixels: an effect row with its sub-layer rows open may be taller than the list,
    // and whole-row steps would never bring its last sub-layer into view.
    m_layerList = new GUI::ListBox(GUI::Bounds(Pixels(0), Pixels(33), Percent(100), fullLess(50)), true);
    m_rightPanel->addChild(m_layerList);
    // The needle is built before the list exists, so it learns the list here.
    m_timeSlider->getNeedle()->setLayerList(m_layerList);

    m_bpmField = new NumberEdit(pixels(72, 0, 30, 15), 128, 50, 200);
    m_rightPanel->addChild(m_bpmField);
    m_bpmField->addObserver(this);
    // The BPM field and the snap box are shown only in BPM mode, which the Secs button toggles.
    m_bpmField->setVisible(false);

    m_secs = new GUI::Button(pixels(72, 15, 30, 15), "Secs");
    m_rightPanel->addChild(m_secs);
    m_secs->setHint("Toggle seconds/bpm");
    m_secs->addObserver(this);

    m_snap = new GUI::CheckBox(pixels(5, 0, 15, 15), "", 0, false);
    m_rightPanel->addChild(m_snap);
    m_snap->setHint("Snap events on the beat");
    m_snap->addObserver(this);
    m_snap->setVisible(false);

    // Two icons over the header column, cut from the glyph sheet at source x 16 and 0.
    const float iconX[2] = {36.0f, 54.0f};
    const float iconSourceX[2] = {16.0f, 0.0f};
    for (int i = 0; i < 2; ++i) {
        m_headerIcons[i] = new GUI::Label(pixels(iconX[i], 15, 20, 20), "", GUI::ALIGNMENT_TOPLEFT, true);
        m_rightPanel->addChild(m_headerIcons[i]);
        m_headerIcons[i]->setImage(glyphAt(iconSourceX[i], 0, 16, 16));
    }

    m_timeLabel = new GUI::Label(GUI::Bounds(fullLess(140), fullLess(18), Pixels(50), Pixels(18)), "0:00:00",
                                 GUI::ALIGNMENT_LEFTCENTER, false);
    m_rightPanel->addChild(m_timeLabel);
    m_timeLabel->setBackgroundColor(GColor4<float>(1.0f, 1.0f, 1.0f, 1.0f));

    // Each bottom-row button is 18 px square and sits 18 px up from the bottom, observed by this
    // editor and given its key shortcut, so its clicks come back through handle.
    auto button = [this](const Dimension& x, const GUI::TextureRegion& image, const char* hint, char shortcut) {
        auto* b = new GUI::Button(GUI::Bounds(x, fullLess(18), Pixels(18), Pixels(18)), "");
        m_rightPanel->addChild(b);
        b->getImage() = image;
        b->setHint(hint);
        b->addObserver(this);
        b->setShortcut(shortcut);
        return b;
    };
    auto field = [this](float x, const char* text) {
        auto* f = new GUI::EditBox(GUI::Bounds(Pixels(x), fullLess(18), Pixels(60), Pixels(18)), text);
        m_rightPanel->addChild(f);
        return f;
    };
    // The left group runs from x 0: add, name field, delete, save, file name, load. The zoom and
    // transport buttons are placed from the right edge.
    m_addLayer = button(Pixels(0), glyphAt(16, 16, 16, 16), "Add new layer [CTRL+a]", 'a');
    m_layerName = field(20, "Layer");
    m_deleteLayers = button(Pixels(80), glyphAt(0, 16, 16, 16), "Delete layers [CTRL+d]", 'd');
    m_save = button(Pixels(110), glyph(GLYPH_SAVE), "Save timeline [CTRL+s]", 's');
    m_fileName = field(128, "demo.xml");
    m_fileName->setHint("Timeline filename");
    m_load = button(Pixels(188), glyphAt(48, 0, 16, 16), "Load timeline [CTRL+l]", 'l');
    m_zoom = button(fullLess(160), glyph(GLYPH_ZOOM), "Zoom timeline [CTRL+z]", 'z');
    // Toggleable so that its down state, read on click, chooses zoomed in or out.
    m_zoom->setToggleable(true);
    m_begin = button(fullLess(90), glyph(GLYPH_BEGIN), "Go to begin [CTRL+b]", 'b');
    m_play = button(fullLess(70), glyph(GLYPH_PLAY), "Play track [CTRL+p]", 'p');
    m_end = button(fullLess(50), glyph(GLYPH_END), "Go to end [CTRL+e]", 'e');

    EffectManager& manager = EffectManager::instance();
    const int n = manager.getNumEffects();
    for (int i = 0; i < n; ++i) {
        // Hues spread as 6 i / n, so 3 effects get 0, 2 and 4. Each item also observes the effects
        // hue bar.
        EffectItem* item = m_effectList->addEffect(manager.getEffect(i), hsvToRgb(6.0f * float(i) / float(n), 1.0f, 1.0f));
        m_effectHue->addObserver(item);
    }
    // One row per layer the manager already holds, in its order.
    for (int i = 0; i < manager.getNumLayers(); ++i) {
        addLayerRow(manager.getLayer(i));
    }
    updateHighlights();
    // Registered last, once every row exists; the flag lets the destructor unregister only in that
    // case.
    manager.addObserver(this);
    m_observingManager = true;
}

TimelineEdit::~TimelineEdit()
{
    // Unregistered only when registration happened and the manager still exists.
    if (m_observingManager && EffectManager::exists()) {
        EffectManager::instance().removeObserver(this);
    }
    freeRemoved();
}

// --- Queries --------------------------------------------------------------------------------------

Param* TimelineEdit::getSelectedParam() const
{
    Effect* effect = m_paramList->getEffect();
    const int index = m_paramList->getSelectedIndex(0);
    // Null when no effect is shown, when nothing is selected (a negative index), or when the index
    // is past the effect's parameters.
    if (!effect || index < 0 || index >= effect->numParams()) {
        return nullptr;
    }
    return effect->getParam(index);
}

float TimelineEdit::getBPM() const
{
    return float(m_bpmField->getValue());
}

bool TimelineEdit::isSnapping() const
{
    return m_snap->isChecked();
}

EffectLayerEdit* TimelineEdit::findRow(const EffectLayer* layer) const
{
    for (EffectLayerEdit* row : m_rows) {
        if (row->getEffectLayer() == layer) {
            return row;
        }
    }
    return nullptr;
}

// --- Rows -----------------------------------------------------------------------------------------

EffectLayerEdit* TimelineEdit::createLayerEdit(EffectLayer* layer)
{
    auto* row = new EffectLayerEdit(GUI::Bounds(Pixels(0), Pixels(0), Percent(100), Pixels(LayerEdit::ROW_HEIGHT)),
                                    this, layer);
    // The editor observes both the row (delete, new sub-layer) and its scheduler (event
    // selection).
    row->addObserver(this);
    row->getScheduler()->addObserver(this);
    // Sub-layer rows are built from the layer's existing sub-layers, in their order.
    for (int i = 0; i < layer->getNumSubLayers(); ++i) {
        row->addSubLayerEdit(createSubLayerEdit(row, layer->getSubLayer(i)));
    }
    return row;
}

EffectLayerEdit* TimelineEdit::addLayerRow(EffectLayer* layer)
{
    EffectLayerEdit* row = createLayerEdit(layer);
    // The list and m_rows must stay in step; removeRow takes the row out of both.
    m_layerList->addItem(row);
    m_rows.push_back(row);
    return row;
}

SubLayerEdit* TimelineEdit::createSubLayerEdit(EffectLayerEdit* row, SubLayer* subLayer)
{
    auto* subRow = new SubLayerEdit(GUI::Bounds(Pixels(0), Pixels(0), Percent(100), Pixels(LayerEdit::ROW_HEIGHT)),
                                    this, row, subLayer);
    subRow->addObserver(this);
    subRow->getScheduler()->addObserver(this);
    return subRow;
}

void TimelineEdit::newSubLayer(EffectLayerEdit* row)
{
    // The model's sub-layer is made first, unnamed, and then given its row.
    SubLayer* subLayer = row->getEffectLayer()->createSubLayer("");
    row->addSubLayerEdit(createSubLayerEdit(row, subLayer));
}

void TimelineEdit::updateHighlights()
{
    GUI::Widget* active = m_tabs->getActivePage();
    // The effect list sits on the Effects page, so that page being active means the Effects tab is
    // shown. Schedulers then get their active look; otherwise sub-layer rows are highlighted.
    const bool effects = active && active == m_effectList->getParent();
    for (EffectLayerEdit* row : m_rows) {
        row->getScheduler()->setActiveLook(effects);
        row->setSubLayerHighlight(!effects);
    }
}

void TimelineEdit::destroyLater(GUI::Widget* widget)
{
    // Detached widgets keep their parent pointer; they must not reach back into it when freed.
    GUI::Widget* parent = widget->getParent();
    // A widget its parent no longer lists has been detached; pointing it at itself keeps its
    // destruction from touching the old parent. Self-parented widgets are left as they are.
    if (parent && parent != widget && parent->indexOfChild(widget) < 0) {
        widget->setParent(widget);
    }
    widget->setVisible(false);
    // Hidden and queued, not deleted: a row removed while its own notification is being handled
    // would otherwise be freed while that notification still runs. The queue is freed on the next
    // draw or in the destructor.
    m_removed.push_back(widget);
}

void TimelineEdit::freeRemoved()
{
    std::vector<GUI::Widget*> removed;
    // Swapped out first, so widgets queued while these are deleted land in a fresh list for the
    // next call instead of changing the one being iterated.
    removed.swap(m_removed);
    for (GUI::Widget* widget : removed) {
        delete widget;
    }
}

void TimelineEdit::checkInterpolationEdit()
{
    Interpolation* edited = m_interpolationEdit->getInterpolation();
    if (!edited) {
        return;
    }
    EffectManager& manager = EffectManager::instance();
    // The edited interpolation is searched for in every sub-layer of every layer; if it is found
    // anywhere, the editor keeps it.
    for (int l = 0; l < manager.getNumLayers(); ++l) {
        EffectLayer* layer = manager.getLayer(l);
        for (int s = 0; s < layer->getNumSubLayers(); ++s) {
            SubLayer* subLayer = layer->getSubLayer(s);
            for (int i = 0; i < subLayer->getNumInterpolations(); ++i) {
                if (subLayer->getInterpolation(i) == edited) {
                    return;
                }
            }
        }
    }
    // Reached only when no sub-layer holds it any more, for example after its layer was destroyed.
    m_interpolationEdit->forgetInterpolation(edited);
}

void TimelineEdit::removeRow(EffectLayerEdit* row)
{
    for (int i = 0; i < m_layerList->itemCount(); ++i) {
        if (m_layerList->getItem(i) == row) {
            // The list wraps each item in a row widget; that wrapper is what gets queued for
            // freeing.
            GUI::Widget* wrapper = m_layerList->getRow(i);
            m_layerList->removeItem(i);
            destroyLater(wrapper);
            break;
        }
    }
    // m_rows is cleaned even if the list did not hold the row.
    m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), row), m_rows.end());
}

void TimelineEdit::deleteLayer(EffectLayerEdit* row)
{
    EffectLayer* layer = row->getEffectLayer();
    // The row goes before the layer is destroyed, and the interpolation editor is then checked
    // against what is left.
    removeRow(row);
    EffectManager::instance().destroyLayer(layer);
    checkInterpolationEdit();
}

// --- Actions --------------------------------------------------------------------------------------

void TimelineEdit::togglePlay()
{
    EffectManager& manager = EffectManager::instance();
    if (!manager.isPlaying()) {
        // The button shows the action it will take next: stop while playing, play while stopped.
        m_play->getImage() = glyph(GLYPH_STOP);
        manager.play();
    } else {
        m_play->getImage() = glyph(GLYPH_PLAY);
        manager.stop();
    }
}

void TimelineEdit::loadTimeline()
{
    EffectManager& manager = EffectManager::instance();
    // Layers read from the file are appended after these; both the clean-up on failure and the
    // replacement below count on that.
    const int layersBefore = manager.getNumLayers();
    // The file's spectrum bindings replace the ones shown; these come back if the file fails.
    struct Bound
    {
        FloatParam* param;
        float min, max, frequency;
    };
    std::vector<Bound> bound;
    // Bindings are copied out before any is unbound, since unbinding changes the list being
    // indexed.
    for (int i = 0; i < manager.getNumSpectrumBindings(); ++i) {
        const SpectrumBinding* binding = manager.getSpectrumBinding(i);
        bound.push_back({binding->getParam(), binding->getMin(), binding->getMax(), binding->getFrequency()});
    }
    for (const Bound& b : bound) {
        b.param->unbindSpectrum();
    }
    try {
        manager.load(m_fileName->getText());
    } catch (...) {
        // A file that fails part-way leaves none of its layers or bindings behind.
        while (manager.getNumLayers() > layersBefore) {
            manager.destroyLayer(manager.getLayer(manager.getNumLayers() - 1));
        }
        // The loop relies on each unbind removing that binding from the manager's list.
        while (manager.getNumSpectrumBindings() > 0) {
            manager.getSpectrumBinding(0)->getParam()->unbindSpectrum();
        }
        for (const Bound& b : bound) {
            b.param->bindSpectrum(b.min, b.max, b.frequency);
        }
        throw;
    }
    // The file replaces the timeline shown: the earlier layers go, and every layer read gets its
    // row.
    const std::vector<EffectLayerEdit*> oldRows = m_rows;
    for (EffectLayerEdit* row : oldRows) {
        removeRow(row);
    }
    // The old layers are the first layersBefore, so destroying index 0 that many times leaves only
    // the layers read. With 2 old and 3 read, 5 layers become 3.
    for (int i = 0; i < layersBefore; ++i) {
        manager.destroyLayer(manager.getLayer(0));
    }
    // Checked once the old layers are gone, since the interpolation being edited may have belonged
    // to one of them.
    checkInterpolationEdit();
    for (int i = 0; i < manager.getNumLayers(); ++i) {
        addLayerRow(manager.getLayer(i));
    }
    updateHighlights();
}

void TimelineEdit::draw(float, float, float)
{
    freeRemoved();
    // The BPM field can change without telling (its text set by code).
    m_timeSlider->setBeatMarks(m_bpmMode, getBPM());
    m_timeLabel->setCaption(formatTime(m_timeSlider->getTime()), m_timeLabel->getTextAlign());
}

void TimelineEdit::update(GUI::Observable& sender, int event, void* data)
{
    // Manager notifications are matched first and handled outside runEditorAction; exists() is
    // tested before instance() is compared.
    if (EffectManager::exists() && &sender == &EffectManager::instance()) {
        // Every frame of the show: only the clock is followed.
        m_timeSlider->setTime(EffectManager::instance().getTime());
        return;
    }
    // Every other notification runs through runEditorAction, so a failure there stops at the
    // editor's action boundary.
    runEditorAction([&] { handle(sender, event, data); });
}

void TimelineEdit::handle(GUI::Observable& sender, int event, void*)
{
    EffectManager& manager = EffectManager::instance();
    // Null unless the sender is a layer row; the layer events below need it.
    auto* row = dynamic_cast<EffectLayerEdit*>(&sender);

    if (event == EVENT_EFFECT_EVENT_SELECTED) {
        // Only a scheduler's selection counts. The scene switches only for a valid scene when
        // there is a scene view, while the parameter list follows the effect in any case.
        if (auto* scheduler = dynamic_cast<EffectScheduler*>(&sender)) {
            if (EffectEvent* selected = scheduler->getSelectedEvent()) {
                Effect* effect = selected->getEffect();
                if (effect && effect->getScene().isValid() && m_sceneView) {
                    m_sceneView->setScene(effect->getScene());
                }
                m_paramList->setEffect(effect);
            }
        }
        return;
    }
    if (event == EVENT_LAYER_DELETE) {
        if (row) {
            deleteLayer(row);
        }
        return;
    }
    // Without a row, this event falls through to the later checks.
    if (event == EVENT_NEW_SUBLAYER && row) {
        newSubLayer(row);
        updateHighlights();
        return;
    }
    // Cut and paste are consumed without any action.
    if (event == EVENT_LAYER_CUT || event == EVENT_LAYER_PASTE) {
        return;
    }
    if (&sender == m_tabs && event == GUI::EVENT_TAB_CHANGED) {
        updateHighlights();
        return;
    }
    if (&sender == m_timeSlider) {
        if (event == EVENT_TIME_SELECTED) {
            // Clicks and needle drags on the ruler seek the show.
            manager.seek(m_timeSlider->getTime());
        } else if (event == EVENT_TIME_PAST_END && manager.isPlaying()) {
            // While playing, passing the view end moves the scroll bar one step (10 s of view) and
            // keeps its maximum two steps ahead: position 3 with maximum 5 becomes 4 with maximum
            // 6.
            const float position = std::min(m_scrollBar->getPosition() + 1.0f, m_scrollBar->getMaximum());
            m_scrollBar->setPosition(position);
            m_scrollBar->setMaximum(std::max(m_scrollBar->getMaximum(), position + 2.0f));
        }
        return;
    }
    if (event == GUI::EVENT_BUTTON_CLICKED) {
        if (&sender == m_addLayer) {
            addLayerRow(manager.createLayer(m_layerName->getText()));
        } else if (&sender == m_deleteLayers) {
            // Copied, because deleteLayer erases from m_rows.
            const std::vector<EffectLayerEdit*> rows = m_rows;
            for (EffectLayerEdit* r : rows) {
                if (r->isSelected()) {
                    deleteLayer(r);
                }
            }
        } else if (&sender == m_play) {
            togglePlay();
        } else if (&sender == m_zoom) {
            // Zoomed in, the view is 15 s with 3 ticks (a label every 5 s); zoomed out, it is 60 s
            // with 6 ticks (every 10 s).
            const bool in = m_zoom->isDown();
            m_timeSlider->setSpan(in ? 15.0f : 60.0f);
            m_timeSlider->setTicks(in ? 3 : 6);
            // The same start is set again only to re-place the needle on the new span.
            m_timeSlider->setStartTime(m_timeSlider->getStartTime());
        } else if (&sender == m_begin) {
            m_timeSlider->setTime(0.0f);
            manager.seek(0.0f);
        } else if (&sender == m_end) {
            manager.seek(10.0f);
        } else if (&sender == m_secs) {
            // Secs and BPM toggle the ruler's marks and show or hide the BPM field and the snap
            // box.
            m_bpmMode = !m_bpmMode;
            m_secs->setCaption(m_bpmMode ? "BPM" : "Secs");
            m_bpmField->setVisible(m_bpmMode);
            m_snap->setVisible(m_bpmMode);
            m_timeSlider->setBeatMarks(m_bpmMode, getBPM());
        } else if (&sender == m_save) {
            manager.save(m_fileName->getText());
        } else if (&sender == m_load) {
            loadTimeline();
        }
        return;
    }
    if (&sender == m_bpmField) {
        m_timeSlider->setBeatMarks(m_bpmMode, getBPM());
        return;
    }
    if (&sender == m_scrollBar) {
        if (event == GUI::EVENT_SLIDER_INCREMENT) {
            // A step at the last whole position extends the maximum by one, so the view can scroll
            // on: position 5.0 of 5 becomes 5.0 of 6.
            if (std::trunc(m_scrollBar->getPosition()) == std::trunc(m_scrollBar->getMaximum())) {
                m_scrollBar->setMaximum(m_scrollBar->getMaximum() + 1.0f);
            }
        } else if (event == GUI::EVENT_VALUE_CHANGED) {
            // Each whole scroll step is 10 s: position 3.7 starts the view at 30 s.
            m_timeSlider->setStartTime(std::trunc(m_scrollBar->getPosition()) * 10.0f);
        }
    }
}

}  // namespace Zelk3D::Game
