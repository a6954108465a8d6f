// Entries that are not plain files, made in a test's folder: what a save must refuse to replace
// and never open for reading; and a description of a folder's tree that tells them apart.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

// A named pipe at path; false when it cannot be made.
bool makePipe(const std::string& path);

// A character device at path that stands for the same device as /dev/null; false when this
// process may not make device nodes (only the super-user may).
bool makeCharacterDevice(const std::string& path);

// A name that a save must refuse, with the reason the refusal gives.
struct RefusedSave
{
    std::string name;  // folder/...
    std::string reason;
};

// Makes under folder (which exists) the names a save must refuse, each ending in extension:
// link loops of two and of three links, a loop across a sub-folder, a chain of 45 links (more
// than the system follows) to the plain file "end<extension>" holding "old", a pipe and a link
// to it, and, where this process may make one, a character device and a link to it. A pipe
// that cannot be made throws std::runtime_error.
std::vector<RefusedSave> makeRefusedSaves(const std::string& folder, const std::string& extension);

// Saves through save under every name of refused: each must throw GeneralException "Unable
// to replace file: <name> (<reason>)" and leave everything under folder as it was. Reports a
// GoogleTest failure for each that does not.
void expectSavesRefused(const std::string& folder, const std::vector<RefusedSave>& refused,
                        const std::function<void(const std::string&)>& save);

// Every entry under folder, sorted, a line each: a link with what it points to, a plain file
// with its bytes (line breaks and backslashes escaped), anything else by its kind. Nothing but
// plain files is opened.
std::string describeTree(const std::string& folder);

}  // namespace Zelk3D::TestSupport
