/*
 * Drives the comment and connection inspector panes through a window's controller and checks them
 * against the styles of two comments and two connections. The fixture builds the nodes, fetches
 * both panes from the manager, and show() picks an inspector type and a selection before a test
 * reads or edits. Tests go both ways: they write a style and read the pane, or call the pane's
 * setters and read the style. Edits made without a pause between them are expected to form one
 * undo step, so the pauses and the clearing of the undo history matter to the checks. The last two
 * tests show the window and work its widgets with mouse and keys.
 */
#include "window/WindowTestSupport.h"

#include "foundation/text/FontList.h"
#include "inspectors/KPCommentInspector.h"
#include "inspectors/KPConnectionInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "platform/UndoManager.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPMindMapView.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

using windowtest::WindowTest;

// Two floating comments and two connections (A to B, B to A1) in a window
// whose sidebar panes the manager makes from the registry.
class CommentConnectionPaneTest : public WindowTest
{
protected:
    // A member rather than a local of SetUp(), so it exists before SetUp() runs and lasts for the
    // whole test.
    KPWindowServicesScope services;
    // The order matters: the inspectors are installed before the base class sets up, and node(),
    // controller and the topics are used only after that. A fatal assertion here keeps the test
    // body from running, so tests can use the panes without a null check.
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            // The shared pointer ends with each pass of the loop and notes keeps only the raw
            // pointer, so the comments live on through the node they are added to.
            auto note = std::make_shared<KPCommentNode>();
            note->setPlainText(true);
            note->setTitle(QStringLiteral("Note %1").arg(i));
            node()->addComment(note);
            notes << note.get();
        }
        // Index 0 is the connection that leaves A and index 1 the one that leaves B. The deletion
        // test relies on this when it removes A's first connection.
        auto first = a->addConnection();
        first->setTargetNode(b.get());
        auto second = b->addConnection();
        second->setTargetNode(a1.get());
        connections << first.get() << second.get();
        manager = KPInspectorManager::forController(controller.get());
        ASSERT_TRUE(manager);
        manager->setController(controller.get());
        comments = manager->inspectorOfClass<KPCommentInspector>();
        lines = manager->inspectorOfClass<KPConnectionInspector>();
        ASSERT_TRUE(comments && lines);
        // Sets the edits made above apart from the first edits of the test itself.
        windowtest::pauseBetweenEdits();
    }
    // Sets the type before the selection, then turns the run loop so that work queued by either is
    // done before the caller reads a pane. An empty list stands for no selection. The window isn't
    // shown here; tests that need visible widgets do that themselves.
    void show(qint32 type, const QList<KPNode *> &nodes)
    {
        manager->setActiveInspectorType(type);
        controller->setSelection(KPSelection::selectionWithArray(nodes));
        windowtest::turnRunLoop();
    }
    QList<KPNode *> bothNotes() const { return { notes[0], notes[1] }; }
    QList<KPNode *> bothConnections() const { return { connections[0], connections[1] }; }
    // Gives the comment's own style, not the pane's view of it, so a test can change a value
    // without the pane or check what the pane has written.
    std::shared_ptr<PMFloatingStyle> style(int i) const { return notes[i]->floatingStyle(); }
    std::shared_ptr<PMConnectionStyle> lineStyle(int i) const
    {
        return connections[i]->connectionStyle();
    }
    platform::UndoManager *undo() const { return node()->undoManager(); }

    KPInspectorManager *manager = nullptr;
    KPCommentInspector *comments = nullptr;
    KPConnectionInspector *lines = nullptr;
    // Raw pointers in the order of creation. The helpers above index 0 and 1 without a check, so
    // SetUp() has to fill both lists.
    QList<KPCommentNode *> notes;
    QList<KPConnectionNode *> connections;
};

