// The filters of the post-processing chain. Each draws with a default render pass named by its
// material's shader; the material's ambient colour and variables carry its parameters, and every
// variable stored here is one the pass's vertex shader declares with the same type.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Vector.h"
#include "Common/PostProcess/Z3D_PostProcessing.h"

namespace Zelk3D {

// Input 1's picture added onto input 0's own buffer (pass "Add").
class AddFilter : public Filter
{
public:
    AddFilter();
    RenderBuffer getOutput() override;
};

// What exceeds a threshold, per channel (pass "Subtract"); the material's ambient colour holds
// one minus the threshold.
class BrightnessFilter : public Filter
{
public:
    BrightnessFilter();
    void setThreshold(const Color4& threshold);
    Color4 getThreshold() const;
};

// The mean of eight samples along one direction (pass "Blur"): direction 0 vertical, any other
// horizontal, sample j at (j - 4) x radius x 0.005 of the picture.
class Blur1DFilter : public Filter
{
public:
    explicit Blur1DFilter(int direction);
    void setRadius(float radius);
    float getRadius() const { return m_radius; }
    void setDirection(int direction);
    int getDirection() const { return m_direction; }
    // Writes "offset0" to "offset7".
    void updateParameters() override;

private:
    float m_radius = 1.0f;
    int m_direction;
};

// A vertical blur followed by a horizontal one.
class BlurFilter : public Filter
{
public:
    BlurFilter();
    ~BlurFilter() override;
    using SinkOperator::setInput;
    void setInput(SourceOperator* source) override;
    void setViewport(const Viewport& viewport) override;
    RenderBuffer getOutput() override;
    void setRadius(float radius);
    float getRadius() const;

private:
    ScopedPtr<Blur1DFilter> m_first;
    ScopedPtr<Blur1DFilter> m_second;
};

// The bright parts of the input, blurred by one to seven passes of growing radius, added onto
// the input's own buffer.
class GlowFilter : public Filter
{
public:
    static const int MAX_PASSES = 8;

    explicit GlowFilter(int numPasses);
    ~GlowFilter() override;
    using SinkOperator::setInput;
    void setInput(SourceOperator* source) override;
    void setViewport(const Viewport& viewport) override;
    RenderBuffer getOutput() override;

    // 1 to 7 passes; pass k blurs with k times the radius. The old passes are destroyed.
    void setNumPasses(int numPasses);
    int getNumPasses() const { return m_numPasses; }
    void setThreshold(float threshold);
    float getThreshold() const;
    void setRadius(float radius);
    float getRadius() const { return m_radius; }

    // The parts, for inspection: the blur pass k (1 to getNumPasses).
    BrightnessFilter& getBrightness() { return *m_brightness; }
    AddFilter& getAdd() { return *m_add; }
    BlurFilter& getPass(int k);

private:
    void destroyPasses();

    ScopedPtr<BrightnessFilter> m_brightness;
    ScopedPtr<AddFilter> m_add;
    BlurFilter* m_passes[MAX_PASSES] = {};
    int m_numPasses = 0;
    float m_radius = 1.0f;
};

// Copies of the picture zoomed about a centre (clip-space position) and averaged, pass after
// pass, each pass doubling the zoom step (pass "RadialBlur").
class RadialBlurFilter : public Filter
{
public:
    RadialBlurFilter();
    RenderBuffer getOutput() override;
    void setCenter(float x, float y);
    void setZoom(float zoom) { m_zoom = zoom; }
    float getZoom() const { return m_zoom; }
    void setNumPasses(int numPasses);
    int getNumPasses() const { return m_numPasses; }

private:
    Vector2 m_center;
    float m_zoom = 0.03f;
    float m_unused = 0.01f;
    int m_numPasses = 4;
};

// Blocks: the picture shrunk by 1 - scale toward the viewport's top-left corner (pass "Mosaic1"),
// then stretched back with point magnification (pass "Mosaic").
class MosaicFilter : public Filter
{
public:
    MosaicFilter();
    RenderBuffer getOutput() override;
    // Each value is clamped to 0..1; 0 leaves the picture as it is.
    void setScale(float x, float y);
    void setScale(float scale) { setScale(scale, scale); }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

private:
    float m_scaleX = 0.0f;
    float m_scaleY = 0.0f;
};

// The picture sheared sideways by a per-output random phase (pass "Scanline"), into a cleared
// buffer.
class ScanlineFilter : public Filter
{
public:
    ScanlineFilter();
    RenderBuffer getOutput() override;
    void setAmplitude(float amplitude);
    void setSpeed(float speed);
    float getSpeed() const { return m_speed; }

private:
    float m_amplitude = 0.2f;
    float m_speed = 1.0f;
};

// A placeholder: hands out a pool buffer as the pool left it, without pulling its input.
class NoiseFilter : public Filter
{
public:
    NoiseFilter();
    RenderBuffer getOutput() override;

private:
    float m_amount = 0.5f;
};

}  // namespace Zelk3D
