/*
 * Checks how XmlFileLoader fills a TinyXML document from a file: line ends become LF, malformed
 * UTF-8 is refused with a logged byte offset, and failures set the document's error flag. The load
 * returns whether it worked, and the tests look at the tree only after a success. One document may
 * be loaded repeatedly, each load replacing what the last one left.
 */
#include "engine/platform/XmlFileLoader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

using Dez::XmlFileLoader;

namespace {

TEST(XmlFileLoaderTest, ParsesAWholeFileAndTurnsEveryLineEndIntoLF) {
    TempFolder folder;
    // The attribute holds all three line ends, CR LF, CR and LF. Each becomes a single LF, so the
    // pair must not turn into two.
    folder.write("mixed.xml", "<root a=\"x\r\ny\rz\nw\">\r\n<child id=\"1\"/>\r</root>\r\n");
    TiXmlDocument document;
    ASSERT_TRUE(XmlFileLoader::load(document, folder.file("mixed.xml")));
    TiXmlElement* root = document.RootElement();
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("x\ny\nz\nw", root->Attribute("a"));
    ASSERT_NE(nullptr, root->FirstChildElement("child"));
    EXPECT_STREQ("1", root->FirstChildElement("child")->Attribute("id"));
}

TEST(XmlFileLoaderTest, FailuresCarryTheParserErrorText) {
    TempFolder folder;
    folder.write("empty.xml", "");
    folder.write("broken.xml", "<root><open></root>");
    struct Case {
        std::string name;
        const char* error;
    } cases[] = {
        {"missing.xml", "Failed to open file"},
        {"empty.xml", "Error document empty."},
        {"", "Failed to open file"},
    };
    for (const Case& c : cases) {
        // A new document for each case, so no error carries over from the one before.
        TiXmlDocument document;
        EXPECT_FALSE(XmlFileLoader::load(document, folder.file(c.name))) << c.name;
        EXPECT_TRUE(document.Error()) << c.name;
        EXPECT_STREQ(c.error, document.ErrorDesc()) << c.name;
    }
    TiXmlDocument broken;
    EXPECT_FALSE(XmlFileLoader::load(broken, folder.file("broken.xml")));
    EXPECT_TRUE(broken.Error());
}

TEST(XmlFileLoaderTest, ADocumentLoadedAgainForgetsItsEarlierErrorAndContent) {
    TempFolder folder;
    folder.write("first.xml", "<first/>");
    folder.write("second.xml", "<second/>");
    TiXmlDocument document;
    EXPECT_FALSE(XmlFileLoader::load(document, folder.file("missing.xml")));
    ASSERT_TRUE(XmlFileLoader::load(document, folder.file("first.xml")));
    ASSERT_TRUE(XmlFileLoader::load(document, folder.file("second.xml")));
    EXPECT_FALSE(document.Error());
    EXPECT_STREQ("second", document.RootElement()->Value());
    // The second root replaced the first; had it been added to the old content, the document would
    // hold two.
    EXPECT_EQ(nullptr, document.RootElement()->NextSiblingElement());
}

// The parser would read past the end of a text that stops inside a multi-byte
// sequence; any malformed UTF-8 is refused before it gets there.
TEST(XmlFileLoaderTest, MalformedUtf8IsRefusedWithALogLine) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        // Zero-based offset of the faulty sequence's first byte, not of the byte that breaks it.
        // "<a>" fills 0 to 2, hence 3. In the last case 6 bytes of markup and good characters of
        // 2, 3 and 4 bytes come first: 6 + 9 = 15.
        int at;
    } cases[] = {
        {"cut after a lead byte", "<a>\xC3", 3},
        {"continuation missing inside", "<a>\xE2\x82x</a>", 3},
        {"stray continuation", "<a>\x80</a>", 3},
        {"overlong slash", "<a>\xC0\xAF</a>", 3},
        {"surrogate", "<a>\xED\xA0\x80</a>", 3},
        {"beyond U+10FFFF", "<a>\xF4\x90\x80\x80</a>", 3},
        {"not a lead byte", "<a>\xFF</a>", 3},
        {"broken after good text", "<a t=\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\"/>", 15},
    };
    for (const Case& c : cases) {
        std::string file = folder.write("bad.xml", c.bytes);
        LogCapture log;
        TiXmlDocument document;
        EXPECT_FALSE(XmlFileLoader::load(document, file)) << c.name;
        EXPECT_TRUE(document.Error()) << c.name;
        // The semicolon ends the number, so an expected 3 does not match a logged 35.
        EXPECT_TRUE(log.contains("malformed UTF-8 at byte " + std::to_string(c.at) + ";")) << c.name;
    }
    LogCapture log;
    TiXmlDocument document;
    EXPECT_FALSE(XmlFileLoader::load(document, std::string(BuildPaths::testDataDir()) + "/xml/ends_in_sequence.xml"));
    EXPECT_TRUE(log.contains("malformed UTF-8 at byte 75;"));
}

TEST(XmlFileLoaderTest, WellFormedUtf8WithAByteOrderMarkIsRead) {
    TempFolder folder;
    // The first three bytes are the byte order mark, which must not disturb the parser. The
    // characters of 2, 3 and 4 bytes arrive unchanged.
    std::string file = folder.write("good.xml", "\xEF\xBB\xBF<a t=\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"/>");
    TiXmlDocument document;
    ASSERT_TRUE(XmlFileLoader::load(document, file));
    EXPECT_STREQ("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", document.RootElement()->Attribute("t"));
}

}  // namespace
