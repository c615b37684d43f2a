/*
 * Checks the option sets a document keeps under names such as "export.word": their defaults, the
 * accessors that read them, the templates they refer to and their passage through a saved package.
 * exportOptionsForDocument fills an empty set that has defaults and returns a reference into the
 * document, so what a test writes through it is seen by later calls and by optionsForName. The
 * sets made without a document, by wordExportOptionsWithTemplate and its like, are plain maps
 * handed straight to the accessors. Tests that need a document hold it in ExportOptionsDocument,
 * which ends the node's life with destroy().
 */
#include "importexport/KPExportOptions.h"
#include "importexport/KPExportPanelController.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPackageSetup.h"
#include "platform/Error.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace KPExportOptions;

namespace {

// Owns a document node for the length of a scope. The clean-up sits in the destructor because a
// failed ASSERT returns from the test at once, and a destroy() call at the end of the test body
// would then be skipped.
struct ExportOptionsDocument
{
    std::shared_ptr<KPDocumentNode> node;
    explicit ExportOptionsDocument(std::shared_ptr<KPDocumentNode> opened = nullptr)
        : node(opened ? std::move(opened) : std::make_shared<KPDocumentNode>())
    {
    }
    ~ExportOptionsDocument()
    {
        if (node)
            node->destroy();
    }
};

} // namespace

// The first request for a set fills it and later requests read the same map, so the table runs
// before the size checks below, which look at the node directly.
TEST(ExportOptions, EmptySetsOfANewDocumentTakeTheirDefaults)
{
    ExportOptionsDocument document;
    KPDocumentNode &node = *document.node;
    struct Case
    {
        const char *set;
        const char *key;
        QVariant value;
    };
    // A sample of the pairs only: nine of the thirty Word pairs are listed. The sizes checked
    // after the loop catch a pair added or lost elsewhere in the Word and picture sets.
    const Case cases[] = {
        { "export.word", "WordExport_TemplateFile", QStringLiteral("Standard.dotx") },
        { "export.word", "WordExport_CustomTemplateFile", QStringLiteral("") },
        { "export.word", "WordExport_NumberingUntil", 3 },
        { "export.word", "WordExport_ExportMapView", true },
        { "export.word", "WordExport_ExportTableOfContents", true },
        { "export.word", "WordExport_ExportAttachedPictureType", 2 },
        { "export.word", "WordExport_DisplayNameOfObjects", false },
        { "export.word", "WordExport_ExportBibliographyTheme", -1 },
        { "export.word", "WordExport_ExportResources", false },
        { "export.powerpoint", "PowerPointExport_TemplateFile", QStringLiteral("Blank.potx") },
        { "export.powerpoint", "PowerPointExport_ExportBranchPictures", 2 },
        { "export.powerpoint", "PowerPointExport_ExportNumbering", 1 },
        { "export.rtf", "RTFExport_NumberingUntil", 3 },
        { "export.rtf", "RTFExport_ExportBranchPictures", true },
        { "export.picture", "PictureExport_PictureFormat", PictureFormatJPEG },
        { "export.picture", "PictureExport_PictureQuality", 70.0 },
        { "export.picture", "PictureExport_IncludeCommentIndicator", true },
    };
    for (const Case &c : cases) {
        const QVariantMap &options = exportOptionsForDocument(node, QString::fromLatin1(c.set));
        EXPECT_EQ(options.value(QString::fromLatin1(c.key)), c.value) << c.set << " " << c.key;
    }
    // The PowerPoint and RTF sets are compared whole with their default maps. The picture set has
    // 7 pairs, as the eighth, the root branch, is there only when a branch is given.
    EXPECT_EQ(node.optionsForName(QStringLiteral("export.word")).size(), 30);
    EXPECT_EQ(node.optionsForName(QStringLiteral("export.powerpoint")), powerPointExportOptions());
    EXPECT_EQ(node.optionsForName(QStringLiteral("export.rtf")), rtfExportOptions());
    EXPECT_EQ(node.optionsForName(QStringLiteral("export.picture")).size(), 7);
    EXPECT_TRUE(exportOptionsForDocument(node, QStringLiteral("export")).isEmpty());

    // A set that holds anything is the user's and is never refilled.
    QVariantMap &word = exportOptionsForDocument(node, QStringLiteral("export.word"));
    // Replaces all thirty pairs by a single one through the reference. If the next request
    // refilled the set, the level would read 3 again instead of 5.
    word = { { QStringLiteral("WordExport_NumberingUntil"), 5 } };
    EXPECT_EQ(wordExportOption_numberingUntilLevel(
                  exportOptionsForDocument(node, QStringLiteral("export.word"))),
        5);
    // The same map object is handed out each time, not a copy, which is what lets callers edit the
    // document's options in place.
    EXPECT_EQ(&exportOptionsForDocument(node, QStringLiteral("export.word")), &word);
}

