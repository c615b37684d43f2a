/*
 * Asks a document how it would solve a warning and then lets it do so: removing an absent icon, or
 * writing an embedded resource to a file. What is offered depends on the keys in the warning's
 * info map. The save panel and the alerts are replaced by static hooks that capture the fixture,
 * and the last folder is a user default, so whatever SetUp installs or removes, TearDown has to
 * put back.
 */
#include "ChangeRecorder.h"

#include "model/KPLegendNode.h"
#include "model/KPWarning.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A document with a branch, a legend and one embedded resource; the save
// panel answers what the test puts in `answer` and remembers what it was asked.
class WarningSolvingTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> root = std::make_shared<KPBranchNode>();
    QTemporaryDir folder;
    // Null at first, which the document takes as a cancelled panel.
    QString answer;
    QStringList askedFolders;
    int alerts = 0;
    QVariant keptFolder;

    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        keptFolder = platform::UserDefaults::standard().object(QStringLiteral("KPLastExtractFolder"));
        // With the key removed, the first panel is offered an empty start folder.
        platform::UserDefaults::standard().removeObject(QStringLiteral("KPLastExtractFolder"));
        document->addRootBranch(root);
        document->setInternalResource(QByteArrayLiteral("plan"), QStringLiteral("plan.pdf"));
        // The resource name "plan.pdf" must arrive split into "plan" and "pdf"; this is checked at
        // each call.
        KPDocumentNode::setSavePathChooser([this](const QString &start, const QString &name,
                                               const QString &extension) {
            askedFolders << start;
            EXPECT_EQ(name, QStringLiteral("plan"));
            EXPECT_EQ(extension, QStringLiteral("pdf"));
            return answer;
        });
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &) {
            ++alerts;
            return 0;
        });
    }
    void TearDown() override
    {
        // Both hooks captured this, so they must be cleared before the fixture goes away.
        KPDocumentNode::setSavePathChooser(nullptr);
        platform::AlertPresenter::setScriptedResponder(nullptr);
        platform::UserDefaults::standard().setObject(QStringLiteral("KPLastExtractFolder"), keptFolder);
        RecordedDocumentTest::TearDown();
    }
    static KPWarning warning(const QVariantMap &info)
    {
        // The two texts are the same each time, so only info can change what the document offers.
        return KPWarning(QStringLiteral("Contents"), QStringLiteral("m"), nullptr, info);
    }
    KPWarning resourceWarning()
    {
        return warning({ { QStringLiteral("embeddedResource"), QStringLiteral("local:Resources/plan.pdf") } });
    }
};

TEST_F(WarningSolvingTest, OnlyKnownWarningsOfferASolution)
{
    const KPWarning plain = warning({ { QStringLiteral("other"), 1 } });
    EXPECT_TRUE(document->warningSolveTitle(plain).isEmpty());
    EXPECT_FALSE(document->warningSolve(plain));
    EXPECT_EQ(document->warningSolveTitle(resourceWarning()), QStringLiteral("Extract"));
}

TEST_F(WarningSolvingTest, AbsentIconsLeaveTheirBranchOrLegend)
{
    // Two icons, to show that only the named one leaves.
    root->setIcons({ QStringLiteral("gone"), QStringLiteral("kept") });
    const auto item = document->addLegendItemWithType(KPLegendNode::IconItem, -1);
    // Closes the step that added the item. Without this the undo at the end could take back the
    // adding too and leave the legend empty.
    closeStep();

    const KPWarning onBranch = warning({ { QStringLiteral("absentIcon"), QStringLiteral("gone") },
        { QStringLiteral("object"), QVariant::fromValue<QObject *>(root.get()) } });
    EXPECT_EQ(document->warningSolveTitle(onBranch), QStringLiteral("Remove Icon"));
    EXPECT_TRUE(document->warningSolve(onBranch));
    EXPECT_EQ(root->icons(), QStringList { QStringLiteral("kept") });

    // The object decides the solution: for a branch the icon is taken from its list, for a legend
    // item the whole item goes.
    const KPWarning onLegend = warning({ { QStringLiteral("absentIcon"), QStringLiteral("happy") },
        { QStringLiteral("object"), QVariant::fromValue<QObject *>(item.get()) } });
    EXPECT_EQ(document->warningSolveTitle(onLegend), QStringLiteral("Remove Legend Item"));
    EXPECT_TRUE(document->warningSolve(onLegend));
    EXPECT_TRUE(document->legend().isEmpty());
    closeStep();
    undo.undo();
    EXPECT_EQ(document->legend().size(), 1);
}

TEST_F(WarningSolvingTest, ExtractingWritesTheFileRemembersTheFolderAndDropsTheResource)
{
    // Cancelled: nothing changes.
    EXPECT_FALSE(document->warningSolve(resourceWarning()));
    EXPECT_TRUE(document->hasInternalResourceForName(QStringLiteral("plan.pdf")));

    // A folder that cannot be written: the user is told, the resource stays.
    answer = folder.filePath(QStringLiteral("missing/plan.pdf"));
    EXPECT_FALSE(document->warningSolve(resourceWarning()));
    // One alert in all, so the cancelled attempt before raised none.
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(document->hasInternalResourceForName(QStringLiteral("plan.pdf")));

    answer = folder.filePath(QStringLiteral("plan.pdf"));
    EXPECT_TRUE(document->warningSolve(resourceWarning()));
    QFile written(answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArrayLiteral("plan"));
    // The resource is dropped only after a successful write; both failed attempts above kept it.
    EXPECT_FALSE(document->hasInternalResourceForName(QStringLiteral("plan.pdf")));

    // The resource is gone, so there is nothing more to extract or ask about.
    EXPECT_FALSE(document->extractResource(QStringLiteral("local:Resources/plan.pdf")));
    // Put back so that the panel is asked once more; the cleared answer cancels it, as only the
    // offered start folder matters now.
    document->setInternalResource(QByteArrayLiteral("plan"), QStringLiteral("plan.pdf"));
    answer.clear();
    document->extractResource(QStringLiteral("local:Resources/plan.pdf"));
    // The successful extraction left its folder as the next start.
    EXPECT_EQ(askedFolders.last(), folder.path());
    EXPECT_EQ(askedFolders.first(), QString());
}

} // namespace
