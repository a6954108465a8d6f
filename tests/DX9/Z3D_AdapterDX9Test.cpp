// Adapters from given capabilities: the report's golden lines, the mode layout, unknown formats,
// failed queries, and the engine's minimum requirements.
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_Log.h"
#include "DX9/Z3D_AdapterDX9.h"
#include "DX9/Z3D_EngineDX9.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Zelk3D;
using namespace Zelk3D::Platform;

namespace {

// Answers the adapter's queries from its own fields: each callback ignores the adapter number and
// format and captures this, so the object must outlive every query the adapter makes, including
// those made later by report.
struct FakeSystem
{
    AdapterIdentifier identifier;
    DeviceCaps caps;
    std::vector<DisplayModeDesc> modes;
    // Mode indices whose query returns D3DERR_INVALIDCALL.
    std::vector<std::uint32_t> failingModes;
    HRESULT identifierResult = S_OK;
    HRESULT capsResult = S_OK;

    DX9::AdapterQueries queries()
    {
        DX9::AdapterQueries q;
        q.identifier = [this](std::uint32_t, AdapterIdentifier& id) {
            id = identifier;
            return identifierResult;
        };
        q.caps = [this](std::uint32_t, DeviceCaps& c) {
            c = caps;
            return capsResult;
        };
        q.modeCount = [this](std::uint32_t, Format) { return static_cast<std::uint32_t>(modes.size()); };
        q.mode = [this](std::uint32_t, Format, std::uint32_t index, DisplayModeDesc& mode) {
            for (std::uint32_t failing : failingModes) {
                if (failing == index) return D3DERR_INVALIDCALL;
            }
            // modes.at throws std::out_of_range if asked for an index at or past the count
            // modeCount returned.
            mode = modes.at(index);
            return S_OK;
        };
        return q;
    }
};

FakeSystem typicalSystem()
{
    FakeSystem system;
    system.identifier.driver = "d.dll";
    system.identifier.description = "Test adapter";
    // whqlLevel 1 gives the name's WHQL Level: Yes and the report's Certified: 1; the second test
    // sets 0 and gets No and 0.
    system.identifier.whqlLevel = 1;
    system.identifier.revision = 7;
    // Four 16-bit fields from high to low, which the report prints as 6.14.10.6693.
    system.identifier.driverVersion = (std::uint64_t(6) << 48) | (std::uint64_t(14) << 32) | (std::uint64_t(10) << 16) | 6693;
    system.caps.textureCaps = TEXCAPS_POW2 | TEXCAPS_MIPMAP | TEXCAPS_VOLUMEMAP_POW2;
    system.caps.textureFilterCaps = Platform::FILTERCAPS_MAGLINEAR | Platform::FILTERCAPS_MINANISOTROPIC;
    system.caps.cubeTextureFilterCaps = Platform::FILTERCAPS_MIPPOINT;
    system.caps.volumeTextureFilterCaps = 0;
    system.caps.stencilCaps = Platform::STENCILCAPS_KEEP | STENCILCAPS_DECR | STENCILCAPS_TWOSIDED;
    system.caps.maxTextureWidth = 4096;
    system.caps.maxTextureHeight = 2048;
    system.caps.maxTextureBlendStages = 8;
    system.caps.maxSimultaneousTextures = 4;
    system.caps.maxActiveLights = 0;
    system.caps.maxUserClipPlanes = 6;
    system.caps.maxPointSize = 64.5f;
    system.caps.maxPrimitiveCount = 1048575;
    system.caps.maxVertexIndex = 65535;
    system.caps.maxStreams = 16;
    system.caps.maxStreamStride = 255;
    system.caps.vertexShaderMajor = 1;
    system.caps.vertexShaderMinor = 1;
    system.caps.maxVertexShaderConst = 96;
    system.caps.pixelShaderMajor = 2;
    system.caps.pixelShaderMinor = 0;
    return system;
}

// The log's text after the marker line, which each test writes first.
std::string logAfter(const std::string& marker)
{
    const std::string text = TestSupport::readFile("log.txt");
    const std::string line = "[CORE] " + marker + "\n";
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? "" : text.substr(at + line.size());
}

// The 1-based number of the first source line holding text, or -1 with a test failure; exception
// codes are compared with it, as they hold the line of the failed check.
int lineOf(const std::string& file, const std::string& text)
{
    std::ifstream in(TestSupport::sourceFolder() / file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(text) != std::string::npos) return n;
    }
    ADD_FAILURE() << text << " not in " << file;
    return -1;
}