// The accessors know nothing of the defaults: on a map without the key they give zero, false or an
// empty string. So a missing picture format reads as TIFF, although the default set stores JPEG,
// and a caller who wants defaults must get the map from exportOptionsForDocument.
TEST(ExportOptions, AccessorsReadTheirKeysAndMissingKeysReadAsNothing)
{
    const QVariantMap empty;
    EXPECT_EQ(pictureExportOption_Format(empty), PictureFormatTIFF);
    EXPECT_EQ(pictureExportOption_Quality(empty), 0.0);
    EXPECT_FALSE(wordExportOption_ExportTextNotes(empty));
    EXPECT_TRUE(wordExportOption_TemplateFile(empty).isEmpty());

    // Accessors whose names differ from their keys.
    const QVariantMap word
        = wordExportOptionsWithTemplate({ .templateFile = QStringLiteral("a.dotx"),
            .numberingUntil = 7,
            .exportBranchComments = false,
            .exportBranchFloatingComments = false,
            .exportBranchFloatingPictures = false,
            .exportTitlePage = false });
    EXPECT_EQ(wordExportOption_numberingUntilLevel(word), 7);
    EXPECT_FALSE(wordExportOption_ExportBranchComments(word));
    EXPECT_FALSE(wordExportOption_ExportBranchFloatingComments(word));
    EXPECT_FALSE(wordExportOption_ExportBranchFloatingPictures(word));
    EXPECT_FALSE(wordExportOption_TitleOfPage(word));
    EXPECT_TRUE(wordExportOption_ExportIcons(word));
    const QVariantMap picture = pictureExportOptionsWithIncludeBranchConnections(
        false, true, true, true, true, PictureFormatPNG, 55.5, QStringLiteral("{root}"));
    EXPECT_EQ(pictureExportOption_Format(picture), PictureFormatPNG);
    EXPECT_EQ(pictureExportOption_Quality(picture), 55.5);
    EXPECT_EQ(pictureExportOption_RootBranch(picture), QStringLiteral("{root}"));
    EXPECT_FALSE(pictureExportOption_IncludeBranchConnections(picture));
    // The seven default pairs and the root branch passed as the last argument.
    EXPECT_EQ(picture.size(), 8);
    // Numbering is stored as a number but read as a yes or no: 0 reads as false here, while the
    // default is 1. Fields left out of the braces keep their defaults, so the branch pictures
    // still read 2.
    const QVariantMap powerPoint = powerPointExportOptionsWithTemplate({ .exportNumbering = 0 });
    EXPECT_FALSE(powerPointExportOption_ExportNumbering(powerPoint));
    EXPECT_EQ(powerPointExportOption_ExportBranchPictures(powerPoint), 2);
}

