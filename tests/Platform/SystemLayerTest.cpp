// The system layer: the performance counter, sorted folder listing with Windows-style names,
// the auto-reset event, the worker thread, and syncing and removing files.
#include "Platform/AutoResetEvent.h"
#include "Platform/FileSync.h"
#include "Platform/FolderListing.h"
#include "Platform/SystemClock.h"
#include "Platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Zelk3D::Platform;
namespace fs = std::filesystem;

// Each of 1000 reads in a row must be at least the one before; ASSERT stops at the first backwards
// step.
TEST(SystemClock, CounterNeverGoesBackwardsAndHasARate)
{
    EXPECT_GT(performanceFrequency(), 0);
    std::int64_t previous = performanceCounter();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = performanceCounter();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// The expected order is plain byte order: '.' before capitals and capitals before lower case, so
// B.txt precedes a.png; the folder sits among the files and the hidden entry is listed.
TEST(FolderListing, NamesSortedFilesAndFoldersAlike)
{
    fs::create_directories("Listing/sub");
    for (const char* name : { "b.jpg", "a.png", ".hidden", "B.txt", "Listing.txt" }) {
        std::ofstream(std::string("Listing/") + name) << "x";
    }
    const std::vector<std::string> expected = { ".hidden", "B.txt", "Listing.txt", "a.png", "b.jpg", "sub" };
    EXPECT_EQ(listFolder("Listing"), expected);
    // Windows forms reach the same folder.
    EXPECT_EQ(listFolder(".\\LISTING"), expected);
    EXPECT_EQ(listFolder("./listing/"), expected);
}

// A missing folder, a path under one, and a plain file all give an empty list rather than an
// error.
TEST(FolderListing, MissingOrNonFolderGivesNothing)
{
    std::ofstream("plain.txt") << "x";
    EXPECT_TRUE(listFolder("does-not-exist").empty());
    EXPECT_TRUE(listFolder("does-not-exist/deeper").empty());
    EXPECT_TRUE(listFolder("plain.txt").empty());
}

TEST(FileSync, EachFileSyncsOrSaysWhyAndListedFilesGo)
{
    fs::create_directories("Synced/folder");
    std::vector<std::string> files;
    for (int i = 0; i < 9; ++i) {
        files.push_back("Synced/f" + std::to_string(i));
        std::ofstream(files.back()) << i;
    }
    // Nine empty strings, one for each existing file, then the error text for the missing one.
    std::vector<std::string> expected(files.size());
    files.push_back("Synced/missing");
    expected.push_back("No such file or directory");
    EXPECT_EQ(syncFiles(files), expected);
    EXPECT_EQ(syncFile("Synced/f0"), "");
    EXPECT_EQ(syncFolder("Synced"), "");
    EXPECT_EQ(syncFolder(""), "") << "the working folder";
    EXPECT_EQ(syncFolder("Synced/f0"), "Not a directory");

    // Removed: every listed file (the missing one too, quietly); kept: the rest.
    files.erase(files.begin());
    removeFiles(files);
    EXPECT_EQ(listFolder("Synced"), (std::vector<std::string>{"f0", "folder"}));
}

TEST(AutoResetEvent, OneSignalReleasesOneWaitAndResets)
{
    AutoResetEvent event;
    // waitFor(0) polls and returns at once, false here as nothing has signalled yet.
    EXPECT_FALSE(event.waitFor(0));
    event.signal();
    event.signal();  // signals do not accumulate
    EXPECT_TRUE(event.waitFor(0));
    EXPECT_FALSE(event.waitFor(0));

    // Built already set, so the first wait passes at once and the auto-reset leaves it unset.
    AutoResetEvent initiallySet(true);
    initiallySet.wait();
    EXPECT_FALSE(initiallySet.waitFor(0));
}

TEST(Thread, RunsTheFunctionAndHandsOverThroughEvents)
{
    AutoResetEvent request;
    AutoResetEvent reply;
    std::atomic<int> rounds{ 0 };
    Thread worker;
    EXPECT_FALSE(worker.isRunning());
    // The worker answers three request-reply handshakes and then returns, so the thread ends after
    // the third.
    ASSERT_TRUE(worker.start([&] {
        for (int i = 0; i < 3; ++i) {
            request.wait();
            ++rounds;
            reply.signal();
        }
    }));
    EXPECT_TRUE(worker.isRunning());
    // Starting again while the first function runs is refused.
    EXPECT_FALSE(worker.start([] {}));
    for (int i = 1; i <= 3; ++i) {
        request.signal();
        // Waiting for the reply means the worker's increment for round i has happened before the
        // check.
        reply.wait();
        EXPECT_EQ(rounds.load(), i);
    }
    worker.join();
    EXPECT_FALSE(worker.isRunning());
    worker.join();
}
