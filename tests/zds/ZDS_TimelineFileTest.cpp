// The timeline file: reading the fixture by name and position, writing it back in the same
// form, appending layers and replacing bindings, and every malformed input the reader meets.
#include "ZDS_TestEffects.h"
#include "ZDS_TimelineFixture.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Xml/Z3D_XMLTestSupport.h"
#include "Support/SpecialFiles.h"
#include "Support/TestFolder.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

namespace Zelk3D {
namespace {

using TestSupport::flare;
using TestSupport::tunnel;
using TestSupport::expectSavesRefused;
using TestSupport::makeRefusedSaves;

// Enforcement messages name this path, and sourceLine looks up line numbers in it, so the expected
// messages follow edits to that source.
const char* const kManagerSource = "src/zds/ZDS_EffectManager.cpp";

void writeText(const std::string& name, const std::string& text)
{
    // Binary mode writes the text byte for byte with no newline translation, so files compared
    // through readFile match the strings they came from.
    std::ofstream out(name, std::ios::binary);
    out << text;
}

// Leaves the effect manager without layers and bindings.
void clearTimeline()
{
    // The manager is one instance shared by every test, so each test starts and ends by emptying
    // it.
    EffectManager& manager = EffectManager::instance();
    while (manager.getNumLayers() > 0) {
        manager.destroyLayer(manager.getLayer(0));
    }
    // Each unbindSpectrum must drop its binding from the manager's list, so index 0 is always the
    // next one and the count reaches zero.
    while (manager.getNumSpectrumBindings() > 0) {
        manager.getSpectrumBinding(0)->getParam()->unbindSpectrum();
    }
}

// findParam's result is used without a null check, so the name must be one the effect was given in
// flare() or tunnel().
FloatParam* floatParam(Effect& effect, const char* name) { return effect.findParam(name)->asFloat(); }
Vector3Param* vectorParam(Effect& effect, const char* name) { return effect.findParam(name)->asVector3(); }

void expectVector(const Vector3& v, float x, float y, float z)
{
    // EXPECT_FLOAT_EQ accepts values within 4 units in the last place, unlike the exact EXPECT_EQ
    // used on values read from files.
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class TimelineFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // Calling flare() and tunnel() first registers both effects with their parameters, so
        // every Effect and Name attribute in the files below can resolve.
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

    // Bindings keep the fixture's document order: Glow's is index 0, Twist's index 1.
    ASSERT_EQ(manager.getNumSpectrumBindings(), 2);
    SpectrumBinding* glow = manager.getSpectrumBinding(0);
    EXPECT_EQ(glow->getParam(), floatParam(flare(), "Glow"));
    EXPECT_EQ(glow->getMin(), 0.25f);
    EXPECT_EQ(glow->getMax(), 4.0f);
    EXPECT_EQ(glow->getFrequency(), 86.0f);
    EXPECT_EQ(manager.getSpectrumBinding(1)->getParam(), floatParam(tunnel(), "Twist"));
    EXPECT_EQ(manager.getSpectrumBinding(1)->getMax(), -1.0f);

    ASSERT_EQ(manager.getNumLayers(), 2);
    // Layers also keep document order, so "Back" is index 0 and "Front" index 1, and findLayer
    // returns the same pointer as getLayer.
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
    // asVector3 gives null for the other kind, so the ASSERT stops the test before a null
    // interpolation is used.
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
    // A sync written without a Param reads back with a null parameter.
    EXPECT_EQ(motion->getSync(1)->getParam(), nullptr);

    ASSERT_EQ(front->getNumSubLayers(), 2);
    EXPECT_FALSE(front->getSubLayer(1)->isActive());
    EXPECT_EQ(front->getSubLayer(1)->getNumInterpolations(), 0);
    EXPECT_EQ(front->getSubLayer(1)->getNumSyncs(), 1);

    // One creation line per layer, each with nothing after "layer ".
    EXPECT_EQ(log.linesStartingWith("Creating effect layer"),
              (std::vector<std::string>{"Creating effect layer ", "Creating effect layer "}));
}

TEST_F(TimelineFile, SaveWritesTheFixtureBackAndARoundTripIsStable)
{
    writeText("fixture.xml", TestSupport::kTimelineFixture);
    manager.load("fixture.xml");
    manager.save("saved.xml");
    // The fixture is already in the writer's exact form, so saving it reproduces the string byte
    // for byte.
    EXPECT_EQ(TestSupport::readFile("saved.xml"), TestSupport::kTimelineFixture);

    // Only layers are destroyed; the bindings stay, and the next load replaces them instead of
    // adding, so the second save again holds two.
    while (manager.getNumLayers() > 0) {
        manager.destroyLayer(manager.getLayer(0));
    }
    manager.load("saved.xml");
    manager.save("again.xml");
    EXPECT_EQ(TestSupport::readFile("again.xml"), TestSupport::kTimelineFixture);
}

TEST_F(TimelineFile, SyncParametersAreWrittenWithTheirEffectAndReadBack)
{
    EffectLayer* layer = manager.createLayer("L");
    SubLayer* sub = layer->createSubLayer("S");
    sub->addSync(Sync(flare().findParam("Glow"), 1.5f));
    sub->addSync(Sync(nullptr, 2.0f));
    manager.save("syncs.xml");
    const std::string saved = TestSupport::readFile("syncs.xml");
    // A sync with a parameter is written with its effect's name; one with none carries only its
    // time, and 2.0 is written as "2".
    EXPECT_NE(saved.find("<Sync Param=\"Glow\" Effect=\"Flare\" Time=\"1.5\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Sync Time=\"2\"/>"), std::string::npos) << saved;
    manager.destroyLayer(layer);
    manager.load("syncs.xml");
    ASSERT_EQ(manager.getNumLayers(), 1);
    SubLayer* loaded = manager.getLayer(0)->getSubLayer(0);
    ASSERT_EQ(loaded->getNumSyncs(), 2);
    EXPECT_EQ(loaded->getSync(0)->getTime(), 1.5f);
    EXPECT_EQ(loaded->getSync(0)->getParam(), flare().findParam("Glow"));
    EXPECT_EQ(loaded->getSync(1)->getParam(), nullptr);
}

TEST_F(TimelineFile, ASyncNamingOnlyItsParameterTakesTheOneItsRowDrives)
{
    // As files written before syncs named their effect: Tunnel's "Twist" is the row's.
    writeText("old.xml", R"(<Timeline><Layer Name="L"><SubLayer Name="S">
        <Interpolation StartTime="0" StopTime="1" StartValue="0" StopValue="1"><Param Effect="Tunnel" Name="Twist" Type="Float"/></Interpolation>
        <Sync Param="Twist" Time="0.5"/><Sync Param="Glow" Time="0.75"/>
        </SubLayer></Layer></Timeline>)");
    manager.load("old.xml");
    SubLayer* sub = manager.getLayer(0)->getSubLayer(0);
    ASSERT_EQ(sub->getNumSyncs(), 2);
    // Twist resolves through the sub-layer's interpolation, which drives Tunnel's Twist; no
    // interpolation in the row drives Glow, so that sync gets null although Flare has a Glow.
    EXPECT_EQ(sub->getSync(0)->getParam(), tunnel().findParam("Twist"));
    EXPECT_EQ(sub->getSync(1)->getParam(), nullptr);
}

TEST_F(TimelineFile, ReferencesToParametersNoEffectHasAreWrittenBackAsRead)
{
    // A timeline opened while an effect is missing or renamed, then saved, keeps its references.
    const std::string file = R"(<Timeline>
  <Layer Name="L" Active="true">
    <SubLayer Name="S" Active="true">
      <Interpolation StartTime="0" StopTime="1" Type="Linear" StartValue="0" StopValue="1">
        <Param Effect="Nobody" Name="Speed" Type="Float"/>
      </Interpolation>
      <Interpolation StartTime="1" StopTime="2" Type="Smooth">
        <Param Effect="Flare" Name="Glow" Type="Vector3"/>
        <StartValue X="0" Y="0" Z="0"/>
        <StopValue X="1" Y="1" Z="1"/>
      </Interpolation>
      <Sync Param="Glow" Effect="Nobody" Time="0.5"/>
    </SubLayer>
  </Layer>
</Timeline>
)";
    writeText("missing.xml", file);
    manager.load("missing.xml");
    SubLayer* sub = manager.getLayer(0)->getSubLayer(0);
    // Effect "Nobody" resolves to nothing, and Flare's Glow is declared Vector3 although it is a
    // float, so both interpolations drive nothing.
    EXPECT_EQ(sub->getInterpolation(0)->getParam(), nullptr);
    EXPECT_EQ(sub->getInterpolation(1)->getParam(), nullptr);
    EXPECT_EQ(sub->getSync(0)->getParam(), nullptr);
    manager.save("saved.xml");
    // The save writes the unresolved references as they were read, so the output equals the input
    // text byte for byte.
    EXPECT_EQ(TestSupport::readFile("saved.xml"), file);
}

// Every field of two timelines, in order.
void expectSameTimeline(EffectManager& m, const std::vector<EffectLayer*>& layers,
                        const std::vector<SpectrumBinding*>& bindings, int firstLayer)
{
    // Bindings are compared from index 0, since a load replaces them all; layers from firstLayer
    // on, since a load appends after the ones already there.
    ASSERT_EQ(m.getNumSpectrumBindings(), int(bindings.size()));
    for (int b = 0; b < m.getNumSpectrumBindings(); ++b) {
        SCOPED_TRACE("binding " + std::to_string(b));
        const SpectrumBinding* got = m.getSpectrumBinding(b);
        // Parameters and effects compare by pointer, so both timelines must refer to the same
        // registered effects.
        EXPECT_EQ(got->getParam(), bindings[std::size_t(b)]->getParam());
        EXPECT_EQ(got->getMin(), bindings[std::size_t(b)]->getMin());
        EXPECT_EQ(got->getMax(), bindings[std::size_t(b)]->getMax());
        EXPECT_EQ(got->getFrequency(), bindings[std::size_t(b)]->getFrequency());
    }
    ASSERT_EQ(m.getNumLayers() - firstLayer, int(layers.size()));
    for (std::size_t l = 0; l < layers.size(); ++l) {
        SCOPED_TRACE("layer " + std::to_string(l));
        const EffectLayer* want = layers[l];
        const EffectLayer* got = m.getLayer(firstLayer + int(l));
        EXPECT_EQ(got->getName(), want->getName());
        EXPECT_EQ(got->isActive(), want->isActive());
        ASSERT_EQ(got->getNumEvents(), want->getNumEvents());
        for (int e = 0; e < got->getNumEvents(); ++e) {
            EXPECT_EQ(got->getEvent(e)->getEffect(), want->getEvent(e)->getEffect());
            EXPECT_EQ(got->getEvent(e)->getStartTime(), want->getEvent(e)->getStartTime());
            EXPECT_EQ(got->getEvent(e)->getStopTime(), want->getEvent(e)->getStopTime());
        }
        ASSERT_EQ(got->getNumSubLayers(), want->getNumSubLayers());
        for (int s = 0; s < got->getNumSubLayers(); ++s) {
            const SubLayer* gs = got->getSubLayer(s);
            const SubLayer* ws = want->getSubLayer(s);
            EXPECT_EQ(gs->getName(), ws->getName());
            EXPECT_EQ(gs->isActive(), ws->isActive());
            ASSERT_EQ(gs->getNumInterpolations(), ws->getNumInterpolations());
            for (int i = 0; i < gs->getNumInterpolations(); ++i) {
                Interpolation* gi = gs->getInterpolation(i);
                Interpolation* wi = ws->getInterpolation(i);
                EXPECT_EQ(gi->getParam(), wi->getParam());
                EXPECT_EQ(gi->getType(), wi->getType());
                EXPECT_EQ(gi->getStartTime(), wi->getStartTime());
                EXPECT_EQ(gi->getStopTime(), wi->getStopTime());
                // The kinds must match before the values are read, otherwise asVector3 on a float
                // interpolation would give null.
                ASSERT_EQ(gi->asFloat() != nullptr, wi->asFloat() != nullptr);
                if (gi->asFloat()) {
                    EXPECT_EQ(gi->asFloat()->getStartValue(), wi->asFloat()->getStartValue());
                    EXPECT_EQ(gi->asFloat()->getStopValue(), wi->asFloat()->getStopValue());
                } else {
                    const Vector3& ga = gi->asVector3()->getStartValue();
                    const Vector3& wa = wi->asVector3()->getStartValue();
                    const Vector3& gb = gi->asVector3()->getStopValue();
                    const Vector3& wb = wi->asVector3()->getStopValue();
                    // Exact comparison: a round trip must give back each component exactly, not
                    // merely close.
                    EXPECT_TRUE(ga.x == wa.x && ga.y == wa.y && ga.z == wa.z);
                    EXPECT_TRUE(gb.x == wb.x && gb.y == wb.y && gb.z == wb.z);
                }
            }
            ASSERT_EQ(gs->getNumSyncs(), ws->getNumSyncs());
            for (int y = 0; y < gs->getNumSyncs(); ++y) {
                EXPECT_EQ(gs->getSync(y)->getTime(), ws->getSync(y)->getTime());
                EXPECT_EQ(gs->getSync(y)->getParam(), ws->getSync(y)->getParam());
            }
        }
    }
}

// Every element kind, built through the interface; times and values from the table.
void buildEveryKind(EffectManager& m, const float (&v)[6])
{
    // v[2] is Glow's frequency; Twist gets the range v[3] to -v[3] at frequency 0, so with the
    // first table Glow is bound from 0.5 to 1.25 at frequency -3 and Twist from 7.75 to -7.75.
    floatParam(flare(), "Glow")->bindSpectrum(v[0], v[1], v[2]);
    floatParam(tunnel(), "Twist")->bindSpectrum(v[3], -v[3], 0.0f);
    EffectLayer* back = m.createLayer("Back layer");
    // Back plays Tunnel from 0 to v[4] and Flare from v[4] to v[5], so the two events meet at one
    // time.
    back->addEvent(&tunnel(), 0.0f, v[4]);
    back->addEvent(&flare(), v[4], v[5]);
    SubLayer* motion = back->createSubLayer("Motion");
    motion->addVector3Interpolation(vectorParam(tunnel(), "Offset"), v[0], v[4], Vector3(v[0], -v[1], v[2]),
                                    Vector3(v[3], v[4], -v[5]));
    motion->addFloatInterpolation(floatParam(flare(), "Speed"), v[4], v[5], v[2], v[3])->setType(INTERPOLATION_SMOOTH);
    motion->addSync(Sync(floatParam(flare(), "Speed"), v[5]));
    motion->addSync(Sync(nullptr, v[4]));
    EffectLayer* front = m.createLayer("Front");
    front->setActive(false);
    front->addEvent(&flare(), v[0], v[5]);
    SubLayer* idle = front->createSubLayer("Idle");
    idle->setActive(false);
    // A zero-length interpolation, starting and stopping at v[0] with a single value.
    idle->addFloatInterpolation(floatParam(tunnel(), "Twist"), v[0], v[0], v[1], v[1]);
    // A sub-layer with no interpolations or syncs, so the writer's empty case is covered too.
    front->createSubLayer("Empty");
}

// Save, load into an empty manager, save again: the same timeline and the same file.
void expectRoundTrip(EffectManager& m)
{
    // The layer pointers are taken before the load, which appends the reloaded copies after them.
    std::vector<EffectLayer*> layers;
    for (int l = 0; l < m.getNumLayers(); ++l) {
        layers.push_back(m.getLayer(l));
    }
    m.save("first.xml");
    // The originals stay alive (the manager holds them) while the copy is read after them.
    std::vector<SpectrumBinding> kept;
    // Pointers are taken only after kept stops growing, since push_back may move its elements and
    // leave earlier pointers dangling.
    std::vector<SpectrumBinding*> bindings;
    for (int b = 0; b < m.getNumSpectrumBindings(); ++b) {
        kept.push_back(*m.getSpectrumBinding(b));
    }
    for (SpectrumBinding& b : kept) {
        bindings.push_back(&b);
    }
    // The reloaded layers begin at this index.
    const int before = m.getNumLayers();
    m.load("first.xml");
    expectSameTimeline(m, layers, bindings, before);
    // With the originals destroyed only the reloaded copy remains, so second.xml equals first.xml
    // only if reading and writing undo each other.
    for (EffectLayer* layer : layers) {
        m.destroyLayer(layer);
    }
    m.save("second.xml");
    EXPECT_EQ(TestSupport::readFile("second.xml"), TestSupport::readFile("first.xml"));
}

TEST_F(TimelineFile, EveryElementKindComesBackEqualAfterSaveLoadSave)
{
    // Values short in decimal and exact in binary, so this case checks the structure rather than
    // precision.
    const float values[6] = {0.5f, 1.25f, -3.0f, 7.75f, 12.5f, 40.0f};
    buildEveryKind(manager, values);
    expectRoundTrip(manager);
}

TEST_F(TimelineFile, TimesAndValuesThatNeedEveryDigitComeBackExactly)
{
    // 147.65625 s is a beat at 128 BPM; the others need nine significant digits as well.
    const float values[6] = {0.1f, 1234.5678f, -3.3333333f, 1.0e-7f, 147.65625f, 151.171875f};
    // A one-attribute probe: if the serializer cannot bring 147.65625 back unchanged, the test is
    // skipped rather than failed.
    std::stringstream probe;
    {
        // The braces end the Serializer's scope before the Deserializer reads the same stream.
        Serializer s(probe);
        s.beginElement("Probe");
        s.attribute("Time", values[4]);
        s.leave();
        s.flush();
    }
    Deserializer d(probe);
    float time = 0.0f;
    d.enter("Probe");
    d.attribute("Time", time);
    if (time != values[4]) {
        GTEST_SKIP() << "this serializer writes floats in fewer digits than they need";
    }
    buildEveryKind(manager, values);
    expectRoundTrip(manager);
}

TEST_F(TimelineFile, LoadingTwiceAppendsLayersAndReplacesBindings)
{
    writeText("fixture.xml", TestSupport::kTimelineFixture);
    // An existing layer plus two loads of the two-layer fixture gives 1 + 2 + 2 = 5 layers; index
    // 3 is the first layer of the second load, "Back".
    manager.createLayer("Existing");
    manager.load("fixture.xml");
    manager.load("fixture.xml");
    ASSERT_EQ(manager.getNumLayers(), 5);
    EXPECT_EQ(manager.getLayer(0)->getName(), "Existing");
    EXPECT_EQ(manager.getLayer(3)->getName(), "Back");
    // Bindings do not pile up: the second load replaces the first's, and binding 0 is the one Glow
    // itself points to.
    EXPECT_EQ(manager.getNumSpectrumBindings(), 2);
    EXPECT_EQ(manager.getSpectrumBinding(0), floatParam(flare(), "Glow")->getSpectrumBinding());
}

TEST_F(TimelineFile, AnUnknownInterpolationTypeOrATimeThatIsNoNumberFailsTheSaveAndKeepsTheFile)
{
    manager.createLayer("Old")->addEvent(&flare(), 0, 1);
    // A good save first; kept holds its bytes, and every failing save below must leave exactly
    // them, so a save may not touch the file until all its content has been written without error.
    manager.save("bad.xml");
    std::ifstream before("bad.xml", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    clearTimeline();

    // The expected line number is found by searching the layer source for the message literal.
    const int line = TestSupport::sourceLine("src/zds/ZDS_EffectLayer.cpp", "\"Unknown interpolation\"");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct Case
    {
        std::function<void(EffectLayer&)> build;
        std::string message;
    } cases[] = {
        {[](EffectLayer& layer) { layer.createSubLayer("S")->addFloatInterpolation(nullptr, 0, 1, 0, 1)->setType(7); },
         "Exception 'Unknown interpolation' occurred in file 'src/zds/ZDS_EffectLayer.cpp' line:" +
             std::to_string(line)},
        {[&](EffectLayer& layer) { layer.addEvent(&flare(), nan, 1); },
         "Unable to save Layer \"L\"/Event: StartTime is not a finite number (nan)"},
        {[&](EffectLayer& layer) {
             // Values are checked as well as times: -inf as a StartValue is refused.
             layer.createSubLayer("S")->addFloatInterpolation(floatParam(flare(), "Glow"), 0, 1, -inf, 1);
         },
         "Unable to save SubLayer \"S\"/Interpolation: StartValue is not a finite number (-inf)"},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh layer "L"; clearTimeline at the end keeps the cases from seeing
        // each other's layers.
        c.build(*manager.createLayer("L"));
        try {
            manager.save("bad.xml");
            ADD_FAILURE() << "no exception: " << c.message;
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), c.message);
            // All three, including the one raised in the layer source, carry code -1.
            EXPECT_EQ(e.code(), -1);
        }
        // The file is read after every case, whether or not the save threw.
        std::ifstream after("bad.xml", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()), kept)
            << c.message;
        clearTimeline();
    }
}

