// Spectrum bars from the music player's 256 magnitudes of track 0.
#include "Game/Z3D_SpectrumAnalyzer.h"

#include "Base/Z3D_ExceptionBase.h"
#include "Base/Z3D_Log.h"
#include "Common/Math/Z3D_Color.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_Renderer2D.h"
#include "sonavex/oggplayerbase.h"
#include "zds/ZDS_EffectManager.h"

#include <algorithm>

namespace Zelk3D::Game {

namespace {

constexpr int SPECTRUM_TRACK = 0;
constexpr int SPECTRUM_SIZE_CODE = 2;  // 256 magnitudes
constexpr float SPECTRUM_BINS = 256.0f;
constexpr float MAGNITUDE_PER_PIXEL = 2000.0f;

}  // namespace

void SpectrumAnalyzer::draw(float x, float y, float depth)
{
    EffectManager& effects = EffectManager::instance();
    if (!effects.isPlaying()) {
        return;
    }
    const float width = getWidth();
    const float height = getHeight();
    // A bar's colour is its height over the widget's: without height there is nothing to show.
    if (height <= 0.0f || width <= 0.0f) {
        return;
    }
    const float* spectrum = nullptr;
    // Near the track's end the player cannot read a whole window of samples: that frame shows
    // no bars, and the show goes on.
    try {
        spectrum = effects.getPlayer()->getSpectrum(SPECTRUM_TRACK, SPECTRUM_SIZE_CODE);
    } catch (const ExceptionBase& e) {
        logToChannel(LOGCHANNEL_ERROR, "Spectrum analyzer: no spectrum this frame: " + e.message());
        return;
    }
    const GColor4<float> green(0.0f, 1.0f, 0.0f, 1.0f);
    const GColor4<float> yellow(1.0f, 1.0f, 0.0f, 1.0f);
    GUI::Renderer2D* renderer = GUI::getRenderer();
    for (int i = 0; float(i) < width; ++i) {
        const int bin = std::min(static_cast<int>(SPECTRUM_BINS / width * float(i)), int(SPECTRUM_BINS) - 1);
        const float v = std::clamp(spectrum[bin] / MAGNITUDE_PER_PIXEL, 0.0f, height);
        const float top = height - v;
        const float t = top / height;
        const GColor4<float> color = green * t + yellow * (1.0f - t);
        renderer->drawLine(x + float(i), y + top, depth, x + float(i), y + height, color);
    }
}

}  // namespace Zelk3D::Game
