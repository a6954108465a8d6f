// Bitmap fonts: the metrics file, glyph rectangles, text width, the font manager, and the fonts
// the build generates.
#include "Common/Text/Z3D_Font.h"
#include "Common/Text/Z3D_FontManager.h"
#include "Common/Texture/Z3D_Texture.h"
#include "Common/Core/Z3D_Path.h"
#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageManager.h"
#include "Common/Text/Z3D_TextTestSupport.h"

#include "Base/Z3D_Exceptions.h"

#include <filesystem>
#include <memory>

namespace Zelk3D::TestSupport {
namespace {

class FontTest : public TextEngineFixture
{
};

// The line of the font file's record check, which is the enforcement's code.
constexpr int CORRUPT_CHECK_LINE = 68;
const std::string CORRUPT_TEXT =
    "Enforcement 'position >= 0 && position <= 255 && height > 0' failed with message 'Font ini file is "
    "corrupt' in file 'src/Common/Text/Z3D_Font.cpp'";

TEST_F(FontTest, RecordGivesTheGlyphItsCellAndEveryOtherGlyphStaysEmpty)
{
    writeFontFile("probe", "16\n65=9\n");
    Font font("probe", 16);
    font.load();

    const Glyph a = font.getGlyph('A');
    EXPECT_FLOAT_EQ(a.getX(), 1 * 16 / 256.0f);
    EXPECT_FLOAT_EQ(a.getY(), (4 * 16 + 3) / 256.0f);
    EXPECT_FLOAT_EQ(a.getWidth(), 9 / 256.0f);
    EXPECT_FLOAT_EQ(a.getHeight(), 16 / 256.0f);
    EXPECT_FLOAT_EQ(a.getPixelWidth(), 9.0f);
    EXPECT_FLOAT_EQ(font.getGlyph('B').getWidth(), 0.0f);
    EXPECT_FLOAT_EQ(font.getGlyph('B').getHeight(), 0.0f);
    // Position 0 is not defined, so the line height is 0.
    EXPECT_FLOAT_EQ(font.getHeight(), 0.0f);
    // The sheet comes from the texture manager under the font's name, unmipmapped A8R8G8B8.
    ASSERT_TRUE(font.getTexture().isValid());
    EXPECT_EQ(font.getTexture()->getName(), "probe.png");
    EXPECT_EQ(font.getTexture()->format(), 3);
    EXPECT_FALSE(font.getTexture()->isMipmapped());
    EXPECT_EQ(textures->lookup("probe.png").get(), font.getTexture().get());
}

TEST_F(FontTest, RecordsFollowTheCellsPerRowAndTheLastRecordWins)
{
    writeFontFile("probe", "12\n0=4 200:7\n200=5\n");
    Font font("probe", 8);
    font.load();
    EXPECT_FLOAT_EQ(font.getHeight(), 12.0f);
    // 200 = row 25, column 0 with eight cells per row; a character code of 200 selects it.
    const Glyph g = font.getGlyph(static_cast<char>(200));
    EXPECT_FLOAT_EQ(g.getX(), 0.0f);
    EXPECT_FLOAT_EQ(g.getY(), (25 * 16 + 3) / 256.0f);
    EXPECT_FLOAT_EQ(g.getPixelWidth(), 5.0f);
}

TEST_F(FontTest, PositionsOutsideTheTableAndRecordsThatAreNotNumbersAreCorrupt)
{
    struct Case {
        const char* file;
        bool accepted;
    };
    const Case cases[] = {
        { "16\n255=3\n", true },
        { "16\n255=3", true },  // no line break at the end
        { "16\n", true },
        { "", true },
        { "16\n256=3\n", false },
        { "16\n-1=3\n", false },
        { "16\nA=9\n", false },      // a letter where the position belongs: must not loop
        { "16\n65=x\n", false },     // a width that is not a number
        { "16\n65=\n", false },      // a record cut short
        { "0\n65=9\n", false },      // a height of 0 cannot size any glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFontFile("probe", c.file);
        Font font("probe", 16);
        if (c.accepted) {
            EXPECT_NO_THROW(font.load());
            continue;
        }
        try {
            font.load();
            ADD_FAILURE() << "a corrupt file was accepted";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), CORRUPT_TEXT);
            EXPECT_EQ(e.code(), CORRUPT_CHECK_LINE);
        }
    }
}

TEST_F(FontTest, GlyphsReadBeforeACorruptRecordStay)
{
    writeFontFile("probe", "16\n65=9\n300=2\n66=4\n");
    Font font("probe", 16);
    EXPECT_THROW(font.load(), GeneralException);
    EXPECT_FLOAT_EQ(font.getCharWidth('A'), 9.0f);
    EXPECT_FLOAT_EQ(font.getCharWidth('B'), 0.0f);
    EXPECT_TRUE(font.getTexture().isNull());
}

TEST_F(FontTest, MissingFileFailsAndLeavesTheFontAsItWas)
{
    Font font("absent", 16);
    try {
        font.load();
        FAIL() << "a missing font file was accepted";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Enforcement 'in.is_open()' failed with message 'Unable to open font .ini file' in "
                               "file 'src/Common/Text/Z3D_Font.cpp'");
        EXPECT_EQ(e.code(), 57);
    }
    EXPECT_TRUE(font.getTexture().isNull());
    EXPECT_TRUE(textures->lookup("absent.png").isNull());
}