// What the pane reads for two comments that differ, and for two that agree.
TEST_F(CommentConnectionPaneTest, CommentValuesOfTwoComments)
{
    // One row for each attribute. give() writes the value meant for comment i, so i = 0 and 1 make
    // the two differ, and passing 0 for both makes them agree.
    struct Case
    {
        const char *attribute;
        std::function<void(PMFloatingStyle &, int)> give; // the i-th comment's value
        std::function<QString()> read;
        QString differing, agreeing;
    };
    // Turns the states of a mixed value into text so that one table can hold colours, numbers and
    // switches. value() is reached only when there is one; an opaque red becomes "#ff0000" and a
    // shown icon "true".
    const auto text = [](const auto &mixed) -> QString {
        if (mixed.isMultiple())
            return QStringLiteral("multiple");
        if (!mixed.isValue())
            return QStringLiteral("none");
        return QVariant::fromValue(mixed.value()).toString();
    };
    // The gradient and hatch rows write the same fill pattern, 1 and 3, so their different results
    // come from the pane's two getters alone: "3" for the gradient, "multiple" for the hatch.
    const QList<Case> cases {
        { "text colour",
            [](PMFloatingStyle &s, int i) {
                s.setFloatingTextColor(i ? QColor(Qt::blue) : QColor(Qt::red));
            },
            [&] { return text(comments->commentTextFgColor()); }, QStringLiteral("multiple"),
            QStringLiteral("#ff0000") },
        // Differing alignments read as left; both right read 2.
        { "alignment",
            [](PMFloatingStyle &s, int i) {
                s.setFloatingTextAlignment(i ? PMTextAlignment::Center : PMTextAlignment::Right);
            },
            [&] { return QString::number(comments->commentTextAlignment()); }, QStringLiteral("0"),
            QStringLiteral("2") },
        // A gradient has no blank state: the last comment's shows.
        { "gradient", [](PMFloatingStyle &s, int i) { s.setFloatingFillPattern(i ? 3 : 1); },
            [&] { return text(comments->commentGradientPattern()); }, QStringLiteral("3"),
            QStringLiteral("1") },
        { "hatch", [](PMFloatingStyle &s, int i) { s.setFloatingFillPattern(i ? 3 : 1); },
            [&] { return text(comments->commentHatchPattern()); }, QStringLiteral("multiple"),
            QStringLiteral("1") },
        { "frame width", [](PMFloatingStyle &s, int i) { s.setFloatingFrameWidth(i ? 3 : 2); },
            [&] { return text(comments->commentFrameLineWidth()); }, QStringLiteral("multiple"),
            QStringLiteral("2") },
        { "icon", [](PMFloatingStyle &s, int i) { s.setFloatingTextIconShow(i == 0); },
            [&] { return text(comments->floatingIconShow()); }, QStringLiteral("multiple"),
            QStringLiteral("true") },
    };
    // Selected once, before any value is given. The styles change afterwards with no new selection
    // and no turn of the run loop, so the getters have to read the styles as they are at the call.
    show(2, bothNotes());
    for (const Case &c : cases) {
        for (int i = 0; i < 2; ++i)
            c.give(*style(i), i);
        EXPECT_EQ(c.read(), c.differing) << c.attribute;
        // Only the second comment changes, to the first one's value. For the frame width, 2 and 3
        // read "multiple", then 2 and 2 read "2".
        c.give(*style(1), 0);
        EXPECT_EQ(c.read(), c.agreeing) << c.attribute;
    }
    // With nothing selected the alignment falls back to 0, the same answer as for differing
    // comments, while the colour tells "no selection" apart from "multiple" and the font is empty.
    show(2, {});
    EXPECT_EQ(comments->commentTextAlignment(), 0);
    EXPECT_TRUE(comments->commentTextFgColor().isNoSelection());
    EXPECT_FALSE(comments->floatingTitleFont());
}

