// The timeline tests' track, effects and fixture (see Z3D_TimelineTestSupport.h).
#include "Game/Z3D_TimelineTestSupport.h"

#include "Game/Z3D_GameTestEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_InputEvent.h"
#include "Base/Z3D_Log.h"
#include "Common/PostProcess/Z3D_PostProcessing.h"
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Support/EngineServices.h"
#include "Support/TestFolder.h"
#include "sonavex/oggplayerbase.h"
#include "sonavex/soundmanager.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"
#include "zds/ZDS_Param.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace Zelk3D::TestSupport {

namespace {

// The clock reads the time it was set to whatever the track's length: a short track will do.
constexpr float kTrackSeconds = 2.0f;

// Copies pages from the Ogg stream to the file. With flush set, ogg_stream_flush forces out
// buffered packets even as a part page, which the headers and the stream's end need. Otherwise
// ogg_stream_pageout writes only completed pages.
void writePages(ogg_stream_state& stream, std::ofstream& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

// A short silent stereo track at 44.1 kHz, in the working folder.
std::string makeSilentTrack()
{
    const std::string path = "silence.ogg";
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.0 asks for variable bitrate at a low base quality. A nonzero return means the
    // encoder rejected these settings.
    if (vorbis_encode_init_vbr(&info, 2, 44100, 0.0f) != 0) {
        throw std::runtime_error("the Vorbis encoder refused its set-up");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 24);
    ogg_packet header, headerComment, headerCode;
    // The three Vorbis header packets open the stream, and they are flushed to their own pages
    // before any audio.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    std::ofstream out(path, std::ios::binary);
    writePages(stream, out, true);

    // 2 s at 44100 Hz is 88200 frames, fed in chunks of at most 4096. Once all are fed, n is 0 and
    // vorbis_analysis_wrote(0) marks the end of input. done then steps by 1 to 88201, which ends
    // the loop.
    const long frames = long(kTrackSeconds * 44100.0f);
    constexpr long chunk = 4096;
    for (long done = 0; done <= frames;) {
        const long n = std::min(chunk, frames - done);
        if (n > 0) {
            // vorbis_analysis_buffer returns one buffer per channel, and silence is written as
            // zeros into both.
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (int c = 0; c < 2; ++c) {
                std::fill(buffer[c], buffer[c] + n, 0.0f);
            }
        }
        vorbis_analysis_wrote(&dsp, int(n));
        done += n > 0 ? n : 1;
        // Each finished block is analysed and passed through the bitrate manager. Every packet it
        // releases goes into the stream, and completed pages are written as they appear.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                writePages(stream, out, false);
            }
        }
    }
    // The final flush writes whatever page data the stream still holds.
    writePages(stream, out, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return path;
}

std::vector<std::unique_ptr<Effect>>& keptEffects()
{
    // The effects are owned here. The vector is allocated once and never deleted, so the pointers
    // the effect functions keep stay valid for the whole run.
    static auto* effects = new std::vector<std::unique_ptr<Effect>>;
    return *effects;
}

class PlainFilter : public Filter
{
public:
    // A Filter built with 1 and nothing more, enough for FilterEffect to install and remove.
    PlainFilter() : Filter(1) {}
};

}  // namespace

void startTimelineEngine()
{
    // The editor engine is started on every call. The font, the three effects (created in the
    // order flare, tunnel, blur) and the silent track are set up only on the first call, guarded
    // by ready.
    startEditorEngine();
    static bool ready = false;
    if (ready) {
        return;
    }
    ready = true;
    getFontManager().getDefaultFont()->load();
    flare();
    tunnel();
    blur();
    EffectManager::instance().getPlayer()->load(0, makeSilentTrack());
}

std::vector<std::string>& effectJournal()
{
    // One journal serves all effects; each start and stop appends the effect's name, and
    // clearTimeline empties it.
    static std::vector<std::string> journal;
    return journal;
}

void JournalEffect::start(float) { effectJournal().push_back("start " + getName()); }
void JournalEffect::stop(float) { effectJournal().push_back("stop " + getName()); }

FilterEffect::FilterEffect(const std::string& name) : JournalEffect(name), m_filter(new PlainFilter) {}

FilterEffect::~FilterEffect()
{
    delete m_filter;
}

void FilterEffect::start(float time)
{
    JournalEffect::start(time);
    EffectManager::instance().setFilter(m_filter);
}

void FilterEffect::stop(float time)
{
    JournalEffect::stop(time);
    // Stop installs no filter at all, whatever filter was current at the time.
    EffectManager::instance().setFilter(nullptr);
}

JournalEffect& flare()
{
    // Built on the first call and kept alive by keptEffects. Tests rely on the parameter order
    // Glow, Speed, Tint, for example as list item 2.
    static JournalEffect* effect = [] {
        auto* e = new JournalEffect("Flare");
        e->addFloatParam("Glow", 0.0f, 1.0f, 0.5f);
        e->addFloatParam("Speed", 0.0f, 10.0f, 1.0f);
        e->addVector3Param("Tint", Vector3(1.0f, 1.0f, 1.0f));
        keptEffects().emplace_back(e);
        return e;
    }();
    return *effect;
}

