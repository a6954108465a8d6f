// The effect manager: layers with their log lines, notifications, and the frame's update.
#include "ZDS_TestEffects.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Xml/Z3D_XMLTestSupport.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <gtest/gtest.h>

namespace Zelk3D {
namespace {

// Appears in enforcement messages from the manager, and is read by sourceLine to find the line
// whose number becomes the exception code.
const char* const kManagerSource = "src/zds/ZDS_EffectManager.cpp";

// Counts the notifications it receives, by event.
struct CountingObserver : GUI::Observer
{
    // Checks that each notification comes from the manager singleton with null data. It counts
    // time changes apart from all other events.
    void update(GUI::Observable& sender, int event, void* data) override
    {
        EXPECT_EQ(&sender, &EffectManager::instance());
        EXPECT_EQ(data, nullptr);
        if (event == GUI::EVENT_TIME_CHANGED) {
            ++timeChanged;
        } else {
            ++others;
        }
    }
    int timeChanged = 0;
    int others = 0;
};

TEST(EffectManager, LayersAreMadeFoundAndDestroyedWithTheirLogLines)
{
    EffectManager& manager = EffectManager::instance();
    TestSupport::LogLines log;
    // The manager is shared by all tests, so counts and indices are taken relative to what already
    // exists.
    const int before = manager.getNumLayers();
    EffectLayer* first = manager.createLayer("Sky");
    EffectLayer* second = manager.createLayer("Sky");
    EXPECT_EQ(manager.getNumLayers(), before + 2);
    EXPECT_EQ(manager.getLayer(before + 1), second);
    // Two layers may share a name; lookup returns the first one created and compares
    // case-sensitively.
    EXPECT_EQ(manager.findLayer("Sky"), first);
    EXPECT_EQ(manager.findLayer("sky"), nullptr);
    manager.destroyLayer(first);
    EXPECT_EQ(manager.findLayer("Sky"), second);
    manager.destroyLayer(second);
    EXPECT_EQ(manager.getNumLayers(), before);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Creating effect layer Sky", "Creating effect layer Sky",
                                                     "Destroying effect layer Sky", "Destroying effect layer Sky"}));
}

TEST(EffectManager, DestroyingANullLayerFailsTheEnforcement)
{
    try {
        EffectManager::instance().destroyLayer(nullptr);
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), std::string("Enforcement 'layer' failed with message 'Not a valid layer' in file '") +
                                   kManagerSource + "'");
        // The code is the source line number on which the message text appears in the manager's
        // file.
        EXPECT_EQ(e.code(), TestSupport::sourceLine(kManagerSource, "\"Not a valid layer\""));
    }
}

TEST(EffectManager, BuiltOnFirstUseWithTheSoundManagerAndItsPlayer)
{
    EffectManager& manager = EffectManager::instance();
    ASSERT_NE(SoundManager::instance(), nullptr);
    EXPECT_EQ(SoundManager::instance()->getName(), "Sonavex");
    EXPECT_EQ(manager.getPlayer(), SoundManager::instance()->getOggPlayer());
    EXPECT_NE(manager.getPlayer(), nullptr);
    EXPECT_EQ(manager.getFilter(), nullptr);
    EXPECT_EQ(&EffectManager::instance(), &manager);
}

TEST(EffectManager, FindEffectWithAnUnknownNameIsNull)
{
    TestSupport::recordingEffect("A");
    EXPECT_EQ(EffectManager::instance().findEffect("NoSuchEffect"), nullptr);
    EXPECT_EQ(EffectManager::instance().getEndTime(), 155.0f);
}

TEST(EffectManager, UpdateDoesNothingUntilPlayedButASeekAlwaysNotifies)
{
    EffectManager& manager = EffectManager::instance();
    CountingObserver observer;
    manager.addObserver(&observer);
    EffectLayer* layer = manager.createLayer("Quiet");
    layer->addEvent(&TestSupport::recordingEffect("A"), 0, 100);
    TestSupport::journal().clear();

    // Only an update before playback is checked; a seek is not gated on playing.
    ASSERT_FALSE(manager.isPlaying());
    manager.update();
    EXPECT_EQ(observer.timeChanged, 0);
    EXPECT_TRUE(TestSupport::journal().empty());

    manager.seek(0);
    EXPECT_EQ(observer.timeChanged, 1);
    EXPECT_EQ(observer.others, 0);
    // Seeking to 0 makes the 0..100 event's effect current without any update.
    EXPECT_EQ(layer->getCurrentEffect(), &TestSupport::recordingEffect("A"));

    // Removed before the local observer goes out of scope.
    manager.removeObserver(&observer);
    manager.destroyLayer(layer);
}

}  // namespace
}  // namespace Zelk3D
