/*
 * Checks where a branch's objects go on its exported page, from the stored rows and widths through
 * the editor to the finished HTML. The document keeps one placement map per branch;
 * placementForNode() brings it into order and writes it back, and KPEHTPlacement edits it by
 * position. The editor needs its options and branch first, then performLayout() to build the
 * records that drops and drags refer to by index. The last test exports a page and compares it
 * with the stored placement.
 */
#include "html/render/KPHTMLExport.h"
#include "html/render/KPSiteFolder.h"
#include "html/template/KPItemDefs.h"
#include "html/ui/KPEHTPlacement.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/AttributedString.h"
#include "platform/XMLDocument.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Name of the document options that hold the placements, keyed by the branch's unique id. A
// placement has an "index" list of object ids in order, and under each id a map with values such
// as row and width.
const QString kStore = QStringLiteral("export.html.placement");

class Placement : public ::testing::Test
{
protected:
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> branch = std::make_shared<KPBranchNode>();
    // Ids of the notes in the order they were added, which is also the order expected of a new
    // index.
    QStringList notes;
    QVariantMap options;

    void SetUp() override
    {
        document->disableUndo();
        branch->setTitle(QStringLiteral("Page"));
        document->addRootBranch(branch);
        for (const char *name : { "One", "Two", "Three" })
            notes << addNote(QString::fromLatin1(name));
        for (const char *key : { "IncludeTextNotes", "IncludeComments", "IncludeHyperlinks" })
            options.insert(QStringLiteral("HTMLExportOption_") + QLatin1String(key), 1);
    }
    void TearDown() override { document->destroy(); }

    QString addNote(const QString &text)
    {
        auto note = branch->addTextnote();
        note->setText(platform::AttributedString(text));
        return note->uniqueId();
    }

    // Stores rows and widths for the branch's notes, as an earlier session left them.
    void storeRows(const QList<QPair<int, int>> &rowsAndWidths)
    {
        // The index lists all notes even when fewer rows are given. There must not be more pairs
        // than notes, as notes.at(i) has no entry beyond them.
        QVariantMap placement { { QStringLiteral("index"), notes } };
        for (int i = 0; i < rowsAndWidths.size(); ++i)
            placement.insert(notes.at(i),
                QVariantMap { { QStringLiteral("row"), rowsAndWidths.at(i).first },
                    { QStringLiteral("width"), rowsAndWidths.at(i).second } });
        // Replaces whatever placement the branch had, so a test can store a second starting point
        // halfway through.
        document->optionsForName(kStore).insert(branch->uniqueId(), placement);
    }

    // Reads one value per object in index order, not in the key order of the map. A value that is
    // missing counts as 0, which is how objects that are not hidden show up.
    static QList<int> values(const QVariantMap &placement, const char *key)
    {
        QList<int> out;
        for (const QString &id : placement.value(QStringLiteral("index")).toStringList())
            out << placement.value(id).toMap().value(QLatin1String(key)).toInt();
        return out;
    }

    // Finds the first record at the position that has at least the given flags; others may be set
    // as well. Gap with GapBoxLeft thus passes over a gap at the start of a row, which has a box
    // on its right alone. Returns -1 when nothing fits.
    static int recordWith(const KPEHTPlacement &editor, quint8 flags, int position)
    {
        const auto &records = editor.records();
        for (int i = 0; i < records.size(); ++i)
            if ((records.at(i).flags & flags) == flags && records.at(i).position == position)
                return i;
        return -1;
    }
};

