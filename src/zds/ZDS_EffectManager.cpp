// The effect manager: registry, layers, bindings, the frame's update and render on the music
// clock, and the "Timeline" file.
#include "zds/ZDS_EffectManager.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_AtomicFile.h"
#include "Common/Geometry/Z3D_GeometryManager.h"
#include "Common/PostProcess/Z3D_PostProcessing.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Platform/FilePath.h"
#include "sonavex/oggplayerbase.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_Effect.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_Finish.h"
#include "zds/ZDS_Param.h"
#include "zds/ZDS_TimelineReading.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>

namespace Zelk3D {

namespace {

// Set only at the end of a constructor that got through sound setup and cleared first in the
// destructor, so exists() can tell whether a manager is alive without calling instance(), which
// would build one.
bool g_managerAlive = false;

// A spectrum binding read from a file, made once the whole file has been read.
struct BindingToMake
{
    FloatParam* param;
    float min;
    float max;
    float frequency;
};

// Defined at the end of the file; load calls it for each "SpectrumBinding" element.
void readBinding(EffectManager& manager, Deserializer& d, std::vector<BindingToMake>& bindings);

}  // namespace

// Built on the first call; if the constructor throws, the static stays unbuilt and the next call
// tries again.
EffectManager& EffectManager::instance()
{
    static EffectManager manager;
    return manager;
}

bool EffectManager::exists() { return g_managerAlive; }

EffectManager::EffectManager() : m_endTime(155.0f)
{
    // The final operator reads straight from the start operator until setFilter puts a filter
    // between them.
    m_startOperator = new StartOperator();
    m_finalOperator = new FinalOperator(getRenderWindow());
    m_finalOperator->setInput(m_startOperator);
    // Sound comes after the operators so that a failure here can release them before rethrowing,
    // leaving g_managerAlive false.
    try {
        SoundManager::create("Sonavex", SOUNDMANAGER_DIRECTSOUND);
        SoundManager::instance()->init();
    } catch (...) {
        // The next instance() call builds the manager anew.
        releaseOperators();
        throw;
    }
    g_managerAlive = true;
}

EffectManager::~EffectManager()
{
    g_managerAlive = false;
    releaseOperators();
    for (EffectLayer* layer : m_layers) {
        delete layer;
    }
}

// The index is the effect's position in the list, so the third registration gets 2. Names are not
// checked for duplicates, and findEffect returns the first of two effects with the same name.
int EffectManager::registerEffect(Effect* effect)
{
    logMessage("Registering effect " + effect->getName());
    m_effects.push_back(effect);
    effect->m_index = int(m_effects.size()) - 1;
    return effect->m_index;
}

Effect* EffectManager::getEffect(int index) const
{
    assert(index >= 0 && index < int(m_effects.size()));
    return m_effects[std::size_t(index)];
}

Effect* EffectManager::findEffect(const std::string& name) const
{
    for (Effect* effect : m_effects) {
        if (effect->getName() == name) {
            return effect;
        }
    }
    return nullptr;
}

EffectLayer* EffectManager::createLayer(const std::string& name)
{
    logMessage("Creating effect layer " + name);
    m_layers.push_back(new EffectLayer(name));
    return m_layers.back();
}

// A non-null layer that is not in the list is neither stopped nor deleted.
void EffectManager::destroyLayer(EffectLayer* layer)
{
    Z3D_ENFORCE(layer, "Not a valid layer");
    logMessage("Destroying effect layer " + layer->getName());
    auto it = std::find(m_layers.begin(), m_layers.end(), layer);
    if (it != m_layers.end()) {
        // Taken out of the list before its effect stops, so nothing iterating m_layers reaches a
        // half-destroyed layer.
        m_layers.erase(it);
        // Its running effect ends as its event's end would have ended it (a filter uninstalls).
        layer->stopEffect();
        delete layer;
    }
}

EffectLayer* EffectManager::getLayer(int index) const
{
    assert(0 <= index && index < getNumLayers());
    return m_layers[std::size_t(index)];
}

EffectLayer* EffectManager::findLayer(const std::string& name) const
{
    for (EffectLayer* layer : m_layers) {
        if (layer->getName() == name) {
            return layer;
        }
    }
    return nullptr;
}

// Duplicates are not checked. The list holds the pointers, but the destructor does not delete
// them.
void EffectManager::addSpectrumBinding(SpectrumBinding* binding) { m_bindings.push_back(binding); }

void EffectManager::removeSpectrumBinding(SpectrumBinding* binding)
{
    auto it = std::find(m_bindings.begin(), m_bindings.end(), binding);
    if (it != m_bindings.end()) {
        m_bindings.erase(it);
    }
}

SpectrumBinding* EffectManager::getSpectrumBinding(int index) const
{
    assert(0 <= index && index < getNumSpectrumBindings());
    return m_bindings[std::size_t(index)];
}

// The first 16 bins are each scaled by 1/500000, averaged and clamped to [0, 1]. For example, 16
// bins of 250000 give 0.5 each, a sum of 8 and a level of 0.5. The spectrum must hold at least 16
// values.
float EffectManager::spectrumLevel(const float* spectrum)
{
    float sum = 0.0f;
    for (int bin = 0; bin < 16; ++bin) {
        sum += spectrum[bin] / 500000.0f;
    }
    return std::max(0.0f, std::min(sum / 16.0f, 1.0f));
}

// Maps the level linearly from each binding's min to its max. With min 2, max 6 and level 0.25 the
// parameter gets 2 + 4 × 0.25 = 3.
void EffectManager::applySpectrumLevel(float level)
{
    for (SpectrumBinding* binding : m_bindings) {
        binding->getParam()->setValue(binding->getMin() + (binding->getMax() - binding->getMin()) * level);
    }
}

// ---- Clock, playback and frames

OggPlayerBase* EffectManager::getPlayer() const { return SoundManager::instance()->getOggPlayer(); }

float EffectManager::getTime() const { return getPlayer()->getTime(); }

void EffectManager::play()
{
    getPlayer()->play(0);
    m_playing = true;
}

void EffectManager::stop()
{
    getPlayer()->pause(0);
    m_playing = false;
}

void EffectManager::loadTrack(const std::string& fileName)
{
    OggPlayerBase* player = getPlayer();
    player->load(0, fileName);
    // The last frame at or before the end time reads the spectrum's window of 256 samples there.
    const double length = player->getLength(0);
    // Compares whole sample counts at 44100 per second. The track needs at least the end time's
    // samples plus 256, so with an end time of 155 s it needs 6835500 + 256 samples, and a track
    // of exactly 155 s is refused.
    if (std::llround(length * 44100.0) < std::llround(double(m_endTime) * 44100.0) + 256) {
        std::ostringstream text;
        // The classic locale keeps the numbers in the message free of locale grouping and
        // separators.
        text.imbue(std::locale::classic());
        text << "The show track " << fileName << " lasts " << length << " s and ends before the timeline, which ends at "
             << m_endTime << " s";
        throw GeneralException(text.str(), -1);
    }
}

// Every layer is reset and then updated at the new time, so each current effect and interpolation
// matches the position the player jumped to.
void EffectManager::seek(float time)
{
    getPlayer()->seek(0, time);
    for (EffectLayer* layer : m_layers) {
        layer->reset();
        layer->update();
    }
    notify(GUI::EVENT_TIME_CHANGED);
}

// A null filter reconnects the final operator straight to the start operator. The manager keeps
// only the pointer.
void EffectManager::setFilter(Filter* filter)
{
    m_filter = filter;
    if (filter) {
        filter->setInput(m_startOperator);
    }
    // After releaseOperators there is no chain left to connect.
    if (m_finalOperator) {
        m_finalOperator->setInput(filter ? static_cast<SourceOperator*>(filter) : m_startOperator);
    }
}

// Nulling both pointers lets render and setFilter see a released chain, and makes a second release
// (for example by the destructor after a failed constructor) delete nothing twice.
void EffectManager::releaseOperators()
{
    delete m_startOperator;
    m_startOperator = nullptr;
    delete m_finalOperator;
    m_finalOperator = nullptr;
}

// Textures and geometry are uploaded before the effects initialise, then seek(0) sets every layer
// to the start of the timeline.
void EffectManager::initEffects()
{
    getTextureManager()->uploadAll();
    getGeometryManager()->uploadAll();
    for (Effect* effect : m_effects) {
        effect->init();
    }
    seek(0.0f);
}

// Does nothing while stopped. Past the end time it throws Finish instead of updating. Spectrum
// bindings are applied before the layers update.
void EffectManager::update()
{
    if (!m_playing) {
        return;
    }
    const float t = getTime();
    if (t > m_endTime) {
        Z3D_THROW(Finish, "Finish");
    }
    applySpectrumLevel(spectrumLevel(getPlayer()->getSpectrum(0, 2)));
    for (EffectLayer* layer : m_layers) {
        layer->update();
    }
    notify(GUI::EVENT_TIME_CHANGED);
}

void EffectManager::render()
{
    // Once the operators are released (at exit) the effects draw straight.
    const bool filtered = m_filter && m_startOperator && m_finalOperator;
    // With a filter, rendering is captured by the start operator between begin and end. The final
    // operator's quad is fitted to the current viewport and the capture is cleared before any
    // layer draws. Execute runs before end so the filtered result is drawn while the capture is
    // still open.
    if (filtered) {
        const Viewport viewport = getRenderWindow()->getActiveViewportCopy();
        m_filter->setViewport(viewport);
        m_finalOperator->setViewport(viewport);
        m_finalOperator->fitQuadToViewport();
        m_startOperator->begin();
        getRenderer()->clearViewport();
    }
    for (EffectLayer* layer : m_layers) {
        layer->render();
    }
    if (filtered) {
        m_finalOperator->execute();
        m_startOperator->end();
    }
}

// ---- The timeline file

void EffectManager::save(const std::string& fileName)
{
    // A save that fails part-way leaves the old file as it was.
    writeFileAtomically(fileName, [this](std::ostream& stream) {
        Serializer s(stream);
        // Bindings are written before layers, in the order load reads them back.
        s.beginElement("Timeline");
        for (SpectrumBinding* binding : m_bindings) {
            s.beginElement("SpectrumBinding");
            binding->serialize(s);
            s.leave();
        }
        for (EffectLayer* layer : m_layers) {
            s.beginElement("Layer");
            layer->serialize(s);
            s.leave();
        }
        s.leave();
        s.flush();
    });
}

void EffectManager::load(const std::string& fileName)
{
    std::ifstream stream = Platform::openInput(fileName);
    Deserializer d(stream, fileName);
    // A file without a "Timeline" element changes nothing.
    if (!d.enter("Timeline")) {
        return;
    }
    // Everything is read aside first: a file refused part way changes nothing.
    const ReadingAt file("timeline file '" + fileName + "'");
    std::vector<BindingToMake> bindings;
    for (int i = 0; d.enter("SpectrumBinding", i); ++i) {
        const ReadingAt at("SpectrumBinding #" + std::to_string(i + 1));
        readBinding(*this, d, bindings);
        d.leave();
    }
    // Layers read so far are held in unique_ptrs, so a refusal part way deletes them. Loaded
    // layers are added after the existing ones, which are kept.
    std::vector<std::unique_ptr<EffectLayer>> layers;
    for (int i = 0; d.enter("Layer", i); ++i) {
        std::string name;
        // The name is read here only to label the reading place in errors.
        d.attribute("Name", name);
        const ReadingAt at("Layer #" + std::to_string(i + 1) + " \"" + name + "\"");
        layers.emplace_back(new EffectLayer(""));
        layers.back()->deserialize(d);
        d.leave();
    }
    d.leave();

    // Reserved before any change, so the push_backs below cannot reallocate and fail once bindings
    // have been made.
    m_layers.reserve(m_layers.size() + layers.size());
    for (const BindingToMake& binding : bindings) {
        binding.param->bindSpectrum(binding.min, binding.max, binding.frequency);
    }
    for (std::unique_ptr<EffectLayer>& layer : layers) {
        // As createLayer logs a layer made before its name is read.
        logMessage("Creating effect layer ");
        m_layers.push_back(layer.release());
    }
}

namespace {

// One "SpectrumBinding": the parameter it names must exist on a registered effect and be a
// float parameter, or the load ends here.
void readBinding(EffectManager& manager, Deserializer& d, std::vector<BindingToMake>& bindings)
{
    // A binding without a "Param" element is skipped and adds nothing.
    if (!d.enter("Param")) {
        return;
    }
    std::string effectName;
    std::string paramName;
    d.attribute("Effect", effectName);
    d.attribute("Name", paramName);
    d.leave();

    // The same label names the binding in each of the three refusals below.
    const std::string named = "effect '" + effectName + "', parameter '" + paramName + "'" + readingPlace();
    Effect* effect = manager.findEffect(effectName);
    ZDS_ENFORCE_READ(effect, "Unknown effect for spectrum binding", named);
    Param* param = effect->findParam(paramName);
    ZDS_ENFORCE_READ(param, "Unknown parameter for spectrum binding", named);
    FloatParam* floatParam = param->asFloat();
    ZDS_ENFORCE_READ(floatParam, "Parameter is not of floating point type", named);

    // The values start at zero and are then read from the file.
    BindingToMake binding{floatParam, 0.0f, 0.0f, 0.0f};
    readTimelineNumber(d, "Min", binding.min);
    readTimelineNumber(d, "Max", binding.max);
    readTimelineNumber(d, "Frequency", binding.frequency);
    bindings.push_back(binding);
}

}  // namespace

}  // namespace Zelk3D
