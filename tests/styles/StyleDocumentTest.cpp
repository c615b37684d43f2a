/*
 * Checks how ZTStyleDocument reads named style groups from XML, picks the groups a layout writes,
 * and saves them to disk. Input comes either from XML built in memory by small helpers or from the
 * styles of a fixture document, and results are read back through one property, the branch line
 * dash. The save tests reload what is on disk with a second ZTStyleDocument, so they cover the
 * written file and not just the object in memory.
 */
#include "StylesTestSupport.h"

#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/ZTStyleDocument.h"

#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
namespace styledocumenttest {

    // Wraps the groups in the root element the reader expects. An empty argument still gives
    // well-formed XML, a root without groups.
    QByteArray file(const QByteArray &groups)
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TQDocument3>") + groups
            + QByteArray("</TQDocument3>");
    }

    // A null name leaves out the n attribute altogether, which differs from an empty name.
    // Arguments go in unescaped, so they must not contain quotes, ampersands or angle brackets.
    QByteArray group(const char *name, const char *key, const char *value)
    {
        return QByteArray("<stylegroup") + (name ? QByteArray(" n=\"") + name + "\"" : QByteArray())
            + "><properties.list><p n=\"" + key + "\" v=\"" + value
            + "\"/></properties.list></stylegroup>";
    }

    // A missing storage and a missing property both give an empty string, so a failed lookup shows
    // up as a mismatch in the comparison instead of a null dereference.
    QString valueIn(const std::shared_ptr<PMStorage> &storage, const char *key)
    {
        const auto property = storage
            ? storage->property(PMReference::referenceByName(QString::fromLatin1(key)))
            : nullptr;
        return property ? property->stringValue() : QString();
    }

    // gtest builds a new fixture for each test, so each one gets its own temporary folder, deleted
    // with its files when the fixture goes.
    class StyleDocumentTest : public StyledDocumentTest
    {
    protected:
        QTemporaryDir folder;
        QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    };

} // namespace styledocumenttest
} // namespace

using namespace styledocumenttest;

TEST_F(StyleDocumentTest, ReadsNamedGroupsAndRefusesOtherFiles)
{
    platform::Error error;
    // The group without a name adds no layout, and mindmap.styles occurs twice: the later group
    // wins, so the dash reads 4 and not 1, and the layout is listed once.
    const QByteArray groups = group("mindmap.styles", "branch.line.dash", "1")
        + group(nullptr, "branch.line.dash", "2") + group("outline.styles", "branch.line.dash", "3")
        + group("mindmap.styles", "branch.line.dash", "4");
    const ZTStyleDocument style(file(groups), ZTStyleDocument::type(), &error);
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(style.layouts(), QStringList({ "mindmap", "outline" }));
    EXPECT_EQ(
        valueIn(style.styleForName(QStringLiteral("mindmap.styles")), "branch.line.dash"), "4");
    // Lookups need the full name with its extension, although layouts() lists the names without
    // it.
    EXPECT_EQ(failureOf([&] { style.styleForName(QStringLiteral("mindmap")); }),
        "Invalid parameter not satisfying: [[name pathExtension].lowercaseString "
        "isEqualToString:ZTStyleDocumentType]");

    ZTStyleDocument wrong(QByteArray("<other/>"), ZTStyleDocument::type(), &error);
    EXPECT_EQ(error.localizedFailureReason, "Error: wrong file format");
    ZTStyleDocument broken(QByteArray("not xml at all"), ZTStyleDocument::type(), &error);
    EXPECT_FALSE(error.isNull());
    ZTStyleDocument otherType(file(QByteArray()), QStringLiteral("ztdx"), &error);
    EXPECT_EQ(error.localizedFailureReason, "Style Document type is not supported.");

    // Cleared so that the reason checked below can only come from the folder load, not from the
    // refusals above.
    error = {};
    ZTStyleDocument folderStyle(folder.path(), ZTStyleDocument::type(), &error);
    EXPECT_EQ(error.localizedFailureReason, "Style Document is not found at path " + folder.path());
    EXPECT_TRUE(folderStyle.styles().isEmpty());
}

