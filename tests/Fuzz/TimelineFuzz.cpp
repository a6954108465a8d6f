// The timeline reader: the bytes as a timeline file, loaded into the effect manager of an
// offscreen engine that knows two effects ("Flare": floats "Glow" and "Speed", vector "Tint";
// "Tunnel": float "Twist", vector "Offset"). A file is loaded whole or refused; what loads is
// played over a run of frame times and written back, and what the writer wrote must load again
// into the same file.
#include "FuzzTarget.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Common/Math/Z3D_Vector.h"
#include "Support/OffscreenEngine.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace Zelk3D;

class FuzzEffect : public Effect
{
public:
    explicit FuzzEffect(const std::string& name) : Effect(name) {}
};

void clear(EffectManager& m);

// Registered for the process's life, as the demo's effects are, and freed before the engine stops.
FuzzEffect* g_effects[2] = {};

void stopFuzzEngine()
{
    clear(EffectManager::instance());
    for (FuzzEffect*& effect : g_effects) {
        delete effect;
        effect = nullptr;
    }
    TestSupport::stopOffscreenEngine();
}

EffectManager& manager()
{
    static EffectManager* instance = [] {
        TestSupport::startOffscreenEngine(64, 48);
        // Made before the exit handler is registered, so that it is destroyed after the handler ran.
        EffectManager::instance();
        // The sound thread ends and the engine shuts down before the process does.
        std::atexit(stopFuzzEngine);
        auto* flare = new FuzzEffect("Flare");
        flare->addFloatParam("Glow", 0, 1, 0);
        flare->addFloatParam("Speed", 0, 10, 1);
        flare->addVector3Param("Tint", Vector3(1, 1, 1));
        auto* tunnel = new FuzzEffect("Tunnel");
        tunnel->addFloatParam("Twist", -1, 1, 0);
        tunnel->addVector3Param("Offset", Vector3());
        g_effects[0] = flare;
        g_effects[1] = tunnel;
        return &EffectManager::instance();
    }();
    return *instance;
}

void clear(EffectManager& m)
{
    while (m.getNumLayers() > 0) {
        m.destroyLayer(m.getLayer(0));
    }
    while (m.getNumSpectrumBindings() > 0) {
        m.getSpectrumBinding(0)->getParam()->unbindSpectrum();
    }
}

std::string readAll(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

[[noreturn]] void finding(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EffectManager& m = manager();
    clear(m);
    {
        std::ofstream out("timeline.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        m.load("timeline.xml");
    } catch (const ExceptionBase&) {
        if (m.getNumLayers() != 0 || m.getNumSpectrumBindings() != 0) {
            finding("A refused timeline left layers or bindings behind");
        }
        return 0;
    }
    // Played over frame times from before the start to past the end, with a seek in between.
    const float times[] = {0.0f, 0.5f, 2.0f, 7.25f, 40.0f, 155.0f, 1.0e6f};
    for (int l = 0; l < m.getNumLayers(); ++l) {
        EffectLayer* layer = m.getLayer(l);
        layer->reset(0.0f);
        for (float time : times) {
            layer->update(time);
            layer->render(time);
        }
        layer->reset(3.0f);
        layer->update(4.0f);
        layer->stopEffect();
    }
    try {
        m.save("first.xml");
        clear(m);
        m.load("first.xml");
        m.save("second.xml");
    } catch (const ExceptionBase& e) {
        finding("What the timeline writer wrote does not load again: " + e.message());
    }
    if (readAll("first.xml") != readAll("second.xml")) {
        finding("A timeline saved, loaded and saved again differs");
    }
    clear(m);
    return 0;
}
