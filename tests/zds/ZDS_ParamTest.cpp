// Parameters, spectrum bindings and effects: kinds, attributes, binding lists, registration.
#include "ZDS_TestEffects.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace Zelk3D {
namespace {

// A linear scan of the manager's list, comparing pointers. It shows whether a binding is still
// listed after a rebind, an unbind or its parameter's destruction.
bool isListed(SpectrumBinding* binding)
{
    EffectManager& manager = EffectManager::instance();
    for (int i = 0; i < manager.getNumSpectrumBindings(); ++i) {
        if (manager.getSpectrumBinding(i) == binding) {
            return true;
        }
    }
    return false;
}

// The parameter's attributes as the writer puts them on an element "P".
std::string attributesOf(Param& param)
{
    // Wraps the parameter's attributes in an element "P" and closes it. The string is read only
    // after the flush.
    std::ostringstream out;
    Serializer s(out);
    s.beginElement("P");
    param.serialize(s);
    s.leave();
    s.flush();
    return out.str();
}

TEST(Param, EachKindAnswersOnlyItsOwnAsOperation)
{
    FloatParam f(nullptr, "f", 0, 1, 0);
    Vector3Param v(nullptr, "v", Vector3(), Vector3(), Vector3());
    IntParam i(nullptr, "i", 0, 1, 0);
    StringParam s(nullptr, "s", "text");
    // The array order matches row: int, float, vector, string. Each kind must answer only its own
    // as-call with a non-null pointer.
    Param* params[] = {&i, &f, &v, &s};
    for (int row = 0; row < 4; ++row) {
        Param* p = params[row];
        SCOPED_TRACE(p->getName());
        EXPECT_EQ(p->asInt() != nullptr, row == 0);
        EXPECT_EQ(p->asFloat() != nullptr, row == 1);
        EXPECT_EQ(p->asVector3() != nullptr, row == 2);
        EXPECT_EQ(p->asString() != nullptr, row == 3);
    }
    EXPECT_EQ(f.asFloat(), &f);
    EXPECT_EQ(v.asVector3(), &v);
}

TEST(Param, FloatWritesAreNotClamped)
{
    FloatParam f(nullptr, "f", 0, 1, 0.5f);
    // 7 lies outside 0..1, and the stored value and both limits stay as given.
    f.setValue(7.0f);
    EXPECT_EQ(f.getValue(), 7.0f);
    EXPECT_EQ(f.getMin(), 0.0f);
    EXPECT_EQ(f.getMax(), 1.0f);
}

TEST(Param, AttributesWithAndWithoutOwner)
{
    FloatParam owned(&TestSupport::flare(), "Glow", 0, 1, 0);
    FloatParam loose(nullptr, "Glow", 0, 1, 0);
    Vector3Param vector(&TestSupport::tunnel(), "Offset", Vector3(), Vector3(), Vector3());
    IntParam plain(nullptr, "Count", 0, 4, 1);
    // The Effect attribute appears only when the parameter has an owner. Type appears for Float
    // and Vector3, while the IntParam writes only its Name.
    EXPECT_EQ(attributesOf(owned), "<P Effect=\"Flare\" Name=\"Glow\" Type=\"Float\"/>\n");
    EXPECT_EQ(attributesOf(loose), "<P Name=\"Glow\" Type=\"Float\"/>\n");
    EXPECT_EQ(attributesOf(vector), "<P Effect=\"Tunnel\" Name=\"Offset\" Type=\"Vector3\"/>\n");
    EXPECT_EQ(attributesOf(plain), "<P Name=\"Count\"/>\n");
}

TEST(SpectrumBinding, BindingABoundParameterReplacesItsBindingInTheList)
{
    FloatParam param(nullptr, "Level", 0, 1, 0);
    const int before = EffectManager::instance().getNumSpectrumBindings();
    // Arguments are min, max and frequency, as the getters below confirm.
    SpectrumBinding* first = param.bindSpectrum(0, 1, 100);
    EXPECT_TRUE(isListed(first));
    EXPECT_EQ(first->getParam(), &param);
    SpectrumBinding* second = param.bindSpectrum(2, 3, 200);
    EXPECT_EQ(param.getSpectrumBinding(), second);
    EXPECT_TRUE(isListed(second));
    // The second bind replaced the first in the list, so the list grew by one overall.
    EXPECT_EQ(EffectManager::instance().getNumSpectrumBindings(), before + 1);
    EXPECT_EQ(second->getMin(), 2.0f);
    EXPECT_EQ(second->getMax(), 3.0f);
    EXPECT_EQ(second->getFrequency(), 200.0f);

    param.unbindSpectrum();
    EXPECT_EQ(param.getSpectrumBinding(), nullptr);
    EXPECT_EQ(EffectManager::instance().getNumSpectrumBindings(), before);
    // Unbinding an unbound parameter does nothing.
    param.unbindSpectrum();
    EXPECT_EQ(EffectManager::instance().getNumSpectrumBindings(), before);
}

TEST(SpectrumBinding, ADestroyedParameterTakesItsBindingOutOfTheList)
{
    // Held by unique_ptr, so reset() can destroy the parameter while its binding is still listed.
    auto param = std::make_unique<FloatParam>(nullptr, "Level", 0, 1, 0);
    SpectrumBinding* binding = param->bindSpectrum(0, 1, 0);
    const int bound = EffectManager::instance().getNumSpectrumBindings();
    param.reset();
    EXPECT_EQ(EffectManager::instance().getNumSpectrumBindings(), bound - 1);
    EXPECT_FALSE(isListed(binding));
    // The next frame's level touches nothing that died.
    EffectManager::instance().applySpectrumLevel(1.0f);
}

TEST(SpectrumBinding, WithoutAParameterItFailsTheEnforcement)
{
    // With a null parameter, getParam throws instead of returning null.
    SpectrumBinding binding(nullptr, 0, 1, 0);
    try {
        binding.getParam();
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(),
                  "Enforcement 'm_param' failed with message 'No spectrum parameter' in file 'src/zds/ZDS_Param.cpp'");
    }
}

