// The XML reader: the tree it builds, the dialect's leniencies, and the exact text of each syntax error.
#include "Base/Z3D_Exceptions.h"
#include "Common/Xml/Z3D_XMLParser.h"
#include "Z3D_XMLTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Zelk3D {
namespace {

using TestSupport::parseText;

// Returns the text's bytes followed by one zero byte, the shape getCDATA's bytes have after
// parsing, since the parser ends each CDATA block with a zero.
std::vector<char> withZero(const std::string& text)
{
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    return bytes;
}

TEST(XMLParser, BuildsTheWholeTree)
{
    // The input mixes the dialect's leniencies: blanks around '=' and before '>', a blank between
    // '/' and '>' of an empty tag, a comment inside an element, text split over a line feed and
    // runs of blanks, and a CDATA block holding ']', '<', '&' and '"' unescaped.
    SharedPtr<XMLDocument> document = parseText(
        "<Material Name=\"plane\" Shader = \"glow\" >\n"
        "  <Color R=\"1\" G=\"0.5\" B=\"0\"/>\n"
        "  <!-- layers follow -->\n"
        "  <Layer Map=\"diffuse\" / >\n"
        "  <Layer Map=\"normal\"></Layer>\n"
        "  <Values>1\n 2.5   -3</Values>\n"
        "  <Source><![CDATA[\nx]y < & \"]]></Source>\n"
        "</Material>\n"
        "<Other/>\n");
    ASSERT_EQ(document->getNumElements(), 2u);
    const XMLElement* material = document->findElement("Material");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->getNumAttributes(), 2u);
    EXPECT_EQ(material->findAttribute("Shader")->getValue(), "glow");
    // Five children: Color, both Layers, Values and Source; the comment is kept apart, counted by
    // getNumComments, and its text keeps the blanks inside the markers.
    EXPECT_EQ(material->getNumChildren(), 5u);
    ASSERT_EQ(material->getNumComments(), 1u);
    EXPECT_EQ(material->getComment(0)->getText(), " layers follow ");
    EXPECT_EQ(material->findElement("Color")->findAttribute("G")->getValue(), "0.5");
    // The index counts only children of that name, so 1 picks the second Layer, the one closed by
    // a separate end tag.
    EXPECT_EQ(material->findElement("Layer", 1)->findAttribute("Map")->getValue(), "normal");

    const XMLElement* values = material->findElement("Values");
    // The text 1, line feed, 2.5, blanks, -3 splits at each run of blanks and line feeds into
    // three values, each kept as written rather than converted.
    ASSERT_EQ(values->getNumValues(), 3u);
    EXPECT_EQ(values->getValue(0), "1");
    EXPECT_EQ(values->getValue(1), "2.5");
    EXPECT_EQ(values->getValue(2), "-3");

    // The line feed after the opening is the writer's layout and is not part of the content.
    EXPECT_EQ(material->findElement("Source")->getCDATA()->getBytes(), withZero("x]y < & \""));
    EXPECT_NE(document->findElement("Other"), nullptr);
}

TEST(XMLParser, EmptyOrBlankInputGivesAnEmptyDocument)
{
    // Both the empty text and one of only blanks, tabs and line feeds parse without error to a
    // document with no elements.
    for (const std::string text : {"", "  \n\t\r\n"}) {
        EXPECT_EQ(parseText(text)->getNumElements(), 0u) << text;
    }
}

// Top-level elements may end the file or follow each other without a byte between them.
TEST(XMLParser, TopLevelElementsNeedNoTrailingByte)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"<a/>", {"a"}},
        {"<a/>\n", {"a"}},
        {"<a/><b/>", {"a", "b"}},
        {"<a>1</a><b x=\"2\"></b>", {"a", "b"}},
        {"<a>\n  <c/>\n</a>", {"a"}},
        {"<a></a >", {"a"}},
    };
    for (const auto& c : cases) {
        SharedPtr<XMLDocument> document = parseText(c.text);
        ASSERT_EQ(document->getNumElements(), c.names.size()) << c.text;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(document->getElement(i)->getName(), c.names[i]) << c.text;
        }
    }
}

