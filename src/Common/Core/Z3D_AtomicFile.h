// Saving a file so that it is either fully replaced or left as it was: the content goes to a
// temporary file beside the target, which is renamed over the target only once it is complete.
// Scene files, surface files and the editor's saves all go through here.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace Zelk3D {

// The temporary file used for a target path: "<resolved path>.tmp", in the target's folder so
// that the final rename never crosses a file system.
std::string temporaryPathFor(const std::string& path);

// The first half of an atomic save: writes the temporary file for path through write and returns
// its name; the target is not touched. On any failure the temporary is removed and the exception
// (or "Unable to write file: <path>") reaches the caller.
std::string writeTemporaryFile(const std::string& path, const std::function<void(std::ostream&)>& write);

// Opens the temporary file for binary output and hands it to write, whatever its state (the
// writer checks the stream with its own message, as it would for the target itself). When write
// returns and everything reached the disk, the temporary replaces the target in one rename.
// When write throws, or the stream fails, or the rename fails, the temporary is removed, the
// target keeps its old content and the exception reaches the caller; the failures found here
// throw GeneralException "Unable to write file: <path>" or "Unable to replace file: <path>".
// The path takes the engine's Windows forms (see Platform::resolvePath).
void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace Zelk3D
