// The particle morpher: its scene, surface and material, the reproducible scatter, pictures laid
// on the 100 x 25 rectangle whatever their pixel layout, the particle-count enforcement, and the
// cloud read back through the effect manager: scattered at 0 s, gathered at 1.83 s.
#include "Kova_EffectTestSupport.h"

#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Exceptions.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Render/Z3D_Renderer.h"
#include "Common/Scene/Z3D_Camera.h"
#include "Common/Scene/Z3D_Scene.h"
#include "Common/Scene/Z3D_SceneManager.h"
#include "Common/Shader/Z3D_Var.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Texture/Z3D_TextureManager.h"
#include "Image/Z3D_Image.h"
#include "Kova/Kova_ParticleMorpher.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Zelk3D::KovaTest {
namespace {

// Every morpher in these tests is built with this maximum, so its surface is sized for 5000
// particles (4 vertices and 6 indices each), and setNumParticles above it throws.
constexpr int kMax = 5000;

// The particle sprite: plain white, cached under the production's name before the morpher asks.
void whiteSprite()
{
    // Returning early when the name is already cached keeps each test's SetUp from creating a
    // second texture under the same name.
    if (getTextureManager()->lookup("particle01.jpg").isValid()) {
        return;
    }
    SharedPtr<Texture2D> sprite = getTextureManager()->create2D("particle01.jpg", 16, 16);
    sprite->addImage(solidPicture(16, 16, IMAGETYPE_R8G8B8A8, {255, 255, 255, 255}));
    sprite->updateDimensions();
    sprite->disableMipmaps();
    sprite->upload();
}

// Black 100 x 25 RGBA with the block x 10..19, y 5..14 lit white.
SharedPtr<Image> litBlockPicture()
{
    // The offset is (y * 100 + x) * 4 because the picture is RGBA. Only the colour bytes are set,
    // so alpha stays 255 from the fill. The block's first pixel, x 10 and y 5, is particle 510,
    // which the rectangle test reads as lit.
    SharedPtr<Image> picture = solidPicture(100, 25, IMAGETYPE_R8G8B8A8, {0, 0, 0, 255});
    for (int y = 5; y < 15; ++y) {
        for (int x = 10; x < 20; ++x) {
            std::uint8_t* p = picture->data() + (y * 100 + x) * 4;
            p[0] = p[1] = p[2] = 255;
        }
    }
    return picture;
}

class Morpher : public testing::Test
{
protected:
    void SetUp() override
    {
        startEffectEngine();
        useOwnPictures();
        whiteSprite();
        pattern().fill(Color4(0.0f, 0.0f, 0.0f, 1.0f));
        // credits1 is the picture the morpher shows first (picture index 0), so this lit block is
        // what the projection test expects to see gathered.
        writePicture(*litBlockPicture(), "misc/credits1.png");
        // RGB and grey pictures, each pixel telling where it lies.
        SharedPtr<Image> rgbPicture = solidPicture(100, 25, IMAGETYPE_R8G8B8, {0, 0, 7});
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 100; ++x) {
                rgbPicture->data()[(y * 100 + x) * 3] = std::uint8_t(x);
                rgbPicture->data()[(y * 100 + x) * 3 + 1] = std::uint8_t(y);
            }
        }
        writePicture(*rgbPicture, "misc/credits2.png");
        SharedPtr<Image> greyPicture = solidPicture(50, 10, IMAGETYPE_L8, {0});
        // The grey value (i % 50) * 5 + i / 50 peaks at 49 * 5 + 9 = 254, so it never wraps a byte
        // and every pixel of the 50 x 10 picture has its own value.
        for (int i = 0; i < 500; ++i) {
            greyPicture->data()[i] = std::uint8_t((i % 50) * 5 + i / 50);
        }
        writePicture(*greyPicture, "misc/credits3.png");
        // 101 x 50 gives 5050 pixels, above kMax. This is the picture the enforcement test loads
        // through setPicture(3).
        writePicture(*solidPicture(101, 50, IMAGETYPE_R8G8B8A8, {9, 9, 9, 255}), "misc/credits4.png");
        writePicture(*solidPicture(100, 25, IMAGETYPE_R8G8B8A8, {0, 0, 0, 255}), "misc/credits5.png");
    }

    void TearDown() override { useRunPictures(); }
};

