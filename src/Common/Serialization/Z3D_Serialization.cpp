// The element stack, the XML serializer and deserializer, and the strict text forms of values.
#include "Common/Serialization/Z3D_Serialization.h"

#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Exceptions.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Math/Z3D_Vector.h"
#include "Common/Xml/Z3D_XMLDocument.h"
#include "Common/Xml/Z3D_XMLParser.h"
#include "Platform/FilePath.h"

#include <cmath>
#include <vector>

namespace Zelk3D {

namespace {

// The code of every failed number conversion.
constexpr int CONVERSION_FAILED = 22;

// Uses the classic locale, so '.' is the decimal point and no digit grouping applies whatever the
// global locale is. Whitespace skipping is off, so leading whitespace fails: " 5" is refused,
// while "5 " passes through onlyWhitespaceLeft.
std::istringstream classicInput(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream.unsetf(std::ios::skipws);
    return stream;
}

// Whatever follows the value may only be whitespace.
bool onlyWhitespaceLeft(std::istringstream& stream)
{
    // A failed extraction counts as leftover text. Reaching eof after skipping whitespace means
    // the whole text was used, so "12abc" fails.
    if (stream.fail()) {
        return false;
    }
    stream >> std::ws;
    return stream.eof();
}

// out is written only on success, so a failed conversion leaves the caller's value as it was.
// "3.5" read into an int stops at ".5" and fails. An out-of-range number sets failbit and fails
// too.
template <class T>
bool convertNumber(const std::string& text, T& out)
{
    if constexpr (std::is_unsigned_v<T>) {
        // The stream would wrap "-1" around to the largest value.
        if (!text.empty() && text[0] == '-') {
            return false;
        }
    }
    std::istringstream stream = classicInput(text);
    T value{};
    stream >> value;
    if (!onlyWhitespaceLeft(stream)) {
        return false;
    }
    out = value;
    return true;
}

// The conversions of fromString, answering false where fromString throws.
bool convert(const std::string& text, int& out) { return convertNumber(text, out); }
bool convert(const std::string& text, unsigned short& out) { return convertNumber(text, out); }
bool convert(const std::string& text, unsigned int& out) { return convertNumber(text, out); }
bool convert(const std::string& text, float& out) { return convertNumber(text, out); }

// Reads exactly one character, which may be a space because whitespace skipping is off. "a " gives
// 'a'. Empty text, or "ab", fails.
bool convert(const std::string& text, char& out)
{
    std::istringstream stream = classicInput(text);
    char value = 0;
    stream.get(value);
    if (!onlyWhitespaceLeft(stream)) {
        return false;
    }
    out = value;
    return true;
}

// Never fails: fromString's bool reading turns any text into true or false.
bool convert(const std::string& text, bool& out)
{
    fromString(text, out);
    return true;
}

// Any text is accepted unchanged, including empty text.
bool convert(const std::string& text, std::string& out)
{
    out = text;
    return true;
}

}  // namespace

// Tries precisions from 6 digits up and keeps the first text that reads back as the same float.
// For 1.0000001f, 6 and 7 digits give "1", which reads back as 1.0f, and 8 digits give
// "1.0000001", which matches. Non-finite values are handed to toString unchanged.
std::string floatToString(float value)
{
    if (!std::isfinite(value)) {
        return toString(value);
    }
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    for (int digits = 6;; ++digits) {
        stream.str(std::string());
        stream.precision(digits);
        stream << value;
        // Nine significant digits always read back exactly; the loop ends there at the latest.
        std::istringstream back = classicInput(stream.str());
        float read = 0.0f;
        back >> read;
        if (digits >= 9 || (!back.fail() && read == value)) {
            return stream.str();
        }
    }
}

// Same strict rules as convert. A failure goes to enforce with CONVERSION_FAILED.
void fromString(const std::string& text, int& out) { enforce(convert(text, out), CONVERSION_FAILED); }
void fromString(const std::string& text, unsigned short& out) { enforce(convert(text, out), CONVERSION_FAILED); }
void fromString(const std::string& text, unsigned int& out) { enforce(convert(text, out), CONVERSION_FAILED); }
void fromString(const std::string& text, float& out) { enforce(convert(text, out), CONVERSION_FAILED); }
void fromString(const std::string& text, char& out) { enforce(convert(text, out), CONVERSION_FAILED); }

// Compares the first whitespace-separated word with "true". " true more" gives true. Empty text or
// any other word gives false, and this never fails.
void fromString(const std::string& text, bool& out)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    std::string word;
    stream >> word;
    out = word == "true";
}

