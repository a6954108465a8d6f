// Saving through a temporary file: a complete write replaces the target, a failed one leaves it
// as it was, removes the temporary and lets the failure through naming the file and the reason.
// Whatever stands at the temporary's name (a link, a folder, a user's file) is passed by; the
// replaced file keeps its permission bits, a link keeps standing, a failed folder sync fails.
// Only a plain file is replaced: a link that ends in none, a pipe or a device is refused.
#include "Common/Core/Z3D_AtomicFile.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Exceptions.h"
#include "Support/SpecialFiles.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;
namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path)
{
    // Binary mode and reading to the end compare the bytes exactly, including '\0'. A missing file
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only GeneralException is caught, so other exception types pass through to the test.
std::string messageOf(const std::function<void()>& save)
{
    try {
        save();
    } catch (const GeneralException& e) {
        return e.message();
    }
    return "no exception";
}

// A writer that checks its stream as the engine's writers do.
void checkedWrite(std::ostream& out)
{
    // When the stream is bad this throws CheckFailed's text. writeFileAtomically then appends ":
    // unable to write <path> (<reason>)", as the last test shows.
    Z3D_ENFORCE(out.good(), "Unable to open file");
    out << "new";
}

// This must match the macro's expression text, its message and this file's path exactly.
const std::string CheckFailed = "Enforcement 'out.good()' failed with message 'Unable to open file' in file "
                                "'tests/Common/Core/Z3D_AtomicFileTest.cpp'";

class AtomicFile : public testing::Test
{
protected:
    // m_folder is constructed before this body runs, so target.txt is made after the folder is set
    // up.
    AtomicFile() { std::ofstream("target.txt") << "old"; }

    // Files in the folder besides the log, which the first exception of the process may start here.
    std::size_t entries() const
    {
        // Adding the comparison's bool counts every entry except log.txt.
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(".")) {
            n += entry.path().filename() != "log.txt";
        }
        return n;
    }

    TemporaryWorkingFolder m_folder;
};

TEST_F(AtomicFile, ACompleteWriteReplacesTheTarget)
{
    bool sawTemporary = false;
    writeFileAtomically("target.txt", [&](std::ostream& out) {
        out << "new content";
        // While the writer runs, the data goes to target.txt.tmp and the target still reads "old".
        sawTemporary = fs::exists("target.txt.tmp") && contentOf("target.txt") == "old";
    });
    EXPECT_TRUE(sawTemporary) << "the target is untouched while the writer runs";
    EXPECT_EQ("new content", contentOf("target.txt"));
    // One entry, the target, shows that the temporary is gone after the rename.
    EXPECT_EQ(1u, entries());

    // Three bytes including '\0' reach a file that did not exist before, so the write is
    // length-based and not text-based.
    writeFileAtomically("fresh.bin", [](std::ostream& out) { out.write("\0\1\2", 3); });
    EXPECT_EQ(std::string("\0\1\2", 3), contentOf("fresh.bin"));
}

TEST_F(AtomicFile, AWriterThatThrowsLeavesTheTargetAndNoTemporary)
{
    const auto failing = [](std::ostream& out) {
        out << "half";
        throw GeneralException("writer failed", 7);
    };
    try {
        writeFileAtomically("target.txt", failing);
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        // The writer's own exception comes through unchanged, not wrapped.
        EXPECT_EQ("writer failed", e.message());
    }
    EXPECT_EQ("old", contentOf("target.txt"));
    EXPECT_EQ(1u, entries());
    // Exceptions of other types pass through as well, and the target is still untouched.
    EXPECT_THROW(writeFileAtomically("target.txt", [](std::ostream&) { throw std::runtime_error("any"); }),
                 std::runtime_error);
    EXPECT_EQ("old", contentOf("target.txt"));
}

TEST_F(AtomicFile, AFolderThatDoesNotExistGivesTheWriterABadStream)
{
    bool good = true;
    EXPECT_EQ("Unable to write file: no/such/target.txt (No such file or directory)",
              [&] {
                  try {
                      // The writer is still called, with a stream that is not good, and the save
                      // then fails naming the path and the system's reason.
                      writeFileAtomically("no/such/target.txt", [&](std::ostream& out) { good = out.good(); });
                  } catch (const GeneralException& e) {
                      return e.message();
                  }
                  return std::string("no exception");
              }());
    EXPECT_FALSE(good);
    EXPECT_EQ(1u, entries());
}

TEST_F(AtomicFile, AFolderInTheWayOfTheRenameFailsAndRemovesTheTemporary)
{
    fs::create_directories("taken/inside");
    try {
        // The target name is a non-empty folder, so the final rename fails. The text starts with
        // "Unable to replace file: taken (" followed by the system's reason.
        writeFileAtomically("taken", [](std::ostream& out) { out << "x"; });
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(0u, e.message().find("Unable to replace file: taken (")) << e.message();
    }
    EXPECT_TRUE(fs::is_directory("taken/inside"));
    // The temporary is removed on that failure.
    EXPECT_FALSE(fs::exists("taken.tmp"));
}