// The Windows C runtime's generator, written out here independently of the engine's.
class ReferenceRandom
{
public:
    explicit ReferenceRandom(std::uint32_t seed) : m_state(seed) {}
    float range(float lo, float hi)
    {
        // The unsigned state wraps modulo 2^32. Bits 16..30 give a draw from 0 to 32767, mapped
        // linearly onto lo..hi. For example, a draw of 16383 over -200..200 gives about -0.006.
        m_state = m_state * 214013u + 2531011u;
        const int draw = int((m_state >> 16) & 0x7FFF);
        return float(lo + draw / 32767.0 * (hi - lo));
    }
    Vector3 point()
    {
        // The three coordinates are drawn z first, then y, then x. Positions match the morpher's
        // only if it consumes the draws in that same order.
        const float z = range(-200.0f, 200.0f);
        const float y = range(-200.0f, 200.0f);
        const float x = range(-200.0f, 200.0f);
        return Vector3(x, y, z);
    }

private:
    std::uint32_t m_state;
};

void expectVector(const Vector3& actual, const Vector3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST_F(Morpher, BuildsItsSceneSurfaceAndMaterialAndShowsTheFirstPicture)
{
    // Counting the scenes before construction shows the morpher adds exactly one scene, and that
    // it sits at the next index.
    const int scenesBefore = SceneManager::instance().getNumScenes();
    Kova::ParticleMorpher morpher("Morpher", kMax);
    EXPECT_EQ(morpher.getName(), "Morpher");
    EXPECT_EQ(morpher.numParams(), 0);
    ASSERT_EQ(SceneManager::instance().getNumScenes(), scenesBefore + 1);
    SharedPtr<Scene> scene = morpher.getScene();
    EXPECT_EQ(scene->getName(), "MorphScene");
    EXPECT_EQ(SceneManager::instance().getScene(scenesBefore).get(), scene.get());
    ASSERT_TRUE(scene->getActiveCamera().isValid());
    EXPECT_EQ(scene->getActiveCamera()->getName(), "Cam");
    expectVector(scene->getActiveCamera()->getPosition(), Vector3(0.0f, 0.0f, 200.0f));

    const TriangleList& surface = *morpher.getSurface();
    EXPECT_EQ(surface.getName(), "ParticleMorphMorpher");
    // The capacity is for all kMax particles, while numVertices below counts only the 2500 of the
    // first 100 x 25 picture. The buffer is sized once, and later pictures just use more or less
    // of it.
    EXPECT_EQ(surface.vertexCapacity(), 4 * kMax) << "uploaded once at the maximum";
    EXPECT_EQ(surface.indices().size(), 6 * kMax);
    EXPECT_EQ(surface.vertices().size(), 4 * kMax);
    EXPECT_TRUE(surface.vertices().isDynamic());
    EXPECT_TRUE(surface.colors().isDynamic());
    EXPECT_FALSE(surface.indices().isDynamic());
    // Particle 7's indices start at 6 * 7 = 42. Its fifth entry, 46, must name vertex 4 * 7 + 2 =
    // 30, the third corner of its own quad. The UV check looks at that particle's fourth corner.
    EXPECT_EQ(surface.indices()[6 * 7 + 4], 4 * 7 + 2);
    EXPECT_EQ(surface.uvCoords(0)[4 * 7 + 3].y, 1.0f);
    EXPECT_EQ(morpher.getPictureIndex(), 0);
    EXPECT_EQ(morpher.getNumParticles(), 2500);
    EXPECT_EQ(surface.numVertices(), 4 * 2500);
    EXPECT_EQ(surface.numTriangles(), 2 * 2500);

    const Material& material = *surface.getMaterial();
    EXPECT_EQ(material.getName(), "Particle");
    EXPECT_EQ(material.getShader(), "Particle2");
    ASSERT_NE(material.varsBegin(), material.varsEnd());
    EXPECT_EQ(material.varsBegin()->name(), "particleSize");
    EXPECT_FLOAT_EQ(material.varsBegin()->getFloat(), 5.0f);
}

TEST_F(Morpher, TheScatterIsReproducibleFromTheSeedInTheOrderZYX)
{
    Kova::ParticleMorpher morpher("Morpher", kMax);
    // The reference shows the morpher's draw order. It draws all kMax image positions first, then
    // the scatter positions, which is why the scatter compares against the draws after the first
    // kMax.
    ReferenceRandom reference(255362);
    std::vector<Vector3> imagePoints;
    for (int k = 0; k < kMax; ++k) {
        imagePoints.push_back(reference.point());
    }
    // The first picture covered the first 2500 image positions; the rest are still the draws.
    expectVector(morpher.getImagePosition(kMax - 1), imagePoints.back());
    expectVector(morpher.getImagePosition(2500), imagePoints[2500]);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        expectVector(morpher.getScatterPosition(k), reference.point());
    }
}