void fromString(const std::string& text, std::string& out) { out = text; }

// ---- ElementStack ----

ElementStack::ElementStack() = default;
ElementStack::~ElementStack() = default;

// Throws on an empty stack rather than returning null, so callers may dereference the result
// directly.
XMLElement* ElementStack::current() const
{
    if (m_elementStack.empty()) {
        throw GeneralException("Element stack is empty. Unable to deserialize.", -1);
    }
    return m_elementStack.back();
}

XMLAttribute* ElementStack::findAttribute(const std::string& name) const
{
    return current()->findAttribute(name);
}

// Names the innermost element that has a non-empty Name, then the path below it. For Scene,
// Node(Name="a"), Mesh, the result is 'Node "a"/Mesh'. Five unnamed elements A to E give
// ".../C/D/E at level 5".
std::string ElementStack::describePosition() const
{
    const std::size_t size = m_elementStack.size();
    std::size_t named = size;
    for (std::size_t i = size; i-- > 0;) {
        // An empty name names nothing: the path of elements says more than 'Node ""'.
        const XMLAttribute* name = m_elementStack[i]->findAttribute("Name");
        if (name != nullptr && !name->getValue().empty()) {
            named = i;
            break;
        }
    }
    std::string text;
    std::size_t first = 0;
    if (named < size) {
        // The lookup is repeated, and it succeeds because the search loop stopped at this element
        // for that reason.
        text = m_elementStack[named]->getName() + " \"" + m_elementStack[named]->findAttribute("Name")->getValue() + "\"";
        first = named + 1;
    }
    // A long run of unnamed elements (a deep tree) shows its last few and the level, counted
    // from 1 at the top element as the reader's depth limit counts it.
    constexpr std::size_t SHOWN = 3;
    const bool elided = size - first > SHOWN;
    if (elided) {
        text += text.empty() ? "..." : "/...";
        first = size - SHOWN;
    }
    for (std::size_t i = first; i < size; ++i) {
        if (!text.empty()) {
            text += "/";
        }
        text += m_elementStack[i]->getName();
    }
    if (elided) {
        text += " at level " + std::to_string(size);
    }
    return text;
}

// Returns false on an empty stack instead of throwing, so a surplus leave is harmless.
bool ElementStack::leave()
{
    if (m_elementStack.empty()) {
        return false;
    }
    m_elementStack.pop_back();
    return true;
}

// ---- Serializer ----

Serializer::Serializer(std::ostream& stream) : m_parser(new XMLParser())
{
    // The stream is checked before the parser keeps a pointer to it. The new document has no
    // elements until beginElement is called.
    Z3D_ENFORCE(stream.good(), "Invalid output stream state");
    m_parser->setOutputStream(&stream);
    m_document.reset(new XMLDocument());
}

Serializer::~Serializer() = default;

// The depth is checked before anything is added, so a refused element leaves both the document and
// the stack unchanged. With an empty stack, the element goes to the document's top level; once the
// top element is left again, the next beginElement adds another top-level element.
void Serializer::beginElement(const std::string& name)
{
    if (m_elementStack.size() >= XMLParser::MAX_DEPTH) {
        throw GeneralException("Unable to save " + describePosition() + ": element '" + name + "' would nest deeper than " +
                                   std::to_string(XMLParser::MAX_DEPTH) + " levels",
                               -1);
    }
    XMLElement* element = m_elementStack.empty() ? m_document->addElement(name) : current()->addElement(name);
    m_elementStack.push_back(element);
}

// Written as the words "true" and "false", the text that every bool reader accepts.
void Serializer::attribute(const std::string& name, bool value)
{
    current()->addAttribute(name, value ? "true" : "false");
}

void Serializer::attribute(const std::string& name, const std::string& value)
{
    current()->addAttribute(name, value);
}

void Serializer::attribute(const std::string& name, const char* value)
{
    current()->addAttribute(name, value);
}

// A one-character string, which the char reader takes back as that exact character.
void Serializer::attribute(const std::string& name, char value)
{
    current()->addAttribute(name, std::string(1, value));
}

void Serializer::attribute(const std::string& name, int value) { current()->addAttribute(name, toString(value)); }

void Serializer::attribute(const std::string& name, unsigned short value)
{
    current()->addAttribute(name, toString(value));
}

void Serializer::attribute(const std::string& name, unsigned int value)
{
    current()->addAttribute(name, toString(value));
}