// The report's separator: the DX9 channel prefix and 61 '='.
const std::string RULE = "[DX9] " + std::string(61, '=') + "\n";

TEST(AdapterDX9, ReportOfGivenCapabilities)
{
    FakeSystem system = typicalSystem();
    for (std::uint32_t i = 0; i < 7; ++i) {
        // i from 0 to 6 gives 640x480@60Hz up to 1600x1200@66Hz; the report prints them three to a
        // line, tab-separated.
        system.modes.push_back({640 + 160 * i, 480 + 120 * i, 60 + i, Format::X8R8G8B8});
    }
    DX9::Adapter adapter(0, system.queries());
    // The name joins the driver file and the WHQL text with no blank between.
    EXPECT_EQ(adapter.getName(), "d.dllWHQL Level: Yes");
    EXPECT_EQ(adapter.getPixelShaderVersion(), 2u);
    EXPECT_EQ(adapter.getPixelShaderSubVersion(), 0u);
    EXPECT_EQ(adapter.getVertexShaderVersion(), 1u);
    EXPECT_EQ(adapter.getVertexShaderSubVersion(), 1u);

    logMessage("report of given capabilities");
    adapter.report();
    // Stencil caps list Dec before Keep and nothing for the two-sided bit; a filter set with no
    // bits, like the volume filters, still prints its label with an empty list.
    const std::string expected =
        RULE + "[DX9] Driver information: \n" + "[DX9] d.dllWHQL Level: Yes Revision: 7. Certified: 1\n" +
        "[DX9]  Version: 6.14.10.6693\n" + RULE + "[DX9] Supported videomodes:\n" +
        "[DX9] ->640x480@60Hz\t800x600@61Hz\t960x720@62Hz\n" + "[DX9] ->1120x840@63Hz\t1280x960@64Hz\t1440x1080@65Hz\n" +
        "[DX9] ->1600x1200@66Hz\n" + RULE + "[DX9] Supported texture formats:\n" + RULE +
        "[DX9] Stencil capabilities: Dec Keep \n" + "[DX9] Texture capabilities: Pow2 Mipmap VolumeMapPow2 \n" +
        "[DX9] Texture filter capabilities: MagLinear MinAnistropic \n" +
        "[DX9] Cube texture filter capabilities: MipPoint \n" + "[DX9] Volume texture filter capabilities: \n" +
        "[DX9] Maximum texture width: 4096\n" + "[DX9] Maximum texture height: 2048\n" +
        "[DX9] Maximum texture blend stages: 8\n" + "[DX9] Maximum simultaneous textures: 4\n" +
        "[DX9] Maximum active lights: 0\n" + "[DX9] Maximum user clip planes: 6\n" + "[DX9] Maximum point size: 64.5\n" +
        "[DX9] Maximum primitive count: 1048575\n" + "[DX9] Maximum vertex index: 65535\n" +
        "[DX9] Maximum number of streams: 16\n" + "[DX9] Maximum stream stride: 255\n" +
        "[DX9] Vertex shader version: 1.1\n" + "[DX9] Maximum number of vertex shader constants: 96\n" +
        "[DX9] Pixel shader version: 2.0\n" + RULE;
    EXPECT_EQ(logAfter("report of given capabilities"), expected);
    EXPECT_EQ(adapter.getDisplayModes().size(), 7u);

    // A second report enumerates again and appends.
    adapter.report();
    // Seven more modes on top of the first seven.
    EXPECT_EQ(adapter.getDisplayModes().size(), 14u);
}