TEST(SpectrumBinding, LevelToValueUsesTheBindingsOwnRange)
{
    // The expected value is min + level*(max - min). For 2..6 at 0.25: 2 + 0.25*4 = 3. For 6..2 at
    // 0.25: 6 - 0.25*4 = 5. For -1..1 at 0.5 it is 0. The result 6 also shows no clamping to the
    // parameter's 0..1.
    const struct
    {
        float min;
        float max;
        float level;
        float value;
    } cases[] = {
        {2, 6, 0.0f, 2},    {2, 6, 1.0f, 6},  {2, 6, 0.25f, 3},
        {6, 2, 0.0f, 6},    {6, 2, 1.0f, 2},  {6, 2, 0.25f, 5},  // an inverted range inverts the response
        {-1, 1, 0.5f, 0},
    };
    // The parameter's own range (0..1) takes no part.
    FloatParam param(nullptr, "Level", 0, 1, 0);
    for (const auto& c : cases) {
        // Each rebind replaces the previous row's binding, so only this row's range drives the
        // value.
        param.bindSpectrum(c.min, c.max, 440);
        EffectManager::instance().applySpectrumLevel(c.level);
        EXPECT_FLOAT_EQ(param.getValue(), c.value) << c.min << ".." << c.max << " at " << c.level;
    }
    // Leaves no binding in the shared list for later tests.
    param.unbindSpectrum();
}