JournalEffect& tunnel()
{
    static JournalEffect* effect = [] {
        auto* e = new JournalEffect("Tunnel");
        e->addFloatParam("Twist", -1.0f, 1.0f, 0.0f);
        e->addVector3Param("Offset", Vector3(0.0f, 0.0f, 0.0f));
        keptEffects().emplace_back(e);
        return e;
    }();
    return *effect;
}

FilterEffect& blur()
{
    static FilterEffect* effect = [] {
        auto* e = new FilterEffect("Blur");
        keptEffects().emplace_back(e);
        return e;
    }();
    return *effect;
}

void clearTimeline()
{
    EffectManager& manager = EffectManager::instance();
    // Playback stops first, then layers are destroyed from the last one, so each index asked for
    // still exists. Only the float parameters of flare and tunnel are unbound from the spectrum.
    manager.stop();
    while (manager.getNumLayers() > 0) {
        manager.destroyLayer(manager.getLayer(manager.getNumLayers() - 1));
    }
    for (Effect* effect : {static_cast<Effect*>(&flare()), static_cast<Effect*>(&tunnel())}) {
        for (int i = 0; i < effect->numParams(); ++i) {
            if (FloatParam* param = effect->getParam(i)->asFloat()) {
                param->unbindSpectrum();
            }
        }
    }
    manager.setFilter(nullptr);
    // Seeking to 0 and clearing the journal leave the next test at time 0 with no filter, no
    // layers and no recorded starts or stops.
    manager.seek(0.0f);
    effectJournal().clear();
}

LogLines::LogLines()
{
    getLog();
    // The log's length at construction marks where counting begins. countContaining reads only
    // text written after this point and counts each line containing the text.
    m_start = readFile("log.txt").size();
}

int LogLines::countContaining(const std::string& text) const
{
    std::istringstream stream(readFile("log.txt").substr(m_start));
    int count = 0;
    for (std::string line; std::getline(stream, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// --- Fixture --------------------------------------------------------------------------------------

void TimelineFixture::SetUp()
{
    startTimelineEngine();
    clearTimeline();
    // The engine's timer is kept so TearDown can restore it. Until then the fixture's clock serves
    // as the timer.
    m_engineTimer = getEngine()->getTimer();
    EngineServices::set(EngineServices::timer, static_cast<TimerBase*>(&clock));
    // Far from 0: the controller's last release starts at 0 s.
    clock.setTime(100.0f);
    // Destroying the controller gives each test a fresh GUI root, which is then sized to the page.
    GUI::Controller::destroyInstance();
    controller = GUI::getController();
    controller->setHintTimer(new SetClock);
    root = controller->getRoot();
    root->setBounds(GUI::Pixels(0), GUI::Pixels(0), GUI::Pixels(kPageWidth), GUI::Pixels(kPageHeight));
}

void TimelineFixture::TearDown()
{
    GUI::Controller::destroyInstance();
    clearTimeline();
    EngineServices::set(EngineServices::timer, m_engineTimer);
}

void TimelineFixture::moveTo(float x, float y)
{
    controller->onMouseMove(int(x), int(y));
}

void TimelineFixture::press(float x, float y, int button)
{
    moveTo(x, y);
    controller->onMouseDown(button);
}

void TimelineFixture::release(float x, float y, int button)
{
    moveTo(x, y);
    // Each release advances the clock by 1 s, unlike the 0.05 s gap doubleClick leaves before its
    // second release.
    clock.setTime(clock.getTime() + 1.0f);
    controller->onMouseUp(button);
}

void TimelineFixture::click(float x, float y, int button)
{
    press(x, y, button);
    release(x, y, button);
}

void TimelineFixture::drag(float x0, float y0, float x1, float y1)
{
    press(x0, y0);
    moveTo((x0 + x1) / 2.0f, (y0 + y1) / 2.0f);
    release(x1, y1);
}

void TimelineFixture::doubleClick(float x, float y)
{
    // A full click, then a second press and a release 0.05 s later. The release bypasses release()
    // so the clock does not jump 1 s between the two clicks.
    click(x, y);
    press(x, y);
    moveTo(x, y);
    clock.setTime(clock.getTime() + 0.05f);
    controller->onMouseUp(0);
}

void TimelineFixture::key(int keyCode)
{
    // Sends a key down, then the matching key up with the same code.
    InputEvent down;
    down.type = InputEventType::KEYDOWN;
    down.key = KeyCode(keyCode);
    controller->onInput(down);
    InputEvent up = down;
    up.type = InputEventType::KEYUP;
    controller->onInput(up);
}

void TimelineFixture::ctrlKey(int keyCode)
{
    // Left Control goes down before the key's press and release and comes up after them.
    InputEvent ctrl;
    ctrl.type = InputEventType::KEYDOWN;
    ctrl.key = KEY_LCONTROL;
    controller->onInput(ctrl);
    key(keyCode);
    ctrl.type = InputEventType::KEYUP;
    controller->onInput(ctrl);
}

}  // namespace Zelk3D::TestSupport