TEST(AdapterDX9, ModesThatFailOrHaveUnknownFormatsAreSkippedWithoutBreakingLines)
{
    FakeSystem system = typicalSystem();
    system.identifier.whqlLevel = 0;
    system.caps.stencilCaps = 0;
    // Index 1 has Index16, logged as an unknown pixel format on its own line, and index 3's query
    // fails; the three left are kept: 640x480 and 1024x768 share one line and 1280x1024 starts the
    // next.
    system.modes = {{640, 480, 60, Format::X8R8G8B8}, {800, 600, 60, Format::Index16}, {1024, 768, 60, Format::R5G6B5},
                    {1280, 720, 60, Format::X8R8G8B8}, {1280, 1024, 60, Format::X8R8G8B8}};
    system.failingModes = {3};
    DX9::Adapter adapter(0, system.queries());
    EXPECT_EQ(adapter.getName(), "d.dllWHQL Level: No");
    logMessage("report with bad modes");
    adapter.report();
    const std::string text = logAfter("report with bad modes");
    EXPECT_NE(text.find("[DX9] d.dllWHQL Level: No Revision: 7. Certified: 0\n"), std::string::npos);
    const std::string modes = text.substr(text.find("[DX9] Supported videomodes:\n"));
    const std::string expectedStart = "[DX9] Supported videomodes:\n";
    // The unknown format's lines stand alone; each mode line keeps its channel.
    EXPECT_NE(modes.find("[ERROR] Unknown pixel format\n"), std::string::npos);
    EXPECT_NE(modes.find("[DX9] ->640x480@60Hz\t1024x768@60Hz\n"), std::string::npos) << modes;
    EXPECT_NE(modes.find("[DX9] ->1280x1024@60Hz\n"), std::string::npos) << modes;
    // Stencil caps of 0 print the label with an empty list.
    EXPECT_NE(text.find("[DX9] Stencil capabilities: \n"), std::string::npos);
    EXPECT_EQ(adapter.getDisplayModes().size(), 3u);
}

TEST(AdapterDX9, FailedQueriesRaiseTheirEnforcement)
{
    // Each failed query aborts the constructor; the message quotes the checked expression and the
    // code must be the line of the source that makes that query.
    const std::string file = "src/DX9/Z3D_AdapterDX9.cpp";
    {
        FakeSystem system = typicalSystem();
        system.identifierResult = E_FAIL;
        try {
            DX9::Adapter adapter(0, system.queries());
            ADD_FAILURE() << "no failure";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), "Enforcement 'm_d3d->GetAdapterIdentifier(m_code, 0, &adapterIdentifier)' failed with "
                                   "message 'Unable to get driver information' in file '" + file + "'");
            EXPECT_EQ(e.code(), lineOf(file, "m_d3d.identifier(m_code") );
        }
    }
    {
        FakeSystem system = typicalSystem();
        system.capsResult = D3DERR_NOTAVAILABLE;
        try {
            DX9::Adapter adapter(0, system.queries());
            ADD_FAILURE() << "no failure";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), "Enforcement 'm_d3d->GetDeviceCaps(m_code, D3DDEVTYPE_HAL, &deviceCaps)' failed with "
                                   "message 'Unable to get device capabilities' in file '" + file + "'");
            EXPECT_EQ(e.code(), lineOf(file, "m_d3d.caps(m_code"));
        }
    }
}

TEST(AdapterDX9, MinimumRequirements)
{
    const std::string file = "src/DX9/Z3D_EngineDX9.cpp";
    // The vertex shader, stream and stride checks are enforcements whose code is their source
    // line, while the pixel shader check throws a plain exception whose text carries the line and
    // whose code is -1.
    const std::string vs = "Enforcement '!(vertexShaderVersion <= 1 && vertexShaderSubVersion < 1)' failed with message "
                           "'Device doesn't meet minimum requirements!' in file '" + file + "'";
    const std::string ps = "Exception 'Device doesn't meet minimum requirements!' occurred in file '" + file + "' line:" +
                           std::to_string(lineOf(file, "Z3D_THROW(GeneralException, \"Device doesn't meet"));
    const std::string streams = "Enforcement 'adapter->getMaxStreams() >= 8' failed with message 'Renderer doesn't meet "
                                "minimum requirements!' in file '" + file + "'";
    const std::string stride = "Enforcement 'adapter->getMaxStreamStride() >= 128' failed with message 'Renderer doesn't "
                               "meet minimum requirements!' in file '" + file + "'";
    // Rows sit on both sides of each limit: shader 1.1, 8 streams and stride 128 pass, and 1.0 in
    // either shader, 7 streams or stride 127 fail; an empty failure means evaluateAdapter must
    // return.
    const struct
    {
        std::uint32_t psMajor, psMinor, vsMajor, vsMinor, streams, stride;
        std::string failure;
        int code;
    } rows[] = {
        {1, 1, 1, 1, 8, 128, "", 0},
        {3, 0, 3, 0, 16, 2048, "", 0},
        {2, 0, 2, 0, 8, 128, "", 0},
        {1, 0, 1, 1, 8, 128, ps, -1},
        {1, 1, 1, 0, 8, 128, vs, lineOf(file, "Z3D_ENFORCE(!(vertexShaderVersion")},
        {1, 1, 1, 1, 7, 128, streams, lineOf(file, "getMaxStreams() >= 8")},
        {1, 1, 1, 1, 8, 127, stride, lineOf(file, "getMaxStreamStride() >= 128")},
    };
    // One engine evaluates every row; each row builds its own adapter from the changed caps.
    DX9::Engine engine("requirements");
    for (const auto& row : rows) {
        FakeSystem system = typicalSystem();
        system.caps.pixelShaderMajor = row.psMajor;
        system.caps.pixelShaderMinor = row.psMinor;
        system.caps.vertexShaderMajor = row.vsMajor;
        system.caps.vertexShaderMinor = row.vsMinor;
        system.caps.maxStreams = row.streams;
        system.caps.maxStreamStride = row.stride;
        DX9::Adapter adapter(0, system.queries());
        try {
            engine.evaluateAdapter(&adapter);
            // Reached only when nothing was thrown, which passes just for rows whose failure is
            // empty.
            EXPECT_EQ(row.failure, "") << "passed";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), row.failure);
            EXPECT_EQ(e.code(), row.code);
        }
    }
}