TEST(SpectrumBinding, LevelIsTheMeanOfTheLowSixteenBinsOver500000)
{
    // The level is the mean of bins 0..15 divided by 500000, capped at 1. All sixteen at 2e6 gives
    // 4, which caps to 1. One bin at 4e6 gives 4e6/16/5e5 = 0.5. Bin 16 is never read.
    float spectrum[256] = {};
    EXPECT_EQ(EffectManager::spectrumLevel(spectrum), 0.0f);
    std::fill(spectrum, spectrum + 16, 500000.0f);
    EXPECT_FLOAT_EQ(EffectManager::spectrumLevel(spectrum), 1.0f);
    std::fill(spectrum, spectrum + 16, 2.0e6f);
    EXPECT_EQ(EffectManager::spectrumLevel(spectrum), 1.0f);
    std::fill(spectrum, spectrum + 256, 0.0f);
    spectrum[0] = 4.0e6f;  // one loud bin: 8 / 16
    EXPECT_FLOAT_EQ(EffectManager::spectrumLevel(spectrum), 0.5f);
    spectrum[0] = 0.0f;
    spectrum[16] = 1.0e9f;  // above the low end
    EXPECT_EQ(EffectManager::spectrumLevel(spectrum), 0.0f);
}

// ---- Effects

TEST(Effect, RegistersUnderItsNameWithTheNextIndex)
{
    EffectManager& manager = EffectManager::instance();
    TestSupport::LogLines log;
    const int count = manager.getNumEffects();
    // Each new effect takes the next ID in registration order, even when its name repeats.
    // keepForTheProgram keeps both objects alive past this test.
    auto* first = &TestSupport::keepForTheProgram(new TestSupport::RecordingEffect("Twin"));
    auto* second = &TestSupport::keepForTheProgram(new TestSupport::RecordingEffect("Twin"));
    EXPECT_EQ(first->getID(), count);
    EXPECT_EQ(second->getID(), count + 1);
    EXPECT_EQ(manager.getNumEffects(), count + 2);
    EXPECT_EQ(manager.getEffect(count + 1), second);
    // Look-ups by name find the one registered first.
    EXPECT_EQ(manager.findEffect("Twin"), first);
    EXPECT_EQ(manager.findEffect("twin"), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Registering effect Twin", "Registering effect Twin"}));
}

TEST(Effect, ParametersInCreationOrderFoundByExactName)
{
    TestSupport::RecordingEffect& effect = TestSupport::recordingEffect("Params");
    // recordingEffect hands back one object per name, so when the test is run again in the same
    // process the effect already has its two parameters. The guard keeps them from being added
    // twice.
    if (effect.numParams() == 0) {
        EXPECT_EQ(effect.getScene().get(), nullptr);
        EXPECT_EQ(effect.getStartTime(), 0.0f);
        FloatParam* speed = effect.addFloatParam("Speed", 1, 5, 2);
        Vector3Param* tint = effect.addVector3Param("Tint", Vector3(3, 4, 5));
        EXPECT_EQ(speed->getEffect(), &effect);
        EXPECT_EQ(speed->getValue(), 2.0f);
        EXPECT_EQ(tint->getValue().z, 5.0f);
        // A Vector3 parameter added with only a value has zero minimum and maximum.
        for (const Vector3* bound : {&tint->getMin(), &tint->getMax()}) {
            EXPECT_EQ(bound->x, 0.0f);
            EXPECT_EQ(bound->y, 0.0f);
            EXPECT_EQ(bound->z, 0.0f);
        }
    }
    ASSERT_EQ(effect.numParams(), 2);
    EXPECT_EQ(effect.getParam(0)->getName(), "Speed");
    EXPECT_EQ(effect.getParam(1)->getName(), "Tint");
    EXPECT_EQ(effect.findParam("Tint"), effect.getParam(1));
    EXPECT_EQ(effect.findParam("tint"), nullptr);
    EXPECT_EQ(effect.findParam("Missing"), nullptr);
    // Parameters belong to one effect; "Bare" has none of those added to "Params".
    EXPECT_EQ(TestSupport::recordingEffect("Bare").numParams(), 0);
}

}  // namespace
}  // namespace Zelk3D