TEST_F(FontTest, LoadingAndCachingAreLogged)
{
    writeFontFile("probe", "16\n65=9\n");
    FontManager manager;
    manager.cacheFont(Font::createFont("probe", 16));
    manager.cacheFont(Font::createFont("absent", 16));
    EXPECT_THROW(manager.loadFonts(), GeneralException);
    const std::string log = readFile("log.txt");
    const std::string expected = "[CORE] Caching font: probe\n[CORE] Caching font: absent\n"
                                 "[CORE] Loading font: probe\n[CORE] Loading font ini file: ./Fonts/probe.ini\n";
    EXPECT_NE(log.find(expected), std::string::npos);
    EXPECT_NE(log.find("[CORE] Loading font: absent\n[CORE] Loading font ini file: ./Fonts/absent.ini\n"),
              std::string::npos);
}

TEST_F(FontTest, TextWidthSumsPixelWidthsAndUnloadKeepsTheGlyphs)
{
    writeFontFile("probe", "16\n65=9\n66=4\n");
    Font font("probe", 16);
    font.load();
    EXPECT_FLOAT_EQ(font.getTextWidth(""), 0.0f);
    EXPECT_FLOAT_EQ(font.getTextWidth("AA"), 18.0f);
    EXPECT_FLOAT_EQ(font.getTextWidth("ABC\n"), 13.0f);
    font.unload();
    EXPECT_TRUE(font.getTexture().isNull());
    EXPECT_FLOAT_EQ(font.getTextWidth("AB"), 13.0f);
}

TEST_F(FontTest, ManagerFindsRegisteredFontsByExactNameOnly)
{
    FontManager manager;
    ASSERT_NE(manager.getDefaultFont(), nullptr);
    EXPECT_EQ(manager.getDefaultFont()->getName(), "verdana");
    EXPECT_EQ(manager.getDefaultFont()->getCellsPerRow(), 16u);
    // The default font is not among the registered ones.
    EXPECT_EQ(manager.getFont("verdana"), nullptr);

    Font* verdana = Font::createFont("verdana", 16);
    Font* arial = Font::createFont("arial", 16);
    manager.cacheFont(verdana);
    manager.cacheFont(arial);
    EXPECT_EQ(manager.getFont("verdana"), verdana);
    EXPECT_EQ(manager.getFont("arial"), arial);
    EXPECT_EQ(manager.getFont("Verdana"), nullptr);
    EXPECT_EQ(manager.getFont("courier"), nullptr);
}

// The fonts the build renders: both load, glyph 0 gives a line height that fits a cell, the
// printable characters have widths within a cell, and "verdana" is shared by the default font
// and the registered one through the texture cache.
TEST_F(FontTest, GeneratedFontsLoadWithALineHeightAndPrintableGlyphs)
{
    // Metrics files other tests of this process wrote must not shadow the generated ones.
    std::filesystem::remove_all("Fonts");
    linkRunContent();
    // As the program does at start-up: sheets are found through the image folders.
    ImageManager::instance().addSearchPath(Path(".\\fonts", '\\'));
    FontManager manager;
    manager.cacheFont(Font::createFont("verdana", 16));
    manager.cacheFont(Font::createFont("arial", 16));
    manager.loadFonts();
    for (const char* name : { "verdana", "arial" }) {
        SCOPED_TRACE(name);
        const Font& font = *manager.getFont(name);
        EXPECT_GT(font.getHeight(), 0.0f);
        EXPECT_LE(font.getHeight() + 3.0f, 16.0f);
        for (char c = 33; c < 127; ++c) {
            EXPECT_GT(font.getCharWidth(c), 0.0f) << c;
            EXPECT_LE(font.getCharWidth(c), 16.0f) << c;
        }
        EXPECT_GT(font.getCharWidth(' '), 0.0f);
        ASSERT_TRUE(font.getTexture().isValid());
        auto& sheet = static_cast<Texture2D&>(*font.getTexture());
        ASSERT_EQ(sheet.images().size(), 1u);
        EXPECT_EQ(sheet.images()[0]->width(), 256);
        EXPECT_EQ(sheet.images()[0]->height(), 256);
        // On the device the sheet is B8G8R8A8: glyph pixels white with their coverage as alpha,
        // the rest of a cell transparent black.
        Image pixels(*sheet.images()[0]);
        pixels.convert(IMAGETYPE_B8G8R8A8);
        int opaque = 0;
        const int cellX = ('A' % 16) * 16;
        const int cellY = ('A' / 16) * 16;
        for (int y = cellY; y < cellY + 16; ++y) {
            for (int x = cellX; x < cellX + 16; ++x) {
                const std::uint8_t* p = pixels.data() + (y * 256 + x) * 4;
                EXPECT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]) << x << "," << y;
                opaque += p[3] >= 128 ? 1 : 0;
                if (y < cellY + 3) {
                    EXPECT_EQ(p[3], 0) << "glyphs start three pixels below the cell top";
                }
            }
        }
        EXPECT_GT(opaque, 10);
    }
    EXPECT_EQ(manager.getDefaultFont()->getTexture().get(), manager.getFont("verdana")->getTexture().get());
    EXPECT_LT(manager.getFont("arial")->getTextWidth("Wide words"), manager.getFont("verdana")->getTextWidth("Wide words"));
}

}  // namespace
}  // namespace Zelk3D::TestSupport
