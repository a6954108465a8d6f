// Effect layers and sub-layers: which effects start, stop and render over a run of frame times,
// with their log lines, and what interpolations write into parameters.
#include "ZDS_TestEffects.h"

#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <gtest/gtest.h>

namespace Zelk3D {
namespace {

using TestSupport::journal;
using TestSupport::recordingEffect;

// Used only by the layer scenarios: the registered recording effect to find by name, and the start
// and stop music times handed to addEvent in the listed order.
struct EventSpec
{
    const char* effect;
    float start;
    float stop;
};

// 'u' update, 'r' reset, 'd' render, each at the given music time.
struct Step
{
    // The layer scenario sends 'u' and 'r' to update and reset and any other character to render;
    // the sub-layer test sends 'r' to reset and everything else to update.
    char op;
    float time;
};

// A layer scenario row: the name shown by SCOPED_TRACE, the events, the layer's active flag, the
// frame steps and the journal it must leave.
struct LayerCase
{
    const char* name;
    std::vector<EventSpec> events;
    bool active;
    std::vector<Step> steps;
    // Journal entries expected from the steps alone, in order. A render's number is the effect's
    // local time. After an update starts the effect it counts from that frame: started at 1 and
    // rendered at 2 gives "render A 1". After a reset starts it, it counts from the event's start:
    // reset at 4 into an event at 2, rendered at 5, gives "render A 3". An event that started
    // before the music counts from 0 there: reset at 10 into -5..30, rendered at 11, gives "render
    // A 11".
    std::vector<std::string> calls;
};

// The rows show that a time equal to an event's stop is outside it. Stop 2 and update to 2 renders
// at 2, and only the update to 2.5 stops it. A reset to 3 into 1..3 starts nothing. When B (5..10)
// is listed before A (0..5), the update to 6 starts B and then A's stop stops the current effect,
// B, so nothing is current and the update to 11 adds nothing. A span wholly before the music,
// -5..-2, starts and stops on the first update.
const std::vector<LayerCase> kLayerCases = {
    {"an event at 0 starts on the reset and again on the first update",
     {{"A", 0, 5}},
     true,
     {{'r', 0}, {'u', 1}, {'d', 2}},
     {"start A 0", "start A 1", "render A 1"}},
    {"back to back, listed in order: the frame over 5 stops A and starts B",
     {{"A", 0, 5}, {"B", 5, 10}},
     true,
     {{'u', 1}, {'u', 6}, {'d', 7}},
     {"start A 1", "stop A 6", "start B 6", "render B 1"}},
    {"back to back, listed B first: A's stop stops B and nothing is current",
     {{"B", 5, 10}, {"A", 0, 5}},
     true,
     {{'u', 1}, {'u', 6}, {'d', 7}, {'u', 11}},
     {"start A 1", "start B 6", "stop B 6"}},
    {"start and stop in one frame: both calls, never rendered",
     {{"A", 1, 2}},
     true,
     {{'u', 3}, {'d', 3.5f}},
     {"start A 3", "stop A 3"}},
    {"overlapping: the later start takes over, the earlier stop stops it",
     {{"A", 0, 4}, {"B", 2, 10}},
     true,
     {{'u', 1}, {'d', 1.5f}, {'u', 3}, {'d', 3.5f}, {'u', 5}, {'d', 6}},
     {"start A 1", "render A 0.5", "start B 3", "render B 0.5", "stop B 5"}},
    {"an inactive layer starts and stops but renders nothing",
     {{"A", 0, 4}},
     false,
     {{'u', 1}, {'d', 2}, {'u', 5}},
     {"start A 1", "stop A 5"}},
    {"a stop equal to now waits for the next frame",
     {{"A", 0, 2}},
     true,
     {{'u', 1}, {'u', 2}, {'d', 2}, {'u', 2.5f}},
     {"start A 1", "render A 1", "stop A 2.5"}},
    {"a seek into an event's middle keeps the local time of a played show",
     {{"A", 2, 6}},
     true,
     {{'r', 4}, {'u', 4}, {'d', 5}, {'u', 5}},
     {"start A 4", "render A 3"}},
    {"a seek stops the current effect and starts the event under the new time",
     {{"A", 0, 5}, {"B", 5, 10}},
     true,
     {{'u', 1}, {'r', 7}, {'d', 8}},
     {"start A 1", "stop A 7", "start B 7", "render B 3"}},
    {"a seek outside every event clears the current effect",
     {{"A", 0, 5}},
     true,
     {{'u', 1}, {'r', 6}, {'d', 7}, {'u', 8}},
     {"start A 1", "stop A 6"}},
    {"a seek to an event's stop time does not start it",
     {{"A", 1, 3}},
     true,
     {{'r', 3}, {'d', 3.5f}},
     {}},
    {"an event that starts before the music starts on the first frame and plays to its stop",
     {{"A", -5, 3}},
     true,
     {{'u', 0.5f}, {'d', 1}, {'u', 2}, {'u', 4}, {'d', 5}},
     {"start A 0.5", "render A 0.5", "stop A 4"}},
    {"an event that starts before the music keeps the rules of one at 0: it takes over, the earlier stop stops it",
     {{"A", 0, 2}, {"B", -5, 30}},
     true,
     {{'u', 1}, {'d', 1.5f}, {'u', 3}, {'d', 4}},
     {"start A 1", "start B 1", "render B 0.5", "stop B 3"}},
    {"a span wholly before the music starts and stops on the first frame",
     {{"A", -5, -2}},
     true,
     {{'u', 1}, {'d', 2}, {'u', 3}},
     {"start A 1", "stop A 1"}},
    {"a seek into a span that started before the music starts it, timed from the music's start",
     {{"A", -5, 30}},
     true,
     {{'r', 10}, {'d', 11}, {'u', 12}, {'u', 31}},
     {"start A 10", "render A 11", "stop A 31"}},
};

// Layers belong to the shared manager singleton. TearDown destroys every layer that is left, so a
// row that fails an assertion mid-loop does not leave "Stage" layers to later tests.
class EffectLayerScenario : public testing::Test
{
protected:
    void TearDown() override
    {
        // Always takes layer 0, because destroying shifts the rest down. The loop ends when the
        // count reaches zero.
        while (EffectManager::instance().getNumLayers() > 0) {
            EffectManager::instance().destroyLayer(EffectManager::instance().getLayer(0));
        }
    }
};

// The log line that a start or stop call of the journal goes with.
std::string logLineFor(const std::string& call, const std::string& layer)
{
    // Splits a journal entry such as "stop B 6" at its first two spaces into the verb "stop" and
    // the effect "B". That gives "Stopping effect: B in layer: Stage". Any verb but "start" maps
    // to the stopping text; the caller keeps render entries away.
    const std::size_t first = call.find(' ');
    const std::size_t second = call.find(' ', first + 1);
    const std::string what = call.substr(0, first);
    const std::string effect = call.substr(first + 1, second - first - 1);
    return (what == "start" ? "Starting effect: " : "Stopping effect: ") + effect + " in layer: " + layer;
}

TEST_F(EffectLayerScenario, EventsStartStopAndRenderOverFrameTimes)
{
    // Each row builds its own "Stage" layer and destroys it at the end, so no current effect
    // carries over from one row to the next.
    for (const LayerCase& c : kLayerCases) {
        SCOPED_TRACE(c.name);
        EffectLayer* layer = EffectManager::instance().createLayer("Stage");
        // Set before the events are added and before any step runs.
        layer->setActive(c.active);
        for (const EventSpec& e : c.events) {
            layer->addEvent(&recordingEffect(e.effect), e.start, e.stop);
        }
        // Adding events may already journal something; clearing here leaves only the calls the
        // steps cause.
        journal().clear();
        TestSupport::LogLines log;
        for (const Step& step : c.steps) {
            // Only 'u' and 'r' are named, so every 'd' step renders through the default branch.
            switch (step.op) {
            case 'u': layer->update(step.time); break;
            case 'r': layer->reset(step.time); break;
            default: layer->render(step.time); break;
            }
        }
        EXPECT_EQ(journal(), c.calls);

        std::vector<std::string> expectedLines;
        for (const std::string& call : c.calls) {
            // Render entries have no matching log line; only starts and stops are turned into
            // expected lines.
            if (call.compare(0, 6, "render") != 0) {
                expectedLines.push_back(logLineFor(call, "Stage"));
            }
        }
        // Starts and stops interleave in the log exactly as in the journal.
        std::vector<std::string> both;
        for (const std::string& line : log.lines()) {
            // rfind with position 0 is a prefix test. Other lines, such as the layer's creation
            // line, are left out of the comparison.
            if (line.rfind("Starting effect: ", 0) == 0 || line.rfind("Stopping effect: ", 0) == 0) {
                both.push_back(line);
            }
        }
        EXPECT_EQ(both, expectedLines);
        // A stop journalled by this destroy is wiped by the next row's clear after its events are
        // added.
        EffectManager::instance().destroyLayer(layer);
    }
}

TEST_F(EffectLayerScenario, LayersReadTheMusicClockWithoutArguments)
{
    // The argument-free forms read the effect manager's clock; with the clock at rest they see
    // the same time twice and an empty interval.
    EffectLayer* layer = EffectManager::instance().createLayer("Clock");
    // The span is 1..2. The empty journal shows that neither argument-free update reached a time
    // inside it.
    layer->addEvent(&recordingEffect("A"), 1, 2);
    journal().clear();
    layer->update();
    layer->update();
    EXPECT_TRUE(journal().empty());
}

TEST_F(EffectLayerScenario, AddEventByNameFindsTheFirstRegisteredEffect)
{
    Effect& effect = recordingEffect("A");
    EffectLayer* layer = EffectManager::instance().createLayer("Named");
    // The name resolves to the registered effect object, the same one that recordingEffect
    // returned.
    EffectEvent* event = layer->addEvent("A", 1, 2);
    EXPECT_EQ(event->getEffect(), &effect);
    EXPECT_EQ(layer->getNumEvents(), 1);
    try {
        layer->addEvent("NoSuchEffect", 1, 2);
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(),
                  "Enforcement 'effect' failed with message 'Unregistered effect' in file 'src/zds/ZDS_EffectLayer.cpp'");
    }
    // A failed add throws before any event is stored, so the count is still 1.
    EXPECT_EQ(layer->getNumEvents(), 1);
}

// ---- Interpolations

TEST(Interpolation, FloatValuesAreClampedToTheSpan)
{
    // Arguments after the parameter are start 2, stop 6, values 10 and 30. At 3 the value is 10 +
    // (3-2)/(6-2)*20 = 15; times outside 2..6 clamp to the end values.
    FloatInterpolation interpolation(nullptr, 2, 6, 10, 30);
    const struct
    {
        float time;
        float value;
    } cases[] = {{0, 10}, {2, 10}, {3, 15}, {5, 25}, {6, 30}, {9, 30}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(interpolation.getValue(c.time), c.value) << "at " << c.time;
    }
    // With start equal to stop there is no span to divide by, and every time gives the start value
    // 7.
    FloatInterpolation zero(nullptr, 3, 3, 7, 9);
    EXPECT_EQ(zero.getValue(3), 7.0f);
    EXPECT_EQ(zero.getValue(10), 7.0f);
}

TEST(Interpolation, VectorValuesAndAZeroSpanGiveTheStartVector)
{
    // At 3 the fraction is 0.25: x = 0 + 0.25*4 = 1, y = 10 + 0.25*20 = 15, z = -4 + 0.25*8 = -2.
    Vector3Interpolation interpolation(nullptr, 2, 6, Vector3(0, 10, -4), Vector3(4, 30, 4));
    const Vector3 atThree = interpolation.getValue(3);
    EXPECT_FLOAT_EQ(atThree.x, 1);
    EXPECT_FLOAT_EQ(atThree.y, 15);
    EXPECT_FLOAT_EQ(atThree.z, -2);
    const Vector3 atStop = interpolation.getValue(6);
    EXPECT_FLOAT_EQ(atStop.y, 30);

    Vector3Interpolation zero(nullptr, 3, 3, Vector3(1, 2, 3), Vector3(7, 8, 9));
    const Vector3 value = zero.getValue(3);
    EXPECT_EQ(value.x, 1.0f);
    EXPECT_EQ(value.y, 2.0f);
    EXPECT_EQ(value.z, 3.0f);
}

TEST(Interpolation, KindsAnswerOnlyForThemselves)
{
    FloatInterpolation f(nullptr, 0, 1, 0, 1);
    Vector3Interpolation v(nullptr, 0, 1, Vector3(), Vector3());
    EXPECT_EQ(f.asFloat(), &f);
    EXPECT_EQ(f.asVector3(), nullptr);
    EXPECT_EQ(v.asVector3(), &v);
    EXPECT_EQ(v.asFloat(), nullptr);
    // Applying without a parameter drives nothing and does not fail.
    f.apply(0.5f);
    v.apply(0.5f);
}

TEST(TimeSpan, SetTimesOrdersTheTwoTimes)
{
    TimeSpan span;
    // Passed in reverse; the smaller time becomes the start.
    span.setTimes(5, 2);
    EXPECT_EQ(span.getStartTime(), 2.0f);
    EXPECT_EQ(span.getStopTime(), 5.0f);
    EXPECT_EQ(span.getDuration(), 3.0f);
    // isInRange is half-open: the start 2 is inside and the stop 5 is not. The layer rows depend
    // on the same rule.
    EXPECT_TRUE(isInRange(2, 2, 5));
    EXPECT_FALSE(isInRange(5, 2, 5));
}

// A sub-layer over frame times: the float parameter's value after each update.
struct SubLayerCase
{
    const char* name;
    // Each one is copied into the row's sub-layer by addFloatInterpolation. All of them drive the
    // same shared parameter.
    std::vector<FloatInterpolation> interpolations;
    bool active;
    std::vector<Step> steps;
    // The parameter value read after each step. A value of -1 means nothing wrote to it.
    std::vector<float> values;  // after each step
};

TEST(SubLayerUpdate, InterpolationsDriveTheirParameterOverFrameTimes)
{
    FloatParam param(nullptr, "Level", 0, 100, -1);
    // In the fourth row, 1..10 maps 0..90. At 1.5 the value is 0.5/9*90 = 5 and at 3 it is 2/9*90
    // = 20. At 11 the first span has ended on 90, and 2..20, which began inside an earlier frame,
    // is never taken up, so 12 still reads 90. In the last row, at 1 the value is (1+2)/4*40 = 30.
    const std::vector<SubLayerCase> cases = {
        {"before, inside and past the span; the last frame ends on the stop value",
         {{&param, 2, 4, 10, 20}},
         true,
         {{'u', 1}, {'u', 3}, {'u', 5}, {'u', 6}},
         {-1, 15, 20, 20}},
        {"a span started and stopped within one frame ends on its stop value and frees the row",
         {{&param, 1, 2, 0, 8}, {&param, 3, 5, 10, 20}},
         true,
         {{'u', 2.5f}, {'u', 4}, {'u', 6}},
         {8, 15, 20}},
        {"a zero span inside a frame gives its start value",
         {{&param, 2, 2, 5, 9}},
         true,
         {{'u', 3}},
         {5}},
        {"a start inside the frame while another is current is not taken up later",
         {{&param, 1, 10, 0, 90}, {&param, 2, 20, 50, 60}},
         true,
         {{'u', 1.5f}, {'u', 3}, {'u', 11}, {'u', 12}},
         {5, 20, 90, 90}},
        {"an inactive sub-layer leaves the value as it was",
         {{&param, 1, 3, 10, 20}},
         false,
         {{'u', 2}, {'r', 2}},
         {-1, -1}},
        {"a reset inside a span makes it current at once",
         {{&param, 2, 4, 10, 20}},
         true,
         {{'r', 3}, {'u', 3.5f}, {'u', 4.5f}},
         {15, 17.5f, 20}},
        {"a reset at a stop time takes nothing up",
         {{&param, 2, 4, 10, 20}},
         true,
         {{'r', 4}, {'u', 5}},
         {-1, -1}},
        {"a span that began before the music is taken up on the first frame, at its value then",
         {{&param, -2, 2, 0, 40}},
         true,
         {{'u', 1}, {'u', 3}},
         {30, 40}},
    };
    // Built directly rather than through the manager. It holds one "Row" sub-layer per case.
    EffectLayer layer("Holder");
    for (const SubLayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the -1 marker, so an untouched parameter shows up in the expected values.
        param.setValue(-1);
        SubLayer* sub = layer.createSubLayer("Row");
        sub->setActive(c.active);
        for (const FloatInterpolation& i : c.interpolations) {
            sub->addFloatInterpolation(i);
        }
        std::vector<float> values;
        for (const Step& step : c.steps) {
            if (step.op == 'r') {
                sub->reset(step.time);
            } else {
                sub->update(step.time);
            }
            values.push_back(param.getValue());
        }
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(values[i], c.values[i], 1e-4) << "after step " << i;
        }
        // removeSubLayer hands the sub-layer back and does not delete it, so it is deleted here.
        delete layer.removeSubLayer(sub);
    }
}