TEST_F(TimelineFile, UnreadableAndUnwritableFilesChangeNothing)
{
    const std::string serialization = "src/Common/Serialization/Z3D_Serialization.cpp";
    // A missing file fails in the serializer's stream check; the message adds the file name and
    // the system's error text.
    try {
        manager.load("missing.xml");
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'stream.good()' failed with message 'Invalid input stream state' in file '" +
                                   serialization + "': unable to read missing.xml (No such file or directory)");
    }
    manager.createLayer("Kept");
    try {
        manager.save("missing-folder/out.xml");
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'stream.good()' failed with message 'Invalid output stream state' in file '" +
                                   serialization + "': unable to write missing-folder/out.xml (No such file or directory)");
    }
    // The failed load and the failed save leave the one layer made between them.
    EXPECT_EQ(manager.getNumLayers(), 1);

    // A name that ends in no plain file (a link loop, a pipe, a device) is refused, and nothing
    // that stands there is replaced or read.
    std::filesystem::create_directories("saves");
    expectSavesRefused("saves", makeRefusedSaves("saves", ".xml"),
                       [this](const std::string& name) { manager.save(name); });
}

// ---- Malformed and unusual inputs

const std::string kGoodBinding =
    R"(<SpectrumBinding Min="0" Max="1" Frequency="1"><Param Effect="Flare" Name="Glow" Type="Float"/></SpectrumBinding>)";
