// The serializer's exact output and key order, the deserializer's readers and defaults, the
// strict number texts, and their independence of the process locale.
#include "Base/Z3D_Exceptions.h"
#include "Common/Core/Z3D_Serializable.h"
#include "Common/Math/Z3D_Color.h"
#include "Common/Math/Z3D_Matrix.h"
#include "Common/Math/Z3D_Vector.h"
#include "Common/Serialization/Z3D_Serialization.h"
#include "Common/Xml/Z3D_XMLDocument.h"
#include "Common/Xml/Z3D_XMLParser.h"
#include "Platform/FilePath.h"
#include "Z3D_XMLTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Zelk3D {
namespace {

// writeValue writes the enumerator's number, so Blend comes out as <Blend>3</Blend> for MODULATE
// rather than as a name.
enum class BlendMode { ADD = 0, MODULATE = 3 };

// A persistent object reached through the virtual hooks.
class Light : public Serializable
{
public:
    // Name and Range become attributes of the element write() opened, and Diffuse becomes a child
    // element inside it, as the expected <Light> text shows.
    void serialize(Serializer& s) override
    {
        s.attribute("Name", name);
        s.attribute("Range", range);
        s.writeColor4("Diffuse", diffuse);
    }
    // Reads the same keys in the same order serialize writes them, so a Light written in
    // ReadersOfValuesAndObjects comes back field by field.
    void deserialize(Deserializer& d) override
    {
        d.attribute("Name", name);
        d.attribute("Range", range);
        d.readColor4("Diffuse", diffuse);
    }

    std::string name;
    float range = 0;
    Color4 diffuse;
};

// A value type with its own non-virtual hooks.
struct Span
{
    // The comma operator runs the two calls left to right, so From is written before To, giving
    // <Span From="1" To="2"/>. Span derives from nothing, yet s.write accepts it through these
    // member hooks.
    void serialize(Serializer& s) { s.attribute("From", from), s.attribute("To", to); }
    void deserialize(Deserializer& d) { d.attribute("From", from), d.attribute("To", to); }
    int from = 0;
    int to = 0;
};

// Runs call and checks that it throws a GeneralException with exactly this message and code. If
// call returns normally, the test fails and the failure names the expected message. An exception
// of any other type is not caught here, so it leaves the helper and gtest reports it as an error
// of the test.
template <class F>
void expectGeneralException(F&& call, const std::string& message, int code)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), message);
        EXPECT_EQ(e.code(), code);
    }
}

// The expected text shows how the writer lays out output. Attributes go on the opening tag in call
// order. Each child element is indented two spaces deeper than its parent. A float gets the digits
// it needs: 3.14159265f is written as 3.1415927, 100.0f as 100, and 0.000012345678f in exponent
// form. A bool is written as true/false and a char as the character itself.
TEST(Serializer, WritesKeysInCallOrder)
{
    std::ostringstream out;
    {
        Serializer s(out);
        s.beginElement("Pass");
        s.attribute("Name", std::string("glow"));
        s.attribute("Enabled", true);
        s.attribute("Cull", false);
        s.attribute("Key", 'k');
        s.attribute("Offset", -12);
        s.attribute("Stencil", static_cast<unsigned short>(65535));
        s.attribute("Mask", 4294967295u);
        s.attribute("Alpha", 3.14159265f);
        s.attribute("Scale", 100.0f);
        s.attribute("Tiny", 0.000012345678f);
        s.writeValue("DepthEnabled", true);
        s.writeValue("Blend", BlendMode::MODULATE);
        s.writeValue("Count", 7u);
        s.writeValue("Bias", 0.5f);
        s.writeValue("Shader", "bloom");
        Light light;
        light.name = "sun";
        light.range = 2.5f;
        light.diffuse = Color4(1, 0.5f, 0.25f, 1);
        // write returns true once the object has been written.
        EXPECT_TRUE(s.write("Light", light));
        Span span{1, 2};
        s.write("Span", span);
        s.writeVector3("Position", Vector3(1, -2, 0.125f));
        s.writeVector4("Plane", Vector4(0, 1, 0, -5));
        s.writeColor3("Tint", Color3(0.1f, 0.2f, 0.3f));
        // leave returns true when it closed an element. The second call finds the stack empty and
        // returns false.
        EXPECT_TRUE(s.leave());
        EXPECT_FALSE(s.leave());
        // Flush comes inside the block, while s is still alive. DestroyedWithoutFlushWritesNothing
        // shows that nothing reaches out without a flush.
        s.flush();
    }
    EXPECT_EQ(out.str(),
              "<Pass Name=\"glow\" Enabled=\"true\" Cull=\"false\" Key=\"k\" Offset=\"-12\" Stencil=\"65535\" "
              "Mask=\"4294967295\" Alpha=\"3.1415927\" Scale=\"100\" Tiny=\"1.2345678e-05\">\n"
              "  <DepthEnabled>true</DepthEnabled>\n"
              "  <Blend>3</Blend>\n"
              "  <Count>7</Count>\n"
              "  <Bias>0.5</Bias>\n"
              "  <Shader>bloom</Shader>\n"
              "  <Light Name=\"sun\" Range=\"2.5\">\n"
              "    <Diffuse R=\"1\" G=\"0.5\" B=\"0.25\" A=\"1\"/>\n"
              "  </Light>\n"
              "  <Span From=\"1\" To=\"2\"/>\n"
              "  <Position X=\"1\" Y=\"-2\" Z=\"0.125\"/>\n"
              "  <Plane X=\"0\" Y=\"1\" Z=\"0\" W=\"-5\"/>\n"
              "  <Tint R=\"0.1\" G=\"0.2\" B=\"0.3\"/>\n"
              "</Pass>\n");
}

