// The text writer: glyph quads in clip space from the viewport's pixel size, pen advance,
// colours, batching, automatic flushes and the overlay draw.
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_TextWriter.h"
#include "Common/Geometry/Z3D_PrimitiveList.h"
#include "Common/Material/Z3D_Material.h"
#include "Common/Material/Z3D_TextureLayer.h"
#include "Common/Text/Z3D_TextTestSupport.h"

#include "Base/Z3D_Exceptions.h"

#include <algorithm>
#include <memory>

namespace Zelk3D::TestSupport {
namespace {

// A font whose glyph 'A' is 8 x 16 pixels, 'B' 4 x 16; everything else is empty.
class TextWriterTest : public TextEngineFixture
{
protected:
    // The font is loaded only after the engine fixture is up, so its sheet is created under this
    // test's texture manager. The draw record is cleared last, so glyphDraws counts only draws the
    // test itself causes.
    void SetUp() override
    {
        TextEngineFixture::SetUp();
        // The widths 8 for code 65 and 4 for code 66 are the pen advances the tests expect: "AB"
        // moves the pen 12 pixels at scale 1.
        writeFontFile("probe", "16\n0=0\n65=8\n66=4\n");
        font = std::make_unique<Font>("probe", 16);
        font->load();
        writer = std::make_unique<TextWriter>(font.get());
        device->draws.clear();
    }
    // The writer holds only a raw pointer to the font, so it is destroyed first. Both go before
    // the base TearDown removes the managers they were made under.
    void TearDown() override
    {
        writer.reset();
        font.reset();
        TextEngineFixture::TearDown();
    }

    // The writer's batch surface is named "FontGlyphs", so this keeps only the writer's flushes
    // out of everything the device drew.
    std::vector<DrawnSurface> glyphDraws() const { return device->drawsOf("FontGlyphs"); }