// A null string leaves its pair out, while an empty one is stored: the default set holds an empty
// custom template and counts 30 pairs, and passing QString() for either template gives 29. The
// pairs of the other options must stay, or their accessors would fall back to zero or false.
TEST(ExportOptions, AMissingTemplateNameLeavesOutOnlyItsOwnPair)
{
    const QVariantMap word = wordExportOptionsWithTemplate({ .templateFile = QString() });
    EXPECT_FALSE(word.contains(QStringLiteral("WordExport_TemplateFile")));
    EXPECT_EQ(word.size(), 29);
    EXPECT_TRUE(wordExportOption_ExportTableOfContents(word));
    EXPECT_EQ(wordExportOption_ExportBibliographyTheme(word), -1);

    const QVariantMap custom = wordExportOptionsWithTemplate(
        { .templateFile = QStringLiteral("a.dotx"), .customTemplateFile = QString() });
    EXPECT_FALSE(custom.contains(QStringLiteral("WordExport_CustomTemplateFile")));
    EXPECT_EQ(custom.size(), 29);

    // With no arguments the PowerPoint template name is null, so its pair is left out here,
    // whereas powerPointExportOptions() names Blank.potx.
    const QVariantMap powerPoint = powerPointExportOptionsWithTemplate({});
    EXPECT_FALSE(powerPoint.contains(QStringLiteral("PowerPointExport_TemplateFile")));
    EXPECT_EQ(powerPoint.size(), 11);
    EXPECT_EQ(powerPoint.value(QStringLiteral("PowerPointExport_ExportNumbering")), 1);

    // A picture set without a root branch.
    EXPECT_EQ(pictureExportOptions().size(), 7);
    EXPECT_FALSE(pictureExportOptions().contains(QStringLiteral("PictureExport_RootBranch")));
}

// A lookup gives the position in the list, or -1 when no entry has the file name. Callers have to
// check for -1 before using the result as an index.
TEST(ExportOptions, TemplatesAreFoundByFileName)
{
    ASSERT_FALSE(wordExportTemplates().isEmpty());
    ASSERT_FALSE(powerPointExportTemplates().isEmpty());
    EXPECT_EQ(
        indexOfExportTemplateByFileName(wordExportTemplates(), QStringLiteral("Standard.dotx")), 0);
    EXPECT_EQ(
        indexOfExportTemplateByFileName(wordExportTemplates(), QStringLiteral("None.dotx")), -1);
    EXPECT_EQ(exportTemplate_TemplateName(powerPointExportTemplates().constFirst()),
        QStringLiteral("Blank"));
    EXPECT_FALSE(exportTemplate_PreviewImageFileName(wordExportTemplates().constFirst()).isEmpty());
    // Every listed template shows its preview in the sheet's browsers.
    for (const QVariantList *templates : { &wordExportTemplates(), &powerPointExportTemplates() }) {
        for (const QVariant &entry : *templates) {
            // The browser item is made by a static function, so the preview images can be checked
            // without opening a sheet or a window.
            const QVariantMap item = KPExportPanelController::templateBrowserItem(entry);
            EXPECT_FALSE(item.value(QStringLiteral("imageRepresentation")).value<QImage>().isNull())
                << exportTemplate_PreviewImageFileName(entry).toStdString();
        }
    }
}

// A Word export writes a document with macros exactly when its template has
// them; a set that names no template goes by the first of the list, here a
// list whose first template has macros, which the shipped one has not.
TEST(ExportOptions, TheWordFileTypeFollowsTheTemplate)
{
    const auto entry = [](const char *file) {
        return QVariant(QVariantMap { { QStringLiteral("FileName"), QString::fromLatin1(file) } });
    };
    const QVariantList macrosFirst { entry("Letters.dotm"), entry("Plain.dotx") };
    // A named template decides by its own extension, in upper or lower case and whether or not the
    // list has it: "Own.DOCM" and "Letters.dotm" with an empty list both give docm. An empty name
    // takes the first entry, so Letters.dotm gives docm, and with an empty list the answer is
    // docx.
    const struct
    {
        const char *templateFile;
        QVariantList templates;
        const char *type;
    } cases[] = {
        { "", macrosFirst, "docm" },
        { "Plain.dotx", macrosFirst, "docx" },
        { "Own.DOCM", macrosFirst, "docm" },
        { "", { entry("Plain.dotx") }, "docx" },
        { "", {}, "docx" },
        { "Letters.dotm", {}, "docm" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.templateFile);
        EXPECT_EQ(wordFileTypeForTemplate(QString::fromLatin1(c.templateFile), c.templates),
            QString::fromLatin1(c.type));
    }
    EXPECT_EQ(wordFileTypeForTemplate({}), QStringLiteral("docx")) << "the shipped list";
}