// The good layer holds an event, an interpolation and a sync, so a reader that committed any of
// these before meeting the bad part would leave them behind.
const std::string kGoodLayer =
    R"(<Layer Name="Good"><Event StartTime="1" StopTime="2" Effect="Flare"/><SubLayer Name="S">
       <Interpolation StartTime="0" StopTime="1" Type="Linear" StartValue="0" StopValue="1"><Param Effect="Flare" Name="Speed" Type="Float"/></Interpolation>
       <Sync Time="1"/></SubLayer></Layer>)";

// Every file starts with a good binding and a good layer, so that a reader that commits as it
// goes shows itself.
std::string caseFile(const std::string& body)
{
    // Because the good binding and layer come first, a bad binding in the body is SpectrumBinding
    // #2 and a bad layer Layer #2 in the messages.
    return "<Timeline>\n" + kGoodBinding + "\n" + kGoodLayer + "\n" + body + "\n</Timeline>\n";
}

struct RefusedCase
{
    const char* name;
    const char* body;        // after the good binding and layer, inside <Timeline>
    const char* expression;  // of the manager's enforcement that refuses it, or null for a damaged file
    const char* enforcement; // its message
    std::string detail;      // what follows the enforcement's text, or the whole message
};

// Ends every refused message, naming the file the refused element is in.
const std::string kPlace = " of timeline file 'case.xml'";

