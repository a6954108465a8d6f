// The process-wide owner of the timeline: the registry of effects, the effect layers, the list of
// spectrum bindings, the music clock and play state (track 0 of the sound library's player), and
// the post-processing chain through which the effects are drawn while a filter effect runs.
// Every frame the demo calls update, and the editor's scene view calls render.
#pragma once

#include "Gui/Z3D_EventIds.h"
#include "Gui/Z3D_Observer.h"

#include <string>
#include <vector>

namespace Zelk3D {

class Effect;
class EffectLayer;
class Filter;
class FinalOperator;
class OggPlayerBase;
class SpectrumBinding;
class StartOperator;

// Observers get GUI::EVENT_TIME_CHANGED (null data) after every update while playing and after
// every seek.
class EffectManager : public GUI::Observable
{
public:
    // Built on the first call, which must come after the engine is configured: it makes the
    // post-processing operators on the render window and starts the sound manager.
    static EffectManager& instance();
    // Whether the singleton is alive (false before the first call and after process exit).
    static bool exists();

    // Registry. Logs "Registering effect <name>" and returns the effect's index.
    int registerEffect(Effect* effect);
    int getNumEffects() const { return int(m_effects.size()); }
    Effect* getEffect(int index) const;
    // The first registered effect of exactly that name, or null.
    Effect* findEffect(const std::string& name) const;

    // Layers, in creation order (the order of update and render).
    EffectLayer* createLayer(const std::string& name);
    // Takes the layer out of the list and deletes it; fails "Not a valid layer" for null.
    void destroyLayer(EffectLayer* layer);
    int getNumLayers() const { return int(m_layers.size()); }
    EffectLayer* getLayer(int index) const;
    EffectLayer* findLayer(const std::string& name) const;

    // Called by the float parameters when they bind and unbind.
    void addSpectrumBinding(SpectrumBinding* binding);
    void removeSpectrumBinding(SpectrumBinding* binding);
    int getNumSpectrumBindings() const { return int(m_bindings.size()); }
    SpectrumBinding* getSpectrumBinding(int index) const;
    // The loudness of the low end: bins 0 to 15 of a 256-bin spectrum, each over 500000,
    // averaged and clamped to [0, 1].
    static float spectrumLevel(const float* spectrum);
    // Writes min + (max - min) * level into every bound parameter, in list order.
    void applySpectrumLevel(float level);

    // Clock and playback, on track 0.
    OggPlayerBase* getPlayer() const;
    float getTime() const;
    void play();
    // A pause: the position stays.
    void stop();
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing) { m_playing = playing; }
    void seek(float time);
    float getEndTime() const { return m_endTime; }
    // Loads the show's track into track 0 and refuses one that ends before the timeline does,
    // naming the file, its length and the end time: the show would fail when it ran out.
    void loadTrack(const std::string& fileName);

    // Post-processing: the filter goes between the start and the final operator (null: none).
    void setFilter(Filter* filter);
    Filter* getFilter() const { return m_filter; }
    void releaseOperators();

    // Uploads textures and surfaces, runs every effect's init in registration order, seeks to 0.
    void initEffects();
    // One frame: ends the show past the end time (a Finish, "Finish"), writes the spectrum level
    // into the bound parameters, updates every layer and notifies the observers. Nothing while not
    // playing.
    void update();
    // Renders every layer's current effect, through the filter when one is set.
    void render();

    // The "Timeline" file. Loading adds to what is there.
    void save(const std::string& fileName);
    void load(const std::string& fileName);

private:
    EffectManager();
    ~EffectManager() override;

    float m_endTime;
    Filter* m_filter = nullptr;
    StartOperator* m_startOperator = nullptr;
    FinalOperator* m_finalOperator = nullptr;
    bool m_playing = false;
    std::vector<EffectLayer*> m_layers;
    std::vector<Effect*> m_effects;
    std::vector<SpectrumBinding*> m_bindings;
};

}  // namespace Zelk3D