TEST_F(Morpher, A100By25PictureLiesOneUnitApartOnTheRectangle)
{
    Kova::ParticleMorpher morpher("Morpher", kMax);
    // The picture is laid one unit per pixel, with x falling from 50 and y falling from 12.5. So
    // pixel 2499 (column 99, row 24) lands at (50 - 99, 12.5 - 24) = (-49, -11.5).
    expectVector(morpher.getImagePosition(0), Vector3(50.0f, 12.5f, 0.0f));
    expectVector(morpher.getImagePosition(1), Vector3(49.0f, 12.5f, 0.0f));
    expectVector(morpher.getImagePosition(100), Vector3(50.0f, 11.5f, 0.0f));
    expectVector(morpher.getImagePosition(2499), Vector3(-49.0f, -11.5f, 0.0f));
    EXPECT_EQ(morpher.getColor(5 * 100 + 10).r, 255);
    EXPECT_EQ(morpher.getColor(5 * 100 + 10).a, 255);
    EXPECT_EQ(morpher.getColor(0).r, 0);
}

TEST_F(Morpher, RgbAndGreyPicturesAreReadPixelByPixelAndIndicesWrap)
{
    Kova::ParticleMorpher morpher("Morpher", kMax);
    // Picture indices wrap over the five credits pictures: 6 gives index 1, 7 gives 2, and 5 gives
    // 0, as the assertions below show.
    morpher.setPicture(6);
    ASSERT_EQ(morpher.getPictureIndex(), 1);
    ASSERT_EQ(morpher.getNumParticles(), 2500);
    for (int c : {0, 1, 99, 100, 1234, 2499}) {
        SCOPED_TRACE(c);
        const GColor4<unsigned char> colour = morpher.getColor(c);
        EXPECT_EQ(colour.r, c % 100);
        EXPECT_EQ(colour.g, c / 100);
        EXPECT_EQ(colour.b, 7);
        EXPECT_EQ(colour.a, 255);
    }
    morpher.setPicture(2);
    ASSERT_EQ(morpher.getNumParticles(), 500);
    // Switching to the 500-pixel grey picture shrinks the in-use surface to 4 * 500 = 2000
    // vertices, while the capacity stays at the maximum.
    EXPECT_EQ(morpher.getSurface()->numVertices(), 2000);
    for (int c : {0, 1, 49, 50, 333, 499}) {
        SCOPED_TRACE(c);
        const int v = (c % 50) * 5 + c / 50;
        const GColor4<unsigned char> colour = morpher.getColor(c);
        EXPECT_EQ(colour.r, v);
        EXPECT_EQ(colour.g, v);
        EXPECT_EQ(colour.b, v);
        EXPECT_EQ(colour.a, 255);
    }
    // 50 x 10 pixels on the same rectangle: two units apart across, two and a half down.
    expectVector(morpher.getImagePosition(1), Vector3(48.0f, 12.5f, 0.0f));
    // Pixel 50 is row 1, column 0. At 25 / 10 = 2.5 units per row, it lands at y = 12.5 - 2.5 =
    // 10.
    expectVector(morpher.getImagePosition(50), Vector3(50.0f, 10.0f, 0.0f));
    morpher.setPicture(7);  // the one shown: nothing happens
    EXPECT_EQ(morpher.getNumParticles(), 500);
    morpher.setPicture(5);
    EXPECT_EQ(morpher.getPictureIndex(), 0);
    EXPECT_EQ(morpher.getNumParticles(), 2500);
}

