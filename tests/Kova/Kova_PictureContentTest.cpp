// The demo's flat pictures as the build leaves them in the run folder: each loads with the type
// and size the effects need (sides of powers of two for the textures, a 4:1 credits picture of
// at most the morpher's 5000 particles), no PNG transparency chunk, the colour key only where it
// is meant (around the outlined captions and greetings), letters that stand out from whatever
// the captions and greetings cover, and credits letters solid enough to read as particles.
#include "Kova_EffectTestSupport.h"

#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageManager.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace Zelk3D::KovaTest {
namespace {

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

bool outlined(const std::string& name) { return name.rfind("text", 0) == 0 || name.rfind("greet", 0) == 0; }

// WCAG relative luminance of 8-bit sRGB.
double luminance(const std::uint8_t* p)
{
    auto linear = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

bool keyed(const std::uint8_t* p) { return p[0] == COLOR_KEY[0] && p[1] == COLOR_KEY[1] && p[2] == COLOR_KEY[2]; }

SharedPtr<Image> runPicture(const std::string& name)
{
    return ImageManager::instance().load(".\\misc\\" + name + ".png");
}

std::vector<std::string> pictureNames()
{
    std::vector<std::string> names = {"sollmira", "Frame", "Frame2", "Frame3", "Frame4"};
    for (int n = 1; n <= 5; ++n) names.push_back("text" + std::to_string(n));
    for (int n = 1; n <= 13; ++n) names.push_back("greet" + std::to_string(n));
    for (int n = 1; n <= 5; ++n) names.push_back("credits" + std::to_string(n));
    return names;
}

TEST(PictureContent, EveryPictureIsInTheRunFolderWithItsTypeAndSize)
{
    startEffectEngine();
    useRunPictures();
    for (const std::string& name : pictureNames()) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = TestSupport::runFolder() / "misc" / (name + ".png");
        ASSERT_TRUE(std::filesystem::exists(file));
        std::ifstream stream(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("tRNS"), std::string::npos);

        SharedPtr<Image> image = runPicture(name);
        ASSERT_TRUE(image.isValid());
        const bool credits = name.rfind("credits", 0) == 0;
        EXPECT_EQ(image->getType(), credits ? IMAGETYPE_R8G8B8A8 : IMAGETYPE_R8G8B8);
        if (credits) {
            // Particles laid on 100 x 25 units as square as they are in the picture, at most the
            // morpher's 5000 of them, and denser than one a unit; never a texture.
            EXPECT_EQ(image->width(), 4 * image->height());
            EXPECT_LE(image->width() * image->height(), 5000);
            EXPECT_GT(image->width(), 100);
        } else {
            EXPECT_TRUE(powerOfTwo(image->width()) && powerOfTwo(image->height()))
                << image->width() << "x" << image->height();
        }
        const int bytesPerPixel = image->getBytesPerPixel();
        int keyed = 0;
        int lit = 0;
        for (int i = 0; i < image->width() * image->height(); ++i) {
            const std::uint8_t* p = image->data() + i * bytesPerPixel;
            keyed += Zelk3D::KovaTest::keyed(p);
            lit += p[0] > 60 || p[1] > 60 || p[2] > 60;
        }
        if (outlined(name)) {
            EXPECT_GT(keyed, image->width() * image->height() / 4) << "transparent around the outline";
        } else {
            EXPECT_EQ(keyed, 0);
        }
        EXPECT_GT(lit, 0) << "something shows";
    }
}

// The frames multiply the show through a blend that adds v(1 - v) of any grey value v even over
// black, so a soft edge would lay a grey veil over the picture: only black and white.
TEST(PictureContent, FramesAreWhiteInTheMiddleBlackAtTheBorderAndNothingBetween)
{
    startEffectEngine();
    useRunPictures();
    for (const char* name : {"Frame", "Frame2", "Frame3", "Frame4"}) {
        SCOPED_TRACE(name);
        SharedPtr<Image> image = ImageManager::instance().load(std::string(".\\misc\\") + name + ".png");
        ASSERT_TRUE(image.isValid());
        const std::uint8_t* middle = image->data() + (image->height() / 2 * image->width() + image->width() / 2) * 3;
        EXPECT_EQ(middle[0], 255);
        const std::uint8_t* top = image->data() + (image->width() / 2) * 3;
        EXPECT_EQ(top[0], 0);
        int grey = 0;
        for (int i = 0; i < image->width() * image->height() * 3; ++i) {
            grey += image->data()[i] != 0 && image->data()[i] != 255;
        }
        EXPECT_EQ(grey, 0);
    }
}

// The captions and greetings are laid over the show with the colour key transparent and every
// other pixel opaque, so what lies directly around a letter on screen is the picture's own
// outline whatever the show puts behind it. Letter pixels (the bright cores of the strokes) must
// keep 4.5:1 against every outline pixel a little way off them, and the outline must reach far
// enough that no transparent pixel comes that near. The pictures are shown about 1.25 (greetings)
// and 0.8 x 0.47 (captions, at their largest) screen pixels a picture pixel, so the outline is
// checked to 3 picture pixels across and 4 (captions 5) down.
TEST(PictureContent, CaptionAndGreetingLettersKeepFourAndAHalfToOneAgainstTheOutlineAroundThem)
{
    startEffectEngine();
    useRunPictures();
    for (const std::string& name : pictureNames()) {
        if (!outlined(name)) {
            continue;
        }
        SCOPED_TRACE(name);
        SharedPtr<Image> image = runPicture(name);
        ASSERT_TRUE(image.isValid());
        const int w = image->width();
        const int h = image->height();
        const int reachX = 3;
        const int reachY = name.rfind("text", 0) == 0 ? 5 : 4;
        auto pixel = [&](int x, int y) { return image->data() + (std::size_t(y) * w + x) * 3; };
        auto index = [&](int x, int y) { return std::size_t(y) * w + x; };
        // Letter pixels; then the pixels within reach of one, and those right beside one (the
        // letters' own anti-aliased edges, half letter and half outline).
        std::vector<bool> letter(std::size_t(w) * h), nearLetter(letter.size()), besideLetter(letter.size());
        double dimmestLetter = 1.0;
        int letters = 0;
        int holes = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = pixel(x, y);
                if (keyed(p) || luminance(p) < 0.4) {
                    continue;
                }
                letter[index(x, y)] = true;
                ++letters;
                dimmestLetter = std::min(dimmestLetter, luminance(p));
                for (int dy = -reachY; dy <= reachY; ++dy) {
                    for (int dx = -reachX; dx <= reachX; ++dx) {
                        const int tx = x + dx;
                        const int ty = y + dy;
                        if (tx < 0 || ty < 0 || tx >= w || ty >= h) {
                            ++holes;
                            continue;
                        }
                        nearLetter[index(tx, ty)] = true;
                        besideLetter[index(tx, ty)] = besideLetter[index(tx, ty)] || (std::abs(dx) <= 1 && std::abs(dy) <= 1);
                    }
                }
            }
        }
        double brightestAround = 0.0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = index(x, y);
                if (!nearLetter[i] || letter[i]) {
                    continue;
                }
                if (keyed(pixel(x, y))) {
                    ++holes;
                } else if (!besideLetter[i]) {
                    brightestAround = std::max(brightestAround, luminance(pixel(x, y)));
                }
            }
        }
        EXPECT_GT(letters, 500);
        EXPECT_EQ(holes, 0) << "the show would lie directly beside a letter";
        EXPECT_GE(contrast(dimmestLetter, brightestAround), 4.5) << dimmestLetter << " against " << brightestAround;
        // Beyond the half-tones of the letters' edges, the outline is dark.
        EXPECT_LT(brightestAround, 0.12);
    }
}

