/*
 * Runs the HTML export on the small map of the window fixture and checks what it leaves on disk.
 * Each case calls `writeSite` with a destination in its own temporary folder, then looks at the
 * folder named after that destination without its extension. The cases cover a refused and an
 * agreed replacement, folders copied along with the pages, a cancelled copy and the picture on the
 * site map. Results are judged by file names, file contents, the reason given on failure and the
 * size of the picture.
 */
#include "html/render/KPHTMLExport.h"
#include "importexport/ExportTestSupport.h"
#include "importexport/KPHTMLExportRun.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "window/KPWindowController.h"
#include "window/WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Adds nothing to the base fixture, whose `controller`, `root`, `a` and `node()` the cases use
// directly.
class HTMLExportRunTest : public windowtest::WindowTest
{
};

TEST_F(HTMLExportRunTest, WritesTheSiteBesideTheDestinationAndNeverReplacesAFolder)
{
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("Site.html"));
    QString reason;
    ASSERT_TRUE(KPHTMLExportRun::writeSite(controller.get(), root.get(), destination, {}, {}, &reason))
        << reason.toStdString();
    // `Site.html` is what gets asked for, but the site is a folder, so the extension falls away
    // and the pages land in `Site`.
    const QDir site(folder.filePath(QStringLiteral("Site")));
    for (const char *page : {"index.htm", "A.htm", "A1.htm", "B.htm", "sitemap.htm", "_sitemap.htm"})
        EXPECT_TRUE(site.exists(QString::fromLatin1(page))) << page;
    // Nothing else is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList {QStringLiteral("Site")});

    // The second run exports `a` instead of `root`, so an overwritten start page would show in the
    // bytes compared at the end.
    QFile index(site.filePath(QStringLiteral("index.htm")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray before = index.readAll();
    EXPECT_FALSE(KPHTMLExportRun::writeSite(controller.get(), a.get(), destination, {}, {}, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("already exists")));
    // The first read left the file open and at its end; it has to be closed and opened again to
    // read the page from the start.
    index.close();
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll(), before);
}

// With the user's consent the new site takes the old one's place, once it
// is whole; the old one is gone, nothing else is left beside it.
TEST_F(HTMLExportRunTest, AnAgreedReplacementTakesTheOldSitesPlace)
{
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("Site.html"));
    QString reason;
    ASSERT_TRUE(KPHTMLExportRun::writeSite(controller.get(), root.get(), destination, {}, {}, &reason));
    // A file that no export writes: it would survive if the new pages were merely written over the
    // old folder.
    QFile stale(folder.filePath(QStringLiteral("Site/stale.txt")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ASSERT_TRUE(KPHTMLExportRun::writeSite(controller.get(), a.get(), destination, {},
        { { KPHTMLExportRun::replaceExistingSite, true } }, &reason))
        << reason.toStdString();
    const QDir site(folder.filePath(QStringLiteral("Site")));
    EXPECT_FALSE(site.exists(QStringLiteral("stale.txt")));
    EXPECT_FALSE(site.exists(QStringLiteral("B.htm"))) << "the site of A alone";
    EXPECT_TRUE(site.exists(QStringLiteral("A1.htm")));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("Site") });
}

// The folders attached to the document whole go beside the pages, which
// link them there; a folder attached by some of its files does not.
TEST_F(HTMLExportRunTest, TheDocumentsFoldersGoBesideThePages)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("Photos"));
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/2024")));
    QFile photo(source + QStringLiteral("/2024/beach.txt"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("sand");
    photo.close();
    QVariantMap &info = KPDocumentPackage::additionalFolders(*node());
    const QString key = KPDocumentNode::addAdditionalFolder(source, info);
    ASSERT_FALSE(key.isEmpty());
    // `toMap` gives a copy, so the changed entry has to be put back under its key to reach the
    // document.
    QVariantMap entry = info.value(key).toMap();
    entry.insert(QStringLiteral("selected"), 1);
    info.insert(key, entry);

    const QString destination = folder.filePath(QStringLiteral("Site.html"));
    QString reason;
    // Must exist before the export starts, as its constructor installs it as the windows' panels.
    // It then records the progress labels and answers each step with whether to go on.
    exporttest::ScriptedPanels panels;
    ASSERT_TRUE(KPHTMLExportRun::writeSite(controller.get(), root.get(), destination, {}, {}, &reason))
        << reason.toStdString();
    // The copy goes under the key that `addAdditionalFolder` returned, with the subfolders kept
    // below it.
    QFile copied(folder.filePath(QStringLiteral("Site/") + key + QStringLiteral("/2024/beach.txt")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << copied.fileName().toStdString();
    EXPECT_EQ(copied.readAll(), QByteArray("sand"));
    EXPECT_EQ(panels.progressLabels, QStringList { QStringLiteral("Copying ") + source });

    // Cancel in the panel stops the copying, and no site is left.
    panels.cancelled = true;
    // A fresh destination, because `Site` now exists and would make the export fail for that
    // reason instead of the cancel.
    const QString other = folder.filePath(QStringLiteral("Other.html"));
    EXPECT_FALSE(KPHTMLExportRun::writeSite(controller.get(), root.get(), other, {}, {}, &reason));
    EXPECT_EQ(reason, QStringLiteral("Cancelled by user"));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Other"))));
}

// The site map shows the map as the window lays it out.
TEST_F(HTMLExportRunTest, TheSiteMapIsDrawnInTheWindowsLayout)
{
    controller->setDocumentLayout(KPLayoutContext::TopDown);
    QTemporaryDir folder;
    const QString destination = folder.filePath(QStringLiteral("Site.html"));
    QString reason;
    ASSERT_TRUE(KPHTMLExportRun::writeSite(controller.get(), root.get(), destination, {}, {}, &reason));
    const QImage written(folder.filePath(QStringLiteral("Site/ztfiles/sitemapjpg.png")));
    ASSERT_FALSE(written.isNull());
    // Draws the map with a separate exporter in the given layout and returns only the picture's
    // size, the measure by which the layouts are told apart.
    const auto drawn = [&](int tag) {
        KPHTMLExport html;
        html.setLayoutTag(tag);
        QPointF offset;
        double scale = 1;
        return html.createMindMapImageForNode(root.get(), &offset, &scale).size();
    };
    // Without a difference in size between the two layouts, the comparison below would hold
    // whichever one the site map used.
    ASSERT_NE(drawn(KPLayoutContext::TopDown), drawn(KPLayoutContext::MindMap));
    EXPECT_EQ(written.size(), drawn(KPLayoutContext::TopDown));
}

} // namespace
