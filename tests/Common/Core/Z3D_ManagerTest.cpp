// Manager::open's search order on real files: the bare name first, then each search path in the
// order added, matching names without regard to case or separator style.
#include "Common/Core/Z3D_Manager.h"

#include "Base/Z3D_Log.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace Zelk3D;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder and a manager named "ImageManager" whose search paths
// are textures, then maps. That order decides which copy wins when a name exists in both folders.
class ManagerOpen : public testing::Test
{
protected:
    void SetUp() override
    {
        // The log lives in the process's folder, which outlives this test's own folder.
        getLog();
        // This is read before the temporary folder is made, so the path still points at the
        // process's folder, where the log is written, and not into the temporary one.
        m_logFile = fs::current_path() / "log.txt";
        m_folder = std::make_unique<TestSupport::TemporaryWorkingFolder>();
        // The paths are given in backslash form. The manager keeps copies joined with '/' but logs
        // this original text, as the first test checks.
        m_manager.addSearchPath(Path(".\\textures", '\\'));
        m_manager.addSearchPath(Path(".\\maps", '\\'));
    }

    static void create(const fs::path& path, const std::string& content)
    {
        // A bare name such as "a.png" has an empty parent, so "." is passed instead. Folders that
        // already exist are accepted.
        fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path());
        // Binary mode keeps the content byte for byte, and a file of the same name is replaced.
        std::ofstream(path, std::ios::binary) << content;
    }

    // The content of the stream the manager opens, or "(none)" when it does not open.
    std::string opened(const std::string& name)
    {
        // A null pointer and a stream that failed to open both become "(none)", so a case compares
        // one string whatever form the failure takes.
        std::unique_ptr<std::ifstream> stream = m_manager.open(name);
        if (!stream || !stream->good()) {
            return "(none)";
        }
        std::ostringstream text;
        // Reads the whole file through its buffer, so the result is exactly what create wrote.
        text << stream->rdbuf();
        return text.str();
    }

    // The whole log is read again on each call. Tests either compare snapshots or search it for
    // exact lines.
    std::string log() const { return TestSupport::readFile(m_logFile); }

    Manager m_manager{"ImageManager"};
    fs::path m_logFile;
    // Held by pointer so that it is made in SetUp, after m_logFile has been taken from the
    // process's folder.
    std::unique_ptr<TestSupport::TemporaryWorkingFolder> m_folder;
};

}  // namespace

TEST_F(ManagerOpen, KeepsCopiesJoinedWithSlashAndLogsTheOriginal)
{
    ASSERT_EQ(m_manager.getNumSearchPaths(), 2u);
    EXPECT_EQ(m_manager.getSearchPath(0).toString(), "./textures");
    EXPECT_EQ(m_manager.getSearchPath(1).toString(), "./maps");
    EXPECT_STREQ(m_manager.getName(), "ImageManager");
    const std::string text = log();
    // Both lines carry the backslash text and the manager's name. Comparing their positions proves
    // that paths are logged in the order they were added.
    const auto first = text.find("[CORE] Adding search path: .\\textures to ImageManager\n");
    const auto second = text.find("[CORE] Adding search path: .\\maps to ImageManager\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST_F(ManagerOpen, BareNameFirstThenSearchPathsInOrder)
{
    // Each step adds a copy that comes earlier in the search order. With only maps the result is
    // "maps", a textures copy then beats maps, and the bare name beats both.
    create("maps/a.png", "maps");
    EXPECT_EQ(opened("a.png"), "maps");
    create("textures/a.png", "textures");
    EXPECT_EQ(opened("a.png"), "textures");
    create("a.png", "bare");
    EXPECT_EQ(opened("a.png"), "bare");
}

TEST_F(ManagerOpen, NamesMatchWithoutRegardToCaseOrSeparators)
{
    // Brick.PNG sits two levels down, so it is reached only through the textures path with
    // "detail/brick.png". Fonts is not a search path, so the verdana cases resolve as bare names
    // relative to the working folder.
    create("Textures/Detail/Brick.PNG", "brick");
    create("maps/light.png", "light");
    create("Fonts/verdana.ini", "font");
    struct Case
    {
        const char* name;
        const char* content;
    } cases[] = {
        {"brick.png", "(none)"},  // only under a sub-folder
        {"detail/brick.png", "brick"},
        {"DETAIL\\brick.png", "brick"},
        {"LIGHT.png", "light"},
        {".\\fonts\\VERDANA.ini", "font"},
        {"./Fonts/verdana.ini", "font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opened(c.name), c.content);
    }
}

TEST_F(ManagerOpen, NothingFoundGivesAStreamThatIsNotGoodWithoutLogging)
{
    const std::string before = log();
    // A missing file still yields a stream object, only in a failed state. Comparing the log
    // snapshots shows that the failed search writes nothing.
    std::unique_ptr<std::ifstream> stream = m_manager.open("missing.png");
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->good());
    EXPECT_EQ(log(), before);
}

TEST_F(ManagerOpen, FoldersDoNotCountAsFiles)
{
    // Folders named sky.png, one as a bare name and one under textures, are passed over. Only the
    // real file under maps is opened.
    fs::create_directories("sky.png");
    fs::create_directories("textures/sky.png");
    EXPECT_EQ(opened("sky.png"), "(none)");
    create("maps/sky.png", "sky");
    EXPECT_EQ(opened("sky.png"), "sky");
}

TEST(Manager, WithoutSearchPathsOnlyTheNameItselfIsTried)
{
    TestSupport::TemporaryWorkingFolder folder;
    std::ofstream("here.xml") << "x";
    const Manager manager("MaterialManager");
    // With no search paths, "HERE.xml" still finds here.xml by case-insensitive matching. The
    // absent there.xml gives a stream that is not good.
    EXPECT_TRUE(manager.open("HERE.xml")->good());
    EXPECT_FALSE(manager.open("there.xml")->good());
}