// Rows are renumbered from 0 without holes, so 3, 7, 7 becomes 0, 1, 1, and the widths of a row
// are scaled to add up to 100. For 50, 30, 30 the sum is 110: 50 gives 45, 30 gives 27, and the
// last object takes the remaining 28. Widths of zero share the row equally. A negative width comes
// out as 100 would: 100, 50, 50 gives 50, 25, 25.
TEST_F(Placement, RowsAndWidthsAreNormalised)
{
    struct Case
    {
        QList<QPair<int, int>> stored;
        QList<int> rows, widths;
    } cases[] = {
        { { { 0, 50 }, { 0, 30 }, { 0, 30 } }, { 0, 0, 0 }, { 45, 27, 28 } },
        { { { 0, 0 }, { 0, 0 }, { 1, 100 } }, { 0, 0, 1 }, { 50, 50, 100 } },
        { { { 3, 100 }, { 7, 20 }, { 7, 20 } }, { 0, 1, 1 }, { 100, 50, 50 } },
        // Widths as large as a file can hold share out as any others.
        { { { 0, 2000000000 }, { 0, 2000000000 }, { 1, 100 } }, { 0, 0, 1 }, { 50, 50, 100 } },
        { { { 0, -1000 }, { 0, 50 }, { 0, 50 } }, { 0, 0, 0 }, { 50, 25, 25 } },
    };
    for (const Case &c : cases) {
        storeRows(c.stored);
        const QVariantMap placement = KPEHTPlacement::placementForNode(branch.get(), options);
        EXPECT_EQ(values(placement, "row"), c.rows);
        EXPECT_EQ(values(placement, "width"), c.widths);
        // What the generator reads is what the document keeps.
        EXPECT_EQ(document->optionsForName(kStore).value(branch->uniqueId()).toMap(), placement);
    }
}

TEST_F(Placement, NewObjectsAreMarkedForReviewUntilTheEditorShowsThem)
{
    // Nothing is stored for the branch yet, so this call makes the placement: the notes in order,
    // each on a row of its own, with the review mark set.
    QVariantMap placement = KPEHTPlacement::placementForNode(branch.get(), options);
    EXPECT_TRUE(placement.value(QStringLiteral("review")).toBool());
    EXPECT_EQ(placement.value(QStringLiteral("index")).toStringList(), notes);
    EXPECT_EQ(values(placement, "row"), (QList<int> { 0, 1, 2 }));

    KPEHTPlacement editor;
    editor.setExportOptions(options);
    editor.setBranchNode(branch.get());
    // Loading the branch into the editor is not relied on to remove the mark; this call does it.
    // The note added afterwards sets it again and goes to the end of the index.
    editor.clearReview();
    EXPECT_FALSE(KPEHTPlacement::placementForNode(branch.get(), options).contains(QStringLiteral("review")));
    notes << addNote(QStringLiteral("Four"));
    placement = KPEHTPlacement::placementForNode(branch.get(), options);
    EXPECT_TRUE(placement.value(QStringLiteral("review")).toBool());
    EXPECT_EQ(placement.value(QStringLiteral("index")).toStringList(), notes);
}

TEST_F(Placement, SwitchesHideObjectsAndShowOverridesThem)
{
    // A switch that is absent counts as off, so removing the key hides all three text notes.
    options.remove(QStringLiteral("HTMLExportOption_IncludeTextNotes"));
    KPEHTPlacement editor;
    editor.setExportOptions(options);
    editor.setBranchNode(branch.get());
    EXPECT_EQ(values(editor.placement(), "hidden"), (QList<int> { 1, 1, 1 }));
    // Hidden objects without a row get one far below (position + 999), which
    // the grouping then renumbers.
    EXPECT_EQ(values(editor.placement(), "row"), (QList<int> { 0, 1, 2 }));
    // Takes a position in the index, not an id. The object is shown although its switch is still
    // off, and its neighbours stay hidden.
    editor.show(1);
    EXPECT_EQ(values(editor.placement(), "hidden"), (QList<int> { 1, 0, 1 }));
    editor.hide(1);
    EXPECT_EQ(values(editor.placement(), "hidden"), (QList<int> { 1, 1, 1 }));
    editor.setAlign(0, QStringLiteral("right"));
    editor.setVAlign(0, QStringLiteral("middle"));
    EXPECT_EQ(editor.entry(0).value(QStringLiteral("align")), QStringLiteral("right"));
    EXPECT_EQ(editor.entry(0).value(QStringLiteral("valign")), QStringLiteral("middle"));
}

