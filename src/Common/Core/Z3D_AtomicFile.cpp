// The write-then-rename save shared by every writer that must not leave a half-written file.
#include "Common/Core/Z3D_AtomicFile.h"

#include "Base/Z3D_Exceptions.h"
#include "Platform/FilePath.h"
#include "Platform/FileSync.h"
#include "Platform/NewFile.h"

#include <filesystem>
#include <system_error>

namespace Zelk3D {

namespace {

// How many names a temporary tries before the save gives up on a folder full of them.
constexpr int TemporaryNames = 1000;

void removeQuietly(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

std::function<std::string(const std::string&)>& folderSync()
{
    static std::function<std::string(const std::string&)> sync;
    return sync;
}

// Writes the made (or failed) file through write; removes it on any failure.
void writeThrough(Platform::NewFile& file, const std::string& path, const std::string& name,
                  const std::function<void(std::ostream&)>& write)
{
    try {
        try {
            write(file.stream());
        } catch (const GeneralException& e) {
            const std::string reason = file.failure();
            if (reason.empty()) {
                throw;
            }
            throw GeneralException(e.message() + ": unable to write " + name + " (" + reason + ")", e.code());
        }
        const bool written = file.stream().good();
        const std::string reason = file.close();
        if (!written || !reason.empty()) {
            throw GeneralException("Unable to write file: " + name + (reason.empty() ? "" : " (" + reason + ")"), -1);
        }
    } catch (...) {
        if (file.created()) {
            file.close();
            removeQuietly(path);
        }
        throw;
    }
}

}  // namespace

std::string saveTargetOf(const std::string& name)
{
    std::string target = Platform::resolveSaveTarget(name);
    const std::string refusal = Platform::saveTargetRefusal(target);
    if (!refusal.empty()) {
        throw GeneralException("Unable to replace file: " + name + " (" + refusal + ")", -1);
    }
    return target;
}

void writeNewFile(const std::string& path, const std::string& name, const std::function<void(std::ostream&)>& write,
                  const std::string& permissionsOf)
{
    Platform::NewFile file(path, permissionsOf);
    if (file.nameTaken()) {
        throw GeneralException("Unable to write file: " + name + " (it exists)", -1);
    }
    writeThrough(file, path, name, write);
}

std::string writeTemporaryFile(const std::string& target, const std::string& name,
                               const std::function<void(std::ostream&)>& write)
{
    std::string temporary = target + ".tmp";
    for (int number = 2;; ++number) {
        Platform::NewFile file(temporary, target);
        // Whatever holds a name (a user's file, a folder, a link) is passed by, never used.
        if (!file.nameTaken() || number > TemporaryNames) {
            writeThrough(file, temporary, name, write);
            return temporary;
        }
        temporary = target + "." + std::to_string(number) + ".tmp";
    }
}

std::string syncFolderOfSave(const std::string& folder)
{
    return folderSync() ? folderSync()(folder) : Platform::syncFolder(folder);
}

void setFolderSyncForTests(std::function<std::string(const std::string&)> sync)
{
    folderSync() = std::move(sync);
}

void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    const std::string target = saveTargetOf(path);
    const std::string temporary = writeTemporaryFile(target, path, write);
    const std::string unsynced = Platform::syncFile(temporary);
    if (!unsynced.empty()) {
        removeQuietly(temporary);
        throw GeneralException("Unable to write file: " + path + " (" + unsynced + ")", -1);
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        removeQuietly(temporary);
        throw GeneralException("Unable to replace file: " + path + " (" + error.message() + ")", -1);
    }
    // The rename itself reaches the disk with the folder; until then a crash may undo it.
    const std::string folderReason = syncFolderOfSave(std::filesystem::path(target).parent_path().string());
    if (!folderReason.empty()) {
        throw GeneralException("Unable to write file: " + path + " (" + folderReason + ")", -1);
    }
}

}  // namespace Zelk3D