// Two different setters called back to back, colour and font size, must reach both comments and
// come back with a single undo.
TEST_F(CommentConnectionPaneTest, CommentEditsEveryCommentInOneUndoStep)
{
    style(0)->setFloatingTextColor(Qt::red);
    style(1)->setFloatingTextColor(Qt::blue);
    // These two colours serve the swap at the end; the edits in between leave them alone.
    style(0)->setFloatingFrameBackgroundColor(Qt::yellow);
    style(0)->setFloatingFrameBackgroundAltColor(Qt::green);
    windowtest::pauseBetweenEdits();
    show(2, bothNotes());
    ASSERT_TRUE(comments->isApplicable());
    // Forgets the preparation above. Otherwise canUndo() would still find those edits after the
    // undo, and the check for a single step would fail.
    undo()->removeAllActions();

    comments->setCommentTextFgColor(Qt::darkCyan);
    comments->setFloatingTitleFontSize(30);
    EXPECT_EQ(comments->commentTextFgColor(), Mixed<QColor>(QColor(Qt::darkCyan)));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(style(i)->floatingTextColor(), QColor(Qt::darkCyan));
        // Neither comment had a font before, so setting just the size must give each of them one.
        ASSERT_TRUE(style(i)->floatingTextFont());
        EXPECT_EQ(style(i)->floatingTextFont()->pointSizeF(), 30);
    }
    windowtest::pauseBetweenEdits();
    undo()->undo();
    EXPECT_EQ(style(0)->floatingTextColor(), QColor(Qt::red));
    EXPECT_EQ(style(1)->floatingTextColor(), QColor(Qt::blue));
    EXPECT_FALSE(style(0)->floatingTextFont());
    // Nothing left to undo proves that the colour and the size were one step, not two.
    EXPECT_FALSE(undo()->canUndo());

    // The last comment's font is the one shown; while unset, the one the
    // map draws the comment in.
    ASSERT_TRUE(comments->floatingTitleFont());
    // Both comments are still selected, so the last one, notes[1], is the one to compare with. The
    // cast is needed to reach the font of a text cell.
    auto *drawn = dynamic_cast<KPTextCell *>(controller->layoutContext()->cellForNode(notes[1]));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(comments->floatingTitleFont()->family(), drawn->font().family());
    EXPECT_EQ(comments->floatingTitleFontSize(), drawn->font().pointSizeF());

    show(2, { notes[0] });
    comments->swapCommentColors();
    EXPECT_EQ(style(0)->floatingFrameBackgroundColor(), QColor(Qt::green));
    EXPECT_EQ(style(0)->floatingFrameBackgroundAltColor(), QColor(Qt::yellow));
}

