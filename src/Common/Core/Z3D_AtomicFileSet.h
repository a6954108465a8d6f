// Saving several files as one, with a single commit point: the files new to the set (a scene's
// surface files) go under names that no file holds yet, so nothing a reader uses is touched; the
// one file that refers to them (the scene file) goes to a temporary; all of them are synced to
// the disk, and one rename of that temporary over its target commits the set. Only then are the
// files the target no longer refers to removed. A process killed at any moment leaves the target
// with its old or its new content, each whole, beside at most files that nothing refers to.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Zelk3D {

class AtomicFileSet
{
public:
    AtomicFileSet() = default;
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;
    // Removes every file of a set that was not committed.
    ~AtomicFileSet();

    // Writes a new file through write, at path as it is (no Windows forms), as writeNewFile
    // does: a name that any entry holds is refused ("Unable to write file: <path> (it exists)");
    // a write that throws or a stream that fails leaves no file. Either way the exception
    // reaches the caller. The file takes the permission bits of the file permissionsOf names
    // (the replaced file of the set), when there is one.
    void create(const std::string& path, const std::function<void(std::ostream&)>& write,
                const std::string& permissionsOf = std::string());
    // Writes the temporary of the set's one replaced file, target (resolved as
    // saveTargetOf resolves it), as writeTemporaryFile does; name is the file as
    // the caller gave it, for messages. The target is not touched until the commit.
    void replace(const std::string& target, const std::string& name,
                 const std::function<void(std::ostream&)>& write);
    // A file to remove once the set is committed (path as it is).
    void removeAfterCommit(const std::string& path);
    // Syncs every file written and their folders to the disk, renames the temporary over its
    // target (the commit point), syncs that folder, then removes the files listed for removal
    // (one that cannot go stays: nothing refers to it any more). A failure before the rename
    // removes every file the set wrote, leaves the target as it was and throws GeneralException
    // "Unable to write file: <path> (<reason>)" or "Unable to replace file: <path> (<reason>)".
    // A failed folder sync after the rename throws "Unable to write file: <name> (<reason>)"
    // and removes nothing: until the folder is on the disk, a crash may bring the old target
    // back, and it needs its files.
    void commit();

    // Called after each step of a save with what was done: "wrote <path>" for each file,
    // "synced" once all reached the disk, "replaced <path>" at the commit and "removed <path>"
    // for each old file. For tests that stop a save part-way; empty (the default) for none.
    static void setStepObserver(std::function<void(const std::string&)> observer);

private:
    void discard();

    std::vector<std::string> m_created;  // as written
    std::string m_path;                  // the replaced file as given, for messages
    std::string m_target;
    std::string m_temporary;
    std::vector<std::string> m_removals;
};

}  // namespace Zelk3D
