// Saving several files as one: a scene file and its surface files are either all replaced or
// all left as they were. Each file is written to a temporary beside its target; commit renames
// them into place, and a rename that fails puts back the files already replaced.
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
    // Removes the temporaries of a set that was not committed.
    ~AtomicFileSet();

    // Writes the file's temporary ("<resolved path>.tmp") through write, which gets the stream
    // whatever its state and checks it with its own message. A write that throws, or a stream
    // that fails ("Unable to write file: <path>"), leaves no temporary and changes no target.
    void write(const std::string& path, const std::function<void(std::ostream&)>& write);
    // Replaces every target by its temporary, in the order written. When one cannot be
    // replaced, the targets replaced so far get their old content back, every temporary is
    // removed, and GeneralException "Unable to replace file: <path> (<reason>)" is thrown.
    void commit();

private:
    struct Entry
    {
        std::string path;  // as given, for messages
        std::string target;
        std::string temporary;
    };
    std::vector<Entry> m_entries;
};

}  // namespace Zelk3D