TEST_F(Morpher, APictureLargerThanTheMaximumFailsTheEnforcementBeforeAnythingChanges)
{
    Kova::ParticleMorpher morpher("Morpher", kMax);
    // Taking position 4999 before the failing call lets the test show that nothing was rewritten
    // before the enforcement threw.
    const Vector3 before = morpher.getImagePosition(4999);
    try {
        morpher.setPicture(3);
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'numParticles<=m_maxParticles' failed with message 'Too many particles "
                               "for the morpher' in file 'src/Kova/Kova_ParticleMorpher.cpp'");
    }
    EXPECT_EQ(morpher.getPictureIndex(), 0);
    EXPECT_EQ(morpher.getNumParticles(), 2500);
    expectVector(morpher.getImagePosition(4999), before);
    EXPECT_THROW(morpher.setNumParticles(kMax + 1), GeneralException);
    // After kMax + 1 is refused, exactly kMax is accepted and fills the whole surface.
    morpher.setNumParticles(kMax);
    EXPECT_EQ(morpher.getSurface()->numVertices(), 4 * kMax);
}

struct PixelBox
{
    float left, top, right, bottom;
    // The edges are inclusive, so a pixel lying exactly on the projected boundary counts as
    // inside.
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Where the world box lands on the window, through the renderer's view and projection.
PixelBox project(float x0, float x1, float y0, float y1)
{
    // Projection times view takes world points to clip space. Dividing by w gives -1..1, which is
    // mapped to pixels with y flipped because rows grow downward. For example, (0, 0) lands at
    // (kWidth / 2, kHeight / 2).
    const Matrix4f viewProjection = getRenderer()->getProjectionMatrix() * getRenderer()->getViewMatrix();
    // The box starts inverted, so the first projected corner sets all four edges through min and
    // max.
    PixelBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (float x : {x0, x1}) {
        for (float y : {y0, y1}) {
            const Vector4 clip = viewProjection.transform(Vector4(x, y, 0.0f, 1.0f));
            const float px = (clip.x / clip.w + 1.0f) * 0.5f * kWidth;
            const float py = (1.0f - clip.y / clip.w) * 0.5f * kHeight;
            box = PixelBox{std::min(box.left, px), std::min(box.top, py), std::max(box.right, px),
                           std::max(box.bottom, py)};
        }
    }
    return box;
}

TEST_F(Morpher, TheLitBlockGathersOnItsProjectionAtTheFormedTimeAndIsScatteredAtZero)
{
    Kova::ParticleMorpher morpher("Morpher", kMax);
    EffectShow show({&morpher});
    // Columns 10..19 lie at x 40..31, rows 5..14 at y 7.5..-1.5; the swing adds up to 1.2 across
    // and 1 down, a sprite 2.5 each way.
    const float margin = 1.2f + 2.5f + 0.5f;
    const Frame formed = show.frameAt(1.83f);
    const PixelBox block = project(31.0f - margin, 40.0f + margin, -1.5f - margin, 7.5f + margin);
    // The core is an inset of the block. Every one of its nine sample points must be lit once the
    // cloud has gathered.
    const PixelBox core = project(33.0f, 38.0f, 0.5f, 5.5f);
    ASSERT_GT(block.right - block.left, 20.0f);
    // This holds only if the block's positive world x, 31..40, appears on the window's left half.
    EXPECT_LT(core.left, float(kWidth / 2)) << "the picture's left is the window's left";
    int lit = 0;
    int outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // A level above 40 separates sprite-lit pixels from the black pattern beneath.
            if (formed.level(x, y) > 40) {
                ++lit;
                outside += block.contains(x, y) ? 0 : 1;
            }
        }
    }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(outside, 0);
    for (float fx : {0.1f, 0.5f, 0.9f}) {
        for (float fy : {0.1f, 0.5f, 0.9f}) {
            const int x = int(core.left + fx * (core.right - core.left));
            const int y = int(core.top + fy * (core.bottom - core.top));
            EXPECT_GT(formed.level(x, y), 40) << x << "," << y;
        }
    }

    const Frame scattered = show.frameAt(0.0f);
    int scatteredLit = 0;
    int inBlock = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (scattered.level(x, y) > 40) {
                ++scatteredLit;
                inBlock += block.contains(x, y) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(scatteredLit, 100);
    // Fewer than a quarter of the scattered lit pixels may fall inside the block's box.
    EXPECT_LT(inBlock * 4, scatteredLit) << "most of the cloud lies away from the block";
}

