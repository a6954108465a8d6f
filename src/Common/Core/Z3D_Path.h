// Path: the engine's file path, a list of components with one separator character, with the
// file-name operations the loaders need.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Zelk3D {

class Path
{
public:
    // No components.
    explicit Path(char separator);
    // The text's components, split at the separator.
    Path(const std::string& text, char separator);
    // Copies the components; a copy always joins with "/", whatever the source's separator, so
    // that stored copies of Windows-style paths open on this system.
    Path(const Path& other);
    // Moving keeps the separator: only a copy changes it.
    Path(Path&& other) noexcept = default;
    // Copies the components and the separator.
    Path& operator=(const Path& other);
    Path& operator=(Path&& other) noexcept = default;
    // Clears the components, then parses the text.
    Path& operator=(const std::string& text);
    ~Path();

    // Appends the text's components, split at the separator. Every separator ends a component,
    // so "a//b" has an empty middle component, "a/" an empty last one and "" one empty one.
    void parse(const std::string& text);
    // Parses the text with this path's separator and appends its components.
    void append(const std::string& text);
    // A copy of this path (separator "/") followed by the other path's components.
    Path operator+(const Path& other) const;
    // Appends the other path's components in place.
    Path& operator+=(const Path& other);
    // Appends one component as it is.
    void appendComponent(const std::string& component);

    // The components joined with the separator.
    std::string toString() const;

    // The last component. A path without components fails the enforcement "No path components".
    std::string getFilename() const;
    void setFilename(const std::string& filename);
    // The part of the last component after its first "."; empty when it has none.
    std::string getExtension() const;
    // Cuts the last component at its first ".".
    void stripExtension();
    // Removes the last component (the folder of a file).
    void removeLast();

    const std::vector<std::string>& getComponents() const { return m_components; }
    std::size_t getNumComponents() const { return m_components.size(); }
    char getSeparator() const { return m_separator; }

private:
    std::vector<std::string> m_components;
    char m_separator;
};

}  // namespace Zelk3D