TEST(SubLayerUpdate, VectorInterpolationFinishedWithinOneFrameStopsOnItsStopVector)
{
    Vector3Param param(nullptr, "Offset", Vector3(), Vector3(), Vector3(-1, -1, -1));
    EffectLayer layer("Holder");
    SubLayer* sub = layer.createSubLayer("Row");
    sub->addVector3Interpolation(&param, 1, 2, Vector3(0, 0, 0), Vector3(2, 4, 6));
    Vector3Interpolation* next = sub->addVector3Interpolation(&param, 3, 5, Vector3(10, 10, 10), Vector3(20, 20, 20));
    // The frame up to 2.5 passes the whole 1..2 span, leaving its stop vector (2,4,6). The next
    // span starts at 3, so nothing is current.
    sub->update(2.5f);
    EXPECT_EQ(param.getValue().x, 2.0f);
    EXPECT_EQ(param.getValue().z, 6.0f);
    EXPECT_EQ(sub->getCurrentInterpolation(), nullptr);
    sub->update(4);
    EXPECT_EQ(sub->getCurrentInterpolation(), next);
    // At 4, halfway through 3..5, y = 10 + 0.5*10 = 15.
    EXPECT_FLOAT_EQ(param.getValue().y, 15.0f);
}

TEST(SubLayerUpdate, EffectLayerUpdatesItsSubLayersFirst)
{
    FloatParam param(nullptr, "Level", 0, 1, 0);
    EffectLayer layer("Holder");
    layer.createSubLayer("Row")->addFloatInterpolation(&param, 0, 4, 0, 8);
    // The span 0..4 maps 0..8, so time 1 gives 2 and the reset to 3 gives 6. The layer's own
    // update and reset reach the sub-layer's interpolation.
    layer.update(1);
    EXPECT_FLOAT_EQ(param.getValue(), 2.0f);
    layer.reset(3);
    EXPECT_FLOAT_EQ(param.getValue(), 6.0f);
}