// NaN and infinities throw with the element's position, so no attribute or value is written for
// them.
void Serializer::refuseUnlessFinite(const std::string& name, float value) const
{
    if (!std::isfinite(value)) {
        throw GeneralException("Unable to save " + describePosition() + ": " + name + " is not a finite number (" +
                                   toString(value) + ")",
                               -1);
    }
}

// current() comes first, so an empty stack reports its own error before the value is checked.
void Serializer::attribute(const std::string& name, float value)
{
    XMLElement* element = current();
    refuseUnlessFinite(name, value);
    element->addAttribute(name, floatToString(value));
}

// Opens and closes a leaf element whose only content is the text, so it nests under the current
// element like any other child.
void Serializer::writeValue(const std::string& name, const std::string& value)
{
    beginElement(name);
    current()->addValue(value);
    leave();
}

void Serializer::writeValue(const std::string& name, bool value) { writeValue(name, std::string(value ? "true" : "false")); }
void Serializer::writeValue(const std::string& name, const char* value) { writeValue(name, std::string(value)); }
void Serializer::writeValue(const std::string& name, float value)
{
    // Refused before any element is opened, so a non-finite value leaves nothing behind.
    refuseUnlessFinite(name, value);
    // Element text is read as a run of name characters, which "+" is not: "1e+30" is written
    // "1e30", which reads back the same.
    std::string text = floatToString(value);
    const std::size_t plus = text.find("e+");
    if (plus != std::string::npos) {
        text.erase(plus + 1, 1);
    }
    writeValue(name, text);
}
void Serializer::writeValue(const std::string& name, unsigned int value) { writeValue(name, toString(value)); }

void Serializer::writeCDATA(const std::string& text)
{
    // The characters are stored without a terminator. readCDATA stops at the first NUL, so text
    // containing one reads back only up to it.
    current()->setCDATA(std::vector<char>(text.begin(), text.end()));
}

namespace {

// Matrix keys: "M" followed by row and column, rows in order.
std::string matrixKey(int row, int column)
{
    // Row 2, column 1 gives "M21". Indices stay below 4 here, so every key is three characters.
    return "M" + toString(row) + toString(column);
}

}  // namespace

void Serializer::writeVector3(const std::string& name, const GVector3<float>& value)
{
    beginElement(name);
    attribute("X", value.x);
    attribute("Y", value.y);
    attribute("Z", value.z);
    leave();
}

void Serializer::writeVector4(const std::string& name, const GVector4<float>& value)
{
    beginElement(name);
    attribute("X", value.x);
    attribute("Y", value.y);
    attribute("Z", value.z);
    attribute("W", value.w);
    leave();
}

void Serializer::writeColor3(const std::string& name, const GColor3<float>& value)
{
    beginElement(name);
    attribute("R", value.r);
    attribute("G", value.g);
    attribute("B", value.b);
    leave();
}

void Serializer::writeColor4(const std::string& name, const GColor4<float>& value)
{
    beginElement(name);
    attribute("R", value.r);
    attribute("G", value.g);
    attribute("B", value.b);
    attribute("A", value.a);
    leave();
}

void Serializer::writeMatrix3(const std::string& name, const Matrix3f& value)
{
    beginElement(name);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The keys go row by row, M00 to M22, the same order as MATRIX3_KEYS uses on reading.
            attribute(matrixKey(r, c), value[r][c]);
        }
    }
    leave();
}

void Serializer::writeMatrix4(const std::string& name, const Matrix4f& value)
{
    beginElement(name);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Row by row, M00 to M33, matching MATRIX4_KEYS.
            attribute(matrixKey(r, c), value[r][c]);
        }
    }
    leave();
}

void Serializer::flush()
{
    // Hands the document built by the element and attribute calls to the parser for output.
    m_parser->write(*m_document);
}

// ---- Deserializer ----

Deserializer::Deserializer(std::istream& stream) : Deserializer(stream, std::string()) {}

// With a source name, an unreadable stream and a parse that fails with an ios failure both produce
// one message naming the file and, if available, the system's reason. Without one, the plain
// enforcement applies and parse errors pass through. m_sourceName also decides which messages
// convertText gives.
Deserializer::Deserializer(std::istream& stream, const std::string& sourceName)
    : m_parser(new XMLParser()), m_sourceName(sourceName)
{
    // The enforcement's own text, then the file it could not read and, where the system says,
    // why.
    const auto unreadable = [&sourceName](int line) {
        const std::string reason = Platform::readFailureReason(sourceName);
        const std::string text =
            "Enforcement 'stream.good()' failed with message 'Invalid input stream state' in file '" __FILE__
            "': unable to read " +
            sourceName + (reason.empty() ? std::string() : " (" + reason + ")");
        return GeneralException(text, line);
    };
    // Checked before Z3D_ENFORCE, so a named source gets the file name in its message.
    if (!sourceName.empty() && !stream.good()) {
        throw unreadable(__LINE__);
    }
    Z3D_ENFORCE(stream.good(), "Invalid input stream state");
    m_parser->setInputStream(&stream);
    m_parser->setSourceName(sourceName);
    if (sourceName.empty()) {
        m_document = m_parser->parse();
        return;
    }
    try {
        m_document = m_parser->parse();
    } catch (const std::ios_base::failure&) {
        throw unreadable(__LINE__);  // a folder opens as a stream and fails at its first read
    }
}