TEST(XMLParser, ByteAfterEndTagNameIsTakenAsItsEnd)
{
    // After the end tag's name b, the ';' is consumed where '>' would stand, so the following c is
    // read as a's text and becomes its only value.
    SharedPtr<XMLDocument> document = parseText("<a><b></b;c</a>\n");
    const XMLElement* a = document->findElement("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getNumValues(), 1u);
    EXPECT_EQ(a->getValue(0), "c");
}

TEST(XMLParser, Byte255AtTopLevelEndsTheDocumentButIsPlainTextInValues)
{
    // The 0xff after the first line feed stops the top level, so <b/> is never read; the same byte
    // inside the quoted value is kept unchanged.
    SharedPtr<XMLDocument> document = parseText("<a v=\"\xff\"/>\n\xff<b/>\n");
    ASSERT_EQ(document->getNumElements(), 1u);
    EXPECT_EQ(document->getElement(0)->findAttribute("v")->getValue(), "\xff");
}

TEST(XMLParser, EmptyTextElementReadsBackWithoutValues)
{
    // An empty text yields no values at all, so an element given one empty value, which the writer
    // writes as a start and end tag with nothing between, reads back with none.
    EXPECT_EQ(parseText("<Name></Name>\n")->findElement("Name")->getNumValues(), 0u);
}

TEST(XMLParser, UnknownEntitiesInAttributeValuesStayAsWritten)
{
    // &lt;, &gt; and &apos; are decoded; &b; is unknown and &amp without its ';' is not an entity,
    // so both are kept byte for byte.
    SharedPtr<XMLDocument> document = parseText("<e v=\"a &b; &amp c &lt;&gt;&apos;\"/>");
    EXPECT_EQ(document->findElement("e")->findAttribute("v")->getValue(), "a &b; &amp c <>'");
}

// Each case must throw GeneralException with exactly this message and the code -1. A declaration
// or a top-level comment fails as any '<' not followed by a name character does, and text such as
// 1e+5 is refused with the same message as a stray byte, while 2.5 and -3 in the first test are
// accepted.
TEST(XMLParser, SyntaxErrorsThrowWithTheirExactText)
{
    // Attribute messages count lines from 0: two line feeds before b give '2', and a line feed
    // inside a quoted value counts too. Input ending inside an end tag, quoted value, comment or
    // CDATA gives 'End of document reached.', but ending right after '<a>' gives the content
    // message; CDATX[ yields just the six bytes found in place of CDATA[.
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<a/>\n", "Parse error: Element does not begin with a name character."},
        {"<!-- top -->\n<a/>\n", "Parse error: Element does not begin with a name character."},
        {"< >\n", "Parse error: Element does not begin with a name character."},
        {"a\n", "Parse error: Expected '<'"},
        {"<a/>x\n", "Parse error: Expected '<'"},
        {"<a b=\"1\" ?>\n", "Parse error: Only '>' and '/' allowed here."},
        {"<a/ b=\"1\">\n", "Parse error: Only '>' and '/' allowed here."},
        {"<r><a//></r>\n", "Parse error: Only '>' and '/' allowed here."},
        {"<a b>\n", "Parse error: Expected '=' token at line '0'."},
        {"<a b='1'/>\n", "Parse error: Expected '\"' token after '=' at line '0'."},
        {"<a\n\nb = 1/>\n", "Parse error: Expected '\"' token after '=' at line '2'."},
        {"<a b=\"x\ny\" c/>\n", "Parse error: Expected '=' token at line '1'."},
        {"<a></b>\n", "Parse error: Element tag 'b' does not match with tag 'a'."},
        {"<a><b></a></b>\n", "Parse error: Element tag 'a' does not match with tag 'b'."},
        {"<a></ >\n", "Parse error: expected name character."},
        {"<a>1e+5</a>\n", "Parse error: expected '<' or name character."},
        {"<a>\xff</a>\n", "Parse error: expected '<' or name character."},
        {"<a>", "Parse error: expected '<' or name character."},
        {"<a><!x></a>\n", "Parse error: expected '-' or '['."},
        {"<a><!-x--></a>\n", "Expected '-' after <!-"},
        {"<a><![CDATX[x]]></a>\n", "CDATX["},
        {"<a></a", "End of document reached."},
        {"<a b=\"1/>\n", "End of document reached."},
        {"<a><!-- open", "End of document reached."},
        {"<a><![CDATA[open", "End of document reached."},
    };
    for (const auto& c : cases) {
        try {
            parseText(c.text);
            // ADD_FAILURE rather than FAIL, so one case that parses does not hide the rest.
            ADD_FAILURE() << "no exception for: " << c.text;
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), c.message) << c.text;
            EXPECT_EQ(e.code(), -1) << c.text;
        }
    }
}

