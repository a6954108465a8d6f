// The demo's flat pictures as the build leaves them in the run folder: each loads with the type
// and size the effects need (sides of powers of two for the textures, 100 x 25 for the credits
// the morpher lays out one unit apart), no pixel in the colour key, no PNG transparency chunk.
#include "Kova_EffectTestSupport.h"

#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageManager.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace Zelk3D::KovaTest {
namespace {

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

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

        SharedPtr<Image> image = ImageManager::instance().load(".\\misc\\" + name + ".png");
        ASSERT_TRUE(image.isValid());
        const bool credits = name.rfind("credits", 0) == 0;
        EXPECT_EQ(image->getType(), credits ? IMAGETYPE_R8G8B8A8 : IMAGETYPE_R8G8B8);
        if (credits) {
            // Particles, one unit apart; never a texture.
            EXPECT_EQ(image->width(), 100);
            EXPECT_EQ(image->height(), 25);
        } else {
            EXPECT_TRUE(powerOfTwo(image->width()) && powerOfTwo(image->height()))
                << image->width() << "x" << image->height();
        }
        const int bytesPerPixel = image->getBytesPerPixel();
        int keyed = 0;
        int lit = 0;
        for (int i = 0; i < image->width() * image->height(); ++i) {
            const std::uint8_t* p = image->data() + i * bytesPerPixel;
            keyed += p[0] == COLOR_KEY[0] && p[1] == COLOR_KEY[1] && p[2] == COLOR_KEY[2];
            lit += p[0] > 60 || p[1] > 60 || p[2] > 60;
        }
        EXPECT_EQ(keyed, 0);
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

}  // namespace
}  // namespace Zelk3D::KovaTest
