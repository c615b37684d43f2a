// Every cell frame of the fixture packages and of a large generated map,
// written out and compared with the frames recorded in tests/fixtures/views.
// Work that only makes layout faster must leave each frame where it was.
// ZT_UPDATE_FRAMES=1 writes the recorded files anew.
#include "layout/LayoutTestSupport.h"

#include "layout/KPLayoutCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>
#include <memory>
#include <typeinfo>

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

// Lays the document out fresh in one layout and writes every cell of its
// layers, depth first.
QString frameDump(KPDocumentNode *document, qint32 tag)
{
    FixedScreen screen;
    KPLayoutContext context(document, tag, nullptr, &screen);
    context.performLayout();
    QString dump;
    QTextStream out(&dump);
    out << "layout " << tag << " canvas " << rectText(context.cellsBounds()) << u'\n';
    for (KPLayoutGroupCell *layer : { context.branchLayer(), context.floatingLayer(),
             context.connectionLayer() }) {
        if (layer)
            dumpCell(layer, 0, out);
    }
    out.flush();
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

// The large map's dump is too big to keep: its digest is kept, and a
// mismatch leaves the dump in the working folder to compare by hand. Five
// thousand branches take the same paths as the benchmark's larger maps at a
// fraction of a sanitized run's time.
TEST(LargeMapFramesTest, FiveThousandBranchesKeepTheirFrames)
{
    auto document = benchMap(5000);
    const QString dump = frameDump(document.get(), KPLayoutContext::MindMap);
    document->destroy();
    const QByteArray digest
        = QCryptographicHash::hash(dump.toUtf8(), QCryptographicHash::Sha256).toHex() + '\n';
    QFile file(recordedPath(QStringLiteral("bench-map-5000.sha256")));
    if (updating()) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(digest);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray recorded = file.readAll();
    if (recorded != digest) {
        QFile out(QStringLiteral("bench-map-5000-frames.txt"));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(dump.toUtf8());
    }
    EXPECT_EQ(digest.toStdString(), recorded.toStdString());
}

} // namespace
