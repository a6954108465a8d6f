// The write-then-rename save shared by every writer that must not leave a half-written file.
#include "Common/Core/Z3D_AtomicFile.h"

#include "Base/Z3D_Exceptions.h"
#include "Platform/FilePath.h"
#include "Platform/FileSync.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Zelk3D {

namespace {

void removeQuietly(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

std::string temporaryPathFor(const std::string& path)
{
    return Platform::resolvePath(path) + ".tmp";
}

void writeWholeFile(const std::string& file, const std::string& name,
                    const std::function<void(std::ostream&)>& write)
{
    try {
        std::ofstream stream(file, std::ios::out | std::ios::binary | std::ios::trunc);
        // The system's reason, when the file did not even open (a folder in its place, no folder).
        const int openError = stream.is_open() ? 0 : errno;
        write(stream);
        stream.flush();
        const bool written = stream.good();
        stream.close();
        if (!written || stream.fail()) {
            const std::string reason = openError ? " (" + std::generic_category().message(openError) + ")" : "";
            throw GeneralException("Unable to write file: " + name + reason, -1);
        }
    } catch (...) {
        removeQuietly(file);
        throw;
    }
}

std::string writeTemporaryFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    const std::string temporary = temporaryPathFor(path);
    writeWholeFile(temporary, path, write);
    return temporary;
}

void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    const std::string target = Platform::resolvePath(path);
    const std::string temporary = writeTemporaryFile(path, write);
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
    // The rename itself reaches the disk with the folder.
    Platform::syncFolder(std::filesystem::path(target).parent_path().string());
}

}  // namespace Zelk3D