// Key M<r><c> holds row r, column c. Vector3(1, 2, 3) fills row 0, so M01 is 2 and M10 is 4.
// Elements written with no open parent start at column 0, one per line.
TEST(Serializer, MatrixKeysAreRowThenColumn)
{
    std::ostringstream out;
    Serializer s(out);
    s.writeMatrix3("Rotation", Matrix3f(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)));
    s.writeMatrix4("World", Matrix4f(Vector4(0, 1, 2, 3), Vector4(4, 5, 6, 7), Vector4(8, 9, 10, 11),
                                     Vector4(12, 13, 14, 15)));
    s.flush();
    EXPECT_EQ(out.str(),
              "<Rotation M00=\"1\" M01=\"2\" M02=\"3\" M10=\"4\" M11=\"5\" M12=\"6\" M20=\"7\" M21=\"8\" M22=\"9\"/>\n"
              "<World M00=\"0\" M01=\"1\" M02=\"2\" M03=\"3\" M10=\"4\" M11=\"5\" M12=\"6\" M13=\"7\" M20=\"8\" "
              "M21=\"9\" M22=\"10\" M23=\"11\" M30=\"12\" M31=\"13\" M32=\"14\" M33=\"15\"/>\n");
}

// Only flush hands the text to the stream. The element written here is dropped when s is
// destroyed.
TEST(Serializer, DestroyedWithoutFlushWritesNothing)
{
    std::ostringstream out;
    {
        Serializer s(out);
        s.writeVector3("Position", Vector3(1, 2, 3));
    }
    EXPECT_EQ(out.str(), "");
}

// With no element begun, writing an attribute, writing CDATA and asking for the current element
// all throw the same message with code -1.
TEST(Serializer, WritingIntoNoElementFails)
{
    std::ostringstream out;
    Serializer s(out);
    const std::string empty = "Element stack is empty. Unable to deserialize.";
    expectGeneralException([&] { s.attribute("Name", 1); }, empty, -1);
    expectGeneralException([&] { s.writeCDATA("x"); }, empty, -1);
    expectGeneralException([&] { s.current(); }, empty, -1);
}

// The expected code is the source line of the enforcement, found by searching the source file for
// the message literal. A result of 0 means the source could not be searched, and the test is
// skipped. Opening a file inside a folder that does not exist leaves a stream that is not good,
// and each constructor refuses such a stream at once.
TEST(Serialization, StreamsThatAreNotGoodAreRefused)
{
    const std::string file = "src/Common/Serialization/Z3D_Serialization.cpp";
    const int outputLine = TestSupport::sourceLine(file, "\"Invalid output stream state\"");
    const int inputLine = TestSupport::sourceLine(file, "\"Invalid input stream state\"");
    if (outputLine == 0 || inputLine == 0) {
        GTEST_SKIP() << "ZELK_SOURCE_DIR not set";
    }
    std::ofstream output = Platform::openOutput("missing-folder/out.xml");
    expectGeneralException([&] { Serializer s(output); },
                           "Enforcement 'stream.good()' failed with message 'Invalid output stream state' in file '" +
                               file + "'",
                           outputLine);
    std::ifstream input = Platform::openInput("missing.xml");
    expectGeneralException([&] { Deserializer d(input); },
                           "Enforcement 'stream.good()' failed with message 'Invalid input stream state' in file '" +
                               file + "'",
                           inputLine);
}