// The morpher lays the credits pixel by pixel as particles that each shake by about a unit:
// letters read only where they are several particles thick and fill much of the picture's
// height. Every lit particle has lit neighbours on both sides along a row or a column (no lone
// specks, no one-particle hairlines), and the word's lit rows span at least 70% of the height.
TEST(PictureContent, CreditsLettersAreSolidAndFillMostOfTheHeight)
{
    startEffectEngine();
    useRunPictures();
    for (int n = 1; n <= 5; ++n) {
        const std::string name = "credits" + std::to_string(n);
        SCOPED_TRACE(name);
        SharedPtr<Image> image = runPicture(name);
        ASSERT_TRUE(image.isValid());
        const int w = image->width();
        const int h = image->height();
        auto lit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h) return false;
            const std::uint8_t* p = image->data() + (std::size_t(y) * w + x) * 4;
            return p[0] + p[1] + p[2] > 0;
        };
        int top = h, bottom = -1, count = 0, thin = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!lit(x, y)) continue;
                ++count;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                const bool rowRun = lit(x - 1, y) && lit(x + 1, y);
                const bool columnRun = lit(x, y - 1) && lit(x, y + 1);
                const bool corner = (lit(x - 1, y) || lit(x + 1, y)) && (lit(x, y - 1) || lit(x, y + 1));
                thin += !(rowRun || columnRun || corner);
            }
        }
        EXPECT_GT(count, w * h / 5);
        EXPECT_EQ(thin, 0);
        EXPECT_GE(bottom - top + 1, h * 7 / 10);
    }
}

}  // namespace
}  // namespace Zelk3D::KovaTest
