// The timeline file: reading the fixture by name and position, writing it back in the same
// form, appending layers and replacing bindings, and every malformed input the reader meets.
#include "ZDS_TestEffects.h"
#include "ZDS_TimelineFixture.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Xml/Z3D_XMLTestSupport.h"
#include "Support/TestFolder.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace Zelk3D {
namespace {

using TestSupport::flare;
using TestSupport::tunnel;

const char* const kManagerSource = "src/zds/ZDS_EffectManager.cpp";

void writeText(const std::string& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary);
    out << text;
}

// Leaves the effect manager without layers and bindings.
void clearTimeline()
{
    EffectManager& manager = EffectManager::instance();
    while (manager.getNumLayers() > 0) {
        manager.destroyLayer(manager.getLayer(0));
    }
    while (manager.getNumSpectrumBindings() > 0) {
        manager.getSpectrumBinding(0)->getParam()->unbindSpectrum();
    }
}

FloatParam* floatParam(Effect& effect, const char* name) { return effect.findParam(name)->asFloat(); }
Vector3Param* vectorParam(Effect& effect, const char* name) { return effect.findParam(name)->asVector3(); }

void expectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class TimelineFile : public testing::Test
{
protected:
    void SetUp() override
    {
        flare();
        tunnel();
        clearTimeline();
    }
    void TearDown() override { clearTimeline(); }

    EffectManager& manager = EffectManager::instance();
};

TEST_F(TimelineFile, LoadReadsTheFixtureInDocumentOrder)
{
    writeText("fixture.xml", TestSupport::kTimelineFixture);
    TestSupport::LogLines log;
    manager.load("fixture.xml");

    ASSERT_EQ(manager.getNumSpectrumBindings(), 2);
    SpectrumBinding* glow = manager.getSpectrumBinding(0);
    EXPECT_EQ(glow->getParam(), floatParam(flare(), "Glow"));
    EXPECT_EQ(glow->getMin(), 0.25f);
    EXPECT_EQ(glow->getMax(), 4.0f);
    EXPECT_EQ(glow->getFrequency(), 86.0f);
    EXPECT_EQ(manager.getSpectrumBinding(1)->getParam(), floatParam(tunnel(), "Twist"));
    EXPECT_EQ(manager.getSpectrumBinding(1)->getMax(), -1.0f);

    ASSERT_EQ(manager.getNumLayers(), 2);
    EffectLayer* back = manager.getLayer(0);
    EffectLayer* front = manager.getLayer(1);
    EXPECT_EQ(back->getName(), "Back");
    EXPECT_TRUE(back->isActive());
    EXPECT_EQ(front->getName(), "Front");
    EXPECT_FALSE(front->isActive());
    EXPECT_EQ(manager.findLayer("Front"), front);

    ASSERT_EQ(back->getNumEvents(), 2);
    EXPECT_EQ(back->getEvent(0)->getEffect(), &tunnel());
    EXPECT_EQ(back->getEvent(1)->getEffect(), &flare());
    EXPECT_EQ(back->getEvent(1)->getStartTime(), 6.0f);
    EXPECT_EQ(back->getEvent(1)->getStopTime(), 10.0f);

    ASSERT_EQ(back->getNumSubLayers(), 1);
    SubLayer* motion = back->getSubLayer(0);
    EXPECT_EQ(motion->getName(), "Motion");
    ASSERT_EQ(motion->getNumInterpolations(), 2);
    Vector3Interpolation* offset = motion->getInterpolation(0)->asVector3();
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->getParam(), vectorParam(tunnel(), "Offset"));
    EXPECT_EQ(offset->getType(), INTERPOLATION_LINEAR);
    expectVector(offset->getStopValue(), 2, -4, 8);
    FloatInterpolation* speed = motion->getInterpolation(1)->asFloat();
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->getFloatParam(), floatParam(flare(), "Speed"));
    EXPECT_EQ(speed->getType(), INTERPOLATION_SMOOTH);
    EXPECT_EQ(speed->getStartValue(), 1.0f);
    EXPECT_EQ(speed->getStopValue(), 3.0f);
    ASSERT_EQ(motion->getNumSyncs(), 2);
    EXPECT_EQ(motion->getSync(1)->getTime(), 7.0f);
    EXPECT_EQ(motion->getSync(1)->getParam(), nullptr);

    ASSERT_EQ(front->getNumSubLayers(), 2);
    EXPECT_FALSE(front->getSubLayer(1)->isActive());
    EXPECT_EQ(front->getSubLayer(1)->getNumInterpolations(), 0);
    EXPECT_EQ(front->getSubLayer(1)->getNumSyncs(), 1);

    EXPECT_EQ(log.linesStartingWith("Creating effect layer"),
              (std::vector<std::string>{"Creating effect layer ", "Creating effect layer "}));
}