TEST(SubLayerLists, RemovalHandsBackOrDeletes)
{
    EffectLayer layer("Holder");
    SubLayer* sub = layer.createSubLayer("Row");
    EXPECT_EQ(sub->getParent(), &layer);
    FloatInterpolation* a = sub->addFloatInterpolation(nullptr, 0, 1, 0, 1);
    FloatInterpolation* b = sub->addFloatInterpolation(nullptr, 1, 2, 0, 1);
    EXPECT_EQ(a->getType(), INTERPOLATION_LINEAR);
    sub->update(0.5f);
    EXPECT_EQ(sub->getCurrentInterpolation(), a);
    // Removing the current interpolation also clears the current pointer.
    sub->removeItem(a);
    EXPECT_EQ(sub->getCurrentInterpolation(), nullptr);
    ASSERT_EQ(sub->getNumItems(), 1);
    EXPECT_EQ(sub->getItem(0), b);

    sub->addSync(Sync(nullptr, 1.5f));
    sub->addSync(Sync(nullptr, 2.5f));
    // Removal by index hands the Sync back, and the caller deletes it.
    Sync* removed = sub->removeSync(0);
    EXPECT_EQ(removed->getTime(), 1.5f);
    delete removed;
    EXPECT_EQ(sub->getNumSyncs(), 1);
    EXPECT_EQ(sub->getSync(0)->getTime(), 2.5f);

    // An event with a null effect can still be added and removed. removeEvent returns the event
    // for the caller to delete.
    EffectEvent* event = layer.addEvent(nullptr, 0, 1);
    EXPECT_EQ(layer.getItem(0), event);
    EXPECT_EQ(layer.removeEvent(event), event);
    EXPECT_EQ(layer.getNumItems(), 0);
    delete event;
    EXPECT_EQ(layer.removeSubLayer(0), sub);
    delete sub;
}

}  // namespace
}  // namespace Zelk3D