// The two stream failures are told apart by their codes, the lines of their two throws. Both
// messages append the file name and the system's reason in parentheses. A parse error instead
// appends the file and the line where it was found.
TEST(Deserializer, ReadingANamedFileNamesItInBothFailures)
{
    const std::string file = "src/Common/Serialization/Z3D_Serialization.cpp";
    const int line = TestSupport::sourceLine(file, "throw unreadable(__LINE__);");
    const int folderLine = TestSupport::sourceLine(file, "throw unreadable(__LINE__);  // a folder");
    if (line == 0 || folderLine == 0) {
        GTEST_SKIP() << "ZELK_SOURCE_DIR not set";
    }
    const std::string unreadable =
        "Enforcement 'stream.good()' failed with message 'Invalid input stream state' in file '" + file +
        "': unable to read ";
    std::ifstream missing = Platform::openInput("missing.xml");
    expectGeneralException([&] { Deserializer d(missing, "missing.xml"); },
                           unreadable + "missing.xml (No such file or directory)", line);
    // A folder opens as a stream; its first read fails.
    std::filesystem::create_directories("folder.xml");
    std::ifstream folder = Platform::openInput("folder.xml");
    expectGeneralException([&] { Deserializer d(folder, "folder.xml"); }, unreadable + "folder.xml (Is a directory)",
                           folderLine);
    // Removes the folder so the working directory holds no folder.xml after this point.
    std::filesystem::remove("folder.xml");
    std::istringstream broken("<Pass>\n  <Stage>\n</Pass>\n");
    expectGeneralException([&] { Deserializer d(broken, "passes.xml"); },
                           "Parse error: Element tag 'Pass' does not match with tag 'Stage'. (passes.xml, line 3)", -1);
}

