// Saving a file so that it is either fully replaced or left as it was: the content goes to a
// temporary file beside the target, which is renamed over the target only once it is complete.
// Surface files saved on their own and the editor's saves go through here; a scene file and its
// surface files go through AtomicFileSet.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace Zelk3D {

// The temporary file used for a target path: "<resolved path>.tmp", in the target's folder so
// that the final rename never crosses a file system.
std::string temporaryPathFor(const std::string& path);

// Writes file (a path used as it is, no Windows forms) through write; on any failure the file is
// removed and the exception (or "Unable to write file: <name>") reaches the caller.
void writeWholeFile(const std::string& file, const std::string& name,
                    const std::function<void(std::ostream&)>& write);

// The first half of an atomic save: writes the temporary file for path through write and returns
// its name; the target is not touched. On any failure the temporary is removed and the exception
// (or "Unable to write file: <path>") reaches the caller.
std::string writeTemporaryFile(const std::string& path, const std::function<void(std::ostream&)>& write);

// Opens the temporary file for binary output and hands it to write, whatever its state (the
// writer checks the stream with its own message, as it would for the target itself). When write
// returns and everything reached the stream, the temporary is synced to the disk and replaces
// the target in one rename. When write throws, or the stream, the sync or the rename fails, the
// temporary is removed, the target keeps its old content and the exception reaches the caller;
// the failures found here throw GeneralException "Unable to write file: <path>" (with the
// system's reason when the sync fails) or "Unable to replace file: <path> (<reason>)".
// The path takes the engine's Windows forms (see Platform::resolvePath).
void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace Zelk3D