TEST_F(TimelineFile, SaveWritesTheFixtureBackAndARoundTripIsStable)
{
    writeText("fixture.xml", TestSupport::kTimelineFixture);
    manager.load("fixture.xml");
    manager.save("saved.xml");
    EXPECT_EQ(TestSupport::readFile("saved.xml"), TestSupport::kTimelineFixture);

    while (manager.getNumLayers() > 0) {
        manager.destroyLayer(manager.getLayer(0));
    }
    manager.load("saved.xml");
    manager.save("again.xml");
    EXPECT_EQ(TestSupport::readFile("again.xml"), TestSupport::kTimelineFixture);
}

TEST_F(TimelineFile, SyncParametersAreWrittenButNotReadBack)
{
    EffectLayer* layer = manager.createLayer("L");
    SubLayer* sub = layer->createSubLayer("S");
    sub->addSync(Sync(flare().findParam("Glow"), 1.5f));
    manager.save("syncs.xml");
    EXPECT_NE(TestSupport::readFile("syncs.xml").find("<Sync Param=\"Glow\" Time=\"1.5\"/>"), std::string::npos);
    manager.destroyLayer(layer);
    manager.load("syncs.xml");
    ASSERT_EQ(manager.getNumLayers(), 1);
    Sync* sync = manager.getLayer(0)->getSubLayer(0)->getSync(0);
    EXPECT_EQ(sync->getTime(), 1.5f);
    EXPECT_EQ(sync->getParam(), nullptr);
}

TEST_F(TimelineFile, LoadingTwiceAppendsLayersAndReplacesBindings)
{
    writeText("fixture.xml", TestSupport::kTimelineFixture);
    manager.createLayer("Existing");
    manager.load("fixture.xml");
    manager.load("fixture.xml");
    ASSERT_EQ(manager.getNumLayers(), 5);
    EXPECT_EQ(manager.getLayer(0)->getName(), "Existing");
    EXPECT_EQ(manager.getLayer(3)->getName(), "Back");
    EXPECT_EQ(manager.getNumSpectrumBindings(), 2);
    EXPECT_EQ(manager.getSpectrumBinding(0), floatParam(flare(), "Glow")->getSpectrumBinding());
}

TEST_F(TimelineFile, AnUnknownInterpolationTypeFailsTheSave)
{
    EffectLayer* layer = manager.createLayer("L");
    layer->createSubLayer("S")->addFloatInterpolation(nullptr, 0, 1, 0, 1)->setType(7);
    try {
        manager.save("bad.xml");
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        const int line = TestSupport::sourceLine("src/zds/ZDS_EffectLayer.cpp", "\"Unknown interpolation\"");
        EXPECT_EQ(e.message(), "Exception 'Unknown interpolation' occurred in file 'src/zds/ZDS_EffectLayer.cpp' line:" +
                                   std::to_string(line));
        EXPECT_EQ(e.code(), -1);
    }
}

TEST_F(TimelineFile, UnreadableAndUnwritableFilesChangeNothing)
{
    const std::string serialization = "src/Common/Serialization/Z3D_Serialization.cpp";
    try {
        manager.load("missing.xml");
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'stream.good()' failed with message 'Invalid input stream state' in file '" +
                                   serialization + "': unable to read missing.xml");
    }
    manager.createLayer("Kept");
    try {
        manager.save("missing-folder/out.xml");
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'stream.good()' failed with message 'Invalid output stream state' in file '" +
                                   serialization + "'");
    }
    EXPECT_EQ(manager.getNumLayers(), 1);
}

// ---- Malformed and unusual inputs

struct ReadCase
{
    const char* name;
    const char* body;             // inside <Timeline>
    const char* enforcement;      // message of the enforcement that ends the load, or null
    const char* expression;       // its expression
    std::vector<std::string> log; // lines that must have been logged
    std::function<void(EffectManager&)> check;
};

const std::string kGoodBinding =
    R"(<SpectrumBinding Min="0" Max="1" Frequency="1"><Param Effect="Flare" Name="Glow" Type="Float"/></SpectrumBinding>)";

