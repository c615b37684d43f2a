#include "office/KPPPTDocumentImporter.h"
#include "office/KPWORDDocumentImporter.h"

#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Error.h"

#include <QFile>
#include <gtest/gtest.h>

namespace outsidefilestest {

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ZT_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString outline(KPBranchNode &branch)
{
    QString text = branch.title();
    if (!branch.branches().isEmpty()) {
        QStringList children;
        for (const auto &child : branch.branches())
            children.append(outline(*child));
        text += QStringLiteral("(") + children.join(QLatin1Char(',')) + QStringLiteral(")");
    }
    return text;
}

QString firstNote(const KPBranchNode &branch)
{
    auto note = branch.textnotes().isEmpty() ? nullptr : std::dynamic_pointer_cast<KPCommentNode>(branch.textnotes().first());
    return note && note->text() ? note->text()->string() : QString();
}

// Files other programs wrote (pandoc here): the reader takes their headings
// and body text, whatever bookmarks and styles they use of their own.
TEST(OutsideFilesTest, wordDocumentOfAnotherWriter)
{
    platform::Error error;
    auto importer = KPWORDDocumentImporter::importerWithWordXMLDocumentData(fixture("office-pandoc-map.docx"), &error);
    ASSERT_TRUE(importer) << error.localizedFailureReason.toStdString();
    const auto document = importer->generateDocumentNode();
    const auto root = document->branches().first();
    EXPECT_EQ(outline(*root), QStringLiteral("Garden Plan(Vegetables(Tomatoes),Flowers)"));
    EXPECT_EQ(firstNote(*root), QStringLiteral("Intro text under the title."));
    EXPECT_EQ(firstNote(*root->branches().first()->branches().first()), QStringLiteral("Water daily."));
}

TEST(OutsideFilesTest, presentationOfAnotherWriter)
{
    platform::Error error;
    auto importer = KPPPTDocumentImporter::importerWithPPTXMLDocumentData(fixture("office-pandoc-slides.pptx"), &error);
    ASSERT_TRUE(importer) << error.localizedFailureReason.toStdString();
    importer->setEmbeddedFileFolder(QStringLiteral("/nonexistent"));
    const auto document = importer->generateDocumentNode(&error);
    ASSERT_TRUE(document) << error.localizedFailureReason.toStdString();
    // Every slide is a branch in slide order; which branch each goes under
    // follows the slides' bullet shapes, which this writer marks otherwise.
    const auto root = document->branches().first();
    EXPECT_EQ(root->title(), QStringLiteral("Garden Talk"));
    QStringList slides;
    for (const auto &branch : root->branches())
        slides.append(branch->title());
    EXPECT_EQ(slides, QStringList({ QStringLiteral("Vegetables"), QStringLiteral("Tomatoes"), QStringLiteral("Beans") }));
}

} // namespace outsidefilestest