    std::unique_ptr<Font> font;
    std::unique_ptr<TextWriter> writer;
};

// Clip coordinates come from divisions such as 8 * 2 / 640, so x and y get a 1e-6 tolerance. Text
// is flat, so z must be exactly 0.
void expectCorner(const GVector3<float>& p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-6f);
    EXPECT_NEAR(p.y, y, 1e-6f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

// x maps as px * 2 / 640 - 1 and y as 1 - py * 2 / 480. An 8 x 16 glyph at pen (0, 0) therefore
// spans (-1, 1) to (-0.975, 0.9333). The two triangles 0,1,2 and 0,2,3 share the diagonal from
// corner 0 to corner 2.
TEST_F(TextWriterTest, QuadOnA640By480ViewportSpansItsPixelsInClipSpace)
{
    writer->write("A");
    EXPECT_FLOAT_EQ(writer->getPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(writer->getPosition().y, 0.0f);
    writer->flush();

    const auto draws = glyphDraws();
    ASSERT_EQ(draws.size(), 1u);
    const DrawnSurface& d = draws[0];
    EXPECT_EQ(d.numVertices, 4);
    EXPECT_EQ(d.numPrimitives, 2);
    ASSERT_EQ(d.positions.size(), 4u);
    const float right = -1.0f + 8.0f * 2.0f / 640.0f;   // -0.975
    const float bottom = 1.0f - 16.0f * 2.0f / 480.0f;  // 0.9333
    // Corners run top-left, top-right, bottom-right, bottom-left, which is the order the index
    // list expects.
    expectCorner(d.positions[0], -1.0f, 1.0f);
    expectCorner(d.positions[1], right, 1.0f);
    expectCorner(d.positions[2], right, bottom);
    expectCorner(d.positions[3], -1.0f, bottom);
    EXPECT_EQ(d.indices, (std::vector<std::uint16_t>{ 0, 1, 2, 0, 2, 3 }));
    // The glyph's sheet rectangle, corner for corner.
    const Glyph a = font->getGlyph('A');
    ASSERT_EQ(d.uv.size(), 4u);
    // uv[0] and uv[2] are the sheet rectangle's top-left and bottom-right, matching positions[0]
    // and positions[2].
    EXPECT_FLOAT_EQ(d.uv[0].x, a.getX());
    EXPECT_FLOAT_EQ(d.uv[0].y, a.getY());
    EXPECT_FLOAT_EQ(d.uv[2].x, a.getX() + a.getWidth());
    EXPECT_FLOAT_EQ(d.uv[2].y, a.getY() + a.getHeight());
    // White by default, alpha always 1.
    EXPECT_EQ(d.colors, std::vector<std::uint32_t>(4, 0xFFFFFFFFu));
}

TEST_F(TextWriterTest, ScaleSpacingAndPenPlaceEachGlyph)
{
    struct Case {
        float scale;
        float spacing;
        float penX, penY;
        const char* text;
        float firstLeft, firstTop, firstWidth, firstHeight;  // pixels
        float penAfter;
    };
    // Worked rows: with scale 2, 'A' is 16 pixels wide and "AB" advances 16 + 8 = 24. With spacing
    // 3, each glyph adds 3, giving 8 + 3 + 4 + 3 = 18. A pen at (320, 240) lands at clip (0, 0).
    const Case cases[] = {
        { 1.0f, 0.0f, 0.0f, 0.0f, "AB", 0.0f, 0.0f, 8.0f, 16.0f, 12.0f },
        { 2.0f, 0.0f, 0.0f, 0.0f, "AB", 0.0f, 0.0f, 16.0f, 32.0f, 24.0f },
        { 1.0f, 3.0f, 0.0f, 0.0f, "AB", 0.0f, 0.0f, 8.0f, 16.0f, 18.0f },
        { 1.0f, 0.0f, 320.0f, 240.0f, "A", 320.0f, 240.0f, 8.0f, 16.0f, 328.0f },
        // Undefined glyphs make empty quads and do not move the pen.
        { 1.0f, 0.0f, 10.0f, 0.0f, "\tz", 10.0f, 0.0f, 0.0f, 0.0f, 10.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        device->draws.clear();
        writer->setScale(c.scale);
        // The second spacing argument is 7 in every row, yet each row still expects the pen's y to
        // be unchanged after the write.
        writer->setSpacing(c.spacing, 7.0f);
        writer->writeAt(c.penX, c.penY, c.text);
        EXPECT_FLOAT_EQ(writer->getPosition().x, c.penAfter);
        EXPECT_FLOAT_EQ(writer->getPosition().y, c.penY);
        writer->flush();
        const DrawnSurface d = glyphDraws().at(0);
        // Every character adds four vertices, defined or not, so "\tz" still draws 8 vertices as
        // two empty quads.
        EXPECT_EQ(d.numVertices, 4 * static_cast<int>(std::string(c.text).size()));
        const float left = c.firstLeft * 2.0f / 640.0f - 1.0f;
        const float top = 1.0f - c.firstTop * 2.0f / 480.0f;
        expectCorner(d.positions[0], left, top);
        expectCorner(d.positions[2], left + c.firstWidth * 2.0f / 640.0f, top - c.firstHeight * 2.0f / 480.0f);
        // Spacing is reset before the next row, while scale is set afresh at the top of each row.
        writer->resetSpacing();
    }
}

TEST_F(TextWriterTest, ColourIsPackedPerCharacterAndStringsShareOneDraw)
{
    // Blue packs to 0xFF0000FF: alpha in the top byte, then red, green and blue.
    writer->setColor(0.0f, 0.0f, 1.0f);
    writer->writeAt(0, 0, "A");
    writer->setColor(GColor3<float>(1.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(writer->getColor().g, 0.5f);
    writer->writeAt(0, 20, "B");
    // movePosition is relative. After "B" at (0, 20) the pen is at (4, 20), so adding (5, 1) gives
    // (9, 21).
    writer->movePosition(5.0f, 1.0f);
    EXPECT_FLOAT_EQ(writer->getPosition().x, 9.0f);
    EXPECT_FLOAT_EQ(writer->getPosition().y, 21.0f);
    writer->flush();

    const auto draws = glyphDraws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].colors.size(), 8u);
    EXPECT_EQ(draws[0].colors[0], 0xFF0000FFu);
    // 0.5 * 255 = 127.5 goes toward zero.
    EXPECT_EQ(draws[0].colors[4], 0xFFFF7F00u);
    // "B"'s first index is 4 because its vertices follow the four of "A" in the same batch.
    EXPECT_EQ(draws[0].indices[6], 4);
}

// An empty write adds nothing. Every flush draws, even an empty batch, so the second flush records
// a draw with zero vertices and zero primitives.
TEST_F(TextWriterTest, EmptyWritesAppendNothingAndEveryFlushDraws)
{
    writer->write("");
    EXPECT_EQ(writer->getSurface()->numVertices(), 0);
    writer->write("AB");
    writer->flush();
    // Flush empties both the vertex count and the vertex array, so the next batch starts again at
    // index 0.
    EXPECT_EQ(writer->getSurface()->numVertices(), 0);
    EXPECT_EQ(writer->getSurface()->vertices().size(), 0);
    writer->flush();
    const auto draws = glyphDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].numVertices, 8);
    EXPECT_EQ(draws[1].numVertices, 0);
    EXPECT_EQ(draws[1].numPrimitives, 0);
}

TEST_F(TextWriterTest, FlushPutsTheSheetInLayerZeroWithTheFilterAndDrawsInTheFontPass)
{
    // setFiltered(true) switches only the magnification filter to linear; minification stays
    // point.
    writer->setFiltered(true);
    writer->write("A");
    // The transcript is cleared after the write so it holds only what flush sends to the device.
    device->clearCalls();
    writer->flush();
    const SharedPtr<Material>& material = writer->getSurface()->getMaterial();
    EXPECT_EQ(material->getName(), "Quad");
    EXPECT_EQ(material->getShader(), "Font");
    SharedPtr<TextureLayer> layer = material->getLayer(0);
    EXPECT_EQ(layer->getTexture().get(), font->getTexture().get());
    EXPECT_EQ(layer->getMagFilter(), TEXTUREFILTER_LINEAR);
    EXPECT_EQ(layer->getMinFilter(), TEXTUREFILTER_POINT);
    // The "Font" pass reaches the device: alpha test greater than 0.
    const auto calls = device->transcript();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "setAlphaFunction(7, 0)"), calls.end());