TEST_F(AtomicFile, WhatStandsAtTheTemporaryNameIsPassedByAndKept)
{
    fs::create_directories("outside");
    const struct Case
    {
        const char* what;
        std::function<void()> plant;
        std::function<void()> check;
    } cases[] = {
        {"a link to an outside file",
         [] {
             std::ofstream("outside/notes.txt") << "notes";
             // A save that wrote through this link would change outside/notes.txt.
             fs::create_symlink("outside/notes.txt", "target.txt.tmp");
         },
         [] {
             EXPECT_EQ("notes", contentOf("outside/notes.txt"));
             EXPECT_EQ(fs::path("outside/notes.txt"), fs::read_symlink("target.txt.tmp"));
         }},
        {"a dangling link",
         [] { fs::create_symlink("outside/made.txt", "target.txt.tmp"); },
         [] {
             EXPECT_FALSE(fs::exists(fs::symlink_status("outside/made.txt")));
             EXPECT_EQ(fs::path("outside/made.txt"), fs::read_symlink("target.txt.tmp"));
         }},
        {"an empty folder", [] { fs::create_directory("target.txt.tmp"); },
         [] { EXPECT_TRUE(fs::is_directory("target.txt.tmp")); }},
        {"a folder with a file", [] { fs::create_directories("target.txt.tmp/inside"); },
         [] { EXPECT_TRUE(fs::is_directory("target.txt.tmp/inside")); }},
        {"a user's file and the next name",
         [] {
             // With both names taken, the save has to go past target.txt.2.tmp to a further name.
             std::ofstream("target.txt.tmp") << "user's";
             fs::create_directory("target.txt.2.tmp");
         },
         [] {
             EXPECT_EQ("user's", contentOf("target.txt.tmp"));
             EXPECT_TRUE(fs::is_directory("target.txt.2.tmp"));
         }},
    };
    for (const Case& c : cases) {
        const std::size_t before = entries();
        c.plant();
        const std::size_t planted = entries();
        writeFileAtomically("target.txt", [](std::ostream& out) { out << "new"; });
        EXPECT_EQ("new", contentOf("target.txt")) << c.what;
        // symlink_status looks at target.txt itself, so a planted link renamed into place would
        // fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("target.txt"))) << c.what;
        c.check();
        // An unchanged count shows that the temporary used was removed and nothing planted was
        // taken.
        EXPECT_EQ(planted, entries()) << c.what << ": nothing made, nothing taken";
        // A failed save passes them by as well.
        EXPECT_EQ("stopped", messageOf([] {
                      writeFileAtomically("target.txt", [](std::ostream&) { throw GeneralException("stopped", -1); });
                  })) << c.what;
        c.check();
        EXPECT_EQ(planted, entries()) << c.what;
        // Cleanup restores the starting state, and comparing with before checks that for the next
        // case.
        for (const char* name : {"target.txt.tmp", "target.txt.2.tmp"}) {
            fs::remove_all(name);
        }
        fs::remove_all("outside");
        fs::create_directories("outside");
        std::ofstream("target.txt") << "old";
        EXPECT_EQ(before, entries()) << c.what;
    }
}

TEST_F(AtomicFile, TheReplacedFileKeepsItsPermissionsAndALinkKeepsStanding)
{
    // The permissions a new file gets in this process are found by making and removing a probe
    // file.
    const fs::perms fresh = [] {
        std::ofstream("probe.txt") << "x";
        const fs::perms made = fs::status("probe.txt").permissions();
        fs::remove("probe.txt");
        return made;
    }();
    // A set-id bit is not carried onto the new file, which the saving process owns.
    const struct Case
    {
        fs::perms set;
        fs::perms kept;
    } cases[] = {
        {fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_read | fs::perms::owner_write},
        {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write},
        {fs::perms::owner_all | fs::perms::others_read, fs::perms::owner_all | fs::perms::others_read},
        {fs::perms::owner_all | fs::perms::set_uid | fs::perms::set_gid, fs::perms::owner_all},
    };
    for (const Case& c : cases) {
        // Each case sets the bits on the existing target before saving over it.
        fs::permissions("target.txt", c.set);
        writeFileAtomically("target.txt", [](std::ostream& out) { out << "new"; });
        // The old file's bits are carried over, except the set-id bits as noted above.
        EXPECT_EQ(c.kept, fs::status("target.txt").permissions()) << unsigned(c.set);
        EXPECT_EQ("new", contentOf("target.txt"));
    }
    writeFileAtomically("fresh.txt", [](std::ostream& out) { out << "new"; });
    EXPECT_EQ(fresh, fs::status("fresh.txt").permissions()) << "a new file as the process makes them";

    // A link, in the same folder or another, chained or not: the file at its end is replaced.
    fs::create_directories("real");
    std::ofstream("real/real.txt") << "old";
    fs::create_symlink("real/real.txt", "link.txt");
    fs::create_symlink("link.txt", "chain.txt");
    fs::create_directories("links");
    // The relative link is read from its own folder, links, not from the working folder.
    fs::create_symlink("../real/real.txt", "links/up.txt");
    for (const char* link : {"link.txt", "chain.txt", "links/up.txt"}) {
        const fs::path pointsTo = fs::read_symlink(link);
        const std::size_t before = entries();
        // Each link's name becomes the content, so the file written last is known.
        writeFileAtomically(link, [link](std::ostream& out) { out << link; });
        EXPECT_EQ(link, contentOf("real/real.txt")) << link;
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        // The link itself is kept and still points where it did.
        EXPECT_EQ(pointsTo, fs::read_symlink(link)) << link;
        EXPECT_EQ(before, entries()) << link;
        EXPECT_EQ(std::vector<fs::path>{"real/real.txt"},
                  std::vector<fs::path>(fs::directory_iterator("real"), fs::directory_iterator()))
            << link << ": no temporary left beside the file";
    }
}

