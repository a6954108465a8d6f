// The filter effects: timeline effects that draw nothing themselves but, while they run, pass
// the whole frame the effect manager renders through one post-processing filter of their own,
// and copy their animated parameters into it every frame.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "zds/ZDS_Effect.h"

#include <string>

namespace Zelk3D {
class BlurFilter;
class BrightnessFilter;
class Filter;
class GlowFilter;
class MosaicFilter;
class RadialBlurFilter;
class ScanlineFilter;
}

namespace Zelk3D::Kova {

// Only one post filter is installed at a time: the effect started last wins, and the first to
// stop clears it, whichever filter is installed then.
class FilterEffect : public Zelk3D::Effect
{
public:
    explicit FilterEffect(const std::string& name);
    ~FilterEffect() override;
    // Clears the effect manager's post filter.
    void stop(float time) override;

protected:
    // Installs the filter as the effect manager's post filter; the effect keeps owning it.
    static void install(Zelk3D::Filter* filter);
    // For the destructors: a filter about to be deleted must not stay installed.
    static void uninstall(Zelk3D::Filter* filter);
};

class RadialBlur : public FilterEffect
{
public:
    RadialBlur();
    ~RadialBlur() override;
    void start(float time) override;
    void render(float localTime) override;
    Zelk3D::RadialBlurFilter& getFilter() const { return *m_filter; }

private:
    ScopedPtr<Zelk3D::RadialBlurFilter> m_filter;
    FloatParam* m_zoom;
    FloatParam* m_xCenter;
    FloatParam* m_yCenter;
};

class Blur : public FilterEffect
{
public:
    Blur();
    ~Blur() override;
    void start(float time) override;
    void render(float localTime) override;
    Zelk3D::BlurFilter& getFilter() const { return *m_filter; }

private:
    ScopedPtr<Zelk3D::BlurFilter> m_filter;
    FloatParam* m_strength;
};

class Brightness : public FilterEffect
{
public:
    Brightness();
    ~Brightness() override;
    void start(float time) override;
    void render(float localTime) override;
    Zelk3D::BrightnessFilter& getFilter() const { return *m_filter; }

private:
    ScopedPtr<Zelk3D::BrightnessFilter> m_filter;
    FloatParam* m_value;
};

class Glow : public FilterEffect
{
public:
    Glow();
    ~Glow() override;
    void start(float time) override;
    void render(float localTime) override;
    Zelk3D::GlowFilter& getFilter() const { return *m_filter; }

private:
    ScopedPtr<Zelk3D::GlowFilter> m_filter;
    FloatParam* m_cutOff;
    FloatParam* m_strength;
};

class Mosaic : public FilterEffect
{
public:
    Mosaic();
    ~Mosaic() override;
    void start(float time) override;
    void render(float localTime) override;
    Zelk3D::MosaicFilter& getFilter() const { return *m_filter; }

private:
    ScopedPtr<Zelk3D::MosaicFilter> m_filter;
    FloatParam* m_xMosaic;
    FloatParam* m_yMosaic;
};

// The scan-line filter with its own settings; nothing changes per frame and there are no
// parameters.
class Distort : public FilterEffect
{
public:
    Distort();
    ~Distort() override;
    void start(float time) override;
    Zelk3D::ScanlineFilter& getFilter() const { return *m_filter; }

private:
    ScopedPtr<Zelk3D::ScanlineFilter> m_filter;
};

}  // namespace Zelk3D::Kova
