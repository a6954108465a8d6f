// mkfifo and mknod for the tests that need a pipe or a device where a file is expected.
#include "Support/SpecialFiles.h"

#include "Base/Z3D_Exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace Zelk3D::TestSupport {

// The mode 0644 is further reduced by the process umask. The call fails, among other cases, when
// path already exists.
bool makePipe(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0644) == 0;
}

// Copies /dev/null's device number into the new node, so opening the node reaches the same device.
// Gives up unless /dev/null can be examined and is a character device.
bool makeCharacterDevice(const std::string& path)
{
    struct stat null;
    if (::stat("/dev/null", &null) != 0 || !S_ISCHR(null.st_mode)) {
        return false;
    }
    // mknod fails without the privilege to make device nodes, and the result is then false.
    return ::mknod(path.c_str(), S_IFCHR | 0666, null.st_rdev) == 0;
}

// Link targets are relative names, so each resolves from the link's own folder. Any
// std::filesystem call here that fails throws filesystem_error.
std::vector<RefusedSave> makeRefusedSaves(const std::string& folder, const std::string& extension)
{
    namespace fs = std::filesystem;
    const fs::path at(folder);
    const std::string loop = "Too many levels of symbolic links";
    const auto name = [&extension](const std::string& stem) { return stem + extension; };
    std::vector<RefusedSave> refused;

    fs::create_symlink(name("two_b"), at / name("two_a"));
    fs::create_symlink(name("two_a"), at / name("two_b"));
    refused.push_back({(at / name("two_a")).string(), loop});
    fs::create_symlink(name("three_b"), at / name("three_a"));
    fs::create_symlink(name("three_c"), at / name("three_b"));
    fs::create_symlink(name("three_a"), at / name("three_c"));
    refused.push_back({(at / name("three_a")).string(), loop});
    fs::create_directories(at / "across");
    // "away" points into across/, whose "back" points up to "away" again. This makes a loop that
    // runs through the sub-folder.
    fs::create_symlink("across/" + name("back"), at / name("away"));
    fs::create_symlink("../" + name("away"), at / "across" / name("back"));
    refused.push_back({(at / name("away")).string(), loop});

    std::ofstream(at / name("end")) << "old";
    const int chain = 45;
    // Links chain0 through chain44 each point to the next, and the last points to the plain file.
    // Resolving chain0 gives the same loop reason because it needs more links than the system
    // follows.
    for (int link = 0; link < chain; ++link) {
        const std::string next = link + 1 < chain ? name("chain" + std::to_string(link + 1)) : name("end");
        fs::create_symlink(next, at / name("chain" + std::to_string(link)));
    }
    refused.push_back({(at / name("chain0")).string(), loop});

    const std::string special = "not a regular file";
    if (!makePipe((at / name("pipe")).string())) {
        throw std::runtime_error("cannot make a pipe in " + folder);
    }
    fs::create_symlink(name("pipe"), at / name("to_pipe"));
    refused.push_back({(at / name("pipe")).string(), special});
    refused.push_back({(at / name("to_pipe")).string(), special});
    // Unlike the pipe, a device that cannot be made is simply left out, so unprivileged runs get
    // fewer names.
    if (makeCharacterDevice((at / name("device")).string())) {
        fs::create_symlink(name("device"), at / name("to_device"));
        refused.push_back({(at / name("device")).string(), special});
        refused.push_back({(at / name("to_device")).string(), special});
    }
    return refused;
}

// Any exception that is not a GeneralException is not caught here and ends the check.
void expectSavesRefused(const std::string& folder, const std::vector<RefusedSave>& refused,
                        const std::function<void(const std::string&)>& save)
{
    const std::string before = describeTree(folder);
    for (const RefusedSave& c : refused) {
        try {
            save(c.name);
            ADD_FAILURE() << c.name << ": saved";
        } catch (const GeneralException& e) {
            EXPECT_EQ("Unable to replace file: " + c.name + " (" + c.reason + ")", e.message());
        }
        // The tree is compared after every name, so a change is reported against the name whose
        // save caused it.
        EXPECT_EQ(before, describeTree(folder)) << c.name;
    }
}

std::string describeTree(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    // recursive_directory_iterator does not descend through directory links by default, so the
    // loops made above are listed, not followed.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // symlink_status describes the link itself rather than its target. A link to a pipe
        // therefore reads as a link, and nothing is opened through it.
        const fs::file_status status = entry.symlink_status();
        std::string what;
        if (fs::is_symlink(status)) {
            what = "link to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            std::ifstream in(entry.path(), std::ios::binary);
            what = "file: ";
            for (std::istreambuf_iterator<char> at(in), end; at != end; ++at) {
                // Escaping newlines keeps one line per entry. Escaping backslashes keeps a real
                // backslash followed by n distinct from an escaped newline.
                what += *at == '\n' ? std::string("\\n") : *at == '\\' ? std::string("\\\\") : std::string(1, *at);
            }
        } else if (fs::is_directory(status)) {
            what = "folder";
        } else if (fs::is_fifo(status)) {
            what = "pipe";
        } else if (fs::is_character_file(status)) {
            what = "character device";
        } else {
            what = "other";
        }
        // The map keys on the relative path, so the text comes out sorted by path whatever order
        // the iterator visits entries in.
        entries[entry.path().lexically_relative(folder).string()] = what;
    }
    std::string text;
    for (const auto& [name, what] : entries) {
        text += name + ": " + what + "\n";
    }
    return text;
}

}  // namespace Zelk3D::TestSupport