Deserializer::~Deserializer() = default;

// At the top level the document is searched by name and index is ignored. Below that, the index-th
// child with that name is used, and a negative index finds nothing. When the result is false, the
// stack is unchanged.
bool Deserializer::enter(const std::string& name, int index)
{
    XMLElement* element = nullptr;
    if (m_elementStack.empty()) {
        element = m_document->findElement(name);
    } else if (index >= 0) {
        element = current()->findElement(name, static_cast<std::size_t>(index));
    }
    if (element == nullptr) {
        return false;
    }
    m_elementStack.push_back(element);
    return true;
}

bool Deserializer::hasElement(const std::string& name)
{
    // Enters the first match and pops it again, so the stack ends as it began.
    if (!enter(name, 0)) {
        return false;
    }
    pop();
    return true;
}

template <class T>
void Deserializer::convertText(const std::string& text, T& out, const std::string& key)
{
    // Without a source name, fromString's enforcement reports the failure. With one, the message
    // names the file and the place. For example, with source "a.xml", stack Node(Name="n")/Light
    // and Range="x", the message is 'General exception (a.xml, element Node "n"/Light, attribute
    // Range="x")', with code 22.
    if (m_sourceName.empty()) {
        fromString(text, out);
    } else if (!convert(text, out)) {
        const std::string what = key.empty() ? "value \"" + text + "\"" : "attribute " + key + "=\"" + text + "\"";
        throw GeneralException("General exception (" + m_sourceName + ", element " + describePosition() + ", " +
                                   what + ")",
                               CONVERSION_FAILED);
    }
}

template <class T>
bool Deserializer::readAttribute(const std::string& name, T& out)
{
    // A missing attribute gives false and leaves out untouched. An attribute that is present but
    // cannot be converted throws; it never yields false.
    const XMLAttribute* attribute = findAttribute(name);
    if (attribute == nullptr) {
        return false;
    }
    const std::string text = attribute->getValue();
    convertText(text, out, name);
    return true;
}

// Each of these overloads shares readAttribute's rules; only the conversion differs by type.
bool Deserializer::attribute(const std::string& name, bool& out) { return readAttribute(name, out); }
bool Deserializer::attribute(const std::string& name, std::string& out) { return readAttribute(name, out); }
bool Deserializer::attribute(const std::string& name, char& out) { return readAttribute(name, out); }
bool Deserializer::attribute(const std::string& name, int& out) { return readAttribute(name, out); }
bool Deserializer::attribute(const std::string& name, unsigned short& out) { return readAttribute(name, out); }
bool Deserializer::attribute(const std::string& name, unsigned int& out) { return readAttribute(name, out); }
bool Deserializer::attribute(const std::string& name, float& out) { return readAttribute(name, out); }

bool Deserializer::attribute(const std::string& name, bool& out, bool defaultValue)
{
    const XMLAttribute* attribute = findAttribute(name);
    if (attribute == nullptr) {
        out = defaultValue;
        return false;
    }
    // An exact comparison: only the text "true" gives true, so " true" gives false here, while the
    // overload without a default reads the first word.
    out = attribute->getValue() == "true";
    return true;
}

bool Deserializer::attribute(const std::string& name, char& out, char defaultValue)
{
    // The default is written only when the attribute is missing; text that cannot be converted
    // still throws.
    if (!readAttribute(name, out)) {
        out = defaultValue;
        return false;
    }
    return true;
}

bool Deserializer::attribute(const std::string& name, int& out, int defaultValue)
{
    if (!readAttribute(name, out)) {
        out = defaultValue;
        return false;
    }
    return true;
}

bool Deserializer::attribute(const std::string& name, float& out, float defaultValue)
{
    if (!readAttribute(name, out)) {
        out = defaultValue;
        return false;
    }
    return true;
}

