// Reading and writing the configuration: defaults for absent keys, the bit-depth rule, errors,
// and the shipped config.xml.
#include "Common/Core/Z3D_Config.h"

#include "Base/Z3D_Exceptions.h"
#include "Common/Render/Z3D_Viewport.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace Zelk3D;

namespace {

// A configuration whose every field differs from the defaults, to see what a read changes.
Config changed()
{
    Config config;
    config.Name = "old";
    config.Profile = "oldProfile";
    config.BackBufferCount = 3;
    config.Windowed = false;
    config.VSync = false;
    config.displayMode = DisplayMode(1024, 768, 6, 75);
    config.MultiSampling = true;
    config.Samples = 4;
    return config;
}

Config loaded(const std::string& xml, Config config = changed())
{
    // The ofstream is a temporary destroyed at the end of the statement, which closes the file
    // before load opens it.
    std::ofstream("config.xml") << xml;
    // Loads into a copy, by default of changed(), so each field shows whether the file set it,
    // kept it or reset it to its default.
    config.load("config.xml");
    return config;
}

std::string describe(const Config& c)
{
    std::ostringstream text;
    // Booleans print as 1 or 0, and Windowed and VSync print side by side: "11" means both true.
    text << c.Name << "|" << c.Profile << "|" << c.BackBufferCount << "|" << c.Windowed << c.VSync << "|"
         << c.displayMode.toString() << " f" << c.displayMode.format << "|" << c.MultiSampling << "|" << c.Samples;
    return text.str();
}

}  // namespace

TEST(DisplayMode, TextShowsSizeAndRefresh)
{
    EXPECT_EQ(DisplayMode().toString(), "0x0@60Hz");
    EXPECT_EQ(DisplayMode().format, 3);
    EXPECT_EQ(DisplayMode(640, 480, 6, 60).toString(), "640x480@60Hz");
}

TEST(Config, DefaultsAndCopies)
{
    const Config config;
    // Defaults are 1 back buffer, windowed with VSync, no multisampling, 0 samples, format 3.
    EXPECT_EQ(describe(config), "||1|11|0x0@60Hz f3|0|0");
    EXPECT_EQ(config.viewport, nullptr);
    EXPECT_EQ(config.adapter, nullptr);

    Config configured = changed();
    // The adapter holds the config's own address. It is only compared, never dereferenced, to show
    // copies keep the pointer as is.
    configured.adapter = reinterpret_cast<AdapterBase*>(&configured);
    const Config copy(configured);
    Config assigned;
    assigned = configured;
    for (const Config* c : {&copy, const_cast<const Config*>(&assigned)}) {
        EXPECT_EQ(describe(*c), describe(configured));
        EXPECT_EQ(c->adapter, configured.adapter);
    }
}

TEST(Config, LoadTakesDefaultsForAbsentKeys)
{
    TestSupport::TemporaryWorkingFolder folder;
    struct Case
    {
        const char* xml;
        const char* expected;
    } cases[] = {
        // Name, Profile and the display mode are kept; the rest take their defaults.
        {"<Config/>", "old|oldProfile|1|11|1024x768@75Hz f6|0|0"},
        {"<Config Windowed=\"true\" VSync=\"false\" BackBufferCount=\"1\">"
         "<DisplayMode Width=\"800\" Height=\"600\" Depth=\"32\" Refresh=\"60\"/></Config>",
         "old|oldProfile|1|10|800x600@60Hz f3|0|0"},
        {"<Config Name=\"n\" Profile=\"p\" BackBufferCount=\"2\" MultiSampling=\"true\" Samples=\"8\"/>",
         "n|p|2|11|1024x768@75Hz f6|1|8"},
        // Booleans are true only for the exact text "true".
        {"<Config Windowed=\"TRUE\" VSync=\"1\" MultiSampling=\"true \"/>", "old|oldProfile|1|00|1024x768@75Hz f6|0|0"},
        // A display mode with only a depth keeps the other three.
        {"<Config><DisplayMode Depth=\"16\"/></Config>", "old|oldProfile|1|11|1024x768@75Hz f6|0|0"},
        {"<Config><DisplayMode Depth=\"32\" Width=\"320\"/></Config>", "old|oldProfile|1|11|320x768@75Hz f3|0|0"},
        // Without a "Config" element nothing is read.
        {"<Settings Windowed=\"true\"/>", "old|oldProfile|3|00|1024x768@75Hz f6|1|4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(describe(loaded(c.xml)), c.expected);
    }
    // From a default configuration, a depth alone gives 0 x 0 at 60 Hz in R5G6B5.
    EXPECT_EQ(describe(loaded("<Config><DisplayMode Depth=\"16\"/></Config>", Config())), "||1|11|0x0@60Hz f6|0|0");
}

TEST(Config, UnknownBitDepthFailsAfterStoringTheModesOtherFields)
{
    TestSupport::TemporaryWorkingFolder folder;
    // The empty string leaves out the Depth attribute entirely, which fails just as 24 and 0 do.
    for (const char* depth : {" Depth=\"24\"", " Depth=\"0\"", ""}) {
        SCOPED_TRACE(depth);
        Config config = changed();
        std::ofstream("config.xml") << "<Config Name=\"new\" Samples=\"2\"><DisplayMode Width=\"640\" Height=\"480\""
                                    << depth << " Refresh=\"85\"/></Config>";
        try {
            config.load("config.xml");
            ADD_FAILURE() << "no exception";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), "Config specified unknown bitdepth");
            EXPECT_EQ(e.code(), -1);
        }
        // Read before the display mode: new values; after it: the old ones.
        EXPECT_EQ(describe(config), "new|oldProfile|1|11|640x480@85Hz f6|1|4");
    }
}

