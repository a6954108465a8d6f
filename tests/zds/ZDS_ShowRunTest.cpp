// The effect manager on the music clock: the timeline fixture run frame by frame over a
// simulated clock (the show track paused in slot 0, the player's seek setting clock and cursor to
// each frame's time), the spectrum level in bound parameters, and the end of the show.
#include "ZDS_TestEffects.h"
#include "ZDS_TestTrack.h"
#include "Support/OggTrack.h"
#include "ZDS_TimelineFixture.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Xml/Z3D_XMLTestSupport.h"
#include "sonavex/oggplayerbase.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Finish.h"
#include "zds/ZDS_Param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace Zelk3D {
namespace {

using TestSupport::flare;
using TestSupport::journal;
using TestSupport::tunnel;

const char* const kManagerSource = "src/zds/ZDS_EffectManager.cpp";

struct CountingObserver : GUI::Observer
{
    void update(GUI::Observable&, int event, void*) override
    {
        if (event == GUI::EVENT_TIME_CHANGED) {
            ++count;
        }
    }
    int count = 0;
};

// The level as the effect manager must derive it from the spectrum at the clock's position:
// bins 0 to 15 of size code 2, each over 500000, averaged, clamped to [0, 1].
float expectedLevel()
{
    const float* spectrum = EffectManager::instance().getPlayer()->getSpectrum(0, 2);
    float sum = 0.0f;
    for (int bin = 0; bin < 16; ++bin) {
        sum += spectrum[bin] / 500000.0f;
    }
    return std::clamp(sum / 16.0f, 0.0f, 1.0f);
}

class ShowRun : public testing::Test
{
protected:
    void SetUp() override
    {
        flare();
        tunnel();
        static bool loaded = false;
        if (!loaded) {
            manager.getPlayer()->load(0, TestSupport::showTrack());
            loaded = true;
        }
        clear();
    }
    void TearDown() override
    {
        manager.setPlaying(false);
        manager.removeObserver(&observer);
        clear();
    }

    void clear()
    {
        while (manager.getNumLayers() > 0) {
            manager.destroyLayer(manager.getLayer(0));
        }
        while (manager.getNumSpectrumBindings() > 0) {
            manager.getSpectrumBinding(0)->getParam()->unbindSpectrum();
        }
    }

    // One frame at that music time: the clock and the track's cursor go there, then the update.
    void frame(float time)
    {
        manager.getPlayer()->seek(0, time);
        manager.update();
    }