// An engine whose adapter list holds the given adapters, as detection would leave it.
class EngineWithAdapters : public DX9::Engine
{
public:
    // Puts the given adapters straight into m_adapters, so configure sees them without any
    // detection.
    explicit EngineWithAdapters(std::vector<AdapterBase*> adapters) : DX9::Engine("configure")
    {
        m_adapters = std::move(adapters);
    }
};

TEST(AdapterDX9, ConfigureChecksTheAdapterBeforeTheWindowExists)
{
    const std::string file = "src/DX9/Z3D_EngineDX9.cpp";

    // No adapter named and none detected.
    {
        EngineWithAdapters engine({});
        try {
            // An empty list fails the adapter check, and no render window is made.
            engine.configure(Config());
            ADD_FAILURE() << "configured without adapters";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), "Enforcement 'firstAdapter != adapterEnd()' failed with message 'No adapters found!' "
                                   "in file '" + file + "'");
            EXPECT_EQ(e.code(), lineOf(file, "Z3D_ENFORCE(firstAdapter != adapterEnd()"));
        }
        EXPECT_EQ(engine.getRenderWindow(), nullptr);
    }

    // A configuration naming no adapter takes the first detected one (the requested configuration
    // still names none); one that falls short stops configure before the window is made.
    FakeSystem weak = typicalSystem();
    // Pixel shader 1.0 is below the minimum, so the first adapter fails evaluation.
    weak.caps.pixelShaderMajor = 1;
    weak.caps.pixelShaderMinor = 0;
    FakeSystem good = typicalSystem();
    // Adapter numbers 0 and 1 only reach the callbacks, which ignore them.
    auto* first = new DX9::Adapter(0, weak.queries());
    auto* second = new DX9::Adapter(1, good.queries());
    EngineWithAdapters engine({first, second});
    logMessage("configure marker");
    try {
        engine.configure(Config());
        ADD_FAILURE() << "a pixel shader 1.0 adapter passed";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Exception 'Device doesn't meet minimum requirements!' occurred in file '" + file +
                                   "' line:" + std::to_string(lineOf(file, "Z3D_THROW(GeneralException, \"Device doesn't meet")));
    }
    // The chosen adapter is recorded in the configuration even though its evaluation then throws.
    EXPECT_EQ(engine.getConfig().adapter, first);
    EXPECT_EQ(engine.getRequestedConfig().adapter, nullptr);
    EXPECT_EQ(engine.getRenderWindow(), nullptr);
    const std::string log = logAfter("configure marker");
    const std::string expected = "[CORE] Configuring engine\n[CORE] Evaluating adapter\n"
                                 "[CORE] Evaluating adapter: d.dllWHQL Level: Yes\n[ERROR] ";
    // The log must start with configuring, evaluation and the adapter's name, then an error line
    // whose remaining text is not compared.
    EXPECT_EQ(log.substr(0, expected.size()), expected);
    EXPECT_EQ(log.find("Creating render window"), std::string::npos);

    // A named adapter is checked, whichever comes first, and both configurations keep it.
    Config named;
    // Naming the weak adapter fails the same way; the named one ends up in both the requested and
    // the used configuration.
    named.adapter = first;
    EXPECT_THROW(engine.configure(named), GeneralException);
    EXPECT_EQ(engine.getConfig().adapter, first);
    EXPECT_EQ(engine.getRequestedConfig().adapter, first);
    EXPECT_EQ(engine.getRenderWindow(), nullptr);
}

}  // namespace
