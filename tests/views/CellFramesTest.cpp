// Every cell frame of the fixture packages and of a large generated map,
// written out and compared with the frames recorded in tests/fixtures/views.
// Work that only makes layout faster must leave each frame where it was.
// ZT_UPDATE_FRAMES=1 writes the recorded files anew.
#include "layout/LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Error.h"
#include "styles/KPStylesStorage.h"
#include "styles/PMBranchStyle.h"
#include "styles/ZTStyleDocument.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>
#include <memory>
#include <typeinfo>
#include <utility>

namespace {

QString number(double value)
{
    // Six places: well below a pixel, above any difference of rounding.
    const QString text = QString::number(value, 'f', 6);
    return text == QStringLiteral("-0.000000") ? QStringLiteral("0.000000") : text;
}

QString rectText(const QRectF &rect)
{
    return number(rect.x()) + u' ' + number(rect.y()) + u' ' + number(rect.width()) + u' '
        + number(rect.height());
}

void dumpCell(KPLayoutCell *cell, int depth, QTextStream &out)
{
    out << QString(depth, u' ') << typeid(*cell).name() << u' ' << rectText(cell->frame())
        << QStringLiteral(" / ") << rectText(cell->bounds()) << u'\n';
    if (auto *group = dynamic_cast<KPLayoutGroupCell *>(cell)) {
        for (const auto &child : group->cells())
            dumpCell(child.get(), depth + 1, out);
    }
    for (KPLayoutCell *sub : cell->subcells())
        dumpCell(sub, depth + 1, out);
}

// Every cell of the context's layers, depth first.
QString dumpContext(KPLayoutContext &context, qint32 tag)
{
    QString dump;
    QTextStream out(&dump);
    out << "layout " << tag << " canvas " << rectText(context.cellsBounds()) << u'\n';
    for (KPLayoutGroupCell *layer : { context.branchLayer(), context.floatingLayer(),
             context.connectionLayer() }) {
        if (layer)
            dumpCell(layer, 0, out);
    }
    out.flush();
    return dump;
}

// Lays the document out fresh in one layout and writes every cell of its
// layers.
QString frameDump(KPDocumentNode *document, qint32 tag,
    qsizetype threadTitles = KPLayoutContext::defaultWorkerThreadTitles)
{
    FixedScreen screen;
    KPLayoutContext context(document, tag, nullptr, &screen);
    context.setWorkerThreadTitles(threadTitles);
    context.performLayout();
    const QString dump = dumpContext(context, tag);
    context.invalidate();
    return dump;
}

QString recordedPath(const QString &name)
{
    return QStringLiteral(ZT_FIXTURES "/views/frames/") + name;
}

bool updating()
{
    return qEnvironmentVariableIntValue("ZT_UPDATE_FRAMES") == 1;
}

void compareWithRecorded(const QString &name, const QString &dump)
{
    QFile file(recordedPath(name));
    if (updating()) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(dump.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QStringList recorded = QString::fromUtf8(file.readAll()).split(u'\n');
    const QStringList now = dump.split(u'\n');
    // The first line that moved says more than a count of them.
    for (qsizetype i = 0; i < std::min(recorded.size(), now.size()); ++i)
        ASSERT_EQ(now[i].toStdString(), recorded[i].toStdString())
            << name.toStdString() << " line " << i + 1;
    EXPECT_EQ(now.size(), recorded.size()) << name.toStdString();
}

const QList<qint32> mapLayouts { KPLayoutContext::MindMap, KPLayoutContext::TopDown,
    KPLayoutContext::LeftRight, KPLayoutContext::TopDownRight, KPLayoutContext::RightLeft,
    KPLayoutContext::Timeline };

struct Fixture
{
    const char *path;
    const char *name;
};

class FixtureFramesTest : public ::testing::TestWithParam<Fixture>
{
};

TEST_P(FixtureFramesTest, EveryLayoutKeepsItsFrames)
{
    KPDocument document;
    ASSERT_TRUE(document.readFromFile(QString::fromUtf8(GetParam().path),
        KPDocument::ZentalyDocumentType, nullptr));
    QString dump;
    for (const qint32 tag : mapLayouts)
        dump += frameDump(document.documentNode(), tag);
    compareWithRecorded(QString::fromUtf8(GetParam().name) + QStringLiteral(".txt"), dump);
}

INSTANTIATE_TEST_SUITE_P(Packages, FixtureFramesTest,
    ::testing::Values(Fixture { ZT_FIXTURES "/package/lisbon.ztdx", "lisbon" },
        Fixture { ZT_FIXTURES "/window/trip.ztdx", "trip" }),
    [](const auto &info) { return std::string(info.param.name); });

// The layout benchmark's map: fan-out 8, mixed titles (some wrap), one in
// ten with a note.
std::shared_ptr<KPDocumentNode> benchMap(qsizetype count)
{
    static const QStringList words { QStringLiteral("plan"), QStringLiteral("a budget"),
        QStringLiteral("the people who decide"), QStringLiteral("risks"),
        QStringLiteral("a longer title that wraps past its width on the map"),
        QStringLiteral("Q3"), QStringLiteral("milestones and dates") };
    auto document = std::make_shared<KPDocumentNode>();
    document->setLoading(true);
    QList<KPBranchNode *> branches;
    auto root = std::make_shared<KPBranchNode>();
    root->setTitle(QStringLiteral("Central topic"));
    document->addRootBranch(root);
    branches << root.get();
    for (qsizetype i = 1; i < count; ++i) {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(words[i % words.size()] + QStringLiteral(" %1").arg(i));
        if (i % 10 == 0)
            branch->setCommentText(QStringLiteral("a note"));
        branches[(i - 1) / 8]->insertBranch(branch, -1);
        branches << branch.get();
    }
    document->setLoading(false);
    return document;
}

// The large maps' dumps are too big to keep: their digests are kept, and a
// mismatch leaves the dump in the working folder to compare by hand. Five
// thousand branches take the same paths as the benchmark's larger maps at a
// fraction of a sanitized run's time; the benchmark's own 20,000 run
// elsewhere.
void compareDigest(qsizetype count)
{
    auto document = benchMap(count);
    const QString dump = frameDump(document.get(), KPLayoutContext::MindMap);
    document->destroy();
    const QByteArray digest
        = QCryptographicHash::hash(dump.toUtf8(), QCryptographicHash::Sha256).toHex() + '\n';
    const QString name = QStringLiteral("bench-map-%1").arg(count);
    QFile file(recordedPath(name + QStringLiteral(".sha256")));
    if (updating()) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(digest);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray recorded = file.readAll();
    if (recorded != digest) {
        QFile out(name + QStringLiteral("-frames.txt"));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(dump.toUtf8());
    }
    EXPECT_EQ(digest.toStdString(), recorded.toStdString()) << count;
}

TEST(LargeMapFramesTest, FiveThousandBranchesKeepTheirFrames)
{
    compareDigest(5000);
}

TEST(LargeMapFramesTest, TheBenchmarksTwentyThousandBranchesKeepTheirFrames)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the 5,000-branch map covers the same paths under the sanitizers";
#endif
    compareDigest(20000);
}

// The first line that differs says where the two runs part.
void expectSameDump(const QString &expected, const QString &actual, const std::string &what)
{
    const QStringList left = expected.split(u'\n');
    const QStringList right = actual.split(u'\n');
    for (qsizetype i = 0; i < std::min(left.size(), right.size()); ++i)
        ASSERT_EQ(right[i].toStdString(), left[i].toStdString()) << what << " line " << i + 1;
    EXPECT_EQ(right.size(), left.size()) << what;
}

TEST(LargeMapFramesTest, TitlesShapedOnWorkerThreadsGiveTheSameFrames)
{
    auto document = benchMap(1000);
    for (const qint32 tag : { KPLayoutContext::MindMap, KPLayoutContext::LeftRight,
             KPLayoutContext::TopDown }) {
        expectSameDump(frameDump(document.get(), tag, 0), frameDump(document.get(), tag, 1),
            "layout " + std::to_string(tag));
    }
    document->destroy();
}

// Renames a topic from inside the layout pass that just measured it.
class EditDuringLayout : public KPLayoutContextObserving::DidLayout
{
public:
    KPBranchNode *branch = nullptr;
    void notifiedOfLayoutContextDidLayout(KPLayoutContext *) override
    {
        if (branch)
            std::exchange(branch, nullptr)->setTitle(QStringLiteral("renamed while laying out"));
    }
};

TEST(LargeMapFramesTest, AnEditDuringALayoutPassIsLaidOut)
{
    auto document = benchMap(600);
    EditDuringLayout editor;
    KPBranchNode *deep = document->rootBranches().first().get();
    while (!deep->branches().empty())
        deep = deep->branches().back().get();
    editor.branch = deep;
    FixedScreen screen;
    KPLayoutContext context(document.get(), KPLayoutContext::MindMap, &editor, &screen);
    context.setWorkerThreadTitles(1);
    context.performLayout();
    ASSERT_EQ(editor.branch, nullptr);
    context.performLayoutIfNeeded();
    EXPECT_EQ(context.branchCellForNode(deep)->titleCell()->text(),
        QStringLiteral("renamed while laying out"));
    expectSameDump(frameDump(document.get(), KPLayoutContext::MindMap),
        dumpContext(context, KPLayoutContext::MindMap), "edited");
    context.invalidate();
    document->destroy();
}

// A main branch sent to the other side after the first layout is arranged
// as a fresh layout of the same map arranges it.
TEST(LargeMapFramesTest, AMainBranchMovedToTheOtherSideIsArrangedAfresh)
{
    auto document = benchMap(600);
    FixedScreen screen;
    KPLayoutContext context(document.get(), KPLayoutContext::MindMap, nullptr, &screen);
    context.performLayout();
    // The last main branch went left; an explicit right there wins over
    // every earlier left.
    KPBranchNode *main = document->rootBranches().first()->branches().back().get();
    ASSERT_EQ(context.branchGroupCellForNode(main)->storedLayoutType(),
        int(KPBranchGroupCell::VerticalLeft));
    const int other = KPBranchGroupCell::VerticalRight;
    context.styleForBranch(main)->setBranchLayoutType(other);
    context.performLayoutIfNeeded();
    EXPECT_EQ(context.branchGroupCellForNode(main)->storedLayoutType(), other);
    expectSameDump(frameDump(document.get(), KPLayoutContext::MindMap),
        dumpContext(context, KPLayoutContext::MindMap), "moved");
    context.invalidate();
    document->destroy();
}

// In a styled map the main branches have no side until the first layout
// weighs them and stores one; that layout must equal a later one that reads
// the stored sides.
TEST(LargeMapFramesTest, AStyledMapsFirstLayoutEqualsOneWithStoredSides)
{
    auto document = benchMap(600);
    platform::Error error;
    ZTStyleDocument style(KPStylesStorage::sharedStorage().pathToDefaultStyleForLayout(0),
        ZTStyleDocument::type(), &error);
    document->disableUndo();
    document->applyDocumentStyle(&style, 0);
    document->enableUndo();
    const QString first = frameDump(document.get(), KPLayoutContext::MindMap);
    expectSameDump(first, frameDump(document.get(), KPLayoutContext::MindMap), "stored sides");
    document->destroy();
}

} // namespace
