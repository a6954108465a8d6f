// The demo-effect tests' engine, clock, pattern, timeline fixture and pictures (see the header).
#include "Kova_EffectTestSupport.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_Path.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Common/Render/Z3D_RenderTarget.h"
#include "Common/Render/Z3D_RenderWindowBase.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageManager.h"
#include "Support/OffscreenEngine.h"
#include "Support/OggTrack.h"
#include "Support/TestFolder.h"
#include "sonavex/oggplayerbase.h"
#include "zds/ZDS_EffectLayer.h"
#include "zds/ZDS_EffectManager.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Zelk3D::KovaTest {

namespace {

// Test support for the demo effects: it starts one offscreen engine for the whole test program,
// builds timelines of effect layers over a shared rectangle-painting effect, renders them and
// reads the window back, and writes test pictures into a "misc" folder of the test's own.
// startEffectEngine is idempotent, and both the global environment and each EffectShow call it, so
// the engine exists before any layer is made. Kept effects are destroyed before the engine stops,
// and every EffectShow puts the manager's layers, filter and clock back when it goes. kEndOfEvents
// is the shared end of every fixture event; the destructor resets the layers at twice that value,
// past every end.
constexpr float kEndOfEvents = 1000.0f;

// A function-local static, so the list exists whenever it is first used, whatever the order in
// which the test files' statics are initialised.
std::vector<std::unique_ptr<Effect>>& keptEffects()
{
    static std::vector<std::unique_ptr<Effect>> kept;
    return kept;
}

class EffectEngine : public testing::Environment
{
public:
    void SetUp() override { startEffectEngine(); }
    void TearDown() override
    {
        // Newest first, as locals would go.
        while (!keptEffects().empty()) {
            // Each pop destroys one unique_ptr's effect while the engine is still running, because
            // the effects hold device objects.
            keptEffects().pop_back();
        }
        TestSupport::stopOffscreenEngine();
    }
};

// Registered during static initialisation. Google Test owns the environment, calls SetUp before
// the first test and TearDown after the last.
const auto* g_environment = testing::AddGlobalTestEnvironment(new EffectEngine);

// Half a second of stereo silence: the clock only needs a loaded track to be set.
std::string silentTrack()
{
    // kTrackRate / 2 samples make half a second at the track rate.
    return TestSupport::oggTrack("kova_silence_v1.ogg", TestSupport::kTrackRate / 2, 19);
}

void clearWindowBlack()
{
    RenderWindowBase* window = getRenderWindow();
    // The window is made the render target first, so that the clear reaches the window and not
    // whatever target an effect left set.
    getRenderer()->setRenderTarget(*window);
    window->getActiveViewport()->setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    getRenderer()->clearViewport();
}

}  // namespace

void startEffectEngine()
{
    // Safe to call from every test and fixture: after the first call the engine exists and nothing
    // is done again.
    if (getEngine()) {
        return;
    }
    TestSupport::startOffscreenEngine(kWidth, kHeight);
    // Shadows are turned off so that frames show only what the effects draw.
    getRenderer()->setShadowsEnabled(false);
    EffectManager::instance().getPlayer()->load(0, silentTrack());
}

void keepUntilEngineStops(Effect* effect)
{
    // Takes ownership: the effect must come from new and must not be deleted anywhere else.
    keptEffects().emplace_back(effect);
}

int Frame::level(int x, int y) const { return std::max({red(x, y), green(x, y), blue(x, y)}); }