const std::vector<ReadCase> kReadCases = {
    {"a binding naming no registered effect ends the load; what came before stays",
     R"(<SpectrumBinding Min="0" Max="1" Frequency="1"><Param Effect="Nobody" Name="Glow" Type="Float"/></SpectrumBinding>
        <Layer Name="Never"/>)",
     "Unknown effect for spectrum binding",
     "effect",
     {},
     [](EffectManager& m) {
         EXPECT_EQ(m.getNumSpectrumBindings(), 1);  // the good binding written before it
         EXPECT_EQ(m.getNumLayers(), 0);
     }},
    {"a binding on a vector parameter ends the load",
     R"(<SpectrumBinding Min="0" Max="1" Frequency="1"><Param Effect="Flare" Name="Tint" Type="Float"/></SpectrumBinding>)",
     "Parameter is not of floating point type",
     "floatParam",
     {},
     [](EffectManager& m) { EXPECT_EQ(m.getNumSpectrumBindings(), 1); }},
    {"a binding on a parameter its effect does not have ends the load",
     R"(<SpectrumBinding Min="0" Max="1" Frequency="1"><Param Effect="Flare" Name="Nothing" Type="Float"/></SpectrumBinding>)",
     "Unknown parameter for spectrum binding",
     "param",
     {},
     [](EffectManager& m) { EXPECT_EQ(m.getNumSpectrumBindings(), 1); }},
    {"a binding without a Param child is skipped",
     R"(<SpectrumBinding Min="0" Max="1" Frequency="1"/>
        <SpectrumBinding Min="2"><Param Effect="Tunnel" Name="Twist"/></SpectrumBinding>)",
     nullptr,
     nullptr,
     {},
     [](EffectManager& m) {
         ASSERT_EQ(m.getNumSpectrumBindings(), 2);
         // Values the element does not give are 0.
         SpectrumBinding* b = m.getSpectrumBinding(1);
         EXPECT_EQ(b->getParam(), tunnel().findParam("Twist"));
         EXPECT_EQ(b->getMin(), 2.0f);
         EXPECT_EQ(b->getMax(), 0.0f);
         EXPECT_EQ(b->getFrequency(), 0.0f);
     }},
    {"events without or with an unknown effect are dropped and the next one is read",
     R"(<Layer Name="L"><Event StartTime="1" StopTime="2"/><Event StartTime="1" StopTime="2" Effect="Nobody"/>
        <Event StartTime="3" StopTime="4" Effect="Flare"/></Layer>)",
     nullptr,
     nullptr,
     {"Error in event", "Error in event"},
     [](EffectManager& m) {
         ASSERT_EQ(m.getNumLayers(), 1);
         ASSERT_EQ(m.getLayer(0)->getNumEvents(), 1);
         EXPECT_EQ(m.getLayer(0)->getEvent(0)->getStartTime(), 3.0f);
     }},
    {"elements of other names between do not stop the count; missing attributes keep defaults",
     R"(<Layer><Event StartTime="1" StopTime="2" Effect="Flare"/><Note/><Event StartTime="5" StopTime="6" Effect="Tunnel"/>
        <SubLayer/></Layer><Other/><Layer Name="Second" Active="false"/>)",
     nullptr,
     nullptr,
     {},
     [](EffectManager& m) {
         ASSERT_EQ(m.getNumLayers(), 2);
         EffectLayer* first = m.getLayer(0);
         EXPECT_EQ(first->getName(), "");
         EXPECT_TRUE(first->isActive());
         ASSERT_EQ(first->getNumEvents(), 2);
         EXPECT_EQ(first->getEvent(1)->getEffect(), &tunnel());
         ASSERT_EQ(first->getNumSubLayers(), 1);
         EXPECT_TRUE(first->getSubLayer(0)->isActive());
         EXPECT_EQ(m.getLayer(1)->getName(), "Second");
         EXPECT_FALSE(m.getLayer(1)->isActive());
     }},
    {"interpolations: no Param skipped, no Type smooth, unknown names drive nothing, other kinds rejected",
     R"(<Layer Name="L"><SubLayer Name="S">
        <Interpolation StartTime="0" StopTime="1" Type="Linear" StartValue="1" StopValue="2"/>
        <Interpolation StartTime="1" StopTime="2" StartValue="3" StopValue="4"><Param Effect="Flare" Name="Speed" Type="Float"/></Interpolation>
        <Interpolation StartTime="2" StopTime="3" Type="Linear"><Param Effect="Nobody" Name="Speed" Type="Float"/></Interpolation>
        <Interpolation StartTime="3" StopTime="4" Type="Linear"><Param Effect="Flare" Name="Nothing" Type="Vector3"/></Interpolation>
        <Interpolation StartTime="4" StopTime="5" Type="Linear"><Param Effect="Flare" Name="Tint" Type="Float"/></Interpolation>
        <Interpolation StartTime="5" StopTime="6" Type="Linear"><Param Effect="Flare" Name="Glow" Type="Vector3"/></Interpolation>
        <Interpolation StartTime="6" StopTime="7" Type="Bumpy"><Param Effect="Flare" Name="Glow"/></Interpolation>
        </SubLayer></Layer>)",
     nullptr,
     nullptr,
     {"Interpolation parameter Tint of effect Flare is not of type Float; the interpolation drives nothing",
      "Interpolation parameter Glow of effect Flare is not of type Vector3; the interpolation drives nothing"},
     [](EffectManager& m) {
         SubLayer* s = m.getLayer(0)->getSubLayer(0);
         ASSERT_EQ(s->getNumInterpolations(), 6);
         FloatInterpolation* smooth = s->getInterpolation(0)->asFloat();
         ASSERT_NE(smooth, nullptr);
         EXPECT_EQ(smooth->getType(), INTERPOLATION_SMOOTH);
         EXPECT_EQ(smooth->getFloatParam(), flare().findParam("Speed"));
         EXPECT_EQ(smooth->getStopValue(), 4.0f);
         EXPECT_EQ(s->getInterpolation(1)->getParam(), nullptr);
         Vector3Interpolation* unknown = s->getInterpolation(2)->asVector3();
         ASSERT_NE(unknown, nullptr);
         EXPECT_EQ(unknown->getParam(), nullptr);
         expectVector(unknown->getStartValue(), 0, 0, 0);
         expectVector(unknown->getStopValue(), 1, 1, 1);
         EXPECT_NE(s->getInterpolation(3)->asFloat(), nullptr);
         EXPECT_EQ(s->getInterpolation(3)->getParam(), nullptr);
         EXPECT_NE(s->getInterpolation(4)->asVector3(), nullptr);
         EXPECT_EQ(s->getInterpolation(4)->getParam(), nullptr);
         // No "Type" on Param reads as the float kind; an unknown type reads as smooth.
         EXPECT_EQ(s->getInterpolation(5)->getParam(), flare().findParam("Glow"));
         EXPECT_EQ(s->getInterpolation(5)->getType(), INTERPOLATION_SMOOTH);
     }},
};

