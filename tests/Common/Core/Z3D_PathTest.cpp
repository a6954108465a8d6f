// Paths: parsing with either separator, joining, the file-name operations and their failures.
#include "Common/Core/Z3D_Path.h"

#include "Base/Z3D_Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Zelk3D;

using Components = std::vector<std::string>;

// Parsing splits only on the given separator and keeps empty components. Leading, trailing and
// doubled separators therefore survive, and joining gives back the exact text. An empty text is
// one empty component.
TEST(Path, ParseKeepsEveryComponent)
{
    struct Case
    {
        std::string text;
        char separator;
        Components components;
    } cases[] = {
        {".\\textures", '\\', {".", "textures"}},
        {"./Fonts/verdana.ini", '/', {".", "Fonts", "verdana.ini"}},
        {".\\textures", '/', {".\\textures"}},  // the other separator is an ordinary character
        {"a//b", '/', {"a", "", "b"}},
        {"a/", '/', {"a", ""}},
        {"/a", '/', {"", "a"}},
        {"", '/', {""}},
        {"/", '/', {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Path path(c.text, c.separator);
        EXPECT_EQ(path.getComponents(), c.components);
        EXPECT_EQ(path.toString(), c.text);  // joining gives back what was parsed
        EXPECT_EQ(path.getSeparator(), c.separator);
    }
}

TEST(Path, CopyJoinsWithSlashAssignmentKeepsSeparator)
{
    const Path windows(".\\textures", '\\');
    // The copy has the same components but joins with '/' whatever separator the source used, so
    // ".\\textures" comes back as "./textures".
    const Path copy(windows);
    EXPECT_EQ(copy.getComponents(), (Components{".", "textures"}));
    EXPECT_EQ(copy.toString(), "./textures");

    Path assigned('/');
    // Assignment takes over the source's separator as well as its components, replacing the '/'
    // given at construction.
    assigned = windows;
    EXPECT_EQ(assigned.toString(), ".\\textures");

    // Assigning a text replaces the components.
    assigned = std::string("maps\\detail");
    // The text was split on the backslash taken over from windows by the earlier assignment, which
    // gives two components.
    EXPECT_EQ(assigned.getComponents(), (Components{"maps", "detail"}));
}

TEST(Path, AppendingAndJoining)
{
    Path folder(".\\textures", '\\');
    // The text is split with the path's own separator, so "sub\\brick.png" adds two components.
    folder.append("sub\\brick.png");
    EXPECT_EQ(folder.getComponents(), (Components{".", "textures", "sub", "brick.png"}));

    const Path left(".\\scenes", '\\');
    const Path right("a/b.xml", '/');
    // The sum is a new path joined with '/'. left keeps both its components and its backslash
    // form.
    const Path joined = left + right;
    EXPECT_EQ(joined.toString(), "./scenes/a/b.xml");
    EXPECT_EQ(left.toString(), ".\\scenes");

    Path inPlace("x", '/');
    // += appends right's two components, while appendComponent adds "c.d" as a single component
    // without splitting it.
    inPlace += right;
    inPlace.appendComponent("c.d");
    EXPECT_EQ(inPlace.toString(), "x/a/b.xml/c.d");
}

// The extension starts at the first dot of the file name, so "archive.tar.gz" gives "tar.gz" and
// stripping cuts from there. ".hidden" strips to an empty last component, leaving "a/". "folder/"
// has an empty file name, and removeLast drops it to give "folder".
TEST(Path, FileNameExtensionAndParent)
{
    struct Case
    {
        std::string text;
        std::string filename;
        std::string extension;
        std::string stripped;
        std::string parent;
    } cases[] = {
        {"./materials/plane.xml", "plane.xml", "xml", "./materials/plane", "./materials"},
        {"a/archive.tar.gz", "archive.tar.gz", "tar.gz", "a/archive", "a"},
        {"a/README", "README", "", "a/README", "a"},
        {"a/.hidden", ".hidden", "hidden", "a/", "a"},
        {"folder/", "", "", "folder/", "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Path path(c.text, '/');
        EXPECT_EQ(path.getFilename(), c.filename);
        EXPECT_EQ(path.getExtension(), c.extension);
        Path stripped(path);
        stripped.stripExtension();
        EXPECT_EQ(stripped.toString(), c.stripped);
        Path parent(path);
        parent.removeLast();
        EXPECT_EQ(parent.toString(), c.parent);
    }
    Path renamed("./fonts/verdana.ini", '/');
    renamed.setFilename("verdana.png");
    EXPECT_EQ(renamed.toString(), "./fonts/verdana.png");
}

TEST(Path, PathWithoutComponentsFails)
{
    const std::string file = "' in file 'src/Common/Core/Z3D_Path.cpp'";
    // Every failing operation reports this same enforcement message, naming the component check
    // and the source file. Only the code differs between operations.
    const std::string text = "Enforcement '!m_components.empty()' failed with message 'No path components" + file;
    // Removing the only component leaves none. Path('\\'), built from a separator alone, also
    // starts with none.
    Path emptied("only", '/');
    emptied.removeLast();
    struct Case
    {
        const char* name;
        std::function<void(Path&)> call;
        int code;
    } cases[] = {
        {"getFilename", [](Path& p) { p.getFilename(); }, 85},
        {"getExtension", [](Path& p) { p.getExtension(); }, 85},
        {"setFilename", [](Path& p) { p.setFilename("x"); }, 91},
        {"stripExtension", [](Path& p) { p.stripExtension(); }, 85},
        {"removeLast", [](Path& p) { p.removeLast(); }, 113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each operation is tried on both empty paths. The loop variable is a copy, so one call
        // cannot change the path the next call sees.
        for (Path path : {Path('\\'), emptied}) {
            try {
                c.call(path);
                ADD_FAILURE() << "no exception";
            } catch (const GeneralException& e) {
                EXPECT_EQ(e.message(), text);
                EXPECT_EQ(e.code(), c.code);
            }
        }
    }
}
