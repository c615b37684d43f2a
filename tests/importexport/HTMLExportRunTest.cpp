#include "importexport/KPHTMLExportRun.h"
#include "model/KPBranchNode.h"
#include "window/KPWindowController.h"
#include "window/WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    const QDir site(folder.filePath(QStringLiteral("Site")));
    for (const char *page : {"index.htm", "A.htm", "A1.htm", "B.htm", "sitemap.htm", "_sitemap.htm"})
        EXPECT_TRUE(site.exists(QString::fromLatin1(page))) << page;
    // Nothing else is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList {QStringLiteral("Site")});

    QFile index(site.filePath(QStringLiteral("index.htm")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray before = index.readAll();
    EXPECT_FALSE(KPHTMLExportRun::writeSite(controller.get(), a.get(), destination, {}, {}, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("already exists")));
    index.close();
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll(), before);
}

} // namespace