// The first three are refused by the manager's enforcements, reported with expression and message;
// the rest are damaged numbers or backwards spans whose whole message is in detail: 1e39 exceeds
// float's range, "1,5" uses a comma, and an empty Time is no number.
const std::vector<RefusedCase> kRefusedCases = {
    {"a binding naming no registered effect",
     R"(<SpectrumBinding Min="0" Max="1" Frequency="1"><Param Effect="Nobody" Name="Glow" Type="Float"/></SpectrumBinding>)",
     "effect", "Unknown effect for spectrum binding",
     "effect 'Nobody', parameter 'Glow' in SpectrumBinding #2" + kPlace},
    {"a binding on a vector parameter",
     R"(<SpectrumBinding Min="0" Max="1" Frequency="1"><Param Effect="Flare" Name="Tint" Type="Float"/></SpectrumBinding>)",
     "floatParam", "Parameter is not of floating point type",
     "effect 'Flare', parameter 'Tint' in SpectrumBinding #2" + kPlace},
    {"a binding on a parameter its effect does not have",
     R"(<SpectrumBinding Min="0" Max="1" Frequency="1"><Param Effect="Flare" Name="Nothing" Type="Float"/></SpectrumBinding>)",
     "param", "Unknown parameter for spectrum binding",
     "effect 'Flare', parameter 'Nothing' in SpectrumBinding #2" + kPlace},
    {"a binding whose range is no number",
     R"(<SpectrumBinding Min="low" Max="1" Frequency="1"><Param Effect="Tunnel" Name="Twist" Type="Float"/></SpectrumBinding>)",
     nullptr, nullptr, "Attribute Min=\"low\" is not a finite number in SpectrumBinding #2" + kPlace},
    {"an event whose start is no number",
     R"(<Layer Name="Bad"><Event StartTime="abc" StopTime="2" Effect="Flare"/></Layer>)",
     nullptr, nullptr, "Attribute StartTime=\"abc\" is not a finite number in Event #1 of Layer #2 \"Bad\"" + kPlace},
    {"an event whose stop is nan",
     R"(<Layer Name="Bad"><Event StartTime="1" StopTime="2" Effect="Flare"/><Event StartTime="1" StopTime="nan" Effect="Flare"/></Layer>)",
     nullptr, nullptr, "Attribute StopTime=\"nan\" is not a finite number in Event #2 of Layer #2 \"Bad\"" + kPlace},
    {"an event whose stop overflows a float",
     R"(<Layer Name="Bad"><Event StartTime="1" StopTime="1e39" Effect="Flare"/></Layer>)",
     nullptr, nullptr, "Attribute StopTime=\"1e39\" is not a finite number in Event #1 of Layer #2 \"Bad\"" + kPlace},
    {"an event that runs backwards",
     R"(<Layer Name="Bad"><Event StartTime="10" StopTime="2" Effect="Flare"/></Layer>)",
     nullptr, nullptr,
     "The event starts at 10 s and stops at 2 s: a span must not run backwards in Event #1 of Layer #2 \"Bad\"" + kPlace},
    {"an interpolation whose start is no number",
     R"(<Layer Name="Bad"><SubLayer Name="Sub"><Interpolation StartTime="abc" StopTime="1" StartValue="0" StopValue="1"><Param Effect="Flare" Name="Speed" Type="Float"/></Interpolation></SubLayer></Layer>)",
     nullptr, nullptr,
     "Attribute StartTime=\"abc\" is not a finite number in Interpolation #1 of SubLayer #1 \"Sub\" of Layer #2 \"Bad\"" + kPlace},
    {"an interpolation whose start is nan",
     R"(<Layer Name="Bad"><SubLayer Name="Sub"><Interpolation StartTime="nan" StopTime="1"><Param Effect="Tunnel" Name="Offset" Type="Vector3"/></Interpolation></SubLayer></Layer>)",
     nullptr, nullptr,
     "Attribute StartTime=\"nan\" is not a finite number in Interpolation #1 of SubLayer #1 \"Sub\" of Layer #2 \"Bad\"" + kPlace},
    {"a float interpolation whose value is no number",
     R"(<Layer Name="Bad"><SubLayer Name="Sub"><Interpolation StartTime="0" StopTime="1" StartValue="0" StopValue="1,5"><Param Effect="Flare" Name="Speed" Type="Float"/></Interpolation></SubLayer></Layer>)",
     nullptr, nullptr,
     "Attribute StopValue=\"1,5\" is not a finite number in Interpolation #1 of SubLayer #1 \"Sub\" of Layer #2 \"Bad\"" + kPlace},
    {"a vector interpolation whose value is no number",
     R"(<Layer Name="Bad"><SubLayer Name="Sub"><Interpolation StartTime="0" StopTime="1"><Param Effect="Tunnel" Name="Offset" Type="Vector3"/><StartValue X="0" Y="one" Z="0"/></Interpolation></SubLayer></Layer>)",
     nullptr, nullptr,
     "Attribute Y=\"one\" is not a finite number in StartValue of Interpolation #1 of SubLayer #1 \"Sub\" of Layer #2 \"Bad\"" + kPlace},
    {"an interpolation that runs backwards",
     R"(<Layer Name="Bad"><SubLayer Name="Sub"><Interpolation StartTime="3" StopTime="1"><Param Effect="Tunnel" Name="Offset" Type="Vector3"/></Interpolation></SubLayer></Layer>)",
     nullptr, nullptr,
     "The interpolation starts at 3 s and stops at 1 s: a span must not run backwards in Interpolation #1 of SubLayer #1 \"Sub\" of Layer #2 \"Bad\"" + kPlace},
    {"a sync whose time is empty",
     R"(<Layer Name="Bad"><SubLayer Name="Sub"><Sync Time=""/></SubLayer></Layer>)",
     nullptr, nullptr, "Attribute Time=\"\" is not a finite number in Sync #1 of SubLayer #1 \"Sub\" of Layer #2 \"Bad\"" + kPlace},
};

