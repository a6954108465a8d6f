// Building the show's effects in registry order.
#include "Main/Z3D_DemoEffects.h"

#include "Kova/Kova_BlobTunnel.h"
#include "Kova/Kova_Environment.h"
#include "Kova/Kova_Harmonics.h"
#include "Kova/Kova_HierarchyTest.h"
#include "Kova/Kova_OverlayEffects.h"
#include "Kova/Kova_ParticleMorpher.h"
#include "Kova/Kova_Plasma.h"
#include "Kova/Kova_Squidy.h"
#include "Kova/Kova_StaticTunnel.h"
#include "Kova/Kova_UglyObject.h"
#include "Main/Z3D_FilterEffects.h"
#include "zds/ZDS_Effect.h"

namespace Zelk3D {

DemoEffects::DemoEffects(const LyricLines& lyrics)
{
    // Each effect registers itself as it is built; a failure part-way leaves the ones built so
    // far to m_effects, which destroys them in reverse order.
    auto add = [this](Effect* effect) { m_effects.emplace_back(effect); };
    const char* const images[] = {"text1", "text2", "text3", "text4", "text5"};
    for (std::size_t line = 0; line < lyrics.size(); ++line) {
        add(new Kova::Lyrics(lyrics[line], images[line]));
    }
    add(new Kova::Sollmira());
    add(new Kova::Greets());
    add(new Kova::ParticleMorpher("Morpher", 5000));
    add(new Kova::Environment());
    add(new Kova::Squidy());
    add(new Kova::UglyObject());
    add(new Kova::HierarchyTest());
    add(new Kova::StaticTunnel());
    add(new Kova::Harmonics());
    add(new Kova::BlobTunnel(20, 20, 20, 10.0f, 10.0f, 100.0f));
    add(new Kova::Plasma());
    for (const char* frame : {"Frame", "Frame2", "Frame3", "Frame4"}) {
        add(new Kova::Overlay(frame));
    }
    add(new Kova::Flash());
    add(new Kova::RadialBlur());
    add(new Kova::Blur());
    add(new Kova::Glow());
    add(new Kova::Brightness());
    add(new Kova::Mosaic());
}

DemoEffects::~DemoEffects()
{
    while (!m_effects.empty()) {
        m_effects.pop_back();
    }
}

}  // namespace Zelk3D
