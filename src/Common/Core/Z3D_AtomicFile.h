// Saving a file so that it is either fully replaced or left as it was: the content goes to a
// temporary file beside the target, which is renamed over the target only once it is complete.
// Surface files saved on their own and the editor's saves go through here; a scene file and its
// surface files go through AtomicFileSet.
//
// Every file a save writes is new: created only under a name that no entry holds, so that a
// save never writes through a link or into a file it did not make, and removed on failure only
// when the save made it. A failure names the file and gives the system's reason.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace Zelk3D {

// The file that a save of name replaces (the engine's Windows forms taken, a link followed to
// the file it points to, see Platform::resolveSaveTarget). A save replaces a regular file or
// makes a new one, nothing else: a link that ends in no file (a loop, a chain longer than the
// system follows), a folder, a device, a pipe or a socket is refused with GeneralException
// "Unable to replace file: <name> (<reason>)" before anything is written or read.
std::string saveTargetOf(const std::string& name);

// Writes a new file at path (used as it is, no Windows forms) through write. A name that any
// entry holds is refused before write runs ("Unable to write file: <name> (it exists)"). The
// writer gets the stream whatever its state (it checks it with its own message, as it would for
// any file); a GeneralException it throws while the file could not be made or written gains
// ": unable to write <name> (<reason>)". A stream that fails without the writer noticing
// throws "Unable to write file: <name> (<reason>)". On any failure the file is removed. The file
// takes the permission bits of the file permissionsOf names, when there is one.
void writeNewFile(const std::string& path, const std::string& name,
                  const std::function<void(std::ostream&)>& write,
                  const std::string& permissionsOf = std::string());

// The first half of an atomic save of target (a resolved path, see Platform::resolveSaveTarget):
// writes a new temporary file in the target's folder, "<target>.tmp" or, when an entry holds
// that name, "<target>.2.tmp", "<target>.3.tmp" and on, and returns its name. The temporary
// takes the target's permission bits. Failures as writeNewFile, naming the file name (the
// target as the caller gave it).
std::string writeTemporaryFile(const std::string& target, const std::string& name,
                               const std::function<void(std::ostream&)>& write);

// Flushes a folder's entries to the disk, as every save does after creating or renaming names
// in it: "" on success, otherwise the system's reason. "" names the working folder.
std::string syncFolderOfSave(const std::string& folder);
// For tests: the folder sync every save uses from now on (a sync that fails at a chosen step);
// an empty function restores the system's.
void setFolderSyncForTests(std::function<std::string(const std::string&)> sync);

// Writes the temporary file of path's save target and hands its stream to write. When write
// returns and everything reached the file, the temporary is synced to the disk and replaces the
// target in one rename, and the folder is synced. When write throws, or the stream, the sync or
// the rename fails, the temporary is removed, the target keeps its old content and the exception
// reaches the caller; the failures found here throw GeneralException "Unable to write file:
// <path> (<reason>)" or "Unable to replace file: <path> (<reason>)". A failed folder sync after
// the rename is a failed save too ("Unable to write file"), though the target holds the new
// content. The path is resolved and refused as saveTargetOf does; a path that is a link keeps
// the link and the file it points to is replaced.
void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace Zelk3D
