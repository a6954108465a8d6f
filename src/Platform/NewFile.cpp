// Exclusive creation (O_CREAT | O_EXCL, which never follows a link at the name) and a small
// buffered stream over the descriptor.
#include "Platform/NewFile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <streambuf>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Zelk3D::Platform {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

std::string reasonOf(int error)
{
    return error ? std::string(std::strerror(error)) : std::string();
}

}  // namespace

// A write-only buffer over a descriptor; seeks flush first (the chunk writer goes back to
// fill in each chunk's header).
class NewFile::Buffer : public std::streambuf
{
public:
    // The buffer is left uninitialised: every byte is written before it is sent.
    explicit Buffer(int fd) : m_fd(fd), m_data(fd >= 0 ? new char[BufferSize] : nullptr) { resetPut(); }
    ~Buffer() override { closeFile(); }

    int error() const { return m_error; }

    int closeFile()
    {
        if (m_fd >= 0) {
            flushBuffer();
            if (::close(m_fd) != 0 && m_error == 0) {
                m_error = errno;
            }
            m_fd = -1;
        }
        return m_error;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!flushBuffer()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        if (m_fd < 0 || m_error) {
            return 0;
        }
        const auto room = static_cast<std::streamsize>(epptr() - pptr());
        if (count <= room) {
            std::memcpy(pptr(), data, static_cast<std::size_t>(count));
            pbump(static_cast<int>(count));
            return count;
        }
        // Large blocks go straight to the file, past the buffer, in one call with what the
        // buffer holds.
        const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
        resetPut();
        if (!writeBoth(m_data.get(), pending, data, static_cast<std::size_t>(count))) {
            return 0;
        }
        return count;
    }

    int sync() override { return flushBuffer() ? 0 : -1; }

    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) override
    {
        if (!flushBuffer()) {
            return pos_type(off_type(-1));
        }
        const int whence = way == std::ios_base::beg ? SEEK_SET : way == std::ios_base::cur ? SEEK_CUR : SEEK_END;
        const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
        if (at < 0) {
            m_error = errno;
            return pos_type(off_type(-1));
        }
        return pos_type(off_type(at));
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    void resetPut()
    {
        setp(m_data.get(), m_data ? m_data.get() + BufferSize : nullptr);
    }

    bool writeAll(const char* data, std::size_t count)
    {
        while (count > 0) {
            const ssize_t written = ::write(m_fd, data, count);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                m_error = errno;
                return false;
            }
            data += written;
            count -= static_cast<std::size_t>(written);
        }
        return true;
    }

    bool writeBoth(const char* first, std::size_t firstCount, const char* second, std::size_t secondCount)
    {
        while (firstCount > 0) {
            iovec parts[2] = {{const_cast<char*>(first), firstCount}, {const_cast<char*>(second), secondCount}};
            const ssize_t written = ::writev(m_fd, parts, 2);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                m_error = errno;
                return false;
            }
            auto done = static_cast<std::size_t>(written);
            if (done < firstCount) {
                first += done;
                firstCount -= done;
            } else {
                done -= firstCount;
                firstCount = 0;
                second += done;
                secondCount -= done;
            }
        }
        return writeAll(second, secondCount);
    }

    bool flushBuffer()
    {
        if (m_fd < 0 || m_error) {
            return false;
        }
        const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
        resetPut();
        return writeAll(m_data.get(), pending);
    }

    int m_fd;
    int m_error = 0;
    std::unique_ptr<char[]> m_data;
};

NewFile::NewFile(const std::string& path, const std::string& permissionsOf) : m_openError(0)
{
    struct stat replaced;
    const bool keepMode = !permissionsOf.empty() && ::stat(permissionsOf.c_str(), &replaced) == 0 &&
                          S_ISREG(replaced.st_mode);
    // Only the read, write and execute bits carry over: a set-id bit on the replaced file does
    // not become one on a file this process owns. Created with them (less the process's mask),
    // the file is never more open than the one it replaces, even should the exact set fail.
    const mode_t mode = keepMode ? (replaced.st_mode & 0777) : 0666;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_openError = errno;
    } else if (keepMode) {
        // Set exactly, past the mask: 0600 stays 0600, 0664 stays 0664.
        ::fchmod(fd, mode);
    }
    m_buffer = std::make_unique<Buffer>(fd);
    m_stream = std::make_unique<std::ostream>(m_buffer.get());
    if (fd < 0) {
        m_stream->setstate(std::ios::badbit);
    }
}

NewFile::~NewFile()
{
    close();
}

bool NewFile::created() const
{
    return m_openError == 0;
}

bool NewFile::nameTaken() const
{
    return m_openError == EEXIST;
}

std::ostream& NewFile::stream()
{
    return *m_stream;
}

std::string NewFile::close()
{
    if (m_openError) {
        return reasonOf(m_openError);
    }
    m_stream->flush();
    return reasonOf(m_buffer->closeFile());
}

std::string NewFile::failure() const
{
    return reasonOf(m_openError ? m_openError : m_buffer->error());
}

}  // namespace Zelk3D::Platform
