// The post-processing chain and its filters: render buffers, the start, sink and final
// operators, the filter base and the concrete filters. One file, so that every failure of the
// chain names the same source.
#include "Common/PostProcess/Z3D_PostProcessing.h"
#include "Common/PostProcess/Z3D_PostProcessFilters.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Enforce.h"
#include "Common/Core/Z3D_Config.h"
#include "Common/Core/Z3D_Random.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/Geometry/Z3D_Surface.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Render/Z3D_RenderTarget.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Texture/Z3D_RenderTexture.h"
#include "Common/Texture/Z3D_TextureManager.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

namespace Zelk3D {

namespace {

// Each of these three accessors routes a missing manager through enforce with a message and this
// line, so callers get a reference instead of a pointer they must test.
TextureManager& textureManager()
{
    return *enforce(getTextureManager(), "No texture manager to take render buffers from", __LINE__);
}

Renderer& renderer()
{
    return *enforce(getRenderer(), "No renderer to draw the chain with", __LINE__);
}

GeometryManager& geometryManager()
{
    return *enforce(getGeometryManager(), "No geometry manager to hold the chain's quad", __LINE__);
}

// Yields null for any target that is not a 2D render texture, such as a window; isTexture and
// getTexture both rest on this.
RenderTexture2D* asRenderTexture(const SharedPtr<RenderTarget>& target)
{
    return dynamic_cast<RenderTexture2D*>(target.get());
}

}  // namespace

// --- RenderBuffer ---------------------------------------------------------------------------------

RenderBuffer::RenderBuffer()
    : m_target(textureManager().acquireTempBuffer()), m_count(new int(1)), m_pooled(true)
{
}

// Wraps a target the caller supplies; m_pooled is false, so the last copy's release never hands it
// to the texture manager.
RenderBuffer::RenderBuffer(const SharedPtr<RenderTarget>& target)
    : m_target(target), m_count(new int(1)), m_pooled(false)
{
}

// Copies share the target, the counter and the clear flag; the shared count goes up by one for
// each live copy.
RenderBuffer::RenderBuffer(const RenderBuffer& other)
    : m_target(other.m_target), m_count(other.m_count), m_clear(other.m_clear), m_pooled(other.m_pooled)
{
    ++*m_count;
}

// Copy-and-swap: the by-value parameter has already raised the count of the new buffer, and the
// old contents leave with the parameter, whose destructor releases them; self-assignment nets to
// no change.
RenderBuffer& RenderBuffer::operator=(RenderBuffer other)
{
    swap(other);
    return *this;
}

RenderBuffer::~RenderBuffer()
{
    release();
}

void RenderBuffer::swap(RenderBuffer& other) noexcept
{
    std::swap(m_target, other.m_target);
    std::swap(m_count, other.m_count);
    std::swap(m_clear, other.m_clear);
    std::swap(m_pooled, other.m_pooled);
}

// Lowers the shared count; only the last copy deletes the counter and, for a pooled buffer, gives
// the target back to the texture manager, or drops it if no manager exists anymore.
void RenderBuffer::release()
{
    --*m_count;
    assert(refCount() >= 0);
    if (*m_count > 0) {
        return;
    }
    delete m_count;
    m_count = nullptr;
    if (m_pooled) {
        if (TextureManager* textures = getTextureManager()) {
            textures->releaseTempBuffer(staticPtrCast<RenderTexture2D>(m_target));
        }
    }
}

bool RenderBuffer::isTexture() const
{
    return asRenderTexture(m_target) != nullptr;
}

bool RenderBuffer::isWindow() const
{
    return dynamic_cast<RenderWindowBase*>(m_target.get()) != nullptr;
}

SharedPtr<Texture> RenderBuffer::getTexture() const
{
    RenderTexture2D* texture = asRenderTexture(m_target);
    // A non-texture target, such as a window, gives an empty pointer rather than failing.
    return texture ? SharedPtr<Texture>(texture->getTexture()) : SharedPtr<Texture>();
}

// --- SinkOperator ---------------------------------------------------------------------------------

SinkOperator::SinkOperator(int numInputs)
    : m_inputs(static_cast<std::size_t>(numInputs), nullptr), m_material(new Material("SinkMat"))
{
    // Filters that sample around a pixel (blur, scan lines) read the picture's edge beyond it,
    // not the opposite side.
    SharedPtr<TextureLayer> layer = m_material->getLayer(MAPTYPE_AMBIENT);
    layer->setAddressModeU(TEXTUREADDRESS_CLAMP);
    layer->setAddressModeV(TEXTUREADDRESS_CLAMP);
}

SinkOperator::~SinkOperator() {}

void SinkOperator::setInput(SourceOperator* source)
{
    setInput(0, source);
}

void SinkOperator::setViewport(const Viewport& viewport)
{
    m_viewport = viewport;
    // Whatever clear colour the given viewport carried, operators always clear to opaque black.
    m_viewport.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void SinkOperator::setInput(int index, SourceOperator* source)
{
    assert(index >= 0 && index < getNumInputs());
    m_inputs[static_cast<std::size_t>(index)] = source;
}

SourceOperator* SinkOperator::getInput(int index) const
{
    assert(index >= 0 && index < getNumInputs());
    return m_inputs[static_cast<std::size_t>(index)];
}

SharedPtr<Surface> SinkOperator::getQuad() const
{
    return geometryManager().getSinkQuad();
}

// Maps the viewport to texture coordinates as fractions of the display mode: on an 800x600
// display, a viewport at (200, 150) sized 400x300 gives u 0.25..0.75 and v 0.25..0.75. The quad
// comes from the geometry manager, so the new coordinates reach every operator that draws it, and
// setUploaded(false) makes the renderer send them again.
void SinkOperator::fitQuadToViewport()
{
    const DisplayMode& mode = getConfig().displayMode;
    const float displayWidth = static_cast<float>(mode.width);
    const float displayHeight = static_cast<float>(mode.height);
    const float left = static_cast<float>(m_viewport.getLeft()) / displayWidth;
    const float top = static_cast<float>(m_viewport.getTop()) / displayHeight;
    const float right = left + static_cast<float>(m_viewport.getWidth()) / displayWidth;
    const float bottom = top + static_cast<float>(m_viewport.getHeight()) / displayHeight;

    SharedPtr<Surface> quad = getQuad();
    Vector2Array& uv = quad->uvCoords(0);
    uv[0] = Vector2(left, top);
    uv[1] = Vector2(right, top);
    uv[2] = Vector2(left, bottom);
    uv[3] = Vector2(right, bottom);
    quad->setUploaded(false);
}

// --- StartOperator --------------------------------------------------------------------------------

StartOperator::StartOperator() {}

StartOperator::~StartOperator()
{
    delete m_buffer;
}

// Only one frame at a time: the buffer must have been freed by end(). A pooled buffer takes a copy
// of the window's active viewport in slot 0 and is activated, so the scene then draws into it.
void StartOperator::begin()
{
    assert(!m_buffer);
    RenderWindowBase* window = enforce(getRenderWindow(), "No render window to draw the frame for", __LINE__);
    m_buffer = new RenderBuffer();
    SharedPtr<RenderTarget> target = m_buffer->getTarget();
    target->setViewport(0, window->getActiveViewportCopy());
    target->setActiveViewport(0);
    target->activate();
}

// Hands out a copy that shares the target, so the picture survives until end() and every
// downstream copy are gone.
RenderBuffer StartOperator::getOutput()
{
    assert(m_buffer);
    return *m_buffer;
}

// Drops only this operator's copy; the pooled target returns to the pool once the last copy from
// getOutput dies too. A second call deletes null, which does nothing.
void StartOperator::end()
{
    delete m_buffer;
    m_buffer = nullptr;
}

// --- FinalOperator --------------------------------------------------------------------------------

FinalOperator::FinalOperator(RenderWindowBase* window) : SinkOperator(1), m_window(window)
{
    m_material->setShader("Copy");
}

void FinalOperator::execute()
{
    // Pulling this one input drives the whole chain: each operator asks its own input for output
    // before drawing.
    RenderBuffer source = getInput(0)->getOutput();
    assert(source.isTexture());
    SharedPtr<Surface> quad = getQuad();
    quad->setMaterial(m_material);
    m_material->setLayerTexture(0, source.getTexture());
    Renderer& r = renderer();
    r.setRenderTarget(*m_window);
    r.renderOverlay(*quad);
}

// --- Filter ---------------------------------------------------------------------------------------

Filter::Filter(int numInputs) : SinkOperator(numInputs) {}

// Each call takes a fresh pool buffer for the result, so the input's buffer is left untouched.
RenderBuffer Filter::getOutput()
{
    RenderBuffer source = getInput(0)->getOutput();
    RenderBuffer target;
    process(source, target);
    return target;
}

void Filter::updateParameters()
{
    // Overrides must end by calling this, or the parameters are rewritten on every draw.
    m_dirty = false;
}

// The order matters: the texture and material are bound before the quad draws, the viewport is
// stored before activation, parameters are refreshed only when a setter has marked them dirty, and
// the target is cleared only when flagged, so unflagged draws land on top of what it already
// holds.
void Filter::process(const RenderBuffer& source, const RenderBuffer& target)
{
    assert(source.isTexture());
    m_material->setLayerTexture(0, source.getTexture());
    SharedPtr<Surface> quad = getQuad();
    quad->setMaterial(m_material);

    SharedPtr<RenderTarget> renderTarget = target.getTarget();
    renderTarget->setViewport(0, m_viewport);
    renderTarget->setActiveViewport(0);
    if (m_dirty) {
        updateParameters();
    }
    renderTarget->activate();
    Renderer& r = renderer();
    if (target.getClear()) {
        if (RenderContextBase* context = getRenderContext()) {
            context->setClearColor(Color4(0.0f, 0.0f, 0.0f, 1.0f));
        }
        r.clearViewport();
    }
    r.renderOverlay(*quad);
}

// --- AddFilter ------------------------------------------------------------------------------------

AddFilter::AddFilter() : Filter(2)
{
    m_material->setShader("Add");
    m_material->setAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
}

RenderBuffer AddFilter::getOutput()
{
    // Input 0 is pulled first, and input 1's picture is then drawn onto input 0's own buffer
    // without a clear; if that buffer is shared, such as the start operator's, its holders see the
    // sum as well.
    RenderBuffer a = getInput(0)->getOutput();
    RenderBuffer b = getInput(1)->getOutput();
    process(b, a);
    return a;
}

// --- BrightnessFilter -----------------------------------------------------------------------------

BrightnessFilter::BrightnessFilter() : Filter(1)
{
    m_material->setShader("Subtract");
    m_material->setAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
}

void BrightnessFilter::setThreshold(const Color4& threshold)
{
    // A threshold of 0.7 is stored as 0.3, and getThreshold reverses the subtraction.
    m_material->setAmbientColor(1.0f - threshold.r, 1.0f - threshold.g, 1.0f - threshold.b, 1.0f - threshold.a);
}

Color4 BrightnessFilter::getThreshold() const
{
    const Color4 c = m_material->getAmbientColor();
    return Color4(1.0f - c.r, 1.0f - c.g, 1.0f - c.b, 1.0f - c.a);
}

// --- Blur1DFilter ---------------------------------------------------------------------------------

Blur1DFilter::Blur1DFilter(int direction) : Filter(1), m_direction(direction)
{
    m_material->setShader("Blur");
}

void Blur1DFilter::setRadius(float radius)
{
    m_radius = radius;
    setDirty();
}

void Blur1DFilter::setDirection(int direction)
{
    m_direction = direction;
    setDirty();
}

void Blur1DFilter::updateParameters()
{
    // With radius 1, j = 0 gives -4 x 0.005 = -0.02 and j = 7 gives 3 x 0.005 = 0.015; direction 0
    // puts the offset in y, any other direction in x.
    for (int j = 0; j < 8; ++j) {
        const float d = static_cast<float>(j - 4) * m_radius * 0.005f;
        m_material->setVar("offset" + std::to_string(j), m_direction == 0 ? Vector2(0.0f, d) : Vector2(d, 0.0f));
    }
    Filter::updateParameters();
}

// --- BlurFilter -----------------------------------------------------------------------------------

BlurFilter::BlurFilter() : Filter(1), m_first(new Blur1DFilter(0)), m_second(new Blur1DFilter(1))
{
    // The horizontal pass pulls its picture from the vertical one, so one getOutput runs both.
    m_second->setInput(m_first.get());
}

BlurFilter::~BlurFilter() {}

void BlurFilter::setInput(SourceOperator* source)
{
    m_first->setInput(source);
    // Recording the source in the base as well keeps getInput(0) on this filter meaningful,
    // although its own material never draws.
    Filter::setInput(source);
}

void BlurFilter::setViewport(const Viewport& viewport)
{
    Filter::setViewport(viewport);
    m_first->setViewport(viewport);
    m_second->setViewport(viewport);
}

RenderBuffer BlurFilter::getOutput()
{
    return m_second->getOutput();
}

void BlurFilter::setRadius(float radius)
{
    m_first->setRadius(radius);
    m_second->setRadius(radius);
}

float BlurFilter::getRadius() const
{
    return m_first->getRadius();
}

// --- GlowFilter -----------------------------------------------------------------------------------

GlowFilter::GlowFilter(int numPasses) : Filter(1), m_brightness(new BrightnessFilter()), m_add(new AddFilter())
{
    // Builds the passes before the threshold is set; the passes use the default radius of 1.
    setNumPasses(numPasses);
    setThreshold(0.7f);
}

GlowFilter::~GlowFilter()
{
    destroyPasses();
}

void GlowFilter::destroyPasses()
{
    // Walks every slot, not just the used ones; deleting a null slot does nothing.
    for (BlurFilter*& pass : m_passes) {
        delete pass;
        pass = nullptr;
    }
}

void GlowFilter::setNumPasses(int numPasses)
{
    // Accepts 1 to 7 passes, so the last of the eight slots is never filled.
    Z3D_ENFORCE(numPasses < 8, "Maximum number of passes exceeded");
    Z3D_ENFORCE(numPasses > 0, "Must have at least one pass");
    destroyPasses();
    SourceOperator* previous = m_brightness.get();
    // Chains brightness, then pass 1 through pass N, into the adder's input 1, with pass k at
    // radius m_radius x k: radius 1 and three passes give 1, 2, 3. Each pass blurs the previous
    // pass's output, and each new pass gets the current viewport, since it has none of its own.
    for (int k = 1; k <= numPasses; ++k) {
        BlurFilter* pass = new BlurFilter();
        m_passes[k - 1] = pass;
        pass->setRadius(m_radius * static_cast<float>(k));
        pass->setViewport(m_viewport);
        pass->setInput(previous);
        previous = pass;
    }
    m_add->setInput(1, previous);
    m_numPasses = numPasses;
}

void GlowFilter::setThreshold(float threshold)
{
    // Alpha threshold 0 stores an ambient alpha of 1.
    m_brightness->setThreshold(Color4(threshold, threshold, threshold, 0.0f));
}

float GlowFilter::getThreshold() const
{
    // Reports only the red channel, which setThreshold keeps equal to green and blue.
    return m_brightness->getThreshold().r;
}

void GlowFilter::setRadius(float radius)
{
    // Existing passes are rescaled at once; m_radius is stored for passes that a later
    // setNumPasses builds.
    for (int k = 1; k <= m_numPasses; ++k) {
        m_passes[k - 1]->setRadius(radius * static_cast<float>(k));
    }
    m_radius = radius;
}

BlurFilter& GlowFilter::getPass(int k)
{
    assert(k >= 1 && k <= m_numPasses);
    return *m_passes[k - 1];
}

void GlowFilter::setInput(SourceOperator* source)
{
    // The source feeds both the brightness pass and the adder's base, so its getOutput runs twice
    // per frame.
    m_brightness->setInput(source);
    m_add->setInput(0, source);
    Filter::setInput(source);
}

void GlowFilter::setViewport(const Viewport& viewport)
{
    Filter::setViewport(viewport);
    m_brightness->setViewport(viewport);
    m_add->setViewport(viewport);
    for (int k = 0; k < m_numPasses; ++k) {
        m_passes[k]->setViewport(viewport);
    }
}

RenderBuffer GlowFilter::getOutput()
{
    return m_add->getOutput();
}

// --- RadialBlurFilter -----------------------------------------------------------------------------

RadialBlurFilter::RadialBlurFilter() : Filter(1)
{
    m_material->setShader("RadialBlur");
    m_material->setAmbientColor(0.5f, 0.5f, 0.5f, 0.5f);
    // The shader reads the centre from its register: give it the default before any draw.
    setCenter(0.0f, 0.0f);
}

void RadialBlurFilter::setCenter(float x, float y)
{
    m_center = Vector2(x, y);
    // Written to the material at once rather than through the dirty flag, so the next draw sees
    // it.
    m_material->setVar("center", m_center);
}

void RadialBlurFilter::setNumPasses(int numPasses)
{
    Z3D_ENFORCE(numPasses > 0, "Radial blur must have at least one render pass");
    m_numPasses = numPasses;
}

RenderBuffer RadialBlurFilter::getOutput()
{
    assert(m_numPasses > 0);
    RenderBuffer current = getInput(0)->getOutput();
    RenderBuffer a;
    RenderBuffer b;
    float factor = 1.0f;
    // Passes alternate between a and b, so no pass reads the buffer it writes; with zoom 0.03 and
    // four passes, the zooms are 1.03, 1.06, 1.12 and 1.24. Assigning current shares the handle
    // and copies no pixels.
    for (int i = 0; i < m_numPasses; ++i) {
        RenderBuffer& target = i % 2 == 0 ? a : b;
        // Half the picture, then half of it zoomed on top: the pass adds.
        m_material->setVar("zoom", 1.0f);
        target.setClear();
        process(current, target);
        // The first draw clears; the zoomed draw must land on top of it.
        target.clearClear();
        m_material->setVar("zoom", m_zoom * factor + 1.0f);
        process(current, target);
        factor *= 2.0f;
        current = target;
    }
    return current;
}

// --- MosaicFilter ---------------------------------------------------------------------------------

MosaicFilter::MosaicFilter() : Filter(1)
{
    m_material->setShader("Mosaic1");
    m_material->setAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_material->getLayer(MAPTYPE_AMBIENT)->setMagFilter(TEXTUREFILTER_POINT);
    setScale(0.0f, 0.0f);
}

void MosaicFilter::setScale(float x, float y)
{
    // A scale of 0.25 is sent as a scaleFactor of 0.75, and any value outside 0..1 is clamped
    // first.
    m_scaleX = std::clamp(x, 0.0f, 1.0f);
    m_scaleY = std::clamp(y, 0.0f, 1.0f);
    m_material->setVar("scaleFactor", Vector2(1.0f - m_scaleX, 1.0f - m_scaleY));
}

RenderBuffer MosaicFilter::getOutput()
{
    RenderBuffer source = getInput(0)->getOutput();
    // Both draws share one material, so the first shader is set again each frame after the
    // previous frame left "Mosaic" in place.
    m_material->setShader("Mosaic1");
    RenderBuffer reduced;
    process(source, reduced);
    m_material->setShader("Mosaic");
    RenderBuffer picture;
    process(reduced, picture);
    return picture;
}

// --- ScanlineFilter -------------------------------------------------------------------------------

ScanlineFilter::ScanlineFilter() : Filter(1)
{
    m_material->setShader("Scanline");
    m_material->setAmbientColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The shader reads both from its registers: give it the defaults before any draw.
    setAmplitude(m_amplitude);
    setSpeed(m_speed);
}

void ScanlineFilter::setAmplitude(float amplitude)
{
    m_amplitude = amplitude;
    m_material->setVar("amplitude", amplitude);
}

void ScanlineFilter::setSpeed(float speed)
{
    m_speed = speed;
    m_material->setVar("speed", speed);
}

RenderBuffer ScanlineFilter::getOutput()
{
    // nextRandom() % 32768 lies in 0..32767, so the value lies between 3.0 and just under 4.0.
    m_material->setVar("random", 3.0f + static_cast<float>(nextRandom() % 32768) / 32768.0f);
    RenderBuffer picture;
    picture.setClear();
    process(getInput(0)->getOutput(), picture);
    // The clear was for this draw only: a later draw into the returned buffer (an add onto it)
    // must keep the picture.
    picture.clearClear();
    return picture;
}

// --- NoiseFilter ----------------------------------------------------------------------------------

NoiseFilter::NoiseFilter() : Filter(1) {}

RenderBuffer NoiseFilter::getOutput()
{
    return RenderBuffer();
}

}  // namespace Zelk3D
