// What the timeline editor's edits do to the playing timeline: an event taken out while its
// effect runs stops the effect (unless another event of the same effect holds the time), a
// destroyed layer stops its current effect, and a save that fails leaves the old file whole.
#include "ZDS_TestEffects.h"

#include "Base/Z3D_Exceptions.h"
#include "Support/NoFileOpens.h"
#include "Support/TestFolder.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace Zelk3D {
namespace {

using TestSupport::journal;
using TestSupport::RecordingEffect;
using TestSupport::recordingEffect;

class EditorEdits : public testing::Test
{
protected:
    void SetUp() override
    {
        clear();
        layer = manager.createLayer("Edited");
    }
    void TearDown() override { clear(); }

    void clear()
    {
        while (manager.getNumLayers() > 0) {
            manager.destroyLayer(manager.getLayer(0));
        }
        journal().clear();
    }

    EffectManager& manager = EffectManager::instance();
    EffectLayer* layer = nullptr;
};

TEST_F(EditorEdits, RemovingTheRunningEventStopsItsEffectAtTheLayersTime)
{
    RecordingEffect& a = recordingEffect("A");
    RecordingEffect& b = recordingEffect("B");
    EffectEvent* running = layer->addEvent(&a, 0.0f, 10.0f);
    EffectEvent* later = layer->addEvent(&b, 12.0f, 20.0f);
    layer->update(1.0f);
    layer->update(3.0f);
    ASSERT_EQ(layer->getCurrentEffect(), &a);
    journal().clear();

    layer->removeItem(later);
    EXPECT_EQ(layer->getCurrentEffect(), &a);
    EXPECT_TRUE(journal().empty());

    layer->removeItem(running);
    EXPECT_EQ(layer->getCurrentEffect(), nullptr);
    EXPECT_EQ(journal(), std::vector<std::string>({"stop A 3"}));
    // The layer hands removed events back to the caller.
    delete running;
    delete later;
}

TEST_F(EditorEdits, AnotherEventOfTheSameEffectHoldingTheTimeKeepsItRunning)
{
    RecordingEffect& a = recordingEffect("A");
    EffectEvent* first = layer->addEvent(&a, 0.0f, 10.0f);
    layer->addEvent(&a, 2.0f, 6.0f);
    layer->update(1.0f);
    layer->update(3.0f);
    journal().clear();
    layer->removeItem(first);
    EXPECT_EQ(layer->getCurrentEffect(), &a);
    EXPECT_TRUE(journal().empty());
    delete first;
}

TEST_F(EditorEdits, DestroyingALayerStopsItsCurrentEffect)
{
    RecordingEffect& a = recordingEffect("A");
    layer->addEvent(&a, 0.0f, 10.0f);
    layer->update(1.0f);
    layer->update(4.0f);
    journal().clear();
    manager.destroyLayer(layer);
    EXPECT_EQ(journal(), std::vector<std::string>({"stop A 4"}));
}

TEST_F(EditorEdits, ASaveThatFailsLeavesTheOldFileByteForByte)
{
    layer->addEvent(&recordingEffect("A"), 1.0f, 2.0f);
    manager.save("timeline.xml");
    const std::string old = TestSupport::readFile("timeline.xml");
    manager.createLayer("More");
    // The temporary file cannot be made: the writer finds its stream unusable, and the failure
    // names the file and the system's reason.
    try {
        TestSupport::NoFileOpens noFiles;
        manager.save("timeline.xml");
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'stream.good()' failed with message 'Invalid output stream state' in file "
                               "'src/Common/Serialization/Z3D_Serialization.cpp': unable to write timeline.xml (Too "
                               "many open files)");
    }
    EXPECT_EQ(TestSupport::readFile("timeline.xml"), old);
    // A folder at the temporary's name is passed by.
    std::filesystem::create_directory("timeline.xml.tmp");
    manager.save("timeline.xml");
    EXPECT_TRUE(std::filesystem::is_directory("timeline.xml.tmp"));
    EXPECT_NE(TestSupport::readFile("timeline.xml").find("More"), std::string::npos);
}

}  // namespace
}  // namespace Zelk3D
