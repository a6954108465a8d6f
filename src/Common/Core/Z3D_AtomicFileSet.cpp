// The all-or-nothing save of several files: new files, one rename, then the old files go.
#include "Common/Core/Z3D_AtomicFileSet.h"

#include "Common/Core/Z3D_AtomicFile.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Exceptions.h"
#include "Platform/FileSync.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace Zelk3D {

namespace fs = std::filesystem;

namespace {

// The observer that setStepObserver installs, kept in a function-local static so it exists
// whenever it is first used; empty means no reporting.
std::function<void(const std::string&)>& stepObserver()
{
    static std::function<void(const std::string&)> observer;
    return observer;
}

void stepDone(const std::string& step)
{
    if (stepObserver()) {
        stepObserver()(step);
    }
}

// Errors, a missing file included, are ignored, so cleanup never throws.
void removeQuietly(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

void AtomicFileSet::setStepObserver(std::function<void(const std::string&)> observer)
{
    stepObserver() = std::move(observer);
}

// After a successful commit the lists are already empty, so this removes nothing; otherwise it
// undoes every file the set wrote.
AtomicFileSet::~AtomicFileSet()
{
    discard();
}

// The removal list is dropped, not acted on: old files go only through a commit.
void AtomicFileSet::discard()
{
    for (const std::string& file : m_created) {
        removeQuietly(file);
    }
    if (!m_temporary.empty()) {
        removeQuietly(m_temporary);
    }
    m_created.clear();
    m_temporary.clear();
    m_removals.clear();
}

void AtomicFileSet::create(const std::string& path, const std::function<void(std::ostream&)>& write,
                           const std::string& permissionsOf)
{
    writeNewFile(path, path, write, permissionsOf);
    // Listed only after writeNewFile returns, since a failed write has already removed its own
    // file.
    m_created.push_back(path);
    stepDone("wrote " + path);
}

void AtomicFileSet::replace(const std::string& target, const std::string& name,
                            const std::function<void(std::ostream&)>& write)
{
    // A set holds one temporary; a second replace before a commit or discard fails this check.
    Z3D_ENFORCE(m_temporary.empty(), "One file of a set is replaced");
    const std::string temporary = writeTemporaryFile(target, name, write);
    // Recorded only once the temporary is written, so a throwing write leaves the set unchanged.
    m_path = name;
    m_target = target;
    m_temporary = temporary;
    stepDone("wrote " + temporary);
}

void AtomicFileSet::removeAfterCommit(const std::string& path)
{
    m_removals.push_back(path);
}

void AtomicFileSet::commit()
{
    Z3D_ENFORCE(!m_temporary.empty(), "A set commits by replacing its file");
    try {
        // Everything the renamed file refers to is on the disk, names included, before the rename.
        std::set<std::string> folders;
        std::vector<std::string> written = m_created;
        written.push_back(m_temporary);
        const std::vector<std::string> reasons = Platform::syncFiles(written);
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (!reasons[i].empty()) {
                throw GeneralException("Unable to write file: " + written[i] + " (" + reasons[i] + ")", -1);
            }
            // A set keeps each folder once, so three files in one folder cost a single folder
            // sync.
            folders.insert(fs::path(written[i]).parent_path().string());
        }
        for (const std::string& folder : folders) {
            const std::string reason = syncFolderOfSave(folder);
            if (!reason.empty()) {
                throw GeneralException("Unable to write file: " + m_path + " (" + reason + ")", -1);
            }
        }
        stepDone("synced");
        std::error_code error;
        // The commit point: before it the target holds its old content, after it the new.
        fs::rename(m_temporary, m_target, error);
        if (error) {
            throw GeneralException("Unable to replace file: " + m_path + " (" + error.message() + ")", -1);
        }
    } catch (...) {
        // Removes the new files and the temporary; the target was never touched.
        discard();
        throw;
    }
    // From here the files belong to the committed target, so discard and the destructor must not
    // remove them.
    m_created.clear();
    m_temporary.clear();
    stepDone("replaced " + m_target);
    // The old files go only once the rename that stops referring to them is on the disk.
    const std::string reason = syncFolderOfSave(fs::path(m_target).parent_path().string());
    if (!reason.empty()) {
        // The old files are kept, since a crash could still bring back the target that needs them.
        m_removals.clear();
        throw GeneralException("Unable to write file: " + m_path + " (" + reason + ")", -1);
    }
    // With an observer the files go one at a time so that each removal can be reported; otherwise
    // Platform::removeFiles takes them together.
    if (stepObserver()) {
        for (const std::string& file : m_removals) {
            removeQuietly(file);
            stepDone("removed " + file);
        }
    } else {
        Platform::removeFiles(m_removals);
    }
    m_removals.clear();
}

}  // namespace Zelk3D