template <class T>
bool Deserializer::readFirstValue(const std::string& name, T& out)
{
    // The element must be a direct child of the current element, or top-level when the stack is
    // empty.
    if (!enter(name)) {
        return false;
    }
    const XMLElement* element = current();
    // An empty text is read back as an element without values.
    const std::string text = element->getNumValues() > 0 ? element->getValue(0) : std::string();
    // The stack is left on both paths, so a failed conversion does not leave this element current.
    // Empty text fails for numbers and gives "" for strings.
    try {
        convertText(text, out, std::string());
    } catch (...) {
        leave();
        throw;
    }
    leave();
    return true;
}

bool Deserializer::readValue(const std::string& name, bool& out) { return readFirstValue(name, out); }
bool Deserializer::readValue(const std::string& name, std::string& out) { return readFirstValue(name, out); }
bool Deserializer::readValue(const std::string& name, float& out) { return readFirstValue(name, out); }
bool Deserializer::readValue(const std::string& name, unsigned int& out) { return readFirstValue(name, out); }

namespace {

// Stores each component whose key is present; the others keep their values.
template <std::size_t N>
bool readComponents(Deserializer& reader, const std::string& name, const char* const (&keys)[N], float* (&components)[N])
{
    // Each key is read with the throwing attribute overload. Absent components keep their values,
    // and bad text throws after the element has been left.
    if (!reader.enter(name)) {
        return false;
    }
    try {
        for (std::size_t i = 0; i < N; ++i) {
            reader.attribute(keys[i], *components[i]);
        }
    } catch (...) {
        reader.leave();
        throw;
    }
    reader.leave();
    return true;
}

// Listed in the same order as the writers produce them, so entry i is row i/N and column i%N.
const char* const MATRIX3_KEYS[9] = {"M00", "M01", "M02", "M10", "M11", "M12", "M20", "M21", "M22"};
const char* const MATRIX4_KEYS[16] = {"M00", "M01", "M02", "M03", "M10", "M11", "M12", "M13",
                                      "M20", "M21", "M22", "M23", "M30", "M31", "M32", "M33"};

}  // namespace

bool Deserializer::readVector3(const std::string& name, GVector3<float>& out)
{
    static const char* const keys[3] = {"X", "Y", "Z"};
    // The pointers follow the keys in order, so X goes to x, Y to y and Z to z.
    float* components[3] = {&out.x, &out.y, &out.z};
    return readComponents(*this, name, keys, components);
}

bool Deserializer::readVector4(const std::string& name, GVector4<float>& out)
{
    static const char* const keys[4] = {"X", "Y", "Z", "W"};
    float* components[4] = {&out.x, &out.y, &out.z, &out.w};
    return readComponents(*this, name, keys, components);
}

bool Deserializer::readColor3(const std::string& name, GColor3<float>& out)
{
    static const char* const keys[3] = {"R", "G", "B"};
    float* components[3] = {&out.r, &out.g, &out.b};
    return readComponents(*this, name, keys, components);
}

bool Deserializer::readColor4(const std::string& name, GColor4<float>& out)
{
    static const char* const keys[4] = {"R", "G", "B", "A"};
    float* components[4] = {&out.r, &out.g, &out.b, &out.a};
    return readComponents(*this, name, keys, components);
}

bool Deserializer::readMatrix3(const std::string& name, Matrix3f& out)
{
    float* components[9];
    for (int i = 0; i < 9; ++i) {
        // Entry i is row i/3, column i%3, so i = 5 is out[1][2] with key "M12".
        components[i] = &out[i / 3][i % 3];
    }
    return readComponents(*this, name, MATRIX3_KEYS, components);
}

bool Deserializer::readMatrix4(const std::string& name, Matrix4f& out)
{
    float* components[16];
    for (int i = 0; i < 16; ++i) {
        // Entry i is row i/4, column i%4, so i = 7 is out[1][3] with key "M13".
        components[i] = &out[i / 4][i % 4];
    }
    return readComponents(*this, name, MATRIX4_KEYS, components);
}

bool Deserializer::readCDATA(std::string& out)
{
    // Reads the current element's CDATA, not a named child's. If there is none, the result is
    // false and out is untouched.
    const XMLCDATA* cdata = current()->getCDATA();
    if (cdata == nullptr) {
        return false;
    }
    const std::vector<char>& bytes = cdata->getBytes();
    std::vector<char>::const_iterator end = bytes.begin();
    // Stops at the first NUL, so the bytes "ab\0cd" read as "ab". With no NUL, all the bytes are
    // used.
    while (end != bytes.end() && *end != '\0') {
        ++end;
    }
    out.assign(bytes.begin(), end);
    return true;
}

}  // namespace Zelk3D
