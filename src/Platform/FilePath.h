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
// the file the link points to (through every link of a chain), so that the save goes into that
// file and the link stays. A link's relative target counts from the link's folder.
std::string resolveSaveTarget(const std::string& name);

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
