#include "office/KPPPTDocumentImporter.h"
#include "office/KPWORDDocumentImporter.h"

#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Error.h"

#include <QFile>
#include <functional>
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

// Word documents python-docx and an office suite wrote (the converter's
// import tests read the same files): the native reader gives their heading
// trees and body text as notes. An empty heading makes no branch here (the
// converter's import names it "Idea").
TEST(OutsideFilesTest, wordDocumentsOfPythonDocxAndAnOfficeSuite)
{
    const struct
    {
        const char *file;
        const char *outline;
        const char *branchWithNote;
        const char *noteText;
    } cases[] {
        { "office/python-docx.docx", "Garden(Vegetables(Tomatoes,Potatoes),Flowers)", "Garden",
            "Plans for the year." },
        { "office/libreoffice.docx", "Garden(Vegetables(Beans,Peas),Flowers)", "Flowers", "Roses need sun." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        platform::Error error;
        auto importer = KPWORDDocumentImporter::importerWithWordXMLDocumentData(fixture(c.file), &error);
        ASSERT_TRUE(importer) << error.localizedFailureReason.toStdString();
        const auto document = importer->generateDocumentNode();
        ASSERT_TRUE(document && !document->branches().isEmpty());
        const auto root = document->branches().first();
        EXPECT_EQ(outline(*root), QString::fromLatin1(c.outline));
        std::function<KPBranchNode *(KPBranchNode &)> find = [&](KPBranchNode &branch) -> KPBranchNode * {
            if (branch.title() == QLatin1String(c.branchWithNote))
                return &branch;
            for (const auto &child : branch.branches())
                if (KPBranchNode *found = find(*child))
                    return found;
            return nullptr;
        };
        KPBranchNode *noted = find(*root);
        ASSERT_TRUE(noted);
        EXPECT_TRUE(firstNote(*noted).contains(QLatin1String(c.noteText))) << firstNote(*noted).toStdString();
    }
}

// An office suite's slides hold plain text boxes, no title placeholders: the
// first text names the slide.
TEST(OutsideFilesTest, presentationOfAnOfficeSuite)
{
    platform::Error error;
    auto importer
        = KPPPTDocumentImporter::importerWithPPTXMLDocumentData(fixture("office/libreoffice.pptx"), &error);
    ASSERT_TRUE(importer) << error.localizedFailureReason.toStdString();
    importer->setEmbeddedFileFolder(QStringLiteral("/nonexistent"));
    const auto document = importer->generateDocumentNode(&error);
    ASSERT_TRUE(document) << error.localizedFailureReason.toStdString();
    ASSERT_FALSE(document->branches().isEmpty());
    EXPECT_EQ(document->branches().first()->title(), QStringLiteral("Garden"));
}

} // namespace outsidefilestest
