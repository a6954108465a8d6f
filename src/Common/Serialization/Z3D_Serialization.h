// The XML serializer and deserializer through which every persistent type writes and reads its
// keys, the element stack they share, and the text forms of values (toString / fromString).
#pragma once

#include "Common/Core/Z3D_PtrBase.h"

#include <deque>
#include <istream>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

namespace Zelk3D {

class Scene;
class XMLAttribute;
class XMLDocument;
class XMLElement;
class XMLParser;

template <class T>
class GVector3;
template <class T>
class GVector4;
template <class T>
class GColor3;
template <class T>
class GColor4;
class Matrix3f;
class Matrix4f;

// Value to text through a classic-locale string stream: floats with 6 significant digits,
// a bool as the digit 1 or 0, an 8-bit character as itself.
template <class T>
std::string toString(const T& value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// A float in the fewest significant digits (6 to 9) that read back to the same bits: values
// that need no more than the stream's default 6 keep their default form ("0.2", "1e+30").
// Infinities and NaN have no form that reads back and are written as the stream writes them
// (the Serializer refuses them).
std::string floatToString(float value);

// Strict text to value: the number must start at the first character and only whitespace may
// follow it; anything else throws GeneralException "General exception" with code 22.
// Unsigned forms reject a minus sign rather than wrapping around.
void fromString(const std::string& text, int& out);
void fromString(const std::string& text, unsigned short& out);
void fromString(const std::string& text, unsigned int& out);
void fromString(const std::string& text, float& out);
// Exactly one character, then only whitespace.
void fromString(const std::string& text, char& out);
// True when the first whitespace-delimited word is "true"; never fails.
void fromString(const std::string& text, bool& out);
void fromString(const std::string& text, std::string& out);

template <class T>
T fromString(const std::string& text)
{
    T value{};
    fromString(text, value);
    return value;
}

// The stack of current elements; the back is the element being written or read.
class ElementStack
{
public:
    ElementStack();
    ~ElementStack();
    ElementStack(const ElementStack&) = delete;
    ElementStack& operator=(const ElementStack&) = delete;

    // The current element; throws GeneralException "Element stack is empty. Unable to
    // deserialize." (code -1) when there is none.
    XMLElement* current() const;
    // The current element's first attribute of that name, or null. Requires a current element.
    XMLAttribute* findAttribute(const std::string& name) const;
    // Pops the current element; false when the stack was already empty.
    bool leave();
    bool empty() const { return m_elementStack.empty(); }
    void pop() { leave(); }

    const SharedPtr<XMLDocument>& getDocument() const { return m_document; }

    // Where the current element is, for messages: from the innermost element that carries a
    // "Name" attribute (shown with it) down to the current one, as in Node "Box"/Position; of a
    // long run of unnamed elements only the last few and the current element's level.
    std::string describePosition() const;

protected:
    std::deque<XMLElement*> m_elementStack;
    SharedPtr<XMLDocument> m_document;
};

// Builds a document element by element and writes it to the stream on flush.
class Serializer : public ElementStack
{
public:
    // The stream must be good ("Invalid output stream state" otherwise); it is written only by flush.
    explicit Serializer(std::ostream& stream);
    virtual ~Serializer();

    // Opens a child of the current element (a top-level element with an empty stack); close
    // it with leave(). An element the reader would refuse for its depth (deeper than
    // XMLParser::MAX_DEPTH) throws GeneralException "Unable to save ..." naming it.
    void beginElement(const std::string& name);

    void attribute(const std::string& name, bool value);
    void attribute(const std::string& name, const std::string& value);
    void attribute(const std::string& name, const char* value);
    void attribute(const std::string& name, char value);
    void attribute(const std::string& name, int value);
    void attribute(const std::string& name, unsigned short value);
    void attribute(const std::string& name, unsigned int value);
    // A float that is no finite number has no text the reader takes: it throws GeneralException
    // "Unable to save <position>: <name> is not a finite number (<text>)", here and in every
    // float writer below, so that a save is refused before its document is written.
    void attribute(const std::string& name, float value);

    // One child element holding the value as its only text.
    void writeValue(const std::string& name, bool value);
    void writeValue(const std::string& name, const std::string& value);
    void writeValue(const std::string& name, const char* value);
    void writeValue(const std::string& name, float value);
    void writeValue(const std::string& name, unsigned int value);
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    void writeValue(const std::string& name, E value)
    {
        writeValue(name, toString(static_cast<long long>(value)));
    }

    // A nested object in a child element called name: Serializable objects through their
    // virtual serialize, value types through their own.
    template <class T>
    bool write(const std::string& name, T& object)
    {
        beginElement(name);
        object.serialize(*this);
        return leave();
    }

    // Free text kept byte for byte in the current element's CDATA block.
    void writeCDATA(const std::string& text);

    void writeVector3(const std::string& name, const GVector3<float>& value);
    void writeVector4(const std::string& name, const GVector4<float>& value);
    void writeColor3(const std::string& name, const GColor3<float>& value);
    void writeColor4(const std::string& name, const GColor4<float>& value);
    void writeMatrix3(const std::string& name, const Matrix3f& value);
    void writeMatrix4(const std::string& name, const Matrix4f& value);

    // Writes the whole document to the stream. Nothing is written without it.
    void flush();

    // The scene being saved, set by the scene's writer for the writers of its nodes, which
    // store their surface files through it; not owned.
    void setScene(Scene* scene) { m_scene = scene; }
    Scene* getScene() const { return m_scene; }

private:
    void refuseUnlessFinite(const std::string& name, float value) const;

    ScopedPtr<XMLParser> m_parser;
    Scene* m_scene = nullptr;
};

// Parses a whole stream at construction and lets readers walk the tree by name. Readers
// tolerate absence: a missing key answers false and leaves the output as it was.
class Deserializer : public ElementStack
{
public:
    // The stream must be good ("Invalid input stream state" otherwise); parse errors leave here.
    explicit Deserializer(std::istream& stream);
    // The same for a stream read from the named file: both failures then name it (parse errors
    // with the line as well, a file that cannot be read with the reason the system gives).
    // A value of such a file that does not convert fails with "General exception" (code 22)
    // followed by the file, the element and the text, as in
    // "General exception (scene.xml, element Node "Box"/Position, attribute X="nan")".
    Deserializer(std::istream& stream, const std::string& sourceName);
    virtual ~Deserializer();

    // Enters the index-th child called name of the current element or, with an empty stack,
    // the first top-level element called name (index unused).
    bool enter(const std::string& name, int index = 0);
    // Whether enter(name) would succeed; the stack is left as it was.
    bool hasElement(const std::string& name);

    bool attribute(const std::string& name, bool& out);
    bool attribute(const std::string& name, std::string& out);
    bool attribute(const std::string& name, char& out);
    bool attribute(const std::string& name, int& out);
    bool attribute(const std::string& name, unsigned short& out);
    bool attribute(const std::string& name, unsigned int& out);
    bool attribute(const std::string& name, float& out);
    // With a default stored into out when the attribute is missing (the answer is still false).
    // The bool form is true only when the whole text is "true".
    bool attribute(const std::string& name, bool& out, bool defaultValue);
    bool attribute(const std::string& name, char& out, char defaultValue);
    bool attribute(const std::string& name, int& out, int defaultValue);
    bool attribute(const std::string& name, float& out, float defaultValue);

    // The first value of the child called name; an element without values reads as the empty text.
    bool readValue(const std::string& name, bool& out);
    bool readValue(const std::string& name, std::string& out);
    bool readValue(const std::string& name, float& out);
    bool readValue(const std::string& name, unsigned int& out);

    // A nested object from the first child called name.
    template <class T>
    bool read(const std::string& name, T& object)
    {
        if (!enter(name)) {
            return false;
        }
        object.deserialize(*this);
        leave();
        return true;
    }

    // The current element's CDATA text up to its first zero byte; false without a CDATA block.
    bool readCDATA(std::string& out);

    // Each present component attribute is stored; missing ones leave their component as it was.
    bool readVector3(const std::string& name, GVector3<float>& out);
    bool readVector4(const std::string& name, GVector4<float>& out);
    bool readColor3(const std::string& name, GColor3<float>& out);
    bool readColor4(const std::string& name, GColor4<float>& out);
    bool readMatrix3(const std::string& name, Matrix3f& out);
    bool readMatrix4(const std::string& name, Matrix4f& out);

    // The scene being loaded, set by the scene's reader for its node readers; not owned.
    void setScene(Scene* scene) { m_scene = scene; }
    Scene* getScene() const { return m_scene; }
    void clearScene() { m_scene = nullptr; }

private:
    template <class T>
    bool readAttribute(const std::string& name, T& out);
    template <class T>
    bool readFirstValue(const std::string& name, T& out);
    // Converts the text of the attribute called key (an empty key: of the current element's
    // value), failing as the constructor's comment says.
    template <class T>
    void convertText(const std::string& text, T& out, const std::string& key);

    ScopedPtr<XMLParser> m_parser;
    std::string m_sourceName;
    Scene* m_scene = nullptr;
};

}  // namespace Zelk3D