// The family keeps the face where the new family has it, else takes the
// family's first face; the face keeps the family; the size stays.
TEST_F(CommentConnectionPaneTest, CommentFontFamilyAndFace)
{
    QFont start
        = QFontDatabase::font(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold Oblique"), 12);
    start.setPointSizeF(18);
    style(0)->setFloatingTextFont(start);
    show(2, { notes[0] });
    comments->inspectorView();
    // Looked up instead of written out, so the test doesn't depend on how the font orders its
    // faces. value(0) gives an empty string for an unknown family, which the assertion catches.
    const QString firstSerifFace
        = FontList::fontFacesForFamilyName(QStringLiteral("Liberation Serif")).value(0);
    ASSERT_FALSE(firstSerifFace.isEmpty());
    // The steps build on each other, each starting from the font the last one left. Bold Oblique
    // survives the move to DejaVu Sans Mono, gives way to the first face in Liberation Serif, and
    // Bold Italic is then chosen within that family.
    const struct
    {
        const char *family; // none: choose the face instead
        const char *face;
        QString expectedFamily, expectedFace;
    } steps[] {
        { "DejaVu Sans Mono", nullptr, QStringLiteral("DejaVu Sans Mono"),
            QStringLiteral("Bold Oblique") },
        { "Liberation Serif", nullptr, QStringLiteral("Liberation Serif"), firstSerifFace },
        { nullptr, "Bold Italic", QStringLiteral("Liberation Serif"),
            QStringLiteral("Bold Italic") },
    };
    for (const auto &step : steps) {
        if (step.family)
            comments->fontListAction(QString::fromLatin1(step.family));
        else
            comments->fontFaceAction(QString::fromLatin1(step.face));
        comments->updateControls();
        const std::optional<QFont> font = style(0)->floatingTextFont();
        ASSERT_TRUE(font);
        EXPECT_EQ(QFontInfo(*font).family(), step.expectedFamily);
        EXPECT_EQ(KPFont::faceName(*font), step.expectedFace) << step.expectedFamily.toStdString();
        EXPECT_EQ(font->pointSizeF(), 18);
    }
    // The pop-ups write the family and the face in their own typefaces.
    QStringList written;
    // Boxes whose current item isn't in Liberation Serif are passed over. The family is written in
    // the regular face, which leaves only the trailing space after its name; the face is written
    // in bold italic. The comparison also fixes the order, family before face.
    for (const QComboBox *list : comments->inspectorView()->findChildren<QComboBox *>()) {
        const QFont shown = list->currentData(Qt::FontRole).value<QFont>();
        const QFontInfo drawn(shown);
        if (shown.family() == QStringLiteral("Liberation Serif"))
            written << QStringLiteral("%1 %2%3").arg(list->currentText(),
                drawn.bold() ? QStringLiteral("bold") : QString(),
                drawn.italic() ? QStringLiteral(" italic") : QString());
    }
    EXPECT_EQ(written,
        QStringList(
            { QStringLiteral("Liberation Serif "), QStringLiteral("Bold Italic bold italic") }));
}

// Which sections show for a type, a fill type and a connector.
TEST_F(CommentConnectionPaneTest, CommentSectionsFollowTypeFillAndConnector)
{
    // Only notes[1] gets a connector, so rows that differ just in the note show what the connector
    // adds: with type 2 and fill 2, connLineViewNEW.
    notes[1]->addConnection()->setTargetNode(a.get());
    struct Case
    {
        qint32 type;
        int note;
        qint64 fill;
        QString sections; // empty: not applicable
    };
    const QString format = QStringLiteral("commentTextView commentFrameView commentFillView ");
    // Fill types 0, 1 and 2 bring up fill sets 1, 2 and 3. Type 100 adds commentView in front and
    // shows connLineView where type 2 shows connLineViewNEW.
    const QList<Case> cases {
        { 0, 0, 0, QStringLiteral("commentPropView bibliographyView") },
        { 2, 0, 0, format + QStringLiteral("commentFillSet1View") },
        { 2, 0, 1, format + QStringLiteral("commentFillSet2View") },
        { 2, 0, 2, format + QStringLiteral("commentFillSet3View") },
        { 2, 1, 2, format + QStringLiteral("commentFillSet3View connLineViewNEW") },
        { 100, 1, 0,
            QStringLiteral("commentView ") + format
                + QStringLiteral("commentFillSet1View connLineView") },
        { 5, 0, 0, {} },
    };
    for (const Case &c : cases) {
        // Written before the selection is made, and for every row, so no row depends on the fill
        // an earlier one left.
        style(c.note)->setFloatingFillType(c.fill);
        show(c.type, { notes[c.note] });
        if (c.sections.isEmpty()) {
            EXPECT_FALSE(comments->isApplicable()) << c.type;
            continue;
        }
        ASSERT_TRUE(comments->isApplicable()) << c.type;
        comments->inspectorView();
        EXPECT_EQ(comments->shownSectionNames().join(QLatin1Char(' ')), c.sections)
            << c.type << " fill " << c.fill;
    }
    // Only a comment tied to a topic offers the export switch.
    show(2, { notes[1] });
    EXPECT_TRUE(comments->includeInExportEnabled());
    show(2, { notes[0] });
    EXPECT_FALSE(comments->includeInExportEnabled());
    // A topic in the selection leaves the comments to the topic panes.
    show(2, { notes[0], a.get() });
    EXPECT_FALSE(comments->isApplicable());
}

// The arrows differ and the colours agree, so one selection covers both a "multiple" and a plain
// value. The edits, the undo and the deletion then follow on the same two connections.
TEST_F(CommentConnectionPaneTest, ConnectionValuesEditsAndDeletion)
{
    lineStyle(0)->setConnectionArrowTypeStart(2);
    lineStyle(1)->setConnectionArrowTypeStart(4);
    lineStyle(1)->setConnectionColor(Qt::red);
    lineStyle(0)->setConnectionColor(Qt::red);
    windowtest::pauseBetweenEdits();
    show(2, bothConnections());
    ASSERT_TRUE(lines->isApplicable());
    EXPECT_TRUE(lines->connectionArrowTypeStart().isMultiple());
    EXPECT_EQ(lines->connectionLineColor(), Mixed<QColor>(QColor(Qt::red)));
    lines->inspectorView();
    EXPECT_EQ(lines->shownSectionNames().join(QLatin1Char(' ')),
        QStringLiteral("gallery connectionFmtView"));
    undo()->removeAllActions();

    lines->setConnectionArrowTypeStart(3);
    lines->setConnectionLineWidth(4);
    EXPECT_EQ(lines->connectionArrowTypeStart(), Mixed<qint64>(3));
    EXPECT_EQ(lineStyle(1)->connectionLineWidth(), 4);
    windowtest::pauseBetweenEdits();
    undo()->undo();
    EXPECT_EQ(lineStyle(0)->connectionArrowTypeStart(), 2);
    EXPECT_EQ(lineStyle(1)->connectionArrowTypeStart(), 4);
    // The test never sets a width before the pane does, so 1 is what a connection has to begin
    // with.
    EXPECT_EQ(lineStyle(0)->connectionLineWidth(), 1);
    EXPECT_FALSE(undo()->canUndo());

    // The map tab names them; a connection deleted leaves the pane empty.
    show(0, bothConnections());
    lines->inspectorView();
    EXPECT_EQ(lines->shownSectionNames(), QStringList { QStringLiteral("connectionMapView") });
    // Only A's connection goes; the one from B to A1 stays on the map, yet the pane must let go of
    // both, and at once, with no turn of the run loop. connections[0] must not be used from here
    // on.
    a->removeReference(a->connections().first());
    EXPECT_TRUE(lines->connections().isEmpty());
    EXPECT_TRUE(lines->connectionArrowTypeStart().isNoSelection());
}

} // namespace

