// The XML writer's exact bytes (indentation, values, CDATA layout, escaping) and the tree's lookups.
#include "Common/Xml/Z3D_XMLDocument.h"
#include "Z3D_XMLTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zelk3D {
namespace {

using TestSupport::parseText;
using TestSupport::writeText;

// The text's bytes with no trailing zero, as given to setCDATA and as the writer writes them.
std::vector<char> bytesOf(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

TEST(XMLWriter, WritesNestedElementsWithTwoBlanksPerLevel)
{
    XMLDocument document;
    XMLElement* root = document.addElement("Scene");
    root->addAttribute("Name", "demo");
    root->addAttribute("Name", "again");  // duplicates are kept, in order
    XMLElement* node = root->addElement("Node");
    node->addAttribute("Type", "mesh");
    node->addElement("Empty");
    XMLElement* pair = node->addElement("Pair");
    pair->addValue("1");
    pair->addValue("2");
    node->addElement("Single")->addValue("7");
    node->addElement("Blank")->addValue("");
    document.addElement("Second");

    // Children indent two blanks per level; an element with nothing becomes an empty tag, an empty
    // value gives start and end tags with nothing between, two values are each followed by a blank
    // while a lone value has none, and both Name attributes appear in the order added.
    EXPECT_EQ(writeText(document),
              "<Scene Name=\"demo\" Name=\"again\">\n"
              "  <Node Type=\"mesh\">\n"
              "    <Empty/>\n"
              "    <Pair>1 2 </Pair>\n"
              "    <Single>7</Single>\n"
              "    <Blank></Blank>\n"
              "  </Node>\n"
              "</Scene>\n"
              "<Second/>\n");
}

TEST(XMLWriter, WritesCDATABlocksAtTheirElementsIndentation)
{
    XMLDocument document;
    document.addElement("S")->setCDATA(bytesOf("abc"));
    XMLElement* shader = document.addElement("Pass")->addElement("Shader");
    shader->setCDATA(bytesOf("void main()\n{\n}\n"));

    // After the start tag the writer repeats the element's indentation, then writes <![CDATA[ and
    // a line feed, the bytes, ]]> and a line feed, and puts the end tag at column zero whatever
    // the depth.
    EXPECT_EQ(writeText(document),
              "<S><![CDATA[\nabc]]>\n</S>\n"
              "<Pass>\n"
              "  <Shader>  <![CDATA[\nvoid main()\n{\n}\n]]>\n</Shader>\n"
              "</Pass>\n");
}

TEST(XMLWriter, EscapesOnlyAttributeValuesThatNeedIt)
{
    XMLDocument document;
    XMLElement* element = document.addElement("Text");
    element->addAttribute("Plain", "a > b, it's fine");
    element->addAttribute("Quoted", "say \"hi\" <now> & then");
    // Only '"', '<' and '&' are escaped; '>' and the apostrophe are written as they are, so <now>
    // becomes &lt;now>.
    EXPECT_EQ(writeText(document),
              "<Text Plain=\"a > b, it's fine\" Quoted=\"say &quot;hi&quot; &lt;now> &amp; then\"/>\n");
}

TEST(XMLWriter, OneParserWritesSeveralDocumentsFromColumnZero)
{
    XMLDocument document;
    document.addElement("A")->addElement("B");
    std::ostringstream out;
    XMLParser parser;
    parser.setOutputStream(&out);
    parser.write(document);
    parser.write(document);
    // The second write starts at column zero and gives the same bytes, so no indentation carries
    // over from one write to the next.
    EXPECT_EQ(out.str(), "<A>\n  <B/>\n</A>\n<A>\n  <B/>\n</A>\n");
}

TEST(XMLTree, FindElementCountsOnlyChildrenOfThatName)
{
    XMLElement element("Material");
    XMLElement* first = element.addElement("Layer");
    element.addElement("Effect");
    XMLElement* second = element.addElement("Layer");
    XMLElement* third = element.addElement("Layer");

    // Index n means the n-th child of that name, skipping others: Effect between the Layers does
    // not shift 1 and 2, and 3 is past the last Layer, giving null.
    EXPECT_EQ(element.findElement("Layer"), first);
    EXPECT_EQ(element.findElement("Layer", 1), second);
    EXPECT_EQ(element.findElement("Layer", 2), third);
    EXPECT_EQ(element.findElement("Layer", 3), nullptr);
    EXPECT_EQ(element.findElement("layer"), nullptr);  // names are case-sensitive
}

TEST(XMLTree, FindElementAnswersAlikeInAnyOrderOfLookups)
{
    // Lookups resume where the last one ended; whatever the order of names and indices, and with
    // children added between lookups, each answer must be the plain scan's.
    XMLElement element("Layer");
    const char* const names[] = {"Event", "SubLayer", "Event", "Event", "Note", "SubLayer", "Event"};
    for (const char* name : names) {
        element.addElement(name);
    }
    // The reference answer: walk the children in order, count n down at each name match, and
    // return the match where n was 0.
    auto scan = [&](const std::string& name, std::size_t n) -> XMLElement* {
        for (std::size_t i = 0; i < element.getNumChildren(); ++i) {
            if (element.getChild(i)->getName() == name && n-- == 0) {
                return element.getChild(i);
            }
        }
        return nullptr;
    };
    struct Lookup
    {
        const char* name;
        std::size_t index;
    };
    // The list jumps between names and indices, asks for absent ones such as Event 4 and SubLayer
    // 2 (only four Events and two SubLayers at first) and an empty name; in the second round the
    // appended children make both exist, Event 4 being child 7.
    const Lookup lookups[] = {{"Event", 0}, {"Event", 1}, {"Event", 3}, {"Event", 2}, {"SubLayer", 1}, {"Event", 3},
                              {"Event", 4}, {"SubLayer", 0}, {"Event", 1}, {"Note", 0}, {"Event", 0}, {"Event", 3},
                              {"SubLayer", 2}, {"", 0}};
    for (int round = 0; round < 2; ++round) {
        for (const Lookup& lookup : lookups) {
            SCOPED_TRACE(std::string(lookup.name) + " " + std::to_string(lookup.index));
            EXPECT_EQ(element.findElement(lookup.name, lookup.index), scan(lookup.name, lookup.index));
        }
        // Children appended after lookups are found too.
        element.addElement("Event");
        element.addElement("SubLayer");
    }
    // After two rounds the Events are children 0, 2, 3, 6, 7 and 9, so index 5 is child 9.
    EXPECT_EQ(element.findElement("Event", 5), element.getChild(9));
}

TEST(XMLTree, SetCDATATwiceKeepsOnlyTheSecondBytes)
{
    XMLElement element("S");
    element.setCDATA(bytesOf("first"));
    // The second call replaces the first bytes instead of adding to them.
    element.setCDATA(bytesOf("xy"));
    ASSERT_NE(element.getCDATA(), nullptr);
    EXPECT_EQ(element.getCDATA()->getBytes(), bytesOf("xy"));
}

TEST(XMLTree, ValueIndexPastTheEndThrows)
{
    XMLElement element("E");
    element.addValue("1");
    EXPECT_EQ(element.getValue(0), "1");
    // One value exists, so index 1 is the first past the end and must throw OutOfBoundsException
    // with this message.
    try {
        element.getValue(1);
        FAIL() << "no exception";
    } catch (const OutOfBoundsException& e) {
        EXPECT_EQ(e.message(), "The array is indexed outside the boundaries");
    }
}

// What the writer writes, the parser reads back to the same tree, so a second write is identical.
TEST(XMLRoundTrip, WriteParseWriteIsByteIdentical)
{
    XMLDocument document;
    XMLElement* root = document.addElement("Pass");
    // The values hold the bytes the writer escapes, backslashes, a line feed and text that already
    // looks like an entity; that text's '&' is escaped on writing, so it reads back as &amp; and
    // not as &.
    root->addAttribute("Name", "glow & \"bloom\" <hdr>");
    root->addAttribute("Path", ".\\materials\\plane.xml");
    root->addAttribute("Lines", "one\ntwo");
    root->addAttribute("Entity", "&amp; stays &amp;");
    XMLElement* shader = root->addElement("Shader");
    // The block starts with its own line feed; the writer adds one after <![CDATA[ and the parser
    // drops one, so the content's line feed survives.
    shader->setCDATA(bytesOf("\nstarts with a line feed <&> \"\n"));
    root->addElement("Words")->addValue("-3");
    const std::string first = writeText(document);

    SharedPtr<XMLDocument> parsed = parseText(first);
    const XMLElement* pass = parsed->findElement("Pass");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->findAttribute("Name")->getValue(), "glow & \"bloom\" <hdr>");
    EXPECT_EQ(pass->findAttribute("Path")->getValue(), ".\\materials\\plane.xml");
    EXPECT_EQ(pass->findAttribute("Lines")->getValue(), "one\ntwo");
    EXPECT_EQ(pass->findAttribute("Entity")->getValue(), "&amp; stays &amp;");
    std::vector<char> expected = bytesOf("\nstarts with a line feed <&> \"\n");
    expected.push_back('\0');  // the parser ends every CDATA block with a zero byte
    EXPECT_EQ(pass->findElement("Shader")->getCDATA()->getBytes(), expected);

    // The parsed CDATA carries its zero byte; strip it to compare the written text.
    XMLElement* reparsedShader = pass->findElement("Shader");
    std::vector<char> bytes = reparsedShader->getCDATA()->getBytes();
    // Removes only the last byte, the zero the parser appended, so the tree's CDATA equals what
    // was first written.
    bytes.pop_back();
    reparsedShader->setCDATA(bytes);
    EXPECT_EQ(writeText(*parsed), first);
}

// A file loaded and saved twice keeps its bytes: the zero byte the reader ends a CDATA block
// with is not written back.
TEST(XMLRoundTrip, LoadSaveLoadSaveKeepsCDATABytes)
{
    // The contents cover 0xff and 0xfe bytes, zeros in the middle and at the end, a carriage
    // return and an empty block; the explicit lengths 12 and 4 keep the zeros, which would
    // otherwise end the literal.
    struct Case
    {
        const char* what;
        std::string content;
    } cases[] = {
        {"text", "void main()\n{\n    oC0 = vec4(1.0);\n}\n"},
        {"binary-looking", std::string("\x01\x02\xff\xfe\0mid\0\r\n\x7f", 12)},
        {"ending in zero", std::string("abc\0", 4)},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        // The file is built in the writer's own layout, so the first save must reproduce it byte
        // for byte.
        const std::string file = "<Shader Name=\"s\">\n  <Source>  <![CDATA[\n" + c.content + "]]>\n</Source>\n</Shader>\n";
        const std::string firstSave = writeText(*parseText(file));
        const std::string secondSave = writeText(*parseText(firstSave));
        EXPECT_EQ(firstSave, file) << c.what;
        EXPECT_EQ(secondSave, firstSave) << c.what;
        std::vector<char> expected(c.content.begin(), c.content.end());
        expected.push_back('\0');
        // Each load adds exactly one zero to the bytes written, so for the case ending in zero,
        // abc and a zero reads back as abc and two zeros.
        EXPECT_EQ(parseText(secondSave)->findElement("Shader")->findElement("Source")->getCDATA()->getBytes(), expected)
            << c.what;
    }
}

}  // namespace
}  // namespace Zelk3D
