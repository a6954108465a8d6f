// The all-or-nothing save of several files.
#include "Common/Core/Z3D_AtomicFileSet.h"

#include "Common/Core/Z3D_AtomicFile.h"

#include "Base/Z3D_Exceptions.h"
#include "Platform/FilePath.h"

#include <filesystem>
#include <system_error>

namespace Zelk3D {

namespace fs = std::filesystem;

namespace {

void removeQuietly(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

// A name beside the target that no file holds yet, for the target's old content.
std::string backupPathFor(const std::string& target)
{
    std::string backup = target + ".old";
    std::error_code ignored;
    while (fs::exists(backup, ignored)) {
        backup += ".old";
    }
    return backup;
}

}  // namespace

AtomicFileSet::~AtomicFileSet()
{
    for (const Entry& entry : m_entries) {
        removeQuietly(entry.temporary);
    }
}

void AtomicFileSet::write(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    Entry entry{path, Platform::resolvePath(path), std::string()};
    entry.temporary = writeTemporaryFile(path, write);
    m_entries.push_back(entry);
}

void AtomicFileSet::commit()
{
    struct Replaced
    {
        const Entry* entry;
        std::string backup;  // empty when the target did not exist
    };
    std::vector<Replaced> replaced;
    const auto rollBack = [&replaced] {
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
            std::error_code ignored;
            if (it->backup.empty()) {
                fs::remove(it->entry->target, ignored);
            } else {
                fs::rename(it->backup, it->entry->target, ignored);
            }
        }
    };
    for (const Entry& entry : m_entries) {
        std::error_code error;
        Replaced step{&entry, std::string()};
        std::error_code absent;  // a target that does not exist yet reports an error here
        if (fs::is_regular_file(entry.target, absent)) {
            step.backup = backupPathFor(entry.target);
            fs::rename(entry.target, step.backup, error);
        }
        if (!error) {
            fs::rename(entry.temporary, entry.target, error);
            if (error && !step.backup.empty()) {
                std::error_code ignored;
                fs::rename(step.backup, entry.target, ignored);
            }
        }
        if (error) {
            rollBack();
            throw GeneralException("Unable to replace file: " + entry.path + " (" + error.message() + ")", -1);
        }
        replaced.push_back(step);
    }
    for (const Replaced& step : replaced) {
        if (!step.backup.empty()) {
            removeQuietly(step.backup);
        }
    }
    m_entries.clear();
}

}  // namespace Zelk3D