TEST_F(Placement, LayoutRecords)
{
    // Two half-width boxes share the first row and one box fills the second, so the records cover
    // both a gap between boxes and gaps at the ends of a row.
    storeRows({ { 0, 50 }, { 0, 50 }, { 1, 100 } });
    KPEHTPlacement editor;
    editor.setExportOptions(options);
    editor.setBranchNode(branch.get());
    editor.performLayout(218);
    using P = KPEHTPlacement;
    // Band, gap, box, gap, box, trailing gap; band, gap, box, trailing gap; final band.
    const QList<quint8> flags { P::RowBand, P::Gap | P::GapBoxRight | P::Shown, P::Box | P::Shown,
        P::Gap | P::GapBoxLeft | P::GapBoxRight | P::Shown, P::Box | P::Shown,
        P::Gap | P::GapBoxLeft | P::Shown, P::RowBand, P::Gap | P::GapBoxRight | P::Shown,
        P::Box | P::Shown, P::Gap | P::GapBoxLeft | P::Shown, P::RowBand };
    QList<quint8> got;
    for (const auto &record : editor.records())
        got << record.flags;
    // The flags are compared whole here, so a flag too many fails as well as one missing.
    EXPECT_EQ(got, flags);
    // Unit (218 - 18) / 100 = 2: the first box 100 wide, the last runs to W - 6.
    EXPECT_EQ(editor.records().at(2).rect, QRectF(12, 6, 100, 28));
    // The first box ends at 12 + 100 = 112 and a gap of 6 follows, so this one starts at 118. It
    // runs to 218 - 6 = 212 and is 94 wide, not the 100 its half would give.
    EXPECT_EQ(editor.records().at(4).rect, QRectF(118, 6, 94, 28));
    EXPECT_EQ(editor.records().last().rect, QRectF(0, 68, 218, 6));
    // A row takes a band of 6 and a box of 28, so two rows end at 68, and the closing band brings
    // the total to 74.
    EXPECT_EQ(editor.layoutHeight(), 74);
}

TEST_F(Placement, Drops)
{
    storeRows({ { 0, 100 }, { 1, 100 }, { 2, 100 } });
    KPEHTPlacement editor;
    editor.setExportOptions(options);
    editor.setBranchNode(branch.get());
    editor.performLayout(300);
    // Onto the gap after the first box: the third note joins the first row.
    const int box = recordWith(editor, KPEHTPlacement::Box, 0);
    const QPointF rightHalf = editor.records().at(box).rect.center() + QPointF(10, 0);
    const int gap = editor.dropTargetAt(2, rightHalf);
    ASSERT_EQ(editor.records().at(gap).flags & KPEHTPlacement::Gap, KPEHTPlacement::Gap);
    // The left half of a box leads to the gap before it. Records run gap, box, gap, which puts
    // that one two places ahead of the gap behind the box.
    EXPECT_EQ(editor.dropTargetAt(2, editor.records().at(box).rect.center() - QPointF(10, 0)), gap - 2);
    EXPECT_EQ(editor.dropTargetAt(0, rightHalf), -1) << "a box over itself";
    EXPECT_EQ(editor.dropTargetAt(0, QPointF(-5, -5)), -1);
    ASSERT_TRUE(editor.drop(2, gap));
    EXPECT_EQ(editor.index(), (QStringList { notes[0], notes[2], notes[1] }));
    EXPECT_EQ(values(editor.placement(), "row"), (QList<int> { 0, 0, 1 }));
    // Onto the band above the first row: a row of its own at the top.
    ASSERT_TRUE(editor.drop(2, recordWith(editor, KPEHTPlacement::RowBand, 0)));
    EXPECT_EQ(editor.index(), (QStringList { notes[1], notes[0], notes[2] }));
    EXPECT_EQ(values(editor.placement(), "row"), (QList<int> { 0, 1, 1 }));
    EXPECT_EQ(values(editor.placement(), "width"), (QList<int> { 100, 50, 50 }));
    // Onto a box with an object: refused.
    EXPECT_FALSE(editor.drop(0, recordWith(editor, KPEHTPlacement::Box, 1)));
}

