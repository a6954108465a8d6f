// The platform file enumerator on a folder in the test's working folder: names only, sorted,
// sub-folders included, dot names left out, Windows-style folder names, missing folders.
#include "Base/Z3D_FileEnumeratorBase.h"
#include "Common/Core/Z3D_Path.h"
#include "Win32/Z3D_FileEnumerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Zelk3D;
namespace fs = std::filesystem;

namespace {

// Keeps each name handed over, in the order the enumerator gives them.
class CollectNames : public Enumerate<std::string>
{
public:
    void enumerate(std::string item) override { names.push_back(item); }
    std::vector<std::string> names;
};

// Each call uses a fresh enumerator from the factory. Relative folders resolve against the
// process's working folder, which TestMain sets to a temporary one.
std::vector<std::string> enumerateFolder(const Path& folder)
{
    ScopedPtr<FileEnumeratorBase> enumerator = FileEnumeratorBase::create();
    CollectNames collect;
    enumerator->enumerate(folder, collect);
    return collect.names;
}

class FileEnumeratorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Textures holds two files, a dot file and a sub-folder with one file inside. The expected
        // listing is a.png, b.jpg, sub: the dot name is left out and the enumeration does not
        // descend into sub.
        fs::create_directories("Textures/sub");
        for (const char* name : { "b.jpg", "a.png", ".hidden", "sub/inner.png" }) {
            std::ofstream(std::string("Textures/") + name) << "x";
        }
    }
};

}  // namespace

TEST_F(FileEnumeratorTest, NamesOfFilesAndFoldersInSortedOrder)
{
    struct Case
    {
        const char* text;
        char separator;
    };
    // Every spelling of the same folder must give the same listing. Case and separator differ, and
    // there may be a leading "." or a trailing separator.
    const Case cases[] = {
        { "Textures", '/' },
        { ".\\textures", '\\' },   // the system's own form, matched without regard to case
        { "./TEXTURES/", '/' },    // a trailing separator leaves an empty last component
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enumerateFolder(Path(c.text, c.separator)), (std::vector<std::string>{ "a.png", "b.jpg", "sub" }))
            << c.text;
    }
}

TEST_F(FileEnumeratorTest, MissingFolderOrFileGivesNoCall)
{
    // Three cases give no call at all: maps does not exist, a.png is a file and not a folder, and
    // none/deeper has a missing parent.
    EXPECT_TRUE(enumerateFolder(Path(".\\maps", '\\')).empty());
    EXPECT_TRUE(enumerateFolder(Path("Textures/a.png", '/')).empty());
    EXPECT_TRUE(enumerateFolder(Path("Textures/none/deeper", '/')).empty());
}

TEST_F(FileEnumeratorTest, EmptyFolderAndOnlyHiddenEntriesGiveNoCall)
{
    fs::create_directories("Empty");
    // Hidden holds only a dot folder and a dot file. With dot names left out it lists as empty,
    // just like Empty.
    fs::create_directories("Hidden/.git");
    std::ofstream("Hidden/.profile") << "x";
    EXPECT_TRUE(enumerateFolder(Path("Empty", '/')).empty());
    EXPECT_TRUE(enumerateFolder(Path("Hidden", '/')).empty());
}

TEST(FileEnumerator, FactoryMakesThePlatformEnumerator)
{
    ScopedPtr<FileEnumeratorBase> enumerator = FileEnumeratorBase::create();
    // dynamic_cast gives null unless the factory's object is a Win32::FileEnumerator or derives
    // from one.
    EXPECT_NE(dynamic_cast<Win32::FileEnumerator*>(enumerator.get()), nullptr);
}
