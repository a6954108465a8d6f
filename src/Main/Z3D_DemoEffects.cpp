// Building the show's effects in registry order.
#include "Main/Z3D_DemoEffects.h"

#include "Kova/Kova_BlobTunnel.h"
#include "Kova/Kova_Environment.h"
#include "Kova/Kova_FilterEffects.h"
#include "Kova/Kova_Harmonics.h"
#include "Kova/Kova_HierarchyTest.h"
#include "Kova/Kova_OverlayEffects.h"
#include "Kova/Kova_ParticleMorpher.h"
#include "Kova/Kova_Plasma.h"
#include "Kova/Kova_Squidy.h"
#include "Kova/Kova_StaticTunnel.h"
#include "Kova/Kova_UglyObject.h"
#include "zds/ZDS_Effect.h"

namespace Zelk3D {

namespace {

// The flat effects and the morpher live in the global Kova namespace, the scene effects in
// Zelk3D::Kova.
namespace Flat = ::Kova;
namespace Scenes = ::Zelk3D::Kova;

}  // namespace

DemoEffects::DemoEffects(const LyricLines& lyrics)
{
    // Each effect registers itself as it is built; a failure part-way leaves the ones built so
    // far to m_effects, which destroys them in reverse order.
    auto add = [this](Effect* effect) { m_effects.emplace_back(effect); };
    const char* const images[] = {"text1", "text2", "text3", "text4", "text5"};
    for (std::size_t line = 0; line < lyrics.size(); ++line) {
        add(new Flat::Lyrics(lyrics[line], images[line]));
    }
    add(new Flat::Sollmira());
    add(new Flat::Greets());
    add(new Flat::ParticleMorpher("Morpher", 5000));
    add(new Scenes::Environment());
    add(new Scenes::Squidy());
    add(new Scenes::UglyObject());
    add(new Scenes::HierarchyTest());
    add(new Scenes::StaticTunnel());
    add(new Scenes::Harmonics());
    add(new Scenes::BlobTunnel(20, 20, 20, 10.0f, 10.0f, 100.0f));
    add(new Scenes::Plasma());
    for (const char* frame : {"Frame", "Frame2", "Frame3", "Frame4"}) {
        add(new Flat::Overlay(frame));
    }
    add(new Flat::Flash());
    add(new Flat::RadialBlur());
    add(new Flat::Blur());
    add(new Flat::Glow());
    add(new Flat::Brightness());
    add(new Flat::Mosaic());
}

DemoEffects::~DemoEffects()
{
    while (!m_effects.empty()) {
        m_effects.pop_back();
    }
}

}  // namespace Zelk3D