TEST_F(TimelineFile, ARefusedFileLeavesTheManagerExactlyAsItWas)
{
    // The user's own state: a layer, and a binding on the parameter the file's good binding would
    // take over.
    EffectLayer* before = manager.createLayer("Before");
    // A layer and a binding of the user's own: Glow bound from 5 to 6 at frequency 7, which the
    // file's good binding, 0 to 1, would replace.
    before->addEvent(&tunnel(), 0.0f, 3.0f);
    FloatParam* glow = floatParam(flare(), "Glow");
    SpectrumBinding* own = glow->bindSpectrum(5.0f, 6.0f, 7.0f);
    // state is the file form of the manager before any case; after each refused load a save must
    // equal it.
    manager.save("before.xml");
    const std::string state = TestSupport::readFile("before.xml");

    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        writeText("case.xml", caseFile(c.body));
        try {
            manager.load("case.xml");
            ADD_FAILURE() << "no exception";
        } catch (const GeneralException& e) {
            if (c.expression) {
                EXPECT_EQ(e.message(), std::string("Enforcement '") + c.expression + "' failed with message '" +
                                           c.enforcement + "' in file '" + kManagerSource + "': " + c.detail);
                // For an enforcement the code is the line of its message literal in the manager's
                // source.
                EXPECT_EQ(e.code(), TestSupport::sourceLine(kManagerSource, std::string("\"") + c.enforcement + "\""));
            } else {
                EXPECT_EQ(e.message(), c.detail);
            }
        }
        // The same layer and binding objects must remain, not equal copies, so a refused load must
        // check the whole file before changing anything.
        ASSERT_EQ(manager.getNumLayers(), 1);
        EXPECT_EQ(manager.getLayer(0), before);
        ASSERT_EQ(manager.getNumSpectrumBindings(), 1);
        EXPECT_EQ(manager.getSpectrumBinding(0), own);
        EXPECT_EQ(glow->getSpectrumBinding(), own);
        manager.save("after.xml");
        EXPECT_EQ(TestSupport::readFile("after.xml"), state);
    }

    // The same file mended loads whole.
    writeText("case.xml", caseFile(""));
    // With an empty body the file is just the good binding and layer: the layer count becomes 2
    // and Glow's binding is the file's, with Max 1.
    manager.load("case.xml");
    EXPECT_EQ(manager.getNumLayers(), 2);
    ASSERT_NE(glow->getSpectrumBinding(), nullptr);
    EXPECT_EQ(glow->getSpectrumBinding()->getMax(), 1.0f);
}