// What the reader would refuse is never written: a float that is no finite number has no text
// that reads back, and the refusal names the element it stands in and the key.
TEST(Serializer, ValuesThatAreNoFiniteNumberAreRefusedNamingWhereTheyStand)
{
    // Every case first opens Scene and then Light with Name "Lamp". Each message starts at the
    // nearest open element that has a Name, written as Light "Lamp", followed by the path below
    // it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct Case
    {
        std::function<void(Serializer&)> write;
        std::string message;
    } cases[] = {
        {[&](Serializer& s) { s.attribute("Range", nan); }, "Unable to save Light \"Lamp\": Range is not a finite number (nan)"},
        {[&](Serializer& s) { s.writeValue("Shininess", -inf); },
         "Unable to save Light \"Lamp\": Shininess is not a finite number (-inf)"},
        {[&](Serializer& s) { s.writeVector3("Position", Vector3(0, inf, 0)); },
         "Unable to save Light \"Lamp\"/Position: Y is not a finite number (inf)"},
        {[&](Serializer& s) { s.writeColor4("Diffuse", Color4(1, 1, 1, nan)); },
         "Unable to save Light \"Lamp\"/Diffuse: A is not a finite number (nan)"},
        {[&](Serializer& s) {
             Matrix4f m;
             // Sets the sign bit of a NaN; the message keeps the sign and reads -nan. Cell [2][3]
             // is named M23 because keys go row then column.
             m[2][3] = -nan;
             s.writeMatrix4("Transform", m);
         },
         "Unable to save Light \"Lamp\"/Transform: M23 is not a finite number (-nan)"},
        // Below the named element, the elements down to the value.
        {[&](Serializer& s) {
             // Plane has no Name, so it adds one step to the path: Light "Lamp"/Plane/Normal.
             s.beginElement("Plane");
             s.writeVector3("Normal", Vector3(inf, 0, 0));
         },
         "Unable to save Light \"Lamp\"/Plane/Normal: X is not a finite number (inf)"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        Serializer s(out);
        s.beginElement("Scene");
        s.beginElement("Light");
        s.attribute("Name", "Lamp");
        expectGeneralException([&] { c.write(s); }, c.message, -1);
        // Passing the case message as the failure note shows which case left text in the stream.
        EXPECT_EQ(out.str(), "") << c.message;
    }

    // Without a named element: the last names and the level of the innermost.
    std::ostringstream out;
    Serializer s(out);
    // Four elements are open and none has a Name. The message therefore elides Timeline as "...",
    // lists the last three names, and gives level 4 for Param, the fourth open element.
    for (const char* name : {"Timeline", "Layer", "Event", "Param"}) {
        s.beginElement(name);
    }
    expectGeneralException([&] { s.attribute("StartValue", inf); },
                           "Unable to save .../Layer/Event/Param at level 4: StartValue is not a finite number (inf)", -1);
}

// The writer refuses an element the reader would refuse for its depth, and writes (and the
// reader reads) the deepest one it takes.
TEST(Serializer, NestsNoDeeperThanTheReaderReads)
{
    // Scene is level 1, and the loop opens Node at levels 2 through MAX_DEPTH - 1. With the 1000
    // of the expected message that is 998 Nodes, so the Position written next stands at level
    // 1000, the deepest the writer takes.
    std::ostringstream out;
    Serializer s(out);
    s.beginElement("Scene");
    s.attribute("Name", "Deep");
    for (std::size_t level = 2; level < XMLParser::MAX_DEPTH; ++level) {
        s.beginElement("Node");
    }
    s.writeVector3("Position", Vector3(1, 2, 3));  // level 1000
    // This Node itself stands at level 1000, so a Position inside it would be level 1001 and is
    // refused. The message shows Scene "Deep", then "...", then the last three Nodes.
    s.beginElement("Node");
    expectGeneralException([&] { s.writeVector3("Position", Vector3(1, 2, 3)); },
                           "Unable to save Scene \"Deep\"/.../Node/Node/Node at level 1000: element 'Position' would "
                           "nest deeper than 1000 levels",
                           -1);
    // The first leave closes the Node at level 1000. The loop then leaves until leave reports an
    // empty stack, so flush writes every closing tag.
    s.leave();
    while (s.leave()) {
    }
    s.flush();

    // Reading back enters the same 998 Nodes under Scene and reads the Position at level 1000,
    // which shows the reader takes the deepest element the writer writes.
    std::istringstream in(out.str());
    Deserializer d(in, "deep.xml");
    ASSERT_TRUE(d.enter("Scene"));
    for (std::size_t level = 2; level < XMLParser::MAX_DEPTH; ++level) {
        ASSERT_TRUE(d.enter("Node")) << level;
    }
    Vector3 position;
    EXPECT_TRUE(d.readVector3("Position", position));
    EXPECT_EQ(position, Vector3(1, 2, 3));
}

// A named file's value that does not convert names the file, the element and the text; an
// unnamed stream keeps the bare text.
TEST(Deserializer, ValuesOfANamedFileThatDoNotConvertNameTheFileTheElementAndTheText)
{
    // None of these texts converts. "nan" and "inf" are refused as floats, 1e39 is beyond the
    // float range, "-nan" is refused, -1 does not fit an unsigned int, and "2,5" uses a decimal
    // comma. Paths start at the nearest named element, Node "Box".
    const std::string xml = "<Scene Name=\"S\"><Root Name=\"R\"><Node Name=\"Box\">"
                            "<Position X=\"nan\" Y=\"inf\" Z=\"1e39\"/><Size>-nan</Size><Count>-1</Count>"
                            "<Plane><Normal X=\"2,5\"/></Plane></Node></Root></Scene>";
    const struct Case
    {
        std::function<void(Deserializer&)> read;
        std::string message;
    } cases[] = {
        {[](Deserializer& d) {
             Vector3 v;
             // readVector3 fails on X, the first key it reads, so the message names X.
             d.readVector3("Position", v);
         },
         "General exception (s.xml, element Node \"Box\"/Position, attribute X=\"nan\")"},
        {[](Deserializer& d) {
             ASSERT_TRUE(d.enter("Position"));
             float y = 0;
             d.attribute("Y", y);
         },
         "General exception (s.xml, element Node \"Box\"/Position, attribute Y=\"inf\")"},
        {[](Deserializer& d) {
             ASSERT_TRUE(d.enter("Position"));
             float z = 0;
             // The default does not apply because Z is present. A present text that fails to
             // convert throws instead of falling back to 1.0f.
             d.attribute("Z", z, 1.0f);
         },
         "General exception (s.xml, element Node \"Box\"/Position, attribute Z=\"1e39\")"},
        {[](Deserializer& d) {
             float size = 0;
             d.readValue("Size", size);
         },
         "General exception (s.xml, element Node \"Box\"/Size, value \"-nan\")"},
        {[](Deserializer& d) {
             unsigned int count = 0;
             d.readValue("Count", count);
         },
         "General exception (s.xml, element Node \"Box\"/Count, value \"-1\")"},
        {[](Deserializer& d) {
             ASSERT_TRUE(d.enter("Plane"));
             Vector3 normal;
             d.readVector3("Normal", normal);
         },
         "General exception (s.xml, element Node \"Box\"/Plane/Normal, attribute X=\"2,5\")"},
    };
    for (const Case& c : cases) {
        for (const bool named : {true, false}) {
            std::istringstream in(xml);
            // Each pass gets a fresh stream, because the Deserializer reads its stream up. The
            // unique_ptr lets the named and the unnamed constructor share one variable.
            std::unique_ptr<Deserializer> d(named ? new Deserializer(in, "s.xml") : new Deserializer(in));
            ASSERT_TRUE(d->enter("Scene") && d->enter("Root") && d->enter("Node"));
            // Code 22 comes with both forms. Only a named file extends the message with the file,
            // the element path and the text.
            expectGeneralException([&] { c.read(*d); }, named ? c.message : "General exception", 22);
        }
    }
}

TEST(Deserializer, ParseErrorsLeaveTheConstructor)
{
    // Single quotes around an attribute value are refused. The parser reports this first line as
    // line '0'.
    std::istringstream in("<Pass Name='x'/>\n");
    expectGeneralException([&] { Deserializer d(in); }, "Parse error: Expected '\"' token after '=' at line '0'.", -1);
}

TEST(Deserializer, EntersChildrenByNameAndIndex)
{
    // There are three top-level elements, Timeline Id 1, Material and Timeline Id 2. Material
    // holds three Layers with an Effect between the first two.
    std::istringstream in(
        "<Timeline Id=\"1\"/>\n<Material>\n  <Layer N=\"0\"/>\n  <Effect/>\n  <Layer N=\"1\"/>\n"
        "  <Layer N=\"2\"/>\n</Material>\n<Timeline Id=\"2\"/>");
    Deserializer d(in);

    // At the top level the index is not used: always the first element of that name.
    ASSERT_TRUE(d.enter("Timeline", 3));
    int id = 0;
    EXPECT_TRUE(d.attribute("Id", id));
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(d.leave());

    ASSERT_TRUE(d.enter("Material"));
    EXPECT_TRUE(d.hasElement("Effect"));
    EXPECT_FALSE(d.hasElement("Missing"));
    EXPECT_EQ(d.current()->getName(), "Material");  // hasElement leaves the stack as it was
    std::vector<int> order;
    // The index counts only children named Layer. Index 1 is the Layer with N=1 even though Effect
    // comes before it. At i = 3 enter returns false and the loop stops, with Material still
    // current.
    for (int i = 0; d.enter("Layer", i); ++i) {
        int n = -1;
        d.attribute("N", n);
        order.push_back(n);
        d.leave();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(d.enter("Layer", 3));
    EXPECT_EQ(d.current()->getName(), "Material");
    EXPECT_TRUE(d.leave());
    // Leaving Material empties the stack, because the top-level Timeline was already left.
    EXPECT_TRUE(d.empty());
}

TEST(Deserializer, MissingKeysAnswerFalseAndKeepOrDefault)
{
    // "True" differs from "true" only in case, and "1" is not "true" either. Words starts with
    // "true" but goes on.
    std::istringstream in("<E Flag=\"True\" One=\"1\" Yes=\"true\" Words=\"true and more\" C=\"q\" N=\"4\"/>\n");
    Deserializer d(in);
    ASSERT_TRUE(d.enter("E"));

    struct BoolCase
    {
        const char* key;
        bool plain;        // the plain reader: the first word must be "true"
        bool withDefault;  // the reader with a default: the whole text must be "true"
    } bools[] = {{"Flag", false, false}, {"One", false, false}, {"Yes", true, true}, {"Words", true, false}};
    // Each target starts at the opposite of its expected value, so a reader that left it alone
    // fails the check. Both readers return true whenever the key is present, even when the text
    // does not read as true.
    for (const auto& c : bools) {
        bool plain = !c.plain;
        EXPECT_TRUE(d.attribute(c.key, plain)) << c.key;
        EXPECT_EQ(plain, c.plain) << c.key;
        bool withDefault = !c.withDefault;
        EXPECT_TRUE(d.attribute(c.key, withDefault, false)) << c.key;
        EXPECT_EQ(withDefault, c.withDefault) << c.key;
    }

    // For a missing key both readers return false. The two-argument reader keeps the target as it
    // was, while the reader with a default stores the default.
    bool flag = true;
    EXPECT_FALSE(d.attribute("Missing", flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(d.attribute("Missing", flag, false));
    EXPECT_FALSE(flag);
    int n = 9;
    EXPECT_FALSE(d.attribute("Missing", n));
    EXPECT_EQ(n, 9);
    EXPECT_FALSE(d.attribute("Missing", n, 3));
    EXPECT_EQ(n, 3);
    // N is present, so its text, 4, wins over the default 3.
    EXPECT_TRUE(d.attribute("N", n, 3));
    EXPECT_EQ(n, 4);
    float f = 1;
    EXPECT_FALSE(d.attribute("Missing", f, 0.25f));
    EXPECT_EQ(f, 0.25f);
    char c = 'x';
    EXPECT_FALSE(d.attribute("Missing", c, 'y'));
    EXPECT_EQ(c, 'y');
    EXPECT_TRUE(d.attribute("C", c, 'y'));
    EXPECT_EQ(c, 'q');
    std::string text = "kept";
    EXPECT_FALSE(d.attribute("Missing", text));
    EXPECT_EQ(text, "kept");

    // A number that does not convert leaves the reader that asked.
    expectGeneralException([&] { d.attribute("C", n); }, "General exception", 22);
}

TEST(Deserializer, ReadersOfValuesAndObjects)
{
    std::ostringstream out;
    {
        Serializer s(out);
        s.beginElement("Root");
        s.writeValue("DepthEnabled", true);
        s.writeValue("Bias", 0.5f);
        s.writeValue("Count", 42u);
        // An empty text is written. It is read back below.
        s.writeValue("Name", "");
        Light light;
        light.name = "lamp";
        light.range = 3.14159265f;
        light.diffuse = Color4(0.1f, 0.2f, 0.3f, 0.4f);
        s.write("Light", light);
        s.leave();
        s.flush();
    }
    std::istringstream in(out.str());
    Deserializer d(in);
    ASSERT_TRUE(d.enter("Root"));
    bool depth = false;
    EXPECT_TRUE(d.readValue("DepthEnabled", depth));
    EXPECT_TRUE(depth);
    float bias = 0;
    EXPECT_TRUE(d.readValue("Bias", bias));
    EXPECT_EQ(bias, 0.5f);
    unsigned int count = 0;
    EXPECT_TRUE(d.readValue("Count", count));
    EXPECT_EQ(count, 42u);
    std::string name = "kept";
    EXPECT_TRUE(d.readValue("Name", name));  // an empty text comes back as no value
    EXPECT_EQ(name, "");
    // A missing value returns false and keeps count at the 42 read before.
    EXPECT_FALSE(d.readValue("Missing", count));
    EXPECT_EQ(count, 42u);

    Light light;
    // read enters Light, runs Light::deserialize, and returns to Root.
    EXPECT_TRUE(d.read("Light", light));
    EXPECT_EQ(light.name, "lamp");
    // Exact float comparison holds because the written text reads back to the same bits.
    EXPECT_EQ(light.range, 3.14159265f);
    EXPECT_EQ(light.diffuse.g, 0.2f);
    EXPECT_EQ(light.diffuse.a, 0.4f);
    Light untouched;
    // A missing element returns false, leaves the object untouched and keeps Root current.
    EXPECT_FALSE(d.read("Missing", untouched));
    EXPECT_EQ(d.current()->getName(), "Root");
}

TEST(Deserializer, TypedReadersSetOnlyPresentComponents)
{
    // Only X is present. The reader fills X and keeps the Y and Z the caller set.
    std::istringstream in("<Root>\n  <Position X=\"5\"/>\n</Root>\n");
    Deserializer d(in);
    ASSERT_TRUE(d.enter("Root"));
    Vector3 position(1, 2, 3);
    EXPECT_TRUE(d.readVector3("Position", position));
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    Vector4 plane(1, 2, 3, 4);
    // Plane is absent, so readVector4 returns false and every component keeps its value.
    EXPECT_FALSE(d.readVector4("Plane", plane));
    EXPECT_EQ(plane.w, 4.0f);
    EXPECT_EQ(d.current()->getName(), "Root");
}

TEST(Deserializer, MatricesRoundTripEachComponentFromItsOwnKey)
{
    Matrix4f world;
    Matrix3f rotation;
    for (int i = 0; i < 16; ++i) {
        // Each cell is i plus 1/(i+3); for example cell [1][2] (i = 6) is 6 + 1/9. Most of these
        // have no short decimal text, so an exact match shows that each key reads back to the same
        // float. i/4 and i%4 give row and column.
        world[i / 4][i % 4] = 1.0f / static_cast<float>(i + 3) + static_cast<float>(i);
    }
    for (int i = 0; i < 9; ++i) {
        rotation[i / 3][i % 3] = -0.123456789f * static_cast<float>(i + 1);
    }
    std::ostringstream out;
    {
        Serializer s(out);
        s.beginElement("Node");
        s.writeMatrix4("World", world);
        s.writeMatrix3("Rotation", rotation);
        s.leave();
        s.flush();
    }
    std::istringstream in(out.str());
    Deserializer d(in);
    ASSERT_TRUE(d.enter("Node"));
    // The reads start from ZERO, so a cell that was not read would stay 0. None of the written
    // values is 0.
    Matrix4f world2 = Matrix4f::ZERO;
    Matrix3f rotation2 = Matrix3f::ZERO;
    EXPECT_TRUE(d.readMatrix4("World", world2));
    EXPECT_TRUE(d.readMatrix3("Rotation", rotation2));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(world2[i / 4][i % 4], world[i / 4][i % 4]) << i;
    }
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(rotation2[i / 3][i % 3], rotation[i / 3][i % 3]) << i;
    }
}

TEST(Deserializer, CDATAAndEscapedAttributesRoundTripUnchanged)
{
    // The texts cover CDATA edge cases: a leading line feed, CR LF, an empty text, and a "]" next
    // to markup characters. The values need escaping in attributes; "&amp;" must come back as
    // those five characters, not as "&".
    const std::vector<std::string> texts = {"void main() {}", "\nleading line feed", "\r\nwindows line", "",
                                            "x]y <b> & \"q\"\n"};
    const std::vector<std::string> values = {"say \"hi\"", "a < b", "fish & chips", "&amp;", "plain"};
    std::ostringstream out;
    {
        Serializer s(out);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            s.beginElement("Shader");
            s.attribute("Name", values[i]);
            s.writeCDATA(texts[i]);
            s.leave();
        }
        s.flush();
    }
    std::istringstream in(out.str());
    Deserializer d(in);
    const XMLDocument& document = *d.getDocument();
    ASSERT_EQ(document.getNumElements(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Top-level enter finds the first of a name, so walk the elements directly.
        const XMLElement* shader = document.getElement(i);
        ASSERT_NE(shader->getCDATA(), nullptr);
        std::vector<char> bytes = shader->getCDATA()->getBytes();
        // The last byte of getBytes is not part of the text, so it is cut off before the
        // comparison.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end() - 1), texts[i]) << i;
        EXPECT_EQ(shader->findAttribute("Name")->getValue(), values[i]) << i;
    }
    // Through the Deserializer, enter reaches the first Shader, so the texts read back are those
    // of index 0.
    ASSERT_TRUE(d.enter("Shader"));
    std::string text = "unchanged";
    EXPECT_TRUE(d.readCDATA(text));
    EXPECT_EQ(text, texts[0]);
    std::string name;
    EXPECT_TRUE(d.attribute("Name", name));
    EXPECT_EQ(name, values[0]);
}

TEST(Deserializer, ReadCDATAStopsAtZeroAndNeedsAnElement)
{
    // A holds CDATA, and B has none.
    std::istringstream in("<A><![CDATA[ab]]></A><B/>");
    Deserializer d(in);
    std::string text = "kept";
    // Before any enter the stack is empty. Reading CDATA or an attribute then throws with code -1.
    expectGeneralException([&] { d.readCDATA(text); }, "Element stack is empty. Unable to deserialize.", -1);
    expectGeneralException([&] { d.attribute("X", text); }, "Element stack is empty. Unable to deserialize.", -1);
    ASSERT_TRUE(d.enter("B"));
    // An element with no CDATA returns false and leaves text unchanged.
    EXPECT_FALSE(d.readCDATA(text));
    EXPECT_EQ(text, "kept");
    d.leave();
    ASSERT_TRUE(d.enter("A"));
    EXPECT_TRUE(d.readCDATA(text));
    EXPECT_EQ(text, "ab");
}

TEST(Deserializer, FileEndingRightAfterItsLastElementLoads)
{
    {
        // Binary mode and no line feed after </Config> make the file end exactly at the closing
        // tag, and the parser must accept that end.
        std::ofstream file = Platform::openOutput("config.xml", std::ios::binary);
        file << "<Config Name=\"Zelk\">\n  <DisplayMode Width=\"640\"/>\n</Config>";
    }
    std::ifstream file = Platform::openInput("config.xml", std::ios::binary);
    Deserializer d(file);
    ASSERT_TRUE(d.enter("Config"));
    ASSERT_TRUE(d.enter("DisplayMode"));
    int width = 0;
    EXPECT_TRUE(d.attribute("Width", width));
    EXPECT_EQ(width, 640);
}

TEST(Deserializer, SceneIsHeldNotOwned)
{
    std::istringstream in("<Scene/>\n");
    Deserializer d(in);
    EXPECT_EQ(d.getScene(), nullptr);
    int marker = 0;
    // The marker is no real Scene. The test holds only because setScene, getScene and clearScene
    // just store and return the pointer.
    Scene* scene = reinterpret_cast<Scene*>(&marker);
    d.setScene(scene);
    EXPECT_EQ(d.getScene(), scene);
    d.clearScene();
    EXPECT_EQ(d.getScene(), nullptr);
}

TEST(ValueText, NumbersMustBeExactlyANumberWithTrailingBlanksAtMost)
{
    struct Case
    {
        std::function<void()> convert;
        const char* what;
        bool converts;
    };
    // Each case writes into one of these variables. Values are checked after the loop, because the
    // cases test only whether a text converts.
    int i = 0;
    unsigned int u = 0;
    unsigned short us = 0;
    float f = 0;
    char c = 0;
    const Case cases[] = {
        {[&] { fromString("42", i); }, "int 42", true},
        {[&] { fromString("-7 \t\n", i); }, "int with trailing blanks", true},
        {[&] { fromString(" 42", i); }, "int with leading blank", false},
        {[&] { fromString("42a", i); }, "int followed by a letter", false},
        {[&] { fromString("4 2", i); }, "two numbers", false},
        {[&] { fromString("", i); }, "empty int", false},
        {[&] { fromString("abc", i); }, "no number", false},
        {[&] { fromString("99999999999", i); }, "int out of range", false},
        {[&] { fromString("4294967295", u); }, "largest unsigned", true},
        {[&] { fromString("-1", u); }, "negative unsigned", false},
        {[&] { fromString("65535", us); }, "largest unsigned short", true},
        {[&] { fromString("65536", us); }, "unsigned short out of range", false},
        {[&] { fromString("-1", us); }, "negative unsigned short", false},
        {[&] { fromString("3.14159 ", f); }, "float", true},
        {[&] { fromString("1e-3", f); }, "float with exponent", true},
        {[&] { fromString("3,5", f); }, "comma decimal", false},
        {[&] { fromString(" 1.5", f); }, "float with leading blank", false},
        {[&] { fromString("1.5f", f); }, "float with suffix", false},
        {[&] { fromString("q", c); }, "one character", true},
        {[&] { fromString("q ", c); }, "character and blank", true},
        {[&] { fromString("qq", c); }, "two characters", false},
        {[&] { fromString("", c); }, "no character", false},
    };
    for (const auto& test : cases) {
        if (test.converts) {
            EXPECT_NO_THROW(test.convert()) << test.what;
        } else {
            // Every refused text throws "General exception" with code 22.
            expectGeneralException(test.convert, "General exception", 22);
        }
    }
    fromString("-7 \t\n", i);
    EXPECT_EQ(i, -7);
    fromString("4294967295", u);
    EXPECT_EQ(u, 4294967295u);
    fromString("1e-3", f);
    EXPECT_EQ(f, 0.001f);
    fromString(" ", c);  // a blank is a character like any other
    EXPECT_EQ(c, ' ');
}

TEST(ValueText, TextOfValues)
{
    // toString uses six significant digits, so 0.123456789f becomes 0.123457 and 1234567.0f
    // switches to exponent form. A bool becomes "1", unlike writeValue's "true". For
    // fromString<bool>, leading blanks and words after "true" are allowed, but the match is
    // case-sensitive.
    EXPECT_EQ(toString(0.5f), "0.5");
    EXPECT_EQ(toString(100.0f), "100");
    EXPECT_EQ(toString(0.123456789f), "0.123457");
    EXPECT_EQ(toString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(toString(-42), "-42");
    EXPECT_EQ(toString(4294967295u), "4294967295");
    EXPECT_EQ(toString(true), "1");
    EXPECT_EQ(toString('k'), "k");
    EXPECT_TRUE(fromString<bool>("  true more"));
    EXPECT_FALSE(fromString<bool>("True"));
    EXPECT_FALSE(fromString<bool>(""));
}

TEST(ValueText, WrittenFloatsReadBackToTheSameBits)
{
    // The writer gives the shortest text that reads back to the same float, using at most nine
    // significant digits. toString's six digits would lose some of these values.
    const struct Case
    {
        float value;
        const char* text;  // what the writer gives
    } cases[] = {
        {0.2f, "0.2"},                   // short values keep their short form
        {100000024.0f, "100000024"},     // needs all nine digits
        {1e30f, "1e+30"},
        {-0.0f, "-0"},
        {1234.5678f, "1234.5677"},       // the stream's 6 digits gave 1234.57
        {147.65625f, "147.65625"},       // a beat at 128 BPM; 6 digits gave 147.656
        {1.00000012f, "1.0000001"},      // the float after 1
        {16777217.0f, "16777216"},       // the nearest float of 2^24 + 1
        {3.40282347e38f, "3.4028235e+38"},
        {1e-40f, "9.99995e-41"},         // a subnormal
        {1.17549435e-38f, "1.1754944e-38"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        {
            Serializer s(out);
            s.beginElement("V");
            s.attribute("A", c.value);
            s.writeValue("B", c.value);
            s.leave();
            s.flush();
        }
        // Only attribute A's text is checked. B is checked by reading it back.
        EXPECT_NE(out.str().find(std::string("A=\"") + c.text + "\""), std::string::npos) << out.str();
        std::istringstream in(out.str());
        Deserializer d(in);
        ASSERT_TRUE(d.enter("V"));
        float a = 0.0f;
        float b = 0.0f;
        ASSERT_TRUE(d.attribute("A", a)) << c.text;
        ASSERT_TRUE(d.readValue("B", b)) << c.text;
        // memcmp compares bits, so a -0 that came back as +0 would fail here, while == treats the
        // two as equal.
        EXPECT_EQ(std::memcmp(&a, &c.value, sizeof a), 0) << c.text << " read back as " << a;
        EXPECT_EQ(std::memcmp(&b, &c.value, sizeof b), 0) << c.text << " read back as " << b;
    }
}

// A decimal comma and digit grouping, as some user locales have.
class CommaDecimal : public std::numpunct<char>
{
protected:
    // A decimal comma, with '.' between groups of three digits, so 1234.5 prints as 1.234,5.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ValueText, IndependentOfTheGlobalLocale)
{
    // std::locale::global returns the locale it replaces. Restore's destructor puts that locale
    // back even when an ASSERT leaves the test early, so later tests do not run with the comma
    // locale.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    struct Restore
    {
        std::locale locale;
        ~Restore() { std::locale::global(locale); }
    } restore{previous};
    {
        std::ostringstream probe;  // the locale really is in effect for new streams
        probe << 1234.5;
        ASSERT_EQ(probe.str(), "1.234,5");
    }

    // Both directions keep the classic texts under the comma locale. "2,75" is refused even though
    // this locale would read it.
    EXPECT_EQ(toString(1234.5f), "1234.5");
    EXPECT_EQ(toString(1234567), "1234567");
    EXPECT_EQ(fromString<float>("2.75"), 2.75f);
    EXPECT_EQ(fromString<int>("1234"), 1234);
    expectGeneralException([] { fromString<float>("2,75"); }, "General exception", 22);

    std::ostringstream out;
    {
        Serializer s(out);
        s.writeVector3("Position", Vector3(1.5f, 1000.25f, -2));
        s.flush();
    }
    // Y is written without any grouping separator, so the text reads back to 1000.25.
    EXPECT_EQ(out.str(), "<Position X=\"1.5\" Y=\"1000.25\" Z=\"-2\"/>\n");
    std::istringstream in(out.str());
    Deserializer d(in);
    Vector3 position;
    EXPECT_TRUE(d.readVector3("Position", position));
    EXPECT_EQ(position.y, 1000.25f);
}

}  // namespace
}  // namespace Zelk3D