TEST_F(Morpher, ThePictureChangesOncePerCycleAtTheGreatestScatter)
{
    Kova::ParticleMorpher morpher("Morpher", kMax);
    // The picture advances once per cycle. A render just past each multiple of the cycle sees the
    // new index, and one 0.05 s later sees the same index again, so it does not advance on every
    // render.
    const float cycle = 2.0f / 0.547f;
    morpher.render(0.5f * cycle);
    EXPECT_EQ(morpher.getPictureIndex(), 0);
    morpher.render(1.0f * cycle + 0.01f);
    EXPECT_EQ(morpher.getPictureIndex(), 1);
    morpher.render(1.0f * cycle + 0.05f);
    EXPECT_EQ(morpher.getPictureIndex(), 1);
    morpher.render(2.0f * cycle + 0.01f);
    EXPECT_EQ(morpher.getPictureIndex(), 2);
}

// The show's own credits words, the longest two of them: each gathers from the scatter into
// its place and holds there (every lit particle within its shake of 1.2 across and 1 down of its
// place) for the whole stretch of its cycle where the scatter amount rests at 0, about a second,
// and its letters are made of many particles set closer than a unit, so the shake never breaks
// a stroke apart.
TEST(MorpherWords, EachCreditsWordHoldsFormedForAboutASecondWithItsLettersManyParticlesThick)
{
    startEffectEngine();
    // The run folder's pictures are used instead of the test's own, so the real credits words are
    // measured.
    useRunPictures();
    Kova::ParticleMorpher morpher("Morpher", kMax);
    const float cycle = 2.0f / 0.547f;
    const float step = 1.0f / 20.0f;
    // The shake radius is sqrt(1.44 + 1) + 0.05, about 1.61 units in the x-y plane.
    const float shake = std::sqrt(1.2f * 1.2f + 1.0f * 1.0f) + 0.05f;
    for (int k : {0, 4}) {
        SCOPED_TRACE("word " + std::to_string(k + 1));
        morpher.render(float(k) * cycle + 0.01f);  // the greatest scatter sets the picture
        ASSERT_EQ(morpher.getPictureIndex(), k);
        std::vector<int> lit;
        for (int i = 0; i < morpher.getNumParticles(); ++i) {
            const GColor4<unsigned char>& c = morpher.getColor(i);
            if (c.r + c.g + c.b > 0) lit.push_back(i);
        }
        EXPECT_GT(int(lit.size()), 1500);
        // Neighbours in a row lie less than a unit apart.
        const Vector3 a = morpher.getImagePosition(0);
        const Vector3 b = morpher.getImagePosition(1);
        EXPECT_LT(std::abs(a.x - b.x), 0.75f);
        int formedSteps = 0;
        // Samples run from 0.34 to 0.66 of the cycle in 0.05 s steps, about 1.17 s or roughly 24
        // samples. Reaching 0.93 s needs at least 19 formed samples, since 18 give only 0.9 s.
        for (float t = (float(k) + 0.34f) * cycle; t < (float(k) + 0.66f) * cycle; t += step) {
            morpher.render(t);
            int near = 0;
            for (int i : lit) {
                // The first vertex of particle i's quad is compared with its image position, so
                // that corner stands for where the particle is drawn.
                const Vector3 d = morpher.getSurface()->vertices()[4 * i] - morpher.getImagePosition(i);
                near += std::sqrt(d.x * d.x + d.y * d.y) <= shake && std::abs(d.z) <= 0.5f;
            }
            // A step counts as formed only if every lit particle is within the shake at once.
            formedSteps += near == int(lit.size());
        }
        EXPECT_GE(float(formedSteps) * step, 0.93f);
    }
}

}  // namespace
}  // namespace Zelk3D::KovaTest