Frame readWindow()
{
    Frame frame(kWidth, kHeight);
    const std::vector<std::uint32_t> pixels = TestSupport::readWindowPixels(kWidth, kHeight);
    // Words are copied in the order readWindowPixels returns them, which the Frame indexes as y *
    // width + x.
    std::copy(pixels.begin(), pixels.end(), &frame.at(0, 0));
    return frame;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    // Only the low three bytes (blue, green, red) are compared; the top byte is ignored. With
    // tolerance 2, 0x00FF0000 and 0x00FD0000 are near, while 0x00FF0000 and 0x00FC0000 are not.
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

void PatternEffect::render(float)
{
    RenderContextBase* context = getRenderContext();
    RenderTarget* target = getRenderer()->getRenderTarget();
    const int width = int(target->getWidth());
    const int height = int(target->getHeight());
    // Later rectangles overwrite earlier ones where they overlap, so fill followed by add paints a
    // background first.
    for (const Rect& r : rects) {
        // Clipped to the target: a viewport may not reach outside it.
        const int left = std::max(r.x, 0);
        const int top = std::max(r.y, 0);
        // Example: x = -10 with width 30 gives left 0 and right 20, so a 20-pixel-wide rectangle
        // is cleared.
        const int right = std::min(r.x + r.width, width);
        const int bottom = std::min(r.y + r.height, height);
        if (right <= left || bottom <= top) {
            continue;
        }
        const Rect rect{left, top, right - left, bottom - top, r.color};
        context->setViewport(Viewport(false, float(rect.x), float(rect.y), float(rect.width), float(rect.height)));
        context->setClearColor(rect.color);
        // Only the colour buffer is cleared, inside the viewport just set.
        context->clear(true, false, 0, false);
    }
    // The target's own active viewport is put back, so that effects rendered after the pattern
    // cover the whole target.
    context->setViewport(*target->getActiveViewport());
}

void PatternEffect::addDisc(int cx, int cy, int radius, const Color4& color)
{
    for (int dy = -radius; dy < radius; ++dy) {
        const float yc = float(dy) + 0.5f;
        // Each row is measured at its centre, dy + 0.5. For radius 60, row dy = 0 gives sqrt(3600
        // - 0.25), rounding to 60, so the span runs from cx - 60 for 120 pixels; row dy = -60
        // gives sqrt(3600 - 3540.25) = 7.7, rounding to 8.
        const int half = int(std::lround(std::sqrt(std::max(0.0f, float(radius * radius) - yc * yc))));
        // Rows whose rounded half width is 0 are skipped, so no empty rectangles are added.
        if (half > 0) {
            add(cx - half, cy + dy, 2 * half, 1, color);
        }
    }
}

PatternEffect& pattern()
{
    // Never deleted: the effect stays alive and registered for the rest of the program, and tests
    // reset its rects themselves.
    static PatternEffect* effect = new PatternEffect();  // registered until the program ends
    return *effect;
}

EffectShow::EffectShow(std::initializer_list<Effect*> effects)
{
    std::vector<Event> events;
    for (Effect* effect : effects) {
        // Every effect gets its own layer and runs for the whole fixture timeline.
        events.push_back(Event{effect, 0.0f, kEndOfEvents});
    }
    build(events);
}

EffectShow::EffectShow(const std::vector<Event>& events) { build(events); }

void EffectShow::build(const std::vector<Event>& events)
{
    // The engine and its effect manager must exist before the layers can be created.
    startEffectEngine();
    EffectManager& manager = EffectManager::instance();
    EffectLayer* patternLayer = manager.createLayer("Pattern");
    // The pattern layer is created first, so layer(0) is the pattern and layer(i) is the i-th
    // event given.
    patternLayer->addEvent(&pattern(), 0.0f, kEndOfEvents);
    m_layers.push_back(patternLayer);
    int n = 0;
    for (const Event& event : events) {
        // Layers are numbered from 1 in the order of the events.
        EffectLayer* layer = manager.createLayer("Layer " + std::to_string(++n));
        layer->addEvent(event.effect, event.startTime, event.stopTime);
        m_layers.push_back(layer);
    }
}

EffectShow::~EffectShow()
{
    EffectManager& manager = EffectManager::instance();
    for (EffectLayer* layer : m_layers) {
        layer->reset(2.0f * kEndOfEvents);  // stops the current effect, starts none
        manager.destroyLayer(layer);
    }
    manager.setFilter(nullptr);
    // The track is sought back to 0, so the next show starts with the clock at the beginning.
    manager.getPlayer()->seek(0, 0.0f);
}

Frame EffectShow::frameAt(float time)
{
    EffectManager::instance().seek(time);
    return frame();
}

void EffectShow::playTo(float time)
{
    EffectManager::instance().getPlayer()->seek(0, time);
    // Layers are updated in creation order, the pattern layer first, so an effect stopping in a
    // later layer acts after the earlier layers have started theirs.
    for (EffectLayer* layer : m_layers) {
        layer->update(time);
    }
}

Frame EffectShow::frame()
{
    // Cleared to black first, so any pixel nothing draws reads as 0.
    clearWindowBlack();
    EffectManager::instance().render();
    return readWindow();
}

void useOwnPictures()
{
    std::error_code error;
    // Only the link is removed, not the run folder it points to, so the production pictures stay
    // untouched.
    if (fs::is_symlink("misc")) {
        fs::remove("misc");
    }
    // The error code keeps an existing folder from making this throw.
    fs::create_directories("misc", error);
}

void useRunPictures()
{
    // When misc is already the link, nothing happens; otherwise the test's own folder and
    // everything in it are removed first.
    if (!fs::is_symlink("misc")) {
        fs::remove_all("misc");
        fs::create_symlink(TestSupport::runFolder() / "misc", "misc");
    }
}

// The engine writes colour PNGs only; grey ones are written here with libpng.
void writeGreyPng(const Image& image, const std::string& fileName)
{
    FILE* file = std::fopen(fileName.c_str(), "wb");
    // A failed assertion leaves this function at once, before libpng is touched.
    ASSERT_NE(file, nullptr) << fileName;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        // Each row is width bytes long: one 8-bit grey byte per pixel, rows top first.
        png_write_row(png, image.data() + std::size_t(y) * image.width());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void writePicture(const Image& image, const std::string& fileName)
{
    // Grey L8 pictures take the libpng path; every other type goes through the engine's image
    // writer.
    if (image.getType() == IMAGETYPE_L8) {
        writeGreyPng(image, fileName);
        return;
    }
    // The writer is handed a copy, not the caller's const image.
    Image copy(image);
    ASSERT_TRUE(ImageManager::instance().write(copy, fileName)) << fileName;
}

SharedPtr<Image> solidPicture(int width, int height, int type, std::initializer_list<std::uint8_t> pixel)
{
    SharedPtr<Image> image(new Image(width, height, type));
    const int bytes = image->getBytesPerPixel();
    for (int i = 0; i < width * height; ++i) {
        // At most bytesPerPixel bytes of the given pixel are copied into each pixel, so extra
        // bytes are ignored; a three-byte type given {255, 0, 0} gets those three bytes in every
        // pixel.
        std::copy(pixel.begin(), pixel.begin() + std::min<int>(bytes, int(pixel.size())), image->data() + i * bytes);
    }
    return image;
}

}  // namespace Zelk3D::KovaTest
