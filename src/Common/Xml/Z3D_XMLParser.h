// The reader and writer of the engine's small XML dialect: no declaration, double-quoted
// attribute values, element text as a list of words, at most one CDATA block per element.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Xml/Z3D_XMLDocument.h"

#include <cstddef>
#include <deque>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace Zelk3D {

class XMLParser
{
public:
    XMLParser();
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // The streams are the owner's and must outlive the calls that use them.
    void setInputStream(std::istream* stream) { m_input = stream; }
    void setOutputStream(std::ostream* stream) { m_output = stream; }
    // Names what the input was read from (a file name): syntax errors then end with
    // " (<name>, line <n>)", the line counted from 1. Unnamed input keeps the bare texts.
    void setSourceName(const std::string& name) { m_sourceName = name; }

    // Reads the whole input stream into a new document. Syntax errors throw GeneralException
    // (code -1) with a "Parse error: ..." or "End of document reached." text, as does nesting
    // deeper than MAX_DEPTH elements. One parse per parser.
    SharedPtr<XMLDocument> parse();

    // Elements nest at most this deep: far above any content, far below what the reader's
    // recursion (one call per level) can take on the stack. The Serializer writes no deeper.
    static constexpr std::size_t MAX_DEPTH = 1000;

    // Writes the document to the output stream, two blanks of indentation per level. Attribute
    // values are escaped only where they hold '"', '<' or '&'; the stream's state is not checked.
    // A CDATA block's one trailing zero byte, the one the reader adds, is not written.
    void write(const XMLDocument& document);

private:
    void writeElement(const XMLElement& element);
    void writeIndentation();
    void writeText(const std::string& text);

    void next();
    void skipWhitespace();
    bool atEndMarker() const;
    void parseDocument();
    void parseElement();
    void parseMarkup();
    void parseAttribute();
    void parseComment();
    void parseCDATA();
    std::string readName();
    std::string readQuoted();
    std::string lineText() const;
    [[noreturn]] void fail(const std::string& text) const;

    // Writing.
    std::ostream* m_output = nullptr;
    int m_width = 2;
    int m_depth = 0;
    std::string m_indentation;

    // Reading.
    std::istream* m_input = nullptr;
    std::string m_sourceName;
    SharedPtr<XMLDocument> m_document;
    std::deque<XMLElement*> m_elementStack;
    signed char m_lookAhead = 0;
    std::size_t m_position = 0;
    int m_line = 0;
    std::vector<char> m_buffer;
    bool m_hasBuffer = false;
};

}  // namespace Zelk3D
