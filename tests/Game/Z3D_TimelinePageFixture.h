// The timeline page under the GUI root at 800 x 600, with helpers that find a row's strip on the
// screen and the pixel of a time on it (through the time slider's own conversion).
#pragma once

#include "Game/Z3D_TimelineTestSupport.h"
#include "Game/Z3D_LayerEdit.h"
#include "Game/Z3D_Scheduler.h"
#include "Game/Z3D_TimeSlider.h"
#include "Game/Z3D_TimelineEdit.h"
#include "Game/Z3D_TimelineLists.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <cmath>

namespace Zelk3D::TestSupport {

class PageFixture : public TimelineFixture
{
public:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        manager = &EffectManager::instance();
    }

    // Builds the page over the layers made so far.
    Game::TimelineEdit* buildPage()
    {
        page = new Game::TimelineEdit(GUI::Bounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Percent(100), GUI::Percent(100)),
                                      nullptr);
        root->addChild(page);
        root->updateLayout();
        page->updateLayout();
        slider = page->getTimeSlider();
        return page;
    }

    // The root position of a widget's top-left corner.
    static GVector2<float> originOf(const GUI::Widget* widget) { return widget->pointToRoot(GVector2<float>(0.0f, 0.0f)); }

    // The whole root pixel nearest to time t on a row's strip, and the strip's middle row.
    float xOf(const Game::Scheduler* strip, float t) const
    {
        return std::round(originOf(strip).x + slider->timeToX(t));
    }
    float yOf(const Game::Scheduler* strip) const { return originOf(strip).y + strip->getHeight() / 2.0f; }
    // The time the strip reads under a root pixel.
    float timeAt(const Game::Scheduler* strip, float x) const
    {
        return slider->xToTime(float(int(x)) - originOf(strip).x);
    }

    Game::EffectScheduler* strip(int row) const { return page->getRow(row)->getEffectScheduler(); }

    // Rows follow the registration order.
    void selectEffect(const Effect& effect) { page->getEffectList()->selectItem(effect.getID()); }

    EffectManager* manager = nullptr;
    Game::TimelineEdit* page = nullptr;
    Game::TimeSlider* slider = nullptr;
};

}  // namespace Zelk3D::TestSupport
