// Render passes and the render-pass manager: keyword tables, the XML form with its fallbacks and
// failures, and the 25 default passes checked field by field.
#include "Common/Render/Z3D_RenderPass.h"
#include "Common/Render/Z3D_RenderPassManager.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Shader/Z3D_ShaderTestEngine.h"

#include <fstream>

namespace Zelk3D {
namespace {

using TestSupport::LogCapture;
using TestSupport::ShaderEngineTest;

template <class E>
struct KeywordCase
{
    E value;
    const char* text;
};

// Each row is checked in both directions, so a keyword that prints one way and parses another
// fails here. Every keyword is lowercase. The compare functions ALWAYS and NEVER use "pass" and
// "fail", not their enum names.
TEST(RenderPassKeywords, ConvertBothWays)
{
    const KeywordCase<BlendFactor> blend[] = {
        {BLENDFACTOR_ZERO, "zero"},           {BLENDFACTOR_SRC_ALPHA, "srcalpha"},
        {BLENDFACTOR_DEST_ALPHA, "dstalpha"}, {BLENDFACTOR_INV_SRC_ALPHA, "invsrcalpha"},
        {BLENDFACTOR_INV_DEST_ALPHA, "invdstalpha"}, {BLENDFACTOR_SRC_COLOR, "srccolor"},
        {BLENDFACTOR_DEST_COLOR, "dstcolor"}, {BLENDFACTOR_INV_SRC_COLOR, "invsrccolor"},
        {BLENDFACTOR_INV_DEST_COLOR, "invdstcolor"}, {BLENDFACTOR_ONE, "one"}};
    for (const auto& c : blend) {
        EXPECT_EQ(blendFactorToString(c.value), c.text);
        EXPECT_EQ(parseBlendFactor(c.text), c.value);
    }
    const KeywordCase<CompareFunction> compare[] = {
        {COMPAREFUNCTION_ALWAYS, "pass"},       {COMPAREFUNCTION_NEVER, "fail"},
        {COMPAREFUNCTION_LESS, "less_than"},    {COMPAREFUNCTION_LESS_EQUAL, "less_than_or_equal"},
        {COMPAREFUNCTION_EQUAL, "equal"},       {COMPAREFUNCTION_NOT_EQUAL, "not_equal"},
        {COMPAREFUNCTION_GREATER, "greater_than"}, {COMPAREFUNCTION_GREATER_EQUAL, "greater_than_or_equal"}};
    for (const auto& c : compare) {
        EXPECT_EQ(compareFunctionToString(c.value), c.text);
        EXPECT_EQ(parseCompareFunction(c.text), c.value);
    }
    const KeywordCase<StencilOp> stencil[] = {
        {STENCILOP_DECREMENT, "dec"}, {STENCILOP_DECREMENT_SATURATE, "dec_sat"}, {STENCILOP_INCREMENT, "inc"},
        {STENCILOP_INCREMENT_SATURATE, "inc_sat"}, {STENCILOP_INVERT, "inv"}, {STENCILOP_KEEP, "keep"},
        {STENCILOP_REPLACE, "replace"}, {STENCILOP_ZERO, "zero"}};
    for (const auto& c : stencil) {
        EXPECT_EQ(stencilOpToString(c.value), c.text);
        EXPECT_EQ(parseStencilOp(c.text), c.value);
    }
    // The text for SORTMODE_ADDITIVE2 is "additeve2" exactly as written; the XML test below shows
    // that only this spelling parses back to ADDITIVE2.
    EXPECT_EQ(sortModeToString(SORTMODE_ADDITIVE2), "additeve2");
}

// Parsing is exact and case-sensitive: "SrcAlpha" and "INC" fail next to their lowercase forms,
// "zero " fails on its trailing space, and the empty string fails. None of these falls back to a
// default value.
TEST(RenderPassKeywords, UnknownKeywordsThrow)
{
    // Pairs a call that must throw with the message its exception must start with.
    struct Case
    {
        std::function<void()> parse;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[] { parseBlendFactor("SrcAlpha"); }, "Unknown blendfactor"},
        {[] { parseCompareFunction(""); }, "Unknown compare function"},
        {[] { parseStencilOp("INC"); }, "Unknown stencil operation"},
        {[] { parseStencilOp("zero "); }, "Unknown stencil operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.parse();
            // ADD_FAILURE rather than FAIL, so one case that wrongly succeeds does not stop the
            // cases after it.
            ADD_FAILURE() << "no failure";
        } catch (const GeneralException& e) {
            // rfind(prefix, 0) == 0 is a starts-with test. It pins the exception format and source
            // file but not the line number after "line:", and the code must be -1.
            EXPECT_EQ(e.code(), -1);
            EXPECT_EQ(e.message().rfind("Exception '" + c.message +
                                            "' occurred in file 'src/Common/Render/Z3D_RenderPass.cpp' line:",
                                        0),
                      0u)
                << e.message();
        }
    }
}

// Deserializes into an existing pass, so any field the XML does not cover keeps the value the
// caller gave it. The ASSERT_TRUE returns only from this helper, so the calling test goes on after
// a failed enter.
void readPass(const std::string& xml, RenderPass& pass)
{
    std::istringstream in(xml);
    Deserializer d(in);
    ASSERT_TRUE(d.enter("Pass"));
    pass.deserialize(d);
}

// Cull, sort and fill modes each fall back with one log line when their key is missing. The alpha
// function has no fallback, so an empty element throws, but only after those three fallbacks have
// been logged and applied.
TEST(RenderPassXml, EmptyElementLogsFallbacksThenFailsOnAlphaFunction)
{
    RenderPass pass("P");
    // Non-fallback presets, so the assertions after the catch prove the fallbacks overwrote them
    // and did not just leave them alone.
    pass.cullMode = CULLMODE_CW;
    pass.sortMode = SORTMODE_FOG;
    LogCapture log;
    try {
        readPass("<Pass/>", pass);
        FAIL() << "no failure";
    } catch (const GeneralException& e) {
        EXPECT_NE(e.message().find("'Unknown compare function'"), std::string::npos);
    }
    EXPECT_EQ(log.count("Unknown cullmode. Reverting to anti-clockwise"), 1);
    EXPECT_EQ(log.count("Unknown sortmode. Defaulting to additive."), 1);
    EXPECT_EQ(log.count("Unknown fillmode. Defaulting to solid."), 1);
    EXPECT_EQ(pass.cullMode, CULLMODE_ACW);
    EXPECT_EQ(pass.sortMode, SORTMODE_ADDITIVE);
    EXPECT_EQ(pass.fillMode, FILLMODE_SOLID);
}

TEST(RenderPassXml, KeywordsAndDefaultsOfSingleKeys)
{
    struct Case
    {
        std::string children;
        std::function<void(const RenderPass&)> check;
    };
    // Every case carries a valid alpha function, because without one deserialize throws before the
    // other keys can be checked.
    const std::string alpha = "<AlphaFunction>pass</AlphaFunction>";
    // "additeve2" gives ADDITIVE2 and "additive1" gives ADDITIVE1. "additive2" does not parse as
    // ADDITIVE2 and ends at SORTMODE_ADDITIVE, the same value as the fallback for an unknown sort
    // mode.
    const std::vector<Case> cases = {
        {"<SortMode>additeve2</SortMode>", [](const RenderPass& p) { EXPECT_EQ(p.sortMode, SORTMODE_ADDITIVE2); }},
        {"<SortMode>additive1</SortMode>", [](const RenderPass& p) { EXPECT_EQ(p.sortMode, SORTMODE_ADDITIVE1); }},
        {"<SortMode>additive2</SortMode>", [](const RenderPass& p) { EXPECT_EQ(p.sortMode, SORTMODE_ADDITIVE); }},
        {"<SourceBlend>invsrcalpha</SourceBlend>",
         [](const RenderPass& p) { EXPECT_EQ(p.sourceBlend, BLENDFACTOR_INV_SRC_ALPHA); }},
        {"", [](const RenderPass& p) {
             // With only the alpha function present, these are the values the reader leaves. The
             // stencil masks come out as 0, unlike the all-ones masks of the default passes and of
             // the round trip below.
             EXPECT_EQ(p.sourceBlend, BLENDFACTOR_ONE);
             EXPECT_EQ(p.destinationBlend, BLENDFACTOR_ONE);
             EXPECT_TRUE(p.depthEnabled);
             EXPECT_EQ(p.colorWriteMask, 0xFFFFFFFFu);
             EXPECT_EQ(p.stencilMask, 0u);
             EXPECT_EQ(p.stencilWriteMask, 0u);
             EXPECT_FLOAT_EQ(p.alphaReference, 0.0f);
             EXPECT_EQ(p.acwStencilPass, STENCILOP_REPLACE);  // not read
         }},
        {"<StencilPass>inc</StencilPass>", [](const RenderPass& p) { EXPECT_EQ(p.stencilPass, STENCILOP_INCREMENT); }},
        {"<DepthEnabled>yes</DepthEnabled>", [](const RenderPass& p) { EXPECT_FALSE(p.depthEnabled); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        RenderPass pass("P");
        // Preset to a value the reader would never choose, so the empty case can show that
        // acwStencilPass is not touched by deserialize.
        pass.acwStencilPass = STENCILOP_REPLACE;
        readPass("<Pass>" + alpha + c.children + "</Pass>", pass);
        c.check(pass);
    }
    RenderPass pass("P");
    // Unlike cull, sort and fill modes, a bad stencil keyword propagates out of deserialize as an
    // exception instead of falling back.
    EXPECT_THROW(readPass("<Pass>" + alpha + "<StencilPass>INC</StencilPass></Pass>", pass), GeneralException);
    EXPECT_EQ(pass.sourceBlend, BLENDFACTOR_ONE);  // read before the failure
}

using RenderPassManagerTest = ShaderEngineTest;

// Writes a pass whose fields are all set away from their usual values, then reads it into a fresh
// pass. This shows which fields the XML form carries and which it drops.
TEST_F(RenderPassManagerTest, RoundTripKeepsKeyedFields)
{
    // A shader pair must exist before it is assigned, because the writer needs it (see the
    // NullPointerException at the end).
    shaders->loadShaders();
    RenderPass pass("Source");
    pass.shaders = shaders->getShader("Overlay");
    pass.cullMode = CULLMODE_NONE;
    pass.sortMode = SORTMODE_STENCIL_SHADOW;
    pass.fillMode = FILLMODE_WIREFRAME;
    pass.depthWriteEnabled = false;
    pass.stencilEnabled = true;
    pass.blendEnabled = true;
    pass.sourceBlend = BLENDFACTOR_DEST_COLOR;
    pass.destinationBlend = BLENDFACTOR_INV_SRC_COLOR;
    pass.stencilFunction = COMPAREFUNCTION_NOT_EQUAL;
    pass.stencilFail = STENCILOP_INVERT;
    pass.stencilDepthFail = STENCILOP_DECREMENT_SATURATE;
    pass.stencilPass = STENCILOP_ZERO;
    pass.acwStencilPass = STENCILOP_DECREMENT;
    pass.stencilReference = 3;
    pass.alphaFunction = COMPAREFUNCTION_GREATER_EQUAL;
    pass.alphaReference = 0.5f;
    pass.specular = Color4(0.25f, 0.5f, 0.75f, 1);
    pass.shininess = 12;

    std::ostringstream out;
    {
        // Scoped so the serializer is flushed and gone before out.str() is read.
        Serializer s(out);
        s.write("Pass", pass);
        s.flush();
    }
    // 4294967295 is 0xFFFFFFFF in decimal, so at least one all-ones mask is written as an unsigned
    // decimal number.
    EXPECT_NE(out.str().find("4294967295"), std::string::npos);
    // The shader pair is written by name as an attribute of the Pass element.
    EXPECT_NE(out.str().find("Shaders=\"Overlay\""), std::string::npos);
    EXPECT_NE(out.str().find("<SortMode>stencil_shadow</SortMode>"), std::string::npos) << out.str();

    RenderPass copy("Copy");
    // The name is not read from the XML: the copy keeps "Copy".
    readPass(out.str(), copy);
    EXPECT_EQ(copy.cullMode, CULLMODE_NONE);
    EXPECT_EQ(copy.sortMode, SORTMODE_STENCIL_SHADOW);
    EXPECT_EQ(copy.fillMode, FILLMODE_WIREFRAME);
    EXPECT_FALSE(copy.depthWriteEnabled);
    EXPECT_TRUE(copy.stencilEnabled);
    EXPECT_TRUE(copy.blendEnabled);
    EXPECT_EQ(copy.sourceBlend, BLENDFACTOR_DEST_COLOR);
    EXPECT_EQ(copy.destinationBlend, BLENDFACTOR_INV_SRC_COLOR);
    EXPECT_EQ(copy.stencilFunction, COMPAREFUNCTION_NOT_EQUAL);
    EXPECT_EQ(copy.stencilFail, STENCILOP_INVERT);
    EXPECT_EQ(copy.stencilDepthFail, STENCILOP_DECREMENT_SATURATE);
    EXPECT_EQ(copy.stencilPass, STENCILOP_ZERO);
    // acwStencilPass comes back as KEEP, not the DECREMENT that was written, which is consistent
    // with the reader never setting it.
    EXPECT_EQ(copy.acwStencilPass, STENCILOP_KEEP);
    EXPECT_EQ(copy.stencilReference, 3u);
    EXPECT_EQ(copy.stencilMask, 0xFFFFFFFFu);
    EXPECT_EQ(copy.alphaFunction, COMPAREFUNCTION_GREATER_EQUAL);
    EXPECT_FLOAT_EQ(copy.alphaReference, 0.5f);
    EXPECT_FLOAT_EQ(copy.specular.b, 0.75f);
    EXPECT_FLOAT_EQ(copy.shininess, 12.0f);
    // The pair name is written but not turned back into a pair on reading, so the copy has none.
    EXPECT_TRUE(copy.shaders.isNull());
    EXPECT_EQ(copy.getName(), "Copy");

    RenderPass noPair("NoPair");
    std::ostringstream sink;
    Serializer s(sink);
    // Serializing needs a shader pair; a pass without one throws NullPointerException.
    EXPECT_THROW(s.write("Pass", noPair), NullPointerException);
}

// Every field the default passes may set, in one row per pass.
struct PassRow
{
    // Compared against the manager's lookup name and the pass's getName().
    const char* name;
    CullMode cull;
    FillMode fill;
    bool depth, depthWrite, blend;
    BlendFactor source, destination;
    bool alphaTest;
    CompareFunction alphaFunction;
    float alphaReference;
    bool scissor, stencil, twoSided;
    CompareFunction stencilFunction;
    // The acw-prefixed columns are compared against the acwStencil* fields; the others against
    // stencilFail, stencilPass and stencilDepthFail.
    StencilOp fail, pass, acwFail, acwPass;
    StencilOp depthFail, acwDepthFail;
    // Expected in both the red and alpha channels of the pass's diffuse colour.
    float diffuse;
    const char* pair;  // "" for none
};

// Short aliases so that each row of the table fits on one line under its column header.
constexpr CullMode ACW = CULLMODE_ACW, CW = CULLMODE_CW, NONE = CULLMODE_NONE;
constexpr FillMode SOLID = FILLMODE_SOLID, WIRE = FILLMODE_WIREFRAME;
constexpr BlendFactor ONE = BLENDFACTOR_ONE, ZERO = BLENDFACTOR_ZERO, SA = BLENDFACTOR_SRC_ALPHA,
                      ISA = BLENDFACTOR_INV_SRC_ALPHA, SC = BLENDFACTOR_SRC_COLOR, ISC = BLENDFACTOR_INV_SRC_COLOR;
constexpr CompareFunction ALWAYS = COMPAREFUNCTION_ALWAYS, LESS = COMPAREFUNCTION_LESS,
                          GREATER = COMPAREFUNCTION_GREATER, EQUAL = COMPAREFUNCTION_EQUAL;
constexpr StencilOp KEEP = STENCILOP_KEEP, INC = STENCILOP_INCREMENT, DEC = STENCILOP_DECREMENT;

// One row per default pass, 25 in all, which matches the 25 "Adding pass" log lines. Rows with an
// empty pair are Interaction and the two stencil shadow passes, which expect no shader pair, plus
// UserInterface. Several passes share a pair, for example the three overlays on "Overlay", Add on
// "Copy", Font on "Interface" and Wire on "Ambient".
const PassRow kDefaultPasses[] = {
    // name               cull  fill  depth  dwrite blend  src  dst   atest  afunc    aref scis  sten   two  sfunc  fail  pass  afail apass dfail adfail diff pair
    {"Ambient",           CW,   SOLID, true,  true,  false, ONE, ZERO, false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Ambient"},
    {"Interaction",       CW,   SOLID, true,  false, true,  ONE, ONE,  false, ALWAYS,  1.f, false, true,  false, EQUAL,  KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 1, ""},
    {"StencilShadowZPass", NONE, SOLID, true, false, true,  ONE, ONE,  false, ALWAYS,  1.f, true,  true,  true,  ALWAYS, KEEP, INC,  KEEP, DEC,  KEEP, KEEP, 0, ""},
    {"StencilShadowZFail", NONE, SOLID, true, false, true,  ONE, ONE,  false, ALWAYS,  1.f, true,  false, true,  ALWAYS, KEEP, KEEP, KEEP, KEEP, INC,  DEC,  0, ""},
    {"Debug",             NONE, SOLID, true,  true,  false, ONE, ZERO, false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Debug"},
    {"UserInterface",     NONE, SOLID, true,  true,  true,  SA,  ISA,  false, GREATER, 1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, ""},
    {"Overlay",           NONE, SOLID, false, false, true,  ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Overlay"},
    {"MulOverlay",        NONE, SOLID, false, false, true,  ISC, SC,   false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Overlay"},
    {"BorderOverlay",     NONE, SOLID, false, false, true,  SA,  ISA,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "BorderOverlay"},
    {"TransOverlay",      NONE, SOLID, false, false, true,  ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Overlay"},
    {"AlphaOverlay",      NONE, SOLID, false, false, true,  SA,  ISA,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Overlay"},
    {"Blur",              NONE, SOLID, false, false, false, ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Blur"},
    {"Subtract",          NONE, SOLID, false, false, false, ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Subtract"},
    {"Mosaic1",           NONE, SOLID, false, false, false, ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Mosaic1"},
    {"Mosaic",            NONE, SOLID, false, false, false, ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Mosaic"},
    {"RadialBlur",        NONE, SOLID, false, false, true,  ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "RadialBlur"},
    {"Copy",              NONE, SOLID, false, false, false, ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Copy"},
    {"Scanline",          NONE, SOLID, false, false, false, ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Scanline"},
    {"Add",               NONE, SOLID, false, false, true,  ONE, ONE,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Copy"},
    {"Interface",         NONE, SOLID, true,  true,  false, ONE, ONE,  true,  LESS,    1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Interface"},
    {"Color",             NONE, SOLID, true,  true,  false, ONE, ONE,  false, LESS,    1.f, true,  false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Color"},
    {"TColor",            NONE, SOLID, true,  true,  false, ONE, ONE,  false, LESS,    1.f, true,  false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "TColor"},
    {"Font",              NONE, SOLID, true,  true,  true,  SA,  ISA,  true,  GREATER, 0.f, true,  false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Interface"},
    {"Console",           ACW,  SOLID, true,  true,  true,  SA,  ISA,  false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Console"},
    {"Wire",              NONE, WIRE,  true,  false, false, ONE, ZERO, false, ALWAYS,  1.f, false, false, false, ALWAYS, KEEP, KEEP, KEEP, KEEP, KEEP, KEEP, 0, "Ambient"},
};

TEST_F(RenderPassManagerTest, DefaultPassesFieldByField)
{
    shaders->loadShaders();
    LogCapture log;
    passes->createDefaultPasses();

    // Only 7 "creating render pass" lines appear against 25 additions, so not every default pass
    // is logged as created.
    EXPECT_EQ(log.count("Creating default render passes"), 1);
    int creations = 0, adds = 0;
    for (const std::string& line : log.lines) {
        // rfind(prefix, 0) == 0 counts lines that start with the prefix.
        creations += line.rfind("RenderPassManager is creating render pass: ", 0) == 0 ? 1 : 0;
        adds += line.rfind("Adding pass ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(creations, 7);
    EXPECT_EQ(adds, 25);

    for (const PassRow& row : kDefaultPasses) {
        SCOPED_TRACE(row.name);
        SharedPtr<RenderPass> p = passes->getPass(row.name);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(p->getName(), row.name);
        EXPECT_EQ(p->cullMode, row.cull);
        EXPECT_EQ(p->fillMode, row.fill);
        // The fields below without a table column have the same expected value in every default
        // pass.
        EXPECT_EQ(p->sortMode, SORTMODE_ADDITIVE);
        EXPECT_EQ(p->depthEnabled, row.depth);
        EXPECT_EQ(p->depthWriteEnabled, row.depthWrite);
        EXPECT_EQ(p->colorWriteMask, 0xFFFFFFFFu);
        EXPECT_EQ(p->blendEnabled, row.blend);
        EXPECT_EQ(p->sourceBlend, row.source);
        EXPECT_EQ(p->destinationBlend, row.destination);
        EXPECT_EQ(p->alphaTestEnabled, row.alphaTest);
        EXPECT_EQ(p->alphaFunction, row.alphaFunction);
        EXPECT_FLOAT_EQ(p->alphaReference, row.alphaReference);
        EXPECT_EQ(p->scissorEnabled, row.scissor);
        EXPECT_EQ(p->stencilEnabled, row.stencil);
        EXPECT_EQ(p->twoSidedStencilEnabled, row.twoSided);
        EXPECT_EQ(p->stencilFunction, row.stencilFunction);
        EXPECT_EQ(p->stencilFail, row.fail);
        EXPECT_EQ(p->stencilDepthFail, row.depthFail);
        EXPECT_EQ(p->stencilPass, row.pass);
        EXPECT_EQ(p->acwStencilFail, row.acwFail);
        EXPECT_EQ(p->acwStencilDepthFail, row.acwDepthFail);
        EXPECT_EQ(p->acwStencilPass, row.acwPass);
        EXPECT_EQ(p->stencilReference, 0u);
        EXPECT_EQ(p->stencilMask, 0xFFFFFFFFu);
        EXPECT_EQ(p->stencilWriteMask, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(p->diffuse.r, row.diffuse);
        EXPECT_FLOAT_EQ(p->diffuse.a, row.diffuse);
        EXPECT_FLOAT_EQ(p->ambient.r, 0.0f);
        EXPECT_FALSE(p->fogEnabled);
        EXPECT_FALSE(p->pointSpriteEnabled);
        if (std::string(row.pair).empty()) {
            EXPECT_TRUE(p->shaders.isNull());
        } else {
            ASSERT_FALSE(p->shaders.isNull());
            // Compares pointers, so the pass must hold the manager's own pair object and not an
            // equal copy.
            EXPECT_EQ(p->shaders.get(), shaders->getShader(row.pair).get());
        }
    }
    // Lookup is case-sensitive: "Font" exists but "font" does not.
    EXPECT_TRUE(passes->getPass("font").isNull());

    // A second "Overlay" replaces the cached one; clearing empties the cache.
    SharedPtr<RenderPass> first = passes->getPass("Overlay");
    // Adding a pass under an existing name replaces the cached one; it is not kept beside it.
    passes->addPass(passes->createPass("Overlay"));
    EXPECT_NE(passes->getPass("Overlay").get(), first.get());
    passes->clear();
    for (const PassRow& row : kDefaultPasses) EXPECT_TRUE(passes->getPass(row.name).isNull()) << row.name;
}

// Loading and then releasing shaders leaves every pair name unresolved. createDefaultPasses then
// throws partway, and the passes added before the failure stay in the cache.
TEST_F(RenderPassManagerTest, MissingPairStopsTheDefaults)
{
    shaders->loadShaders();
    shaders->releaseShaders();
    EXPECT_THROW(passes->createDefaultPasses(), GeneralException);
    // StencilShadowZFail expects no pair and is added; Debug, the next row of the table, is not.
    EXPECT_FALSE(passes->getPass("StencilShadowZFail").isNull());
    EXPECT_TRUE(passes->getPass("Debug").isNull());
}

// loadPass builds an unnamed pass from a file and logs both the creation and the opening. The
// result is returned to the caller but not cached, as the lookup of "" shows.
TEST_F(RenderPassManagerTest, LoadPassReadsAnUnnamedPass)
{
    // The file is written to the working directory with cull, fill, alpha-function and
    // destination-blend keys that differ from the fallbacks, so the assertions show what was read.
    std::ofstream("glow.xml") << "<Pass><CullMode>cw</CullMode><SortMode>opaque</SortMode><FillMode>point</FillMode>"
                                 "<AlphaFunction>equal</AlphaFunction><DestinationBlend>srccolor</DestinationBlend>"
                                 "</Pass>";
    LogCapture log;
    SharedPtr<RenderPass> pass = passes->loadPass("glow.xml");
    EXPECT_EQ(pass->getName(), "");
    EXPECT_EQ(pass->cullMode, CULLMODE_CW);
    EXPECT_EQ(pass->fillMode, FILLMODE_POINT);
    EXPECT_EQ(pass->alphaFunction, COMPAREFUNCTION_EQUAL);
    EXPECT_EQ(pass->destinationBlend, BLENDFACTOR_SRC_COLOR);
    EXPECT_EQ(log.count("RenderPassManager is creating render pass: "), 1);
    EXPECT_EQ(log.count("Opening render pass file: glow.xml"), 1);
    EXPECT_TRUE(passes->getPass("").isNull());

    try {
        passes->loadPass("absent.xml");
        FAIL() << "no failure";
    } catch (const GeneralException& e) {
        // A missing file surfaces as the deserializer's stream-state failure, not as its own error
        // message.
        EXPECT_NE(e.message().find("Invalid input stream state"), std::string::npos) << e.message();
    }
}

// clonePass copies every field, including a zero alphaReference and a non-default pointSize. It
// takes the new name from its argument, shares the source's pair pointer and does not cache the
// clone.
TEST_F(RenderPassManagerTest, CloneKeepsEveryFieldAndSharesThePair)
{
    shaders->loadShaders();
    SharedPtr<RenderPass> source = passes->createPass("S");
    source->alphaReference = 0.0f;
    source->scissorEnabled = true;
    source->pointSize = 50;
    source->shaders = shaders->getShader("Copy");
    SharedPtr<RenderPass> copy = passes->clonePass(source, "C");
    EXPECT_EQ(copy->getName(), "C");
    EXPECT_FLOAT_EQ(copy->alphaReference, 0.0f);
    EXPECT_TRUE(copy->scissorEnabled);
    EXPECT_FLOAT_EQ(copy->pointSize, 50.0f);
    EXPECT_EQ(copy->shaders.get(), source->shaders.get());
    EXPECT_EQ(copy->getType(), RESOURCETYPE_RENDERPASS);
    EXPECT_TRUE(passes->getPass("C").isNull());
}

}  // namespace
}  // namespace Zelk3D