    // Each flush reapplies the filter to the same layer object, so the layer fetched earlier sees
    // the change back to point.
    writer->setFiltered(false);
    writer->flush();
    EXPECT_EQ(layer->getMagFilter(), TEXTUREFILTER_POINT);
}

// 16384 characters in four calls: the fourth would pass 65535 vertices, so the batch is drawn
// before it and the fourth call starts a new one.
TEST_F(TextWriterTest, BatchFlushesBeforeAWriteThatWouldPassTheVertexLimit)
{
    // Each write adds 4096 * 4 = 16384 vertices. Three writes make 49152, and a fourth would reach
    // 65536, which is past 65535.
    const std::string quarter(4096, 'A');
    for (int i = 0; i < 3; ++i) {
        writer->write(quarter);
    }
    EXPECT_TRUE(glyphDraws().empty());
    EXPECT_EQ(writer->getSurface()->numVertices(), 3 * 4096 * 4);
    writer->write(quarter);
    // The fourth write draws the old batch before adding, leaving exactly one draw of 49152
    // vertices and a new batch of 16384.
    auto draws = glyphDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].numVertices, 3 * 4096 * 4);
    EXPECT_EQ(writer->getSurface()->numVertices(), 4096 * 4);
    writer->flush();
    EXPECT_EQ(glyphDraws().size(), 2u);
}

// A single text too long for one batch is split across flushes: no index wraps round to the
// batch's first vertex, and every character is drawn once.
TEST_F(TextWriterTest, TextLongerThanOneBatchIsSplitWithoutWrappingIndices)
{
    // "AB" adds 8 vertices and the 40000 characters add 160000 more. At most 65535 per batch, that
    // needs at least three batches.
    writer->write("AB");
    const std::string text(40000, 'B');
    writer->write(text);
    writer->flush();
    const auto draws = glyphDraws();
    ASSERT_GE(draws.size(), 3u);
    int characters = 0;
    for (const DrawnSurface& d : draws) {
        EXPECT_LE(d.numVertices, 65535);
        EXPECT_EQ(static_cast<int>(d.indices.size()), d.numPrimitives * 3);
        if (!d.indices.empty()) {
            // Indices restart at 0 in each batch, so the highest one is the batch's last vertex
            // and none points outside it.
            EXPECT_EQ(*std::max_element(d.indices.begin(), d.indices.end()), d.numVertices - 1);
        }
        // Quads are four vertices each, so dividing counts characters across all batches: 2 +
        // 40000 = 40002.
        characters += d.numVertices / 4;
    }
    EXPECT_EQ(characters, 40002);
    // Pen advance is unbroken across the flushes.
    EXPECT_FLOAT_EQ(writer->getPosition().x, 8.0f + 4.0f * 40001);
}

// Setting the material's shader to a name with no pass makes flush throw NullPointerException. The
// four vertices of "A" stay in the batch, and log.txt gets an error naming the surface.
TEST_F(TextWriterTest, FailedOverlayDrawIsLoggedAndKeepsTheBatch)
{
    writer->write("A");
    writer->getSurface()->getMaterial()->setShader("NoSuchPass");
    EXPECT_THROW(writer->flush(), NullPointerException);
    EXPECT_EQ(writer->getSurface()->numVertices(), 4);
    EXPECT_NE(readFile("log.txt").find("[ERROR] Failed to render overlay FontGlyphs"), std::string::npos);
}

}  // namespace
}  // namespace Zelk3D::TestSupport