namespace {

// A comment without a font of its own shows the family and the face it is
// drawn in, and its pane's "Fonts..." opens the window's font panel, whose
// choice the comment takes.
TEST_F(CommentConnectionPaneTest, ACommentWithoutItsOwnFontShowsItsFaceAndReachesTheFontPanel)
{
    ASSERT_FALSE(style(0)->floatingTextFont());
    // The window has to be on screen, as the test checks visibility and clicks a real button.
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->activateInspector(2);
    controller->setSelection(KPSelection::selectionWithArray({ notes[0] }));
    windowtest::turnRunLoop();
    QWidget *view = comments->inspectorView();
    ASSERT_TRUE(view && view->isVisible());
    const QList<QComboBox *> lists = view->findChildren<QComboBox *>();
    QComboBox *faces = nullptr;
    // The face list is known by its dynamic property "family"; property() gives an invalid value
    // for widgets that lack it.
    for (QComboBox *list : lists) {
        if (list->property("family").isValid())
            faces = list;
    }
    ASSERT_TRUE(faces);
    EXPECT_FALSE(faces->currentText().isEmpty());

    QPushButton *fonts = nullptr;
    for (QPushButton *button : view->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Fonts..."))
            fonts = button;
    }
    // A click on a disabled button does nothing, so its state is checked first.
    ASSERT_TRUE(fonts && fonts->isEnabled());
    QTest::mouseClick(fonts, Qt::LeftButton);
    windowtest::turnRunLoop();
    QFontDialog *panel = KPWindowController::sharedFontPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    // The dialog is never accepted: changing its current font is enough for the comment to take
    // it.
    panel->setCurrentFont(QFontDatabase::font(QStringLiteral("DejaVu Serif"), {}, 15));
    windowtest::turnRunLoop();
    const std::optional<QFont> font = style(0)->floatingTextFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(QFontInfo(*font).family(), QStringLiteral("DejaVu Serif"));
    // The panel is shared beyond this test, so it isn't left open.
    panel->hide();
}

// The pane's Alignment shows how the comment's lines stand on the map, and
// a choice there moves them.
TEST_F(CommentConnectionPaneTest, TheAlignmentShownIsTheOneDrawnAndAChoiceMovesTheLines)
{
    // The lines must differ in length; lines of equal width would look the same at the left,
    // centre and right.
    notes[0]->setTitle(QStringLiteral("Short\nA much longer second line"));
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->activateInspector(2);
    controller->setSelection(KPSelection::selectionWithArray({ notes[0] }));
    windowtest::turnRunLoop();
    QWidget *view = comments->inspectorView();
    ASSERT_TRUE(view && view->isVisible());
    QComboBox *alignment = nullptr;
    // Finds the alignment box by an entry it holds, since findText() gives -1 for the others.
    for (QComboBox *box : view->findChildren<QComboBox *>())
        if (box->findText(QStringLiteral("Justified")) >= 0)
            alignment = box;
    ASSERT_TRUE(alignment);
    KPLayoutContext *context = controller->layoutContext();
    // Brings the layout up to date first and looks the cell up on each call, so the answer
    // reflects the latest choice.
    const auto drawn = [context, this] {
        context->performLayoutIfNeeded();
        return dynamic_cast<KPTextCell *>(context->cellForNode(notes[0]))->alignment();
    };
    // In the order of the numbers the conversion yields, so the number serves as the index: 2 is
    // "Right". A number outside the list would give an empty name and fail the comparison.
    const QStringList names { QStringLiteral("Left"), QStringLiteral("Centre"),
        QStringLiteral("Right"), QStringLiteral("Justified") };
    EXPECT_EQ(
        alignment->currentText(), names.value(int(PMStyle::ZTAlignmentFromTextAlignment(drawn()))))
        << "a comment that keeps no alignment of its own";

    // What the map shows of the comment, chosen by keys in the box.
    QWidget *map = controller->documentView();
    // Worked out once, before any choice, so that the three pictures cover the same area and can
    // be compared. toAlignedRect() rounds outwards, so no edge of the comment is cut off.
    const QRect shown = [&] {
        KPLayoutCell *cell = context->cellForNode(notes[0]);
        return controller->mapView()
            ->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell))
            .toAlignedRect();
    }();
    QList<QImage> looks;
    alignment->setFocus();
    // Home goes to the first entry whatever the box showed before; each Down then moves on by one,
    // to Centre and to Right.
    for (const auto &[key, expected] : { std::pair { Qt::Key_Home, PMTextAlignment::Left },
             std::pair { Qt::Key_Down, PMTextAlignment::Center },
             std::pair { Qt::Key_Down, PMTextAlignment::Right } }) {
        QTest::keyClick(alignment, key);
        windowtest::turnRunLoop();
        // The cell and the style are checked separately: the choice has to be kept in the comment
        // and also reach the layout.
        EXPECT_EQ(drawn(), expected) << alignment->currentText().toStdString();
        EXPECT_EQ(style(0)->floatingTextAlignment(), expected);
        looks.append(map->grab(shown).toImage());
    }
    // All three pairs are compared, as the first and last picture could match even if both differ
    // from the middle one.
    EXPECT_TRUE(looks[0] != looks[1] && looks[1] != looks[2] && looks[0] != looks[2])
        << "the lines move with the choice";
}

} // namespace
