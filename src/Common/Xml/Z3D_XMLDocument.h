// The in-memory XML tree: a document of top-level elements, each element with its words of
// text, attributes, child elements, comments and at most one CDATA block.
#pragma once

#include "Common/Core/Z3D_SharedObject.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Zelk3D {

// Base of every tree node; a node is owned by exactly one parent and destroyed with it.
class XMLNode
{
public:
    XMLNode() = default;
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;
    virtual ~XMLNode() {}
};

class XMLAttribute : public XMLNode
{
public:
    XMLAttribute(const std::string& name, const std::string& value) : m_name(name), m_value(value) {}

    std::string getName() const { return m_name; }
    std::string getValue() const { return m_value; }

private:
    std::string m_name;
    std::string m_value;
};

// Arbitrary bytes kept verbatim (shader source and other free text).
class XMLCDATA : public XMLNode
{
public:
    explicit XMLCDATA(const std::vector<char>& bytes) : m_bytes(bytes) {}

    const std::vector<char>& getBytes() const { return m_bytes; }

private:
    std::vector<char> m_bytes;
};

class XMLComment : public XMLNode
{
public:
    explicit XMLComment(const std::string& text) : m_text(text) {}

    std::string getText() const { return m_text; }

private:
    std::string m_text;
};

// Names compare byte for byte; attribute and child names need not be unique.
class XMLElement : public XMLNode
{
public:
    explicit XMLElement(const std::string& name) : m_name(name) {}

    std::string getName() const { return m_name; }

    void addValue(const std::string& text) { m_values.push_back(text); }
    // Value i, counted from 0; an index past the end throws OutOfBoundsException.
    const std::string& getValue(std::size_t i) const;
    std::size_t getNumValues() const { return m_values.size(); }

    XMLAttribute* addAttribute(const std::string& name, const std::string& value);
    // The first attribute of that name, or null.
    XMLAttribute* findAttribute(const std::string& name) const;
    std::size_t getNumAttributes() const { return m_attributes.size(); }
    XMLAttribute* getAttribute(std::size_t i) const { return m_attributes.at(i).get(); }

    XMLElement* addElement(const std::string& name);
    // The n-th child (from 0) among the children called name, or null. Asking for n = 0, 1, 2, ...
    // in turn costs one pass over the children in all, not one per call.
    XMLElement* findElement(const std::string& name, std::size_t n = 0) const;
    std::size_t getNumChildren() const { return m_children.size(); }
    XMLElement* getChild(std::size_t i) const { return m_children.at(i).get(); }

    XMLComment* addComment(const std::string& text);
    std::size_t getNumComments() const { return m_comments.size(); }
    XMLComment* getComment(std::size_t i) const { return m_comments.at(i).get(); }

    // Replaces the CDATA block, if any, by a copy of the bytes.
    XMLCDATA* setCDATA(const std::vector<char>& bytes);
    XMLCDATA* getCDATA() const { return m_cdata.get(); }

private:
    std::string m_name;
    std::vector<std::string> m_values;
    std::vector<std::unique_ptr<XMLAttribute>> m_attributes;
    std::vector<std::unique_ptr<XMLElement>> m_children;
    std::vector<std::unique_ptr<XMLComment>> m_comments;
    std::unique_ptr<XMLCDATA> m_cdata;
    // The child the last findElement returned and its index among its namesakes, where the next
    // lookup of a later index resumes. Children are only ever appended, so it stays valid; a tree
    // is read by one thread at a time.
    mutable std::size_t m_lastFound = std::size_t(-1);
    mutable std::size_t m_lastFoundIndex = 0;
};

// A whole document, shared through SharedPtr; the last owner destroys the tree.
class XMLDocument : public SharedObject
{
public:
    XMLDocument() = default;
    ~XMLDocument() override;

    XMLElement* addElement(const std::string& name);
    // The first top-level element of that name, or null.
    XMLElement* findElement(const std::string& name) const;
    std::size_t getNumElements() const { return m_elements.size(); }
    XMLElement* getElement(std::size_t i) const { return m_elements.at(i).get(); }

private:
    std::vector<std::unique_ptr<XMLElement>> m_elements;
};

}  // namespace Zelk3D