TEST_F(Placement, AnObjectDroppedOnAVanishedOneTakesItsPlaceAndLooks)
{
    storeRows({ { 0, 100 }, { 1, 60 }, { 1, 40 } });
    QVariantMap placement = document->optionsForName(kStore).value(branch->uniqueId()).toMap();
    QVariantMap looks = placement.value(notes[1]).toMap();
    looks.insert(QStringLiteral("align"), QStringLiteral("center"));
    placement.insert(notes[1], looks);
    document->optionsForName(kStore).insert(branch->uniqueId(), placement);
    // The note goes after its place was stored, so the placement still lists an id that no longer
    // has an object. Its box is still laid out, but without one.
    branch->removeReference(branch->textnotes().at(1));

    KPEHTPlacement editor;
    editor.setExportOptions(options);
    editor.setBranchNode(branch.get());
    editor.performLayout(300);
    const int vanished = recordWith(editor, KPEHTPlacement::Box, 1);
    EXPECT_FALSE(editor.records().at(vanished).hasObject);
    EXPECT_FALSE(editor.entry(1).contains(QStringLiteral("node")));
    ASSERT_TRUE(editor.drop(0, vanished));
    EXPECT_EQ(editor.index(), (QStringList { notes[0], notes[2] }));
    // The dropped note leaves row 0 empty, so the row it moves to is renumbered from 1 to 0. Width
    // 60 and the centring come from the vanished note, in place of its own width of 100.
    EXPECT_EQ(editor.entry(0).value(QStringLiteral("row")), 0);
    EXPECT_EQ(editor.entry(0).value(QStringLiteral("width")), 60);
    EXPECT_EQ(editor.entry(0).value(QStringLiteral("align")), QStringLiteral("center"));
    EXPECT_FALSE(editor.placement().contains(notes[1]));
}

TEST_F(Placement, WidthDrags)
{
    storeRows({ { 0, 100 }, { 1, 5 }, { 1, 5 } });
    KPEHTPlacement editor;
    editor.setExportOptions(options);
    editor.setBranchNode(branch.get());
    editor.performLayout(300);
    // Created after the first layout, so it counts only the signals of the drag.
    QSignalSpy changed(&editor, &KPEHTPlacement::layoutChanged);
    // A drag on the trailing gap of the single-object row makes a 5 % margin.
    const int trailing = recordWith(editor, KPEHTPlacement::Gap | KPEHTPlacement::GapBoxLeft, 1);
    // Starting the drag already changes the placement: a fourth entry without an object is put in
    // behind the note, which gives up 5 of its 100. The returned index is that of the gap between
    // the two.
    const int gap = editor.beginResize(trailing);
    ASSERT_GE(gap, 0);
    EXPECT_EQ(editor.index().size(), 4);
    EXPECT_EQ(editor.entry(0).value(QStringLiteral("width")), 95);
    EXPECT_EQ(editor.entry(1).value(QStringLiteral("width")), 5);
    const QRectF left = editor.records().at(gap - 1).rect;
    const QRectF right = editor.records().at(gap + 1).rect;
    editor.resizeTo(gap, left.left() + (right.right() - left.left()) * 0.5);
    // A pointer beyond the right edge is held back so that the right side keeps at least 5. The
    // drag to the middle just before leaves no trace, since the widths follow the latest position.
    editor.resizeTo(gap, right.right() + 50);
    EXPECT_EQ(changed.count(), 0);
    // The signal is sent once, at the end of the drag, and not while the pointer moves.
    editor.endResize();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(editor.entry(0).value(QStringLiteral("width")), 95);
    EXPECT_EQ(editor.entry(1).value(QStringLiteral("width")), 5);
    editor.resizeTo(gap, left.left());
    EXPECT_EQ(editor.entry(0).value(QStringLiteral("width")), 95) << "no drag after its end";

    // Neighbours whose widths add up to less than 11 cannot be dragged apart.
    storeRows({ { 0, 100 }, { 1, 5 }, { 1, 5 } });
    QVariantMap placement = document->optionsForName(kStore).value(branch->uniqueId()).toMap();
    placement.insert(QStringLiteral("index"), QStringList { notes[0], notes[1], notes[2], QStringLiteral("S") });
    // An entry of 190 makes the row add up to 200, so each 5 scales to 2.5 and is cut to 2, while
    // the last takes 96. The two narrow neighbours then have 4 between them, less than the 5 a
    // drag keeps on a single side.
    placement.insert(QStringLiteral("S"), QVariantMap { { QStringLiteral("row"), 1 }, { QStringLiteral("width"), 190 } });
    document->optionsForName(kStore).insert(branch->uniqueId(), placement);
    // Setting the branch again makes the editor read the placement just stored; the layout must
    // follow, since the old records belong to the rows before.
    editor.setBranchNode(branch.get());
    editor.performLayout(300);
    EXPECT_EQ(values(editor.placement(), "width"), (QList<int> { 100, 2, 2, 96 }));
    EXPECT_EQ(editor.beginResize(recordWith(editor, KPEHTPlacement::Gap | KPEHTPlacement::GapBoxLeft, 2)), -1);
}

