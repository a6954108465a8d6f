// The interface of an image-file format: which extensions it knows, and reading a stream into
// an Image or writing an Image into a stream.
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace Zelk3D {

class Image;

class ImageHandler
{
public:
    ImageHandler() = default;
    ImageHandler(const ImageHandler&) = delete;
    ImageHandler& operator=(const ImageHandler&) = delete;
    virtual ~ImageHandler() {}

    // True when the handler knows files of this (lower-case) extension.
    virtual bool canHandle(const std::string& extension) = 0;
    // Fills the image through Image::create from the input stream. The base refuses.
    virtual void read(Image& image);
    // Writes the image, unchanged, into the output stream. The base refuses.
    virtual void write(Image& image);
    // Whether write stores anything; the manager refuses to write through a handler that does not.
    virtual bool canWrite() const { return false; }

    // The streams of the next read and write; not owned, set by the manager before each call.
    void setInputStream(std::istream* stream) { m_inputStream = stream; }
    void setOutputStream(std::ostream* stream) { m_outputStream = stream; }

protected:
    std::istream* m_inputStream = nullptr;
    std::ostream* m_outputStream = nullptr;
};

}  // namespace Zelk3D