TEST_F(StyleDocumentTest, WritesTheGroupsOfItsLayoutAndReadsThemBack)
{
    auto documentStyle = styleOf<PMDocumentStyle>(document.get());
    documentStyle->setDocumentType(QStringLiteral("mindmap"));
    // Set as the number 2 and expected back as the text "2" after the round trip.
    document->sharedStyle()->makePropertyWithName(QStringLiteral("branch.line.dash"))->setValue(2);

    ZTStyleDocument style(document.get());
    EXPECT_EQ(style.styleForName(QStringLiteral("user.styles")), document->userStyle());
    ASSERT_TRUE(style.saveToURL(path("look.styles"), ZTStyleDocument::type()));

    platform::Error error;
    const ZTStyleDocument read(path("look.styles"), ZTStyleDocument::type(), &error);
    ASSERT_TRUE(error.isNull());
    EXPECT_EQ(read.styleName(), "look.styles");
    const QStringList layouts = read.layouts();
    EXPECT_TRUE(layouts.contains("shared"));
    EXPECT_TRUE(layouts.contains("mindmap"));
    // The user group is reachable in memory, as checked above, yet stays out of the saved file.
    EXPECT_FALSE(layouts.contains("common"));
    EXPECT_FALSE(layouts.contains("user"));
    EXPECT_FALSE(layouts.contains("outline"));
    EXPECT_EQ(valueIn(read.styleForName(QStringLiteral("shared.styles")), "branch.line.dash"), "2");
}

// A style with nothing to write fails instead of writing an empty root and
// answering success.
TEST_F(StyleDocumentTest, SavingWithNothingToWriteFailsAndLeavesTheOldFile)
{
    // Puts a readable kanban file at the target path; finding that layout again at the end shows
    // that the failed saves did not truncate or replace it.
    QFile old(path("old.styles"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(file(group("kanban.styles", "branch.line.dash", "1")));
    old.close();

    platform::Error error;
    ZTStyleDocument empty;
    EXPECT_FALSE(empty.saveToURL(path("old.styles"), ZTStyleDocument::type(), &error));
    EXPECT_FALSE(error.isNull());

    // This style has a document behind it, but fishbone is a layout with no parts to write, so
    // saving fails as it does for the empty style.
    styleOf<PMDocumentStyle>(document.get())->setDocumentType(QStringLiteral("fishbone"));
    ZTStyleDocument fishbone(document.get());
    EXPECT_FALSE(fishbone.saveToURL(path("old.styles"), ZTStyleDocument::type()));
    EXPECT_FALSE(fishbone.saveToURL(path("other.styles"), QStringLiteral("ztdx")));
    EXPECT_FALSE(QFile::exists(path("other.styles")));

    const ZTStyleDocument kept(path("old.styles"), ZTStyleDocument::type(), &error);
    EXPECT_EQ(kept.layouts(), QStringList({ "kanban" }));
}

TEST_F(StyleDocumentTest, EachLayoutWritesItsOwnParts)
{
    // Expected names are in sorted order because the written ones are sorted before comparing. For
    // gantt, sixteen parts go in and two come out.
    const std::pair<const char *, QStringList> cases[] = {
        { "gantt", { "gantt.styles", "outline.styles" } },
        { "timeline1", { "outline.styles", "timeline1.styles" } },
        { "kanban", { "kanban.styles" } },
        { "left",
            { "left.styles", "mindmap.styles", "right.styles", "shared.styles", "topdown.styles",
                "topdown1.styles" } },
        { "fishbone", {} },
    };
    const QStringList everyPart { "common.styles", "user.styles", "shared.styles", "mindmap.styles",
        "topdown.styles", "topdown1.styles", "left.styles", "right.styles", "timeline.styles",
        "timeline1.styles", "timeline2.styles", "outline.styles", "gantt.styles",
        "timelineweb.styles", "kanban.styles", "yearwheel.styles" };
    for (const auto &[layout, expected] : cases) {
        ZTStyleDocument style;
        for (const QString &part : everyPart) {
            // Each part gets a storage of its own without properties, so selection depends on the
            // layout and the part name, not on content.
            auto storage = std::make_shared<PMStorage>(
                *platform::XMLElement::create(QStringLiteral("stylegroup")));
            style.setStyleForName(storage, part);
        }
        // The layout is taken from the document type held in user.styles, so it is set after the
        // loop has put that storage in place.
        PMStyle::styleWithStorage<PMDocumentStyle>(
            style.styleForName(QStringLiteral("user.styles")))
            ->setDocumentType(QString::fromLatin1(layout));
        QStringList written;
        // For fishbone the document must still have a root element, just one without children.
        for (const auto &element : style.XMLDocument()->rootElement()->childElements())
            written << element->attributeValue(QStringLiteral("n")).value_or(QString());
        written.sort();
        EXPECT_EQ(written, expected) << layout;
    }
}