TEST_F(Placement, PublishedPageFollowsThePlacement)
{
    // The first note carries a picture between its words; a second picture
    // that is no image is left out.
    QImage red(30, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    platform::AttributedString pictured(QStringLiteral("One \uFFFC and \uFFFC"));
    // The offsets 4 and 10 are those of the two object characters in the string; an attachment
    // applies to exactly that one character.
    pictured.addAttribute(platform::AttributedString::Attachment,
        QVariant::fromValue(platform::TextAttachment { QStringLiteral("red.png"), png, {} }), 4, 1);
    pictured.addAttribute(platform::AttributedString::Attachment,
        QVariant::fromValue(platform::TextAttachment { QStringLiteral("bad.png"), "no picture", {} }), 10, 1);
    std::dynamic_pointer_cast<KPCommentNode>(branch->textnotes().at(0))->setText(pictured);

    storeRows({ { 0, 50 }, { 0, 50 }, { 1, 100 } });
    options.clear();
    // The export is passed no options, so the switch goes into the document itself, and the
    // fixture's own map plays no part.
    document->optionsForName(QStringLiteral("export.html")).insert(QStringLiteral("HTMLExportOption_IncludeComments"), 1);
    QVariantMap placement = document->optionsForName(kStore).value(branch->uniqueId()).toMap();
    QVariantMap third = placement.value(notes[2]).toMap();
    third.insert(QStringLiteral("forcedHide"), 1);
    placement.insert(notes[2], third);
    document->optionsForName(kStore).insert(branch->uniqueId(), placement);

    KPTemplateObjects::registerClasses();
    // Declared ahead of the export object and so destroyed after it, because the page definition
    // the export uses is loaded through this manager.
    KPPersistentObjectManager pom(KPPersistentObjectManager::htmlExportFactory());
    QFile file(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates/Tree.tdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto xml = platform::XMLDocument::fromData(file.readAll(), platform::XMLDocument::Tidy);
    ASSERT_TRUE(xml);
    KPHTMLExport html;
    html.setPageGenerator(KPPageDefinitionGenerator::loadFromXMLDocument(*xml, pom));
    KPSiteFolder site;
    // The site folder collects the pages and pictures as byte arrays, which the checks below read
    // back by name.
    html.exportToHTML(branch.get(), site, true);
    const QString page = QString::fromUtf8(*site.file(QStringLiteral("index.htm")));
    // The first two notes share a row, half of the 640-pixel content each;
    // the third is hidden by hand and leaves an empty cell.
    EXPECT_EQ(page.count(QStringLiteral("<td width=\"320\"")), 2);
    EXPECT_TRUE(page.contains(QStringLiteral("One")));
    EXPECT_TRUE(page.contains(QStringLiteral("Two")));
    EXPECT_FALSE(page.contains(QStringLiteral("Three")));
    EXPECT_LT(page.indexOf(QStringLiteral("One")), page.indexOf(QStringLiteral("Two")));
    // The closing tag must follow " and " directly, which shows that the attachment without a
    // readable picture left nothing behind, not even its placeholder character.
    const QRegularExpression image(QStringLiteral("One <img [^>]*width=\"30\" height=\"20\" src=\"([^\"]+)\"> and </"));
    const auto match = image.match(page);
    ASSERT_TRUE(match.hasMatch()) << page.toStdString();
    // The address has two parts, a folder and a file name, and both are looked up in the site to
    // show that the link leads to a stored picture.
    const QStringList stored = match.captured(1).split(u'/');
    ASSERT_EQ(stored.size(), 2);
    ASSERT_TRUE(site.subfolder(stored[0]));
    const QByteArray *picture = site.subfolder(stored[0])->file(stored[1]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(QImage::fromData(*picture).size(), QSize(30, 20));
    EXPECT_EQ(page.count(QStringLiteral("<img ")), 1);
}

} // namespace
