// RenderPass: keyword tables, and the XML form with its fallbacks for absent and unknown keys.
#include "Common/Render/Z3D_RenderPass.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Log.h"
#include "Common/Math/Z3D_Vector.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Shader/Z3D_Shader.h"

#include <cassert>
#include <utility>

namespace Zelk3D {

namespace {

// Pairs an enum value with its XML keyword; the tables below are scanned linearly in both
// directions, so the first entry that matches wins.
template <class E>
struct Keyword
{
    E value;
    const char* text;
};

const Keyword<CullMode> kCullModes[] = {
    {CULLMODE_ACW, "acw"}, {CULLMODE_CW, "cw"}, {CULLMODE_NONE, "none"}};

const Keyword<SortMode> kSortModes[] = {
    {SORTMODE_PORTAL, "portal"},       {SORTMODE_OPAQUE, "opaque"},       {SORTMODE_TRANSPARENT, "transparent"},
    {SORTMODE_UNDERWATER, "underwater"}, {SORTMODE_FOG, "fog"},           {SORTMODE_FOG1, "fog1"},
    {SORTMODE_FOG2, "fog2"},           {SORTMODE_NEAREST, "nearest"},     {SORTMODE_ADDITIVE, "additive"},
    {SORTMODE_ADDITIVE1, "additive1"}, {SORTMODE_ADDITIVE2, "additeve2"}, {SORTMODE_STENCIL_SHADOW, "stencil_shadow"}};

const Keyword<FillMode> kFillModes[] = {
    {FILLMODE_POINT, "point"}, {FILLMODE_WIREFRAME, "wireframe"}, {FILLMODE_SOLID, "solid"}};

const Keyword<BlendFactor> kBlendFactors[] = {
    {BLENDFACTOR_ZERO, "zero"},
    {BLENDFACTOR_SRC_ALPHA, "srcalpha"},
    {BLENDFACTOR_DEST_ALPHA, "dstalpha"},
    {BLENDFACTOR_INV_SRC_ALPHA, "invsrcalpha"},
    {BLENDFACTOR_INV_DEST_ALPHA, "invdstalpha"},
    {BLENDFACTOR_SRC_COLOR, "srccolor"},
    {BLENDFACTOR_DEST_COLOR, "dstcolor"},
    {BLENDFACTOR_INV_SRC_COLOR, "invsrccolor"},
    {BLENDFACTOR_INV_DEST_COLOR, "invdstcolor"},
    {BLENDFACTOR_ONE, "one"}};

// The always and never tests are spelled "pass" and "fail" in XML, not "always" and "never".
const Keyword<CompareFunction> kCompareFunctions[] = {
    {COMPAREFUNCTION_ALWAYS, "pass"},
    {COMPAREFUNCTION_NEVER, "fail"},
    {COMPAREFUNCTION_LESS, "less_than"},
    {COMPAREFUNCTION_LESS_EQUAL, "less_than_or_equal"},
    {COMPAREFUNCTION_EQUAL, "equal"},
    {COMPAREFUNCTION_NOT_EQUAL, "not_equal"},
    {COMPAREFUNCTION_GREATER, "greater_than"},
    {COMPAREFUNCTION_GREATER_EQUAL, "greater_than_or_equal"}};

const Keyword<StencilOp> kStencilOps[] = {
    {STENCILOP_DECREMENT, "dec"}, {STENCILOP_DECREMENT_SATURATE, "dec_sat"},
    {STENCILOP_INCREMENT, "inc"}, {STENCILOP_INCREMENT_SATURATE, "inc_sat"},
    {STENCILOP_INVERT, "inv"},    {STENCILOP_KEEP, "keep"},
    {STENCILOP_REPLACE, "replace"}, {STENCILOP_ZERO, "zero"}};

// Maps a value to its keyword by a linear scan. A value missing from the table trips the assertion
// in debug builds and yields an empty string otherwise.
template <class E, std::size_t N>
std::string keywordOf(const Keyword<E> (&table)[N], E value)
{
    for (const Keyword<E>& entry : table) {
        if (entry.value == value) {
            return entry.text;
        }
    }
    assert(!"value outside its keyword table");
    return std::string();
}

// Exact, case-sensitive match. On a miss it returns false and leaves value untouched, so each
// caller chooses its own fallback: deserialize logs and assigns one, while the parse functions
// throw.
template <class E, std::size_t N>
bool valueOf(const Keyword<E> (&table)[N], const std::string& text, E& value)
{
    for (const Keyword<E>& entry : table) {
        if (text == entry.text) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

// The element's text, or the fallback when it is absent.
std::string readKeyword(Deserializer& d, const std::string& name, const std::string& absent)
{
    // The fallback is assigned first so that it survives when readValue finds no element of that
    // name.
    std::string text = absent;
    d.readValue(name, text);
    return text;
}

}  // namespace

std::string blendFactorToString(BlendFactor factor) { return keywordOf(kBlendFactors, factor); }
std::string compareFunctionToString(CompareFunction function) { return keywordOf(kCompareFunctions, function); }
std::string stencilOpToString(StencilOp op) { return keywordOf(kStencilOps, op); }
std::string cullModeToString(CullMode mode) { return keywordOf(kCullModes, mode); }
std::string sortModeToString(SortMode mode) { return keywordOf(kSortModes, mode); }
std::string fillModeToString(FillMode mode) { return keywordOf(kFillModes, mode); }

// Unlike the cull, sort and fill keywords, an unknown blend, compare or stencil keyword is an
// error and throws GeneralException, not a logged fallback.
BlendFactor parseBlendFactor(const std::string& text)
{
    BlendFactor factor;
    if (!valueOf(kBlendFactors, text, factor)) {
        Z3D_THROW(GeneralException, "Unknown blendfactor");
    }
    return factor;
}

CompareFunction parseCompareFunction(const std::string& text)
{
    CompareFunction function;
    if (!valueOf(kCompareFunctions, text, function)) {
        Z3D_THROW(GeneralException, "Unknown compare function");
    }
    return function;
}

StencilOp parseStencilOp(const std::string& text)
{
    StencilOp op;
    if (!valueOf(kStencilOps, text, op)) {
        Z3D_THROW(GeneralException, "Unknown stencil operation");
    }
    return op;
}

// Registers the pass with the resource system under RESOURCETYPE_RENDERPASS, keyed by the given
// name.
RenderPass::RenderPass(const std::string& name) : Resource(name, RESOURCETYPE_RENDERPASS) {}

RenderPass::~RenderPass() {}

// Enum fields are written as their keywords and the rest as plain values. Alpha-test, scissor,
// two-sided stencil, fog and point-sprite fields are not written at all. colorWriteMask goes under
// "ColorWriteEnabled", the same key deserialize reads, so it round-trips.
void RenderPass::serialize(Serializer& s)
{
    // The acw stencil operations are written below but deserialize never reads them back.
    s.writeValue("CullMode", cullModeToString(cullMode));
    s.writeValue("SortMode", sortModeToString(sortMode));
    s.writeValue("FillMode", fillModeToString(fillMode));
    s.writeValue("DepthEnabled", depthEnabled);
    s.writeValue("DepthWriteEnabled", depthWriteEnabled);
    s.writeValue("ColorWriteEnabled", colorWriteMask);
    s.writeValue("StencilEnabled", stencilEnabled);
    s.writeValue("BlendEnabled", blendEnabled);
    s.writeValue("SourceBlend", blendFactorToString(sourceBlend));
    s.writeValue("DestinationBlend", blendFactorToString(destinationBlend));
    s.writeValue("StencilFunction", compareFunctionToString(stencilFunction));
    s.writeValue("StencilFail", stencilOpToString(stencilFail));
    s.writeValue("StencilDepthFail", stencilOpToString(stencilDepthFail));
    s.writeValue("StencilPass", stencilOpToString(stencilPass));
    s.writeValue("AcwStencilFail", stencilOpToString(acwStencilFail));
    s.writeValue("AcwStencilDepthFail", stencilOpToString(acwStencilDepthFail));
    s.writeValue("AcwStencilPass", stencilOpToString(acwStencilPass));
    s.writeValue("StencilReference", stencilReference);
    s.writeValue("StencilMask", stencilMask);
    s.writeValue("StencilWriteMask", stencilWriteMask);
    s.writeValue("AlphaFunction", compareFunctionToString(alphaFunction));
    s.writeValue("AlphaReference", alphaReference);
    s.writeColor4("Ambient", ambient);
    s.writeColor4("Diffuse", diffuse);
    s.writeColor4("Specular", specular);
    s.writeColor4("Emissive", emissive);
    s.attribute("Shininess", shininess);
    s.attribute("Shaders", shaders->getName());
}

void RenderPass::deserialize(Deserializer& d)
{
    // A missing element gives the empty fallback, which matches no keyword. Absent and unknown
    // values therefore take the same path: a logged message and a fallback of ACW culling,
    // additive sorting or solid fill.
    if (!valueOf(kCullModes, readKeyword(d, "CullMode", ""), cullMode)) {
        logMessage("Unknown cullmode. Reverting to anti-clockwise");
        cullMode = CULLMODE_ACW;
    }
    if (!valueOf(kSortModes, readKeyword(d, "SortMode", ""), sortMode)) {
        logMessage("Unknown sortmode. Defaulting to additive.");
        sortMode = SORTMODE_ADDITIVE;
    }
    if (!valueOf(kFillModes, readKeyword(d, "FillMode", ""), fillMode)) {
        logMessage("Unknown fillmode. Defaulting to solid.");
        fillMode = FILLMODE_SOLID;
    }
    // Each plain field is reset before its read, so an absent element yields the default here
    // rather than the pass's previous value. These defaults can differ from the member
    // initialisers: an absent StencilMask becomes 0, not all ones.
    depthEnabled = true;
    d.readValue("DepthEnabled", depthEnabled);
    depthWriteEnabled = true;
    d.readValue("DepthWriteEnabled", depthWriteEnabled);
    colorWriteMask = 0xFFFFFFFFu;
    d.readValue("ColorWriteEnabled", colorWriteMask);
    stencilEnabled = false;
    d.readValue("StencilEnabled", stencilEnabled);
    blendEnabled = false;
    d.readValue("BlendEnabled", blendEnabled);
    // With an empty fallback, AlphaFunction is effectively required: if the element is absent,
    // parseCompareFunction throws "Unknown compare function".
    alphaFunction = parseCompareFunction(readKeyword(d, "AlphaFunction", ""));
    alphaReference = 0.0f;
    d.readValue("AlphaReference", alphaReference);
    // Absent blend factors both become "one" (additive) and absent stencil operations "keep".
    // Unknown text in any of them throws.
    sourceBlend = parseBlendFactor(readKeyword(d, "SourceBlend", "one"));
    destinationBlend = parseBlendFactor(readKeyword(d, "DestinationBlend", "one"));
    stencilFail = parseStencilOp(readKeyword(d, "StencilFail", "keep"));
    stencilDepthFail = parseStencilOp(readKeyword(d, "StencilDepthFail", "keep"));
    stencilPass = parseStencilOp(readKeyword(d, "StencilPass", "keep"));
    stencilFunction = parseCompareFunction(readKeyword(d, "StencilFunction", "pass"));
    stencilReference = 0;
    d.readValue("StencilReference", stencilReference);
    stencilMask = 0;
    d.readValue("StencilMask", stencilMask);
    stencilWriteMask = 0;
    d.readValue("StencilWriteMask", stencilWriteMask);
    // The colours and Shininess get no default before their reads, unlike the fields above.
    d.readColor4("Ambient", ambient);
    d.readColor4("Diffuse", diffuse);
    d.readColor4("Specular", specular);
    d.readColor4("Emissive", emissive);
    d.attribute("Shininess", shininess);
}

}  // namespace Zelk3D