TEST_F(TimelineFile, MalformedAndUnusualInputs)
{
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        clearTimeline();
        writeText("case.xml", "<Timeline>\n" + kGoodBinding + "\n" + c.body + "\n</Timeline>\n");
        // The good binding comes first in every case; cases that bind it again replace it.
        TestSupport::LogLines log;
        if (c.enforcement) {
            try {
                manager.load("case.xml");
                ADD_FAILURE() << "no exception";
            } catch (const GeneralException& e) {
                EXPECT_EQ(e.message(), std::string("Enforcement '") + c.expression + "' failed with message '" +
                                           c.enforcement + "' in file '" + kManagerSource + "'");
                EXPECT_EQ(e.code(), TestSupport::sourceLine(kManagerSource, std::string("\"") + c.enforcement + "\""));
            }
        } else {
            manager.load("case.xml");
        }
        // The case's own lines, in order, among everything logged.
        std::vector<std::string> logged;
        for (const std::string& line : log.lines()) {
            if (std::find(c.log.begin(), c.log.end(), line) != c.log.end()) {
                logged.push_back(line);
            }
        }
        EXPECT_EQ(logged, c.log);
        c.check(manager);
    }
}

TEST_F(TimelineFile, AFileWithoutATimelineLoadsNothing)
{
    writeText("other.xml", "<Scene Name=\"x\"><Layer Name=\"L\"/></Scene>\n");
    manager.load("other.xml");
    EXPECT_EQ(manager.getNumLayers(), 0);
    EXPECT_EQ(manager.getNumSpectrumBindings(), 0);
}

}  // namespace
}  // namespace Zelk3D