// Input read from a named file: each text gains the name and the line of the fault, counted from
// 1 (the attribute messages keep their own count from 0 in front of it).
TEST(XMLParser, SyntaxErrorsOfANamedSourceNameItAndTheLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"<a></b>\n", "Parse error: Element tag 'b' does not match with tag 'a'. (demo.xml, line 1)"},
        {"<a>\n  <b>\n</a>\n", "Parse error: Element tag 'a' does not match with tag 'b'. (demo.xml, line 3)"},
        {"<a\n\nb = 1/>\n", "Parse error: Expected '\"' token after '=' at line '2'. (demo.xml, line 3)"},
        {"<a>\n<!-\n--></a>\n", "Expected '-' after <!- (demo.xml, line 2)"},
        {"<a>\n</a", "End of document reached. (demo.xml, line 2)"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        // The parser is set up by hand because parseText gives it no source name.
        XMLParser parser;
        parser.setInputStream(&in);
        parser.setSourceName("demo.xml");
        try {
            parser.parse();
            ADD_FAILURE() << "no exception for: " << c.text;
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), c.message) << c.text;
            EXPECT_EQ(e.code(), -1) << c.text;
        }
    }
}

// Builds depth nested e elements followed by tail; nested(2, line feed) is <e><e></e></e> and a
// line feed.
std::string nested(std::size_t depth, const std::string& tail)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += "<e>";
    }
    for (std::size_t i = 0; i < depth; ++i) {
        text += "</e>";
    }
    return text + tail;
}

// Each level takes a call of the reader, so a hostile file must not choose the stack's depth.
TEST(XMLParser, NestingIsLimitedFarAboveAnyContent)
{
    SharedPtr<XMLDocument> deepest = parseText(nested(XMLParser::MAX_DEPTH, "\n"));
    const XMLElement* element = deepest->getElement(0);
    // The top element is level 1; the loop descends while an element has a single child, counting
    // each level it enters.
    std::size_t depth = 1;
    while (element->getNumChildren() == 1) {
        element = element->getChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, XMLParser::MAX_DEPTH);

    // Each case must throw. In the last, the a around MAX_DEPTH e elements makes one level too
    // many, and two line feeds precede the innermost e, hence line '2' counted from 0.
    const struct
    {
        std::string text;
        const char* message;
    } cases[] = {
        {nested(XMLParser::MAX_DEPTH + 1, "\n"), "Parse error: Element 'e' nests deeper than 1000 levels at line '0'."},
        // 40,000 levels in 120 KB used to overflow the stack.
        {nested(40000, "\n"),
         "Parse error: Element 'e' nests deeper than 1000 levels at line '0'."},
        {"<a>\n\n" + nested(XMLParser::MAX_DEPTH, "</a>\n"),
         "Parse error: Element 'e' nests deeper than 1000 levels at line '2'."},
    };
    for (const auto& c : cases) {
        try {
            parseText(c.text);
            ADD_FAILURE() << "no exception for " << c.text.size() << " bytes";
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.code(), -1);
        }
    }
}

TEST(XMLParser, ParsingWithoutInputStreamThrowsNullPointerException)
{
    // The expected message names the source line that raises it, so that line is looked up in the
    // file; sourceLine gives 0 when ZELK_SOURCE_DIR is unset or the text is absent, and the test
    // is then skipped.
    const int line = TestSupport::sourceLine("src/Common/Xml/Z3D_XMLParser.cpp", "No input stream assigned");
    if (line == 0) {
        GTEST_SKIP() << "ZELK_SOURCE_DIR not set";
    }
    XMLParser parser;
    try {
        parser.parse();
        FAIL() << "no exception";
    } catch (const NullPointerException& e) {
        EXPECT_EQ(e.message(), "Exception 'No input stream assigned to the XML parser' occurred in file "
                               "'src/Common/Xml/Z3D_XMLParser.cpp' line:" + std::to_string(line));
        EXPECT_EQ(e.code(), -1);
    }
}

TEST(XMLParser, ParsesOnlyOnce)
{
    std::istringstream in("<a/>\n");
    XMLParser parser;
    parser.setInputStream(&in);
    EXPECT_EQ(parser.parse()->getNumElements(), 1u);
    // A parser yields one document; calling parse again throws rather than returning a second one.
    try {
        parser.parse();
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "Pointee already exists");
        EXPECT_EQ(e.code(), -1);
    }
}

}  // namespace
}  // namespace Zelk3D
