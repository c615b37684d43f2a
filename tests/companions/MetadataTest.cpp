#include "CompanionsTestSupport.h"

#include "companions/ZTExtractOutput.h"
#include "companions/ZTMetadata.h"

#include <gtest/gtest.h>

using namespace companionstest;
using companions::ExtractStatus;

namespace {

std::string topic(const std::string &key, const std::string &value)
{
    return "<branch><properties.list><p n=\"" + key + "\" v=\"" + value
        + "\"/></properties.list></branch>";
}

std::string currentPart(const std::string &body, const std::string &documentProperties = "")
{
    return "<?xml version=\"1.0\"?><TQDocument3><other/><document><properties.list>"
        + documentProperties + "</properties.list><docnode>" + body
        + "</docnode></document></TQDocument3>";
}

const std::string rtfNote = "{\\rtf1\\ansi Hello \\b note\\b0}";

struct Extracted
{
    ExtractStatus status;
    companions::Metadata metadata;
};

Extracted extract(const TempFolder &folder, const std::string &name, const std::string &bytes)
{
    const std::string path = folder / name;
    writeFile(path, bytes);
    Extracted result;
    std::string reason;
    result.status = companions::extractMetadata(path, &result.metadata, &reason);
    return result;
}

TEST(Metadata, ReadsTheCurrentPackage)
{
    TempFolder folder;
    const std::string part = currentPart(topic("branchtext.text", "A")
            + "<branch><properties.list><p n=\"branch.comment\" v=\"only a comment\"/>"
              "</properties.list><branchtextnote rtfstream=\"notes\\note1.rtf\"/></branch>"
            + topic("branchtext.text", "") + topic("branchtext.text", "B")
            + "<branch><properties.list><p n=\"branchtext.text\" v=\"text\"/>"
              "<p n=\"branch.comment\" v=\"not this\"/></properties.list></branch>",
        "<p n=\"document.title\" v=\"Plan &amp; more\"/><p n=\"document.author\" v=\"Ann\"/>"
        "<p n=\"document.company\" v=\"Acme\"/><p n=\"document.keywords\" v=\"k1, k2\"/>");
    const auto read = extract(folder, "Plan.ztdx",
        zip({ { "ZentalyData", part, true }, { "notes/note1.rtf", rtfNote, true } }));
    ASSERT_EQ(read.status, ExtractStatus::Read);
    const companions::Metadata &m = read.metadata;
    EXPECT_EQ(m.kind, "Zentaly document");
    EXPECT_EQ(m.title, "Plan & more");
    EXPECT_EQ(m.author, "Ann");
    EXPECT_EQ(m.organisation, "Acme");
    EXPECT_EQ(m.keywords, "k1, k2");
    EXPECT_EQ(m.textContent, "A\nonly a comment\nB\ntext") << "one topic a line";
    EXPECT_EQ(m.notes, std::vector<std::string> { "Hello note" });
}

TEST(Metadata, ReadsOlderAndFormerPackagesWithHTMLAndRTFNotes)
{
    TempFolder folder;
    const std::string contents = "<?xml version=\"1.0\"?><map title=\"Old\" author=\"Bo\" "
                                 "keywords=\"kw\"><topic><title>One</title><title/>"
                                 "<note target=\"local:abc.html\"/><topic><title>Two</title>"
                                 "<note target=\"n2.rtf\"/><note target=\"local:gone.rtf\"/>"
                                 "</topic></topic></map>";
    const std::string html = "<html><head><title>no</title><style>p{}</style></head><body>"
                             "<p>First <b>line</b></p><script>var x;</script>"
                             "<img src=\"file:///etc/passwd\"><p>Second</p></body></html>";
    const auto files = zip({ { "contents.xml", contents, true }, { "ABC.HTML", html },
        { "n2.rtf", rtfNote } });
    for (const auto &[name, kind] : { std::pair { "Map.ztd", "Zentaly for Mac OS X" },
             std::pair { "Map.KPD", "Kipsel for Mac OS X" } }) {
        const auto read = extract(folder, name, files);
        ASSERT_EQ(read.status, ExtractStatus::Read) << name;
        EXPECT_EQ(read.metadata.kind, kind);
        EXPECT_EQ(read.metadata.title, "Old");
        EXPECT_EQ(read.metadata.author, "Bo");
        EXPECT_EQ(read.metadata.keywords, "kw");
        EXPECT_FALSE(read.metadata.organisation);
        EXPECT_EQ(read.metadata.textContent, "One\nTwo");
        EXPECT_EQ(read.metadata.notes,
            (std::vector<std::string> { "First line\nSecond", "Hello note" }));
    }
}

TEST(Metadata, AnswersWhatItCannotRead)
{
    TempFolder folder;
    const std::string plain = currentPart(topic("branchtext.text", "A"));
    struct Case
    {
        const char *what;
        const char *name;
        std::string bytes;
        ExtractStatus status;
        const char *text;
    } const cases[] = {
        { "another type", "Plan.txt", zip({ { "ZentalyData", plain } }), ExtractStatus::OtherType,
            "" },
        { "no main part", "Plan.ztdx", zip({ { "contents.xml", plain } }),
            ExtractStatus::NoDocument, "" },
        { "no package", "Plan.ztdx", "plain text", ExtractStatus::NoDocument, "" },
        { "a main part that does not parse", "Plan.ztdx", zip({ { "ZentalyData", "<<<" } }),
            ExtractStatus::Read, "" },
        { "no notes", "Plan.zttx", zip({ { "ZentalyData", plain } }), ExtractStatus::Read, "A" },
        { "an external entity is not read", "Plan.ztdx",
            zip({ { "ZentalyData",
                "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                    + currentPart(topic("branchtext.text", "&x;")).substr(21) } }),
            ExtractStatus::Read, nullptr },
    };
    const std::string hostname = readFile("/etc/hostname");
    for (const Case &c : cases) {
        const auto read = extract(folder, c.name, c.bytes);
        EXPECT_EQ(read.status, c.status) << c.what;
        if (c.text)
            EXPECT_EQ(read.metadata.textContent, c.text) << c.what;
        else if (hostname.size() > 1)
            EXPECT_EQ(read.metadata.textContent.find(hostname.substr(0, hostname.size() - 1)),
                std::string::npos);
        EXPECT_TRUE(read.metadata.notes.empty()) << c.what;
    }
    EXPECT_EQ(extract(folder, "Plan.txt", "").metadata.kind, "");
    EXPECT_EQ(extract(folder, "Plan.zttx", zip({ { "ZentalyData", plain } })).metadata.kind,
        "Zentaly template");
}

TEST(Metadata, CutsTextsAtTheCapOnACharacterBoundary)
{
    TempFolder folder;
    // Letters that do not repeat shortly, so the parts deflate like real
    // text: a topic of 8 MiB (the parser holds one value to 10 MB) and two
    // notes of 5 MiB.
    uint32_t seed = 1;
    const auto text = [&](size_t size) {
        std::string out;
        while (out.size() < size) {
            seed = seed * 1103515245u + 12345u;
            out += (seed >> 16) % 7 == 0 ? "\xC3\xA9" : std::string(1, char('a' + (seed >> 16) % 26));
        }
        return out;
    };
    const std::string part = currentPart(topic("branchtext.text", text(8 << 20))
        + "<branchtextnote rtfstream=\"n1.rtf\"/><branchtextnote rtfstream=\"n2.rtf\"/>");
    const auto read = extract(folder, "Big.ztdx",
        zip({ { "ZentalyData", part, true }, { "n1.rtf", "{\\rtf1 " + text(5 << 20) + "}", true },
            { "n2.rtf", "{\\rtf1 " + text(5 << 20) + "}", true } }));
    ASSERT_EQ(read.status, ExtractStatus::Read);
    EXPECT_TRUE(read.metadata.truncated);
    ASSERT_EQ(read.metadata.notes.size(), 2u);
    const size_t total = read.metadata.textContent.size() + read.metadata.notes[0].size()
        + read.metadata.notes[1].size();
    EXPECT_LE(total, companions::maximumTextBytes);
    EXPECT_GT(total, companions::maximumTextBytes - 4);
    EXPECT_NE(static_cast<unsigned char>(read.metadata.notes[1].back()), 0xC3);
}

TEST(ExtractOutput, EscapesEveryValue)
{
    companions::Metadata m;
    m.kind = "Zentaly document";
    m.title = "a \"quoted\" <title> & \\";
    m.author = "Ann";
    m.textContent = std::string("\nline\ttab\x01\nbad \xFF byte");
    m.notes = { "note <b>" };
    const std::string json = companions::metadataJSON(m);
    EXPECT_NE(json.find(R"("title": "a \"quoted\" <title> & \\")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("text": "\nline\ttab\u0001\nbad )" "\xEF\xBF\xBD" " byte\""),
        std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("organisation": null)"), std::string::npos);
    const std::string html = companions::metadataHTML(m);
    EXPECT_NE(html.find("<title>a &quot;quoted&quot; &lt;title&gt; &amp; \\</title>"),
        std::string::npos)
        << html;
    EXPECT_NE(html.find("<p>note &lt;b&gt;</p>"), std::string::npos) << html;
    EXPECT_EQ(html.find('\x01'), std::string::npos);
}

} // namespace