TEST(Config, MalformedFilesFail)
{
    TestSupport::TemporaryWorkingFolder folder;
    Config config;
    try {
        loaded("<Config BackBufferCount=\"two\"/>", config);
        ADD_FAILURE() << "no exception";
    } catch (const GeneralException& e) {
        // The message names the file, element and attribute. The code is checked as given.
        EXPECT_EQ(e.message(), "General exception (config.xml, element Config, attribute BackBufferCount=\"two\")");
        EXPECT_EQ(e.code(), 22);
    }
}

// A file that cannot be read names itself and the reason the system gives.
TEST(Config, AFileThatCannotBeReadSaysWhy)
{
    TestSupport::TemporaryWorkingFolder folder;
    // A directory under an xml name and a file with every permission removed.
    std::filesystem::create_directories("folder.xml");
    std::ofstream("locked.xml") << "<Config/>";
    std::filesystem::permissions("locked.xml", std::filesystem::perms::none);
    const struct Case
    {
        const char* file;
        const char* reason;
    } cases[] = {
        {"absent.xml", "No such file or directory"},
        {"folder.xml", "Is a directory"},
        {"locked.xml", "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // When the file can still be opened (for example as root), permissions are restored and
        // the row is skipped.
        if (std::string(c.file) == "locked.xml" && std::ifstream(c.file).good()) {
            // The last row: the rows before it have run and count.
            std::filesystem::permissions("locked.xml", std::filesystem::perms::owner_all);
            GTEST_SKIP() << "this user reads files whatever their permissions (root): no file is unreadable";
        }
        Config config;
        try {
            config.load(c.file);
            ADD_FAILURE() << "no exception";
        } catch (const GeneralException& e) {
            // The message starts with the failed stream enforcement and ends with the file name
            // and the system's reason text.
            EXPECT_EQ(0u, e.message().find("Enforcement 'stream.good()' failed with message 'Invalid input stream state'"))
                << e.message();
            const std::string end = std::string("': unable to read ") + c.file + " (" + c.reason + ")";
            ASSERT_GE(e.message().size(), end.size());
            EXPECT_EQ(e.message().substr(e.message().size() - end.size()), end);
        }
    }
    // Restores owner permissions after the last row.
    std::filesystem::permissions("locked.xml", std::filesystem::perms::owner_all);
}

TEST(Config, WritesDepth32AndReadsBackWhatItWrote)
{
    Config config = changed();
    std::ostringstream out;
    {
        Serializer serializer(out);
        serializer.write("Config", config);
        serializer.flush();
    }
    const std::string xml = out.str();
    // Depth 32 is written although this config's format is 6. With no viewport set, no Viewport
    // element appears.
    EXPECT_NE(xml.find("Depth=\"32\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("Viewport"), std::string::npos) << xml;

    std::istringstream in(xml);
    Deserializer deserializer(in);
    Config read;
    ASSERT_TRUE(deserializer.read("Config", read));
    // Everything survives but the format: the depth is always written as 32.
    EXPECT_EQ(describe(read), "old|oldProfile|3|00|1024x768@75Hz f3|1|4");
}

TEST(Config, ShippedConfigurationIsAWindowed800x600Mode)
{
    // runFolder() is empty when ZELK_DATA_DIR is unset, and then there is no shipped file to load.
    if (TestSupport::runFolder().empty()) {
        GTEST_SKIP() << "ZELK_DATA_DIR is not set";
    }
    TestSupport::TemporaryWorkingFolder folder;
    // Makes the shipped config.xml loadable from the temporary working folder.
    TestSupport::linkRunContent();
    Config config;
    config.load("config.xml");
    EXPECT_EQ(config.displayMode.toString(), "800x600@60Hz");
    EXPECT_EQ(config.displayMode.format, 3);
    EXPECT_TRUE(config.Windowed);
    EXPECT_EQ(config.BackBufferCount, 1);
}

TEST(Config, ViewportIsWrittenWhenSetButNeverRead)
{
    Viewport viewport(false, 0, 0, 320, 200);
    Config config;
    config.viewport = &viewport;
    std::ostringstream out;
    {
        Serializer serializer(out);
        serializer.write("Config", config);
        serializer.flush();
    }
    const std::string xml = out.str();
    const auto mode = xml.find("<DisplayMode");
    const auto view = xml.find("<Viewport");
    ASSERT_NE(view, std::string::npos) << xml;
    // The viewport is written after the display mode, and its width 320 is found after the
    // Viewport tag.
    EXPECT_LT(mode, view);
    EXPECT_NE(xml.find("Width=\"320\"", view), std::string::npos) << xml;

    std::istringstream in(xml);
    Deserializer deserializer(in);
    Config read;
    ASSERT_TRUE(deserializer.read("Config", read));
    // Reading leaves the pointer null, as nothing in the file is read back into it.
    EXPECT_EQ(read.viewport, nullptr);
}
