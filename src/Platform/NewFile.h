// Files a save creates: made only under a name that no entry holds (a link there, even one
// that points nowhere, is neither followed nor replaced), then written through a stream that
// keeps the system's reason for its first failure, so that the save can say why it failed.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace Zelk3D::Platform {

class NewFile
{
public:
    // Creates the file at path (used as it is, no Windows forms) for writing, only when no
    // entry of any kind holds the name. The file takes the permission bits of the file that
    // permissionsOf names when there is one (a save keeps what was set on the file it
    // replaces), otherwise those the process gives new files.
    explicit NewFile(const std::string& path, const std::string& permissionsOf = std::string());
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    // Closes the file, which stays.
    ~NewFile();

    // True when this object made the file (and it is this object's to remove on failure).
    bool created() const;
    // True when the name was held by an entry already: another name may be tried.
    bool nameTaken() const;
    // The stream to write through; it fails (badbit) when the file was not created or a write
    // failed, as an ofstream would.
    std::ostream& stream();
    // Writes what the stream holds and closes the file. Returns "" when every byte reached the
    // file, otherwise the system's reason for the first failure (of the creation, a write, a
    // seek or the close).
    std::string close();
    // The system's reason for the first failure so far, "" for none.
    std::string failure() const;

private:
    class Buffer;
    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::ostream> m_stream;
    int m_openError;
};

}  // namespace Zelk3D::Platform
