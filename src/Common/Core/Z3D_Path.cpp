// Parsing, joining and the file-name operations of Path.
#include "Common/Core/Z3D_Path.h"

#include "Base/Z3D_Enforce.h"

namespace Zelk3D {

Path::Path(char separator) : m_separator(separator) {}

Path::Path(const std::string& text, char separator) : m_separator(separator)
{
    parse(text);
}

// The copy takes the components but always joins with "/", so a copy of Path("a\\b", '\\') gives
// "a/b" from toString.
Path::Path(const Path& other) : m_components(other.m_components), m_separator('/') {}

Path& Path::operator=(const Path& other)
{
    m_components = other.m_components;
    // Unlike the copy constructor, assignment keeps the source's separator.
    m_separator = other.m_separator;
    return *this;
}

Path& Path::operator=(const std::string& text)
{
    m_components.clear();
    // The text is split with this path's separator, not the one the text was written with.
    parse(text);
    return *this;
}

Path::~Path() = default;

void Path::parse(const std::string& text)
{
    std::string component;
    component.reserve(256);
    for (char c : text) {
        if (c == m_separator) {
            m_components.push_back(component);
            component.clear();
        } else {
            component += c;
        }
    }
    // The text after the last separator is always stored, so "a/" ends with an empty component and
    // "" yields one empty component.
    m_components.push_back(component);
}

void Path::append(const std::string& text)
{
    parse(text);
}

Path Path::operator+(const Path& other) const
{
    // Built by copy, so the sum joins with "/" whatever this path's separator is.
    Path result(*this);
    result += other;
    return result;
}

Path& Path::operator+=(const Path& other)
{
    // The other path's components are taken as they are; its separator is ignored.
    m_components.insert(m_components.end(), other.m_components.begin(), other.m_components.end());
    return *this;
}

void Path::appendComponent(const std::string& component)
{
    m_components.push_back(component);
}

std::string Path::toString() const
{
    std::string text;
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        if (i > 0) {
            text += m_separator;
        }
        text += m_components[i];
    }
    return text;
}

std::string Path::getFilename() const
{
    Z3D_ENFORCE(!m_components.empty(), "No path components");
    return m_components.back();
}

void Path::setFilename(const std::string& filename)
{
    Z3D_ENFORCE(!m_components.empty(), "No path components");
    m_components.back() = filename;
}

std::string Path::getExtension() const
{
    const std::string filename = getFilename();
    // The first dot counts, so "tex.dds.gz" gives the extension "dds.gz".
    const std::size_t dot = filename.find('.');
    return dot == std::string::npos ? std::string() : filename.substr(dot + 1);
}

void Path::stripExtension()
{
    const std::string filename = getFilename();
    // The cut is also at the first dot: "tex.dds.gz" becomes "tex", and a name without a dot is
    // left unchanged.
    const std::size_t dot = filename.find('.');
    if (dot != std::string::npos) {
        setFilename(filename.substr(0, dot));
    }
}

void Path::removeLast()
{
    Z3D_ENFORCE(!m_components.empty(), "No path components");
    m_components.pop_back();
}

}  // namespace Zelk3D