    EffectManager& manager = EffectManager::instance();
    CountingObserver observer;
};

TEST_F(ShowRun, TheFixturePlaysItsTimelineOnTheMusicClock)
{
    std::ofstream("fixture.xml") << TestSupport::kTimelineFixture;
    manager.load("fixture.xml");
    flare().findParam("Speed")->asFloat()->setValue(-1);
    flare().findParam("Tint")->asVector3()->setValue(Vector3(1, 1, 1));
    tunnel().findParam("Offset")->asVector3()->setValue(Vector3(-1, -1, -1));

    journal().clear();
    TestSupport::LogLines log;
    manager.seek(0);
    manager.setPlaying(true);
    FloatParam* speed = flare().findParam("Speed")->asFloat();
    Vector3Param* tint = flare().findParam("Tint")->asVector3();
    Vector3Param* offset = tunnel().findParam("Offset")->asVector3();
    for (int step = 1; step <= 44; ++step) {
        const float time = float(step) * 0.25f;
        frame(time);
        SCOPED_TRACE(time);
        if (time == 2.0f) {
            EXPECT_FLOAT_EQ(offset->getValue().y, -2.0f);
            EXPECT_FLOAT_EQ(tint->getValue().y, 1.0f);  // its span starts at 2: next frame
        } else if (time == 3.0f) {
            EXPECT_FLOAT_EQ(offset->getValue().z, 8.0f);
            EXPECT_FLOAT_EQ(tint->getValue().x, 0.75f);
            EXPECT_FLOAT_EQ(tint->getValue().y, 0.875f);
        } else if (time == 7.0f) {
            EXPECT_FLOAT_EQ(speed->getValue(), 2.0f);
            // The back layer renders the flare from its start frame on.
            manager.render();
            EXPECT_EQ(journal().back(), "render Flare 0.75");
        } else if (time == 9.0f) {
            EXPECT_FLOAT_EQ(speed->getValue(), 3.0f);
            EXPECT_FLOAT_EQ(tint->getValue().x, 0.0f);
            EXPECT_FLOAT_EQ(tint->getValue().y, 0.5f);
        }
    }
    std::vector<std::string> edges;
    for (const std::string& call : journal()) {
        if (call.rfind("render", 0) != 0) {
            edges.push_back(call);
        }
    }
    // The seek starts the tunnel at 0; the first frame over [0, 0.25) starts it again. The front
    // layer is inactive: it starts and stops its effect but never renders it.
    EXPECT_EQ(edges, (std::vector<std::string>{"start Tunnel 0", "start Tunnel 0.25", "start Flare 2.25",
                                               "stop Tunnel 4.25", "stop Flare 5.25", "start Flare 6.25",
                                               "stop Flare 10.25"}));
    EXPECT_EQ(log.linesStartingWith("Starting effect: Flare"),
              (std::vector<std::string>{"Starting effect: Flare in layer: Front", "Starting effect: Flare in layer: Back"}));
    EXPECT_EQ(log.linesStartingWith("Stopping effect: Flare"),
              (std::vector<std::string>{"Stopping effect: Flare in layer: Front", "Stopping effect: Flare in layer: Back"}));

    // Bound parameters follow the formula on the spectrum at the clock's position: silence, the
    // loud bass tone and the quiet tone.
    FloatParam* glow = flare().findParam("Glow")->asFloat();
    FloatParam* twist = tunnel().findParam("Twist")->asFloat();
    for (float time : {25.0f, 15.0f, 35.0f}) {
        SCOPED_TRACE(time);
        frame(time);
        const float level = expectedLevel();
        EXPECT_FLOAT_EQ(glow->getValue(), 0.25f + (4.0f - 0.25f) * level);
        EXPECT_FLOAT_EQ(twist->getValue(), 1.0f + (-1.0f - 1.0f) * level);
        if (time == 25.0f) {
            EXPECT_EQ(level, 0.0f);
        } else if (time == 15.0f) {
            EXPECT_EQ(level, 1.0f);
        } else {
            EXPECT_GT(level, 0.0f);
            EXPECT_LT(level, 1.0f);
        }
    }

    // The end of the show.
    frame(155.0f);
    manager.getPlayer()->seek(0, 155.25f);
    EXPECT_THROW(manager.update(), GeneralException);
}

TEST_F(ShowRun, SilenceGivesBoundParametersTheirMinAndALoudBassToneTheirMax)
{
    FloatParam* glow = flare().findParam("Glow")->asFloat();
    FloatParam* twist = tunnel().findParam("Twist")->asFloat();
    glow->bindSpectrum(2, 7, 60);
    twist->bindSpectrum(0.5f, -0.5f, 60);
    manager.setPlaying(true);
    frame(50);
    EXPECT_EQ(glow->getValue(), 2.0f);
    EXPECT_EQ(twist->getValue(), 0.5f);
    frame(15);
    EXPECT_EQ(glow->getValue(), 7.0f);
    EXPECT_EQ(twist->getValue(), -0.5f);
}

TEST_F(ShowRun, TheShowEndsOnTheFirstFramePast155WithoutRunningTheLayers)
{
    EffectLayer* layer = manager.createLayer("Finale");
    layer->addEvent(&flare(), 154.5f, 200);
    manager.addObserver(&observer);
    manager.seek(154);
    manager.setPlaying(true);
    journal().clear();
    observer.count = 0;

    frame(155.0f);  // exactly the end time: still a frame of the show
    EXPECT_EQ(journal(), (std::vector<std::string>{"start Flare 155"}));
    EXPECT_EQ(observer.count, 1);

    journal().clear();
    manager.getPlayer()->seek(0, 155.01f);
    try {
        manager.update();
        FAIL() << "no exception";
    } catch (const Finish& e) {
        EXPECT_EQ(e.message(), std::string("Exception 'Finish' occurred in file '") + kManagerSource + "' line:" +
                                   std::to_string(TestSupport::sourceLine(kManagerSource, "\"Finish\"")));
        EXPECT_EQ(e.code(), -1);
    } catch (const ExceptionBase& e) {
        FAIL() << "wrong class: " << e.message();
    }
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(observer.count, 1);
}

TEST_F(ShowRun, AShowTrackThatEndsBeforeTheTimelineIsRefusedAtLoad)
{
    struct Case
    {
        const char* file;
        long frames;
        const char* length;  // as the message gives it; null where the track is long enough
    };
    const long end = 155L * TestSupport::kTrackRate;
    const Case cases[] = {
        {"half_track.ogg", end / 2, "77.5"},
        {"end_track.ogg", end, "155"},
        // The last frame's spectrum reads 256 samples from the end time on.
        {"window_short_track.ogg", end + 255, "155.006"},
        {"window_track.ogg", end + 256, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = TestSupport::oggTrack(c.file, c.frames, 31);
        if (c.length) {
            try {
                manager.loadTrack(file);
                ADD_FAILURE() << "no exception";
            } catch (const GeneralException& e) {
                EXPECT_EQ(e.message(), "The show track " + file + " lasts " + c.length +
                                           " s and ends before the timeline, which ends at 155 s");
            }
        } else {
            manager.loadTrack(file);
            // The last frame of the show reads its spectrum whole.
            manager.getPlayer()->seek(0, 155.0f);
            EXPECT_NO_THROW(manager.getPlayer()->getSpectrum(0, 2));
        }
    }
    manager.loadTrack(TestSupport::showTrack());
}

TEST_F(ShowRun, PlayStopAndSeekOnTrackZero)
{
    manager.addObserver(&observer);
    manager.seek(12.5f);
    EXPECT_EQ(manager.getTime(), 12.5f);
    EXPECT_EQ(observer.count, 1);
    manager.play();
    EXPECT_TRUE(manager.isPlaying());
    manager.stop();
    EXPECT_FALSE(manager.isPlaying());
    // A pause: the clock keeps its position and stands still.
    const float paused = manager.getTime();
    EXPECT_GE(paused, 12.5f);
    EXPECT_EQ(manager.getTime(), paused);
    manager.update();
    EXPECT_EQ(observer.count, 1);
}

TEST_F(ShowRun, InitEffectsInitialisesEveryEffectInOrderAndSeeksToZero)
{
    manager.seek(30);
    journal().clear();
    manager.initEffects();
    std::vector<std::string> inits;
    for (const std::string& call : journal()) {
        if (call.rfind("init ", 0) == 0) {
            inits.push_back(call);
        }
    }
    std::vector<std::string> expected;
    for (int i = 0; i < manager.getNumEffects(); ++i) {
        if (dynamic_cast<TestSupport::RecordingEffect*>(manager.getEffect(i))) {
            expected.push_back("init " + manager.getEffect(i)->getName());
        }
    }
    EXPECT_EQ(inits, expected);
    EXPECT_EQ(manager.getTime(), 0.0f);
}

}  // namespace
}  // namespace Zelk3D