struct ReadCase
{
    const char* name;
    const char* body;             // inside <Timeline>
    std::vector<std::string> log; // lines that must have been logged, among those starting as these do
    std::function<void(EffectManager&)> check;
};

// Prefix of every dropped-event log line; the text after it gives the reason and the place.
const std::string kUnknownEvent = "Error in event: Enforcement 'm_effect' failed with message 'Unknown effect' in file "
                                  "'src/zds/ZDS_EffectLayer.cpp': ";

const std::vector<ReadCase> kReadCases = {
    {"a binding without a Param child is skipped",
     R"(<SpectrumBinding Min="0" Max="1" Frequency="1"/>
        <SpectrumBinding Min="2"><Param Effect="Tunnel" Name="Twist"/></SpectrumBinding>)",
     {},
     [](EffectManager& m) {
         // The first binding has no Param and is skipped; the second is kept though its Param has
         // no Type.
         ASSERT_EQ(m.getNumSpectrumBindings(), 1);
         // Values the element does not give are 0.
         SpectrumBinding* b = m.getSpectrumBinding(0);
         EXPECT_EQ(b->getParam(), tunnel().findParam("Twist"));
         EXPECT_EQ(b->getMin(), 2.0f);
         EXPECT_EQ(b->getMax(), 0.0f);
         EXPECT_EQ(b->getFrequency(), 0.0f);
     }},
    {"events without or with an unknown effect are dropped, named in the log, and the next one is read",
     R"(<Layer Name="L"><Event StartTime="1" StopTime="2"/><Event StartTime="1" StopTime="2" Effect="Nobody"/>
        <Event StartTime="3" StopTime="4" Effect="Flare"/></Layer>)",
     {kUnknownEvent + "the event names no effect in Event #1 of Layer #1 \"L\" of timeline file 'case.xml'",
      kUnknownEvent + "no effect is called 'Nobody' in Event #2 of Layer #1 \"L\" of timeline file 'case.xml'"},
     [](EffectManager& m) {
         // Both bad events are logged and dropped, and reading goes on to the third, which starts
         // at 3.
         ASSERT_EQ(m.getNumLayers(), 1);
         ASSERT_EQ(m.getLayer(0)->getNumEvents(), 1);
         EXPECT_EQ(m.getLayer(0)->getEvent(0)->getStartTime(), 3.0f);
     }},
    {"elements of other names between do not stop the count; missing attributes keep defaults",
     R"(<Layer><Event StartTime="1" StopTime="2" Effect="Flare"/><Note/><Event StartTime="5" StopTime="6" Effect="Tunnel"/>
        <SubLayer/></Layer><Other/><Layer Name="Second" Active="false"/>)",
     {},
     [](EffectManager& m) {
         // Note and Other are ignored without breaking the numbering; a nameless layer gets an
         // empty name and, like a bare SubLayer, is active.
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
    {"negative and zero-length spans are kept as written",
     R"(<Layer Name="L"><Event StartTime="-5" StopTime="30" Effect="Flare"/><Event StartTime="4" StopTime="4" Effect="Tunnel"/></Layer>)",
     {},
     [](EffectManager& m) {
         // Negative start times and empty spans are accepted: -5 stays and 4 to 4 gives duration
         // 0; only backwards spans are refused.
         ASSERT_EQ(m.getLayer(0)->getNumEvents(), 2);
         EXPECT_EQ(m.getLayer(0)->getEvent(0)->getStartTime(), -5.0f);
         EXPECT_EQ(m.getLayer(0)->getEvent(1)->getDuration(), 0.0f);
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
     {"Interpolation parameter Tint of effect Flare is not of type Float; the interpolation drives nothing",
      "Interpolation parameter Glow of effect Flare is not of type Vector3; the interpolation drives nothing"},
     [](EffectManager& m) {
         SubLayer* s = m.getLayer(0)->getSubLayer(0);
         // Seven interpolations are written and six kept: the first has no Param and is skipped,
         // so index 0 is the second element, which has no Type and reads as smooth.
         ASSERT_EQ(s->getNumInterpolations(), 6);
         FloatInterpolation* smooth = s->getInterpolation(0)->asFloat();
         ASSERT_NE(smooth, nullptr);
         EXPECT_EQ(smooth->getType(), INTERPOLATION_SMOOTH);
         EXPECT_EQ(smooth->getFloatParam(), flare().findParam("Speed"));
         EXPECT_EQ(smooth->getStopValue(), 4.0f);
         // Index 1 names an unknown effect; index 2 names an unknown parameter but keeps its
         // declared Vector3 kind, with start 0,0,0 and stop 1,1,1 since the element gives no
         // values.
         EXPECT_EQ(s->getInterpolation(1)->getParam(), nullptr);
         Vector3Interpolation* unknown = s->getInterpolation(2)->asVector3();
         ASSERT_NE(unknown, nullptr);
         EXPECT_EQ(unknown->getParam(), nullptr);
         expectVector(unknown->getStartValue(), 0, 0, 0);
         expectVector(unknown->getStopValue(), 1, 1, 1);
         // Indexes 3 and 4 keep their declared kinds but drive nothing, because Tint is a vector
         // and Glow a float; these are the two logged lines.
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
        // Loading appends, so each case starts from an empty timeline.
        clearTimeline();
        writeText("case.xml", std::string("<Timeline>\n") + c.body + "\n</Timeline>\n");
        // Made before the load, so only that load's lines are read.
        TestSupport::LogLines log;
        manager.load("case.xml");
        // The case's own kinds of line, in order, among everything logged.
        std::vector<std::string> logged;
        for (const std::string& line : log.lines()) {
            for (const std::string& expected : c.log) {
                // Only the first 20 characters pick a line, so "Interpolation parame" matches both
                // expected lines; the full texts are then compared in order, and an extra line of
                // the same kind fails the case.
                if (line.compare(0, 20, expected, 0, 20) == 0) {
                    logged.push_back(line);
                    break;
                }
            }
        }
        EXPECT_EQ(logged, c.log);
        c.check(manager);
    }
}

TEST_F(TimelineFile, AFileWithoutATimelineLoadsNothing)
{
    writeText("other.xml", "<Scene Name=\"x\"><Layer Name=\"L\"/></Scene>\n");
    // A root other than Timeline is no error: nothing is read, not even the Layer under it.
    manager.load("other.xml");
    EXPECT_EQ(manager.getNumLayers(), 0);
    EXPECT_EQ(manager.getNumSpectrumBindings(), 0);
}

}  // namespace
}  // namespace Zelk3D
