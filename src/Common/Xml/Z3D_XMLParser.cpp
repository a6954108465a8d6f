// Writing a document as text, and the single-pass recursive-descent reader that turns such text
// back into a document.
#include "Common/Xml/Z3D_XMLParser.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Exceptions.h"

#include <iterator>

namespace Zelk3D {

namespace {

// The byte that follows the input in the buffer; the reader stops on it at the top level.
constexpr unsigned char END_MARKER = 255;

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// 'A' to 'z' deliberately takes in the six punctuation bytes between the two letter ranges.
bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'z') || (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.' ||
           c == ':' || c == '_';
}


// Only the three characters that would end or break a quoted value are escaped, so files whose
// values hold none of them are written exactly as before.
std::string escapeAttributeValue(const std::string& value)
{
    if (value.find_first_of("\"<&") == std::string::npos) {
        return value;
    }
    std::string escaped;
    escaped.reserve(value.size() + 8);
    for (char c : value) {
        switch (c) {
        case '"': escaped += "&quot;"; break;
        case '<': escaped += "&lt;"; break;
        case '&': escaped += "&amp;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

// Undoes the writer's escapes (and the other predefined entities); an '&' that starts none of
// them is kept as it stands, as files written before escaping existed hold such values.
std::string unescapeAttributeValue(const std::string& value)
{
    if (value.find('&') == std::string::npos) {
        return value;
    }
    static const struct
    {
        const char* entity;
        char character;
    } entities[] = {{"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}};
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        bool replaced = false;
        if (value[i] == '&') {
            for (const auto& e : entities) {
                const std::string entity(e.entity);
                if (value.compare(i, entity.size(), entity) == 0) {
                    text += e.character;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            text += value[i++];
        }
    }
    return text;
}

}  // namespace

XMLParser::XMLParser() = default;
XMLParser::~XMLParser() = default;

// ---- Writing ----

void XMLParser::write(const XMLDocument& document)
{
    m_indentation.assign(static_cast<std::size_t>(m_width), ' ');
    for (std::size_t i = 0; i < document.getNumElements(); ++i) {
        writeElement(*document.getElement(i));
    }
}

void XMLParser::writeText(const std::string& text)
{
    m_output->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void XMLParser::writeIndentation()
{
    for (int i = 0; i < m_depth; ++i) {
        writeText(m_indentation);
    }
}

void XMLParser::writeElement(const XMLElement& element)
{
    writeIndentation();
    writeText("<" + element.getName());
    for (std::size_t i = 0; i < element.getNumAttributes(); ++i) {
        const XMLAttribute* attribute = element.getAttribute(i);
        writeText(" " + attribute->getName() + "=\"" + escapeAttributeValue(attribute->getValue()) + "\"");
    }
    const XMLCDATA* cdata = element.getCDATA();
    if (element.getNumValues() == 0 && element.getNumChildren() == 0 && cdata == nullptr) {
        writeText("/>\n");
        return;
    }
    writeText(">");

    const std::size_t numValues = element.getNumValues();
    for (std::size_t i = 0; i < numValues; ++i) {
        writeText(element.getValue(i));
        if (numValues > 1) {
            writeText(" ");
        }
    }
    if (cdata != nullptr) {
        // The line feed after the opening is layout only; the reader drops it again.
        writeIndentation();
        writeText("<![CDATA[\n");
        // The reader ends every block it reads with one zero byte; writing that back would
        // grow the block by a byte at each load and save.
        const std::vector<char>& bytes = cdata->getBytes();
        std::size_t length = bytes.size();
        if (length > 0 && bytes[length - 1] == '\0') {
            --length;
        }
        m_output->write(bytes.data(), static_cast<std::streamsize>(length));
        writeText("]]>\n");
    }
    if (element.getNumChildren() > 0) {
        writeText("\n");
        ++m_depth;
        for (std::size_t i = 0; i < element.getNumChildren(); ++i) {
            writeElement(*element.getChild(i));
        }
        --m_depth;
        writeIndentation();
    }
    writeText("</" + element.getName() + ">\n");
}

// ---- Reading ----

SharedPtr<XMLDocument> XMLParser::parse()
{
    if (m_input == nullptr) {
        Z3D_THROW(NullPointerException, "No input stream assigned to the XML parser");
    }
    m_line = 0;
    m_document.reset(new XMLDocument());
    m_elementStack.clear();

    if (m_hasBuffer) {
        throw GeneralException("Pointee already exists", -1);
    }
    std::vector<char> bytes;
    if (m_input->good()) {
        bytes.assign(std::istreambuf_iterator<char>(*m_input), std::istreambuf_iterator<char>());
    }
    m_input->setstate(std::ios::eofbit);
    bytes.push_back(static_cast<char>(END_MARKER));
    m_buffer.swap(bytes);
    m_hasBuffer = true;

    m_position = 0;
    parseDocument();
    return m_document;
}

bool XMLParser::atEndMarker() const
{
    return static_cast<unsigned char>(m_lookAhead) == END_MARKER;
}

void XMLParser::next()
{
    if (m_position == m_buffer.size()) {
        fail("End of document reached.");
    }
    m_lookAhead = static_cast<signed char>(m_buffer[m_position++]);
    if (m_lookAhead == '\n') {
        ++m_line;
    }
}

void XMLParser::skipWhitespace()
{
    while (isWhitespace(m_lookAhead)) {
        next();
    }
}

std::string XMLParser::lineText() const
{
    return lineToString(m_line);
}

void XMLParser::fail(const std::string& text) const
{
    if (m_sourceName.empty()) {
        throw GeneralException(text, -1);
    }
    // Counted from 1, as editors do. A line feed in the lookahead was counted when it was taken
    // but ends the line the fault is on.
    const int line = m_line + (m_lookAhead == '\n' ? 0 : 1);
    throw GeneralException(text + " (" + m_sourceName + ", line " + lineToString(line) + ")", -1);
}

void XMLParser::parseDocument()
{
    // The character after a top-level element's ">" is examined, not dropped: elements may
    // follow each other directly and the last one may end the file.
    next();
    for (;;) {
        skipWhitespace();
        if (atEndMarker()) {
            return;
        }
        if (m_lookAhead != '<') {
            fail("Parse error: Expected '<'");
        }
        next();
        parseElement();
    }
}

void XMLParser::parseElement()
{
    skipWhitespace();
    if (!isNameCharacter(m_lookAhead)) {
        fail("Parse error: Element does not begin with a name character.");
    }
    const std::string name = readName();
    if (m_elementStack.size() >= MAX_DEPTH) {
        fail("Parse error: Element '" + name + "' nests deeper than " + std::to_string(MAX_DEPTH) +
                   " levels at line '" + lineText() + "'.");
    }
    XMLElement* element =
        m_elementStack.empty() ? m_document->addElement(name) : m_elementStack.back()->addElement(name);
    m_elementStack.push_back(element);

    bool closed = false;
    for (;;) {
        skipWhitespace();
        if (m_lookAhead == '>') {
            break;
        }
        // After "/" only ">" may follow: an attribute or a second "/" would reach the parent.
        if (!closed && isNameCharacter(m_lookAhead)) {
            parseAttribute();
        } else if (!closed && m_lookAhead == '/') {
            m_elementStack.pop_back();
            closed = true;
            next();
        } else {
            fail("Parse error: Only '>' and '/' allowed here.");
        }
    }
    next();
    if (closed) {
        return;
    }

    for (;;) {
        skipWhitespace();
        if (m_lookAhead == '<') {
            next();
            if (m_lookAhead == '/') {
                next();
                skipWhitespace();
                if (!isNameCharacter(m_lookAhead)) {
                    fail("Parse error: expected name character.");
                }
                const std::string endName = readName();
                if (endName != name) {
                    fail("Parse error: Element tag '" + endName + "' does not match with tag '" + name + "'.");
                }
                skipWhitespace();
                // The character standing where ">" belongs ends the tag unexamined.
                next();
                m_elementStack.pop_back();
                return;
            }
            parseMarkup();
        } else if (isNameCharacter(m_lookAhead)) {
            m_elementStack.back()->addValue(readName());
        } else {
            fail("Parse error: expected '<' or name character.");
        }
    }
}

void XMLParser::parseMarkup()
{
    if (m_lookAhead != '!') {
        parseElement();
        return;
    }
    next();
    if (m_lookAhead == '-') {
        parseComment();
    } else if (m_lookAhead == '[') {
        parseCDATA();
    } else {
        fail("Parse error: expected '-' or '['.");
    }
}

void XMLParser::parseAttribute()
{
    const std::string name = readName();
    skipWhitespace();
    if (m_lookAhead != '=') {
        fail("Parse error: Expected '=' token at line '" + lineText() + "'.");
    }
    next();
    skipWhitespace();
    if (m_lookAhead != '"') {
        fail("Parse error: Expected '\"' token after '=' at line '" + lineText() + "'.");
    }
    next();
    const std::string value = readQuoted();
    if (m_lookAhead != '"') {
        fail("Parse error: Expected '\"' token after attribute value at line '" + lineText() + "'.");
    }
    next();
    m_elementStack.back()->addAttribute(name, unescapeAttributeValue(value));
}

void XMLParser::parseComment()
{
    next();
    if (m_lookAhead != '-') {
        fail("Expected '-' after <!-");
    }
    std::string text;
    while (text.size() < 3 || text.compare(text.size() - 3, 3, "-->") != 0) {
        next();
        text += static_cast<char>(m_lookAhead);
    }
    text.resize(text.size() - 3);
    next();
    m_elementStack.back()->addComment(text);
}

void XMLParser::parseCDATA()
{
    std::string opening;
    for (int i = 0; i < 6; ++i) {
        next();
        opening += static_cast<char>(m_lookAhead);
    }
    if (opening != "CDATA[") {
        fail(opening);
    }
    std::vector<char> bytes;
    auto ends = [&bytes]() {
        const std::size_t n = bytes.size();
        return n >= 3 && bytes[n - 3] == ']' && bytes[n - 2] == ']' && bytes[n - 1] == '>';
    };
    while (!ends()) {
        next();
        bytes.push_back(static_cast<char>(m_lookAhead));
    }
    bytes.resize(bytes.size() - 3);
    // The writer puts a line feed after the opening; it is layout, not content.
    if (!bytes.empty() && bytes.front() == '\n') {
        bytes.erase(bytes.begin());
    } else if (bytes.size() >= 2 && bytes[0] == '\r' && bytes[1] == '\n') {
        bytes.erase(bytes.begin(), bytes.begin() + 2);
    }
    bytes.push_back('\0');
    next();
    m_elementStack.back()->setCDATA(bytes);
}

std::string XMLParser::readName()
{
    std::string name;
    name.reserve(40);
    while (isNameCharacter(m_lookAhead)) {
        name += static_cast<char>(m_lookAhead);
        next();
    }
    return name;
}

std::string XMLParser::readQuoted()
{
    std::string text;
    while (m_lookAhead != '"') {
        text += static_cast<char>(m_lookAhead);
        next();
    }
    return text;
}

}  // namespace Zelk3D
