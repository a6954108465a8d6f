// The filter effects: each owns its filter, installs it on start, and pushes its parameters
// into it on every render in a fixed order.
#include "Main/Z3D_FilterEffects.h"

#include "Common/Math/Z3D_Color.h"
#include "Common/PostProcess/Z3D_PostProcessFilters.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

namespace Zelk3D::Kova {

FilterEffect::FilterEffect(const std::string& name) : Effect(name) {}

FilterEffect::~FilterEffect() {}

void FilterEffect::stop(float) { EffectManager::instance().setFilter(nullptr); }

void FilterEffect::install(Zelk3D::Filter* filter) { EffectManager::instance().setFilter(filter); }

void FilterEffect::uninstall(Zelk3D::Filter* filter)
{
    // The filter is cleared only when it is this effect's own, so destroying one effect leaves
    // another effect's installed filter in place. The exists() check keeps a destructor from
    // asking anything of an effect manager that is not there.
    if (EffectManager::exists() && EffectManager::instance().getFilter() == filter) {
        EffectManager::instance().setFilter(nullptr);
    }
}

// ---- Radial blur

RadialBlur::RadialBlur() : FilterEffect("Radial blur"), m_filter(new Zelk3D::RadialBlurFilter())
{
    // The zoom runs from 0 to 0.05 (0.015 by default); the centres run from -1 to 1 on each axis.
    m_zoom = addFloatParam("Zoom Factor", 0.0f, 0.05f, 0.015f);
    m_xCenter = addFloatParam("X Center", -1.0f, 1.0f, 0.0f);
    m_yCenter = addFloatParam("Y Center", -1.0f, 1.0f, 0.0f);
}

RadialBlur::~RadialBlur() { uninstall(m_filter.get()); }

void RadialBlur::start(float) { install(m_filter.get()); }

// Nothing is drawn here: the effect manager passes the frame through the installed filter, and
// this only refreshes the filter's settings.
void RadialBlur::render(float)
{
    m_filter->setCenter(m_xCenter->getValue(), m_yCenter->getValue());
    m_filter->setZoom(m_zoom->getValue());
}

// ---- Blur

Blur::Blur() : FilterEffect("Blur"), m_filter(new Zelk3D::BlurFilter())
{
    m_strength = addFloatParam("Strength", 0.0f, 1.0f, 0.5f);
}

Blur::~Blur() { uninstall(m_filter.get()); }

void Blur::start(float) { install(m_filter.get()); }

// Strength, from 0 to 1, becomes the blur radius.
void Blur::render(float) { m_filter->setRadius(m_strength->getValue()); }

// ---- Brightness

Brightness::Brightness() : FilterEffect("Brightness"), m_filter(new Zelk3D::BrightnessFilter())
{
    m_value = addFloatParam("Value", 0.0f, 1.0f, 0.0f);
}

Brightness::~Brightness() { uninstall(m_filter.get()); }

void Brightness::start(float) { install(m_filter.get()); }

void Brightness::render(float)
{
    const float v = m_value->getValue();
    // The one value fills all four channels of the threshold; for example 0.5 gives (0.5, 0.5,
    // 0.5, 0.5).
    m_filter->setThreshold(Zelk3D::Color4(v, v, v, v));
}

// ---- Glow

Glow::Glow() : FilterEffect("Glow"), m_filter(new Zelk3D::GlowFilter(1))
{
    m_cutOff = addFloatParam("CutOff", 0.0f, 1.0f, 0.8f);
    m_strength = addFloatParam("Strength", 0.0f, 2.0f, 1.0f);
    // Two passes are set once, at construction, and no render changes them.
    m_filter->setNumPasses(2);
}

Glow::~Glow() { uninstall(m_filter.get()); }

void Glow::start(float) { install(m_filter.get()); }

void Glow::render(float)
{
    // Strength, from 0 to 2, becomes the glow radius, and the cut-off, from 0 to 1, becomes its
    // threshold.
    m_filter->setRadius(m_strength->getValue());
    m_filter->setThreshold(m_cutOff->getValue());
}

// ---- Mosaic

Mosaic::Mosaic() : FilterEffect("Mosaic"), m_filter(new Zelk3D::MosaicFilter())
{
    m_xMosaic = addFloatParam("X Mosaic", 0.0f, 1.0f, 0.0f);
    m_yMosaic = addFloatParam("Y Mosaic", 0.0f, 1.0f, 0.0f);
}

Mosaic::~Mosaic() { uninstall(m_filter.get()); }

void Mosaic::start(float) { install(m_filter.get()); }

// Both scales default to 0, so a running mosaic changes the image only once its parameters are
// animated.
void Mosaic::render(float) { m_filter->setScale(m_xMosaic->getValue(), m_yMosaic->getValue()); }

// ---- Distort

Distort::Distort() : FilterEffect("Distort"), m_filter(new Zelk3D::ScanlineFilter()) {}

Distort::~Distort() { uninstall(m_filter.get()); }

// Distort has no render of its own, so the installed scan-line filter keeps the settings it was
// built with.
void Distort::start(float) { install(m_filter.get()); }

}  // namespace Zelk3D::Kova
