// Building and searching the XML tree.
#include "Common/Xml/Z3D_XMLDocument.h"

#include "Base/Z3D_Exceptions.h"

namespace Zelk3D {

const std::string& XMLElement::getValue(std::size_t i) const
{
    if (i >= m_values.size()) {
        throw OutOfBoundsException("The array is indexed outside the boundaries");
    }
    return m_values[i];
}

// Attributes are appended with no duplicate check. The returned pointer is owned by the element
// and stays valid as the vector grows, since only the unique_ptr moves.
XMLAttribute* XMLElement::addAttribute(const std::string& name, const std::string& value)
{
    m_attributes.push_back(std::make_unique<XMLAttribute>(name, value));
    return m_attributes.back().get();
}

XMLAttribute* XMLElement::findAttribute(const std::string& name) const
{
    for (const auto& attribute : m_attributes) {
        if (attribute->getName() == name) {
            return attribute.get();
        }
    }
    return nullptr;
}

XMLElement* XMLElement::addElement(const std::string& name)
{
    m_children.push_back(std::make_unique<XMLElement>(name));
    return m_children.back().get();
}

// Example with children a, b, a, a: n=0 returns child 0 and records (0, 0). n=2 then starts at
// child 0 with left=2, counts down at children 0 and 2, returns child 3 and records (3, 2). The
// initial size_t(-1) fails the range test, so the first call scans from 0, as does any smaller n.
XMLElement* XMLElement::findElement(const std::string& name, std::size_t n) const
{
    std::size_t from = 0;
    std::size_t left = n;
    if (m_lastFound < m_children.size() && m_lastFoundIndex <= n && m_children[m_lastFound]->m_name == name) {
        from = m_lastFound;
        left = n - m_lastFoundIndex;
    }
    for (std::size_t i = from; i < m_children.size(); ++i) {
        if (m_children[i]->m_name == name) {
            if (left == 0) {
                m_lastFound = i;
                m_lastFoundIndex = n;
                return m_children[i].get();
            }
            --left;
        }
    }
    return nullptr;
}

XMLComment* XMLElement::addComment(const std::string& text)
{
    m_comments.push_back(std::make_unique<XMLComment>(text));
    return m_comments.back().get();
}

// A second call destroys the previous block, so a pointer returned earlier no longer refers to
// anything.
XMLCDATA* XMLElement::setCDATA(const std::vector<char>& bytes)
{
    m_cdata = std::make_unique<XMLCDATA>(bytes);
    return m_cdata.get();
}

XMLDocument::~XMLDocument() = default;

XMLElement* XMLDocument::addElement(const std::string& name)
{
    m_elements.push_back(std::make_unique<XMLElement>(name));
    return m_elements.back().get();
}

XMLElement* XMLDocument::findElement(const std::string& name) const
{
    for (const auto& element : m_elements) {
        if (element->getName() == name) {
            return element.get();
        }
    }
    return nullptr;
}

}  // namespace Zelk3D