// Layouts, materials and timelines save through here: a save that cannot end in a plain file
// writes nothing, opens nothing of what stands there and says why.
TEST_F(AtomicFile, ALinkThatEndsInNoFileAndWhatIsNoPlainFileAreRefused)
{
    fs::create_directories("saves");
    // The writer records a failure if it is ever called, so every refused save must stop before
    // writing. A link to a folder is added as one more refused save with "Is a directory".
    std::vector<RefusedSave> refused = makeRefusedSaves("saves", ".xml");
    fs::create_directories("saves/folder");
    fs::create_symlink("folder", "saves/to_folder.xml");
    refused.push_back({"saves/to_folder.xml", "Is a directory"});
    expectSavesRefused("saves", refused, [](const std::string& name) {
        writeFileAtomically(name, [&name](std::ostream&) { ADD_FAILURE() << name << ": written"; });
    });

    // As many links as the system follows still end in the file, which is saved.
    for (int link = 0; link < 40; ++link) {
        // forty0 points to forty1 and so on up to forty39, which points to end.xml. Relative names
        // resolve inside saves.
        fs::create_symlink(link + 1 < 40 ? "forty" + std::to_string(link + 1) : "end.xml",
                           "saves/forty" + std::to_string(link));
    }
    writeFileAtomically("saves/forty0", [](std::ostream& out) { out << "new"; });
    EXPECT_EQ("new", contentOf("saves/end.xml"));
    // The file at the end is written, and the first link still stands.
    EXPECT_TRUE(fs::is_symlink("saves/forty0"));
}

TEST_F(AtomicFile, AFailedFolderSyncIsAFailedSave)
{
    // The hook stands in for the folder sync and returns the failure reason as text.
    setFolderSyncForTests([](const std::string&) { return std::string("Input/output error"); });
    const std::string message = messageOf([] { writeFileAtomically("target.txt", [](std::ostream& out) { out << "new"; }); });
    // Cleared straight after the save, so later saves use the real sync.
    setFolderSyncForTests(nullptr);
    EXPECT_EQ("Unable to write file: target.txt (Input/output error)", message);
    // The rename is already done when the sync fails, so the target holds the new content even
    // though the save reports failure.
    EXPECT_EQ("new", contentOf("target.txt")) << "renamed, but not known to be on the disk";
    EXPECT_EQ(1u, entries());
}

TEST_F(AtomicFile, AFileThatCannotBeMadeIsNamedWithTheSystemsReason)
{
    std::ofstream("plain.txt") << "x";
    // 300 characters is longer than a single name may be on common file systems.
    const std::string longName(300, 'n');
    const struct Case
    {
        std::string path;
        std::string reason;
    } cases[] = {
        {"no/such/target.txt", "No such file or directory"},
        {"plain.txt/target.txt", "Not a directory"},
        {longName, "File name too long"},
    };
    for (const Case& c : cases) {
        // Which text appears depends on the writer. When checkedWrite throws, its text gets the
        // path and reason appended; a writer that ignores the bad stream gets "Unable to write
        // file: ...".
        EXPECT_EQ(CheckFailed + ": unable to write " + c.path + " (" + c.reason + ")",
                  messageOf([&] { writeFileAtomically(c.path, checkedWrite); }));
        EXPECT_EQ("Unable to write file: " + c.path + " (" + c.reason + ")",
                  messageOf([&] { writeFileAtomically(c.path, [](std::ostream& out) { out << "x"; }); }));
    }
    // A folder that this process may not write to (which a process of the super-user may).
    fs::create_directories("locked");
    // Read and search only, so creating files inside should fail. The probe checks whether it
    // really does for this process.
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool locked = !std::ofstream("locked/probe.txt").is_open();
    if (locked) {
        EXPECT_EQ(CheckFailed + ": unable to write locked/target.txt (Permission denied)",
                  messageOf([&] { writeFileAtomically("locked/target.txt", checkedWrite); }));
    }
    // Write permission is restored so the folder can be emptied and removed during cleanup.
    fs::permissions("locked", fs::perms::owner_all);
    fs::remove("locked/probe.txt");
    // The three entries are target.txt, plain.txt and locked: none of the failed saves left
    // anything.
    EXPECT_EQ(3u, entries()) << "nothing left behind";
    EXPECT_TRUE(fs::is_empty("locked"));
    if (!locked) {
        // The skip comes last, so the checks above have still run.
        GTEST_SKIP() << "this process writes into read-only folders";
    }
}

}  // namespace
