// Saving through a temporary file: a complete write replaces the target, a failed one leaves it
// as it was, removes the temporary and lets the failure through.
#include "Common/Core/Z3D_AtomicFile.h"

#include "Base/Z3D_Exceptions.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace Zelk3D;
using namespace Zelk3D::TestSupport;
namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AtomicFile : public testing::Test
{
protected:
    AtomicFile() { std::ofstream("target.txt") << "old"; }

    // Files in the folder besides the log, which the first exception of the process may start here.
    std::size_t entries() const
    {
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
        sawTemporary = fs::exists("target.txt.tmp") && contentOf("target.txt") == "old";
    });
    EXPECT_TRUE(sawTemporary) << "the target is untouched while the writer runs";
    EXPECT_EQ("new content", contentOf("target.txt"));
    EXPECT_EQ(1u, entries());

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
        EXPECT_EQ("writer failed", e.message());
    }
    EXPECT_EQ("old", contentOf("target.txt"));
    EXPECT_EQ(1u, entries());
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
        writeFileAtomically("taken", [](std::ostream& out) { out << "x"; });
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(0u, e.message().find("Unable to replace file: taken (")) << e.message();
    }
    EXPECT_TRUE(fs::is_directory("taken/inside"));
    EXPECT_FALSE(fs::exists("taken.tmp"));
}

}  // namespace
