// Opening files by the Windows-style names the engine uses (".\materials\plane.xml"): backslashes
// become slashes and, when the exact path does not exist, each component is matched without
// regard to case, as the original file system did.
#pragma once

#include <fstream>
#include <string>

namespace Zelk3D::Platform {

// Turns a Windows-style name into the path of an existing file or folder on this system. When
// nothing matches, returns the name with its separators converted, so that the caller's open
// fails in its usual way.
std::string resolvePath(const std::string& name);

// The file that a save of name replaces: resolvePath's path, or, when that is a symbolic link,
// the file the link points to (through a chain of as many links as the system follows), so that
// the save goes into that file and the link stays. A link's relative target counts from the
// link's folder. A loop or a longer chain gives a path that is still a link (see
// saveTargetRefusal).
std::string resolveSaveTarget(const std::string& name);

// Why a save must not replace the entry at target (a path resolveSaveTarget gave), in the
// system's words: "Too many levels of symbolic links" for a link still (a loop, or a chain
// longer than the system follows), "Is a directory" for a folder, "not a regular file" for a
// device, a pipe or a socket. "" when a save may go ahead: a regular file, or no entry at all.
std::string saveTargetRefusal(const std::string& target);

// Reads the whole regular file at path (used as it is) into bytes. Anything else at the name
// (a link, a device, a pipe) is never opened; false then, when the file cannot be read, and when
// it does not fit in memory (as large as the machine's memory, or room for it refused).
bool readRegularFile(const std::string& path, std::string& bytes);

// True when the name resolves to an existing regular file.
bool fileExists(const std::string& name);

// Why the named file cannot be read, in the system's words ("No such file or directory",
// "Permission denied", "Is a directory"), or "" when it can be opened for reading now.
std::string readFailureReason(const std::string& name);

// Opens a file for reading or writing through resolvePath. A file opened for writing whose
// folder exists under another case is created there.
std::ifstream openInput(const std::string& name, std::ios::openmode mode = std::ios::in);
std::ofstream openOutput(const std::string& name, std::ios::openmode mode = std::ios::out);

}  // namespace Zelk3D::Platform