TEST(ExportOptions, SetsSurviveSavingAndOpening)
{
    KPPackageSetup::install();
    QByteArray bytes;
    {
        // This document lives only in the inner block and is destroyed before the bytes are
        // opened, so what is read afterwards can come only from the package.
        ExportOptionsDocument document;
        KPDocumentNode &node = *document.node;
        node.optionsForName(QStringLiteral("export")).insert(QStringLiteral("lastView"), 5);
        // The first request fills in the defaults and the insert then changes 3 to 6, so the whole
        // set of thirty pairs is saved, not just the changed one.
        exportOptionsForDocument(node, QStringLiteral("export.word"))
            .insert(QStringLiteral("WordExport_NumberingUntil"), 6);
        QVariantMap &picture = exportOptionsForDocument(node, QStringLiteral("export.picture"));
        picture.insert(QStringLiteral("PictureExport_PictureQuality"), 42.5);
        picture.insert(QStringLiteral("PictureExport_RootBranch"), QStringLiteral("{b}"));
        exportOptionsForDocument(node, QStringLiteral("export.rtf"))
            .insert(QStringLiteral("branchesFilter"),
                QStringList { QStringLiteral("{x}"), QStringLiteral("{y}") });
        platform::Error error;
        bytes = KPDocumentPackage::zipData(node, &error);
        ASSERT_TRUE(error.isNull()) << error.localizedFailureReason.toStdString();
    }
    platform::Error error;
    ExportOptionsDocument reopened(KPDocumentPackage::initWithZipData(bytes, &error));
    ASSERT_TRUE(reopened.node);
    KPDocumentNode &node = *reopened.node;
    EXPECT_EQ(
        node.optionsForName(QStringLiteral("export")).value(QStringLiteral("lastView")).toInt(), 5);
    const QVariantMap &word = exportOptionsForDocument(node, QStringLiteral("export.word"));
    EXPECT_EQ(wordExportOption_numberingUntilLevel(word), 6);
    EXPECT_EQ(wordExportOption_TemplateFile(word), QStringLiteral("Standard.dotx"));
    EXPECT_EQ(word.size(), 30);
    // Read with optionsForName, not exportOptionsForDocument: the latter would fill a lost set
    // with defaults and could hide that it had not been saved.
    const QVariantMap &picture = node.optionsForName(QStringLiteral("export.picture"));
    EXPECT_EQ(pictureExportOption_Quality(picture), 42.5);
    EXPECT_EQ(pictureExportOption_RootBranch(picture), QStringLiteral("{b}"));
    EXPECT_EQ(pictureExportOption_Format(picture), PictureFormatJPEG);
    EXPECT_EQ(node.optionsForName(QStringLiteral("export.rtf"))
                  .value(QStringLiteral("branchesFilter"))
                  .toStringList(),
        (QStringList { QStringLiteral("{x}"), QStringLiteral("{y}") }));

    // An emptied set stays empty after the next save rather than coming back.
    node.optionsForName(QStringLiteral("export")).clear();
    const QByteArray again = KPDocumentPackage::zipData(node, &error);
    ExportOptionsDocument third(KPDocumentPackage::initWithZipData(again, &error));
    ASSERT_TRUE(third.node);
    EXPECT_TRUE(third.node->optionsForName(QStringLiteral("export")).isEmpty());
}
