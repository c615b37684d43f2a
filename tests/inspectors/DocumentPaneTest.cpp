/*
 * Drives the sidebar panes of a test window through their real widgets and checks what reaches the
 * document, the layout and the undo stack. The fixture fills the inspector registry, lets the
 * window come up and takes the two panes from the window's manager. A test picks a tab and a
 * selection with show(), asks the pane for the view of a title, lets the controls update and only
 * then looks up a section and its widgets. That order matters, because the sections are read from
 * the view built for the current tab, selection and document type. Alert responder and date picker
 * are shared by the whole process, so tests that use them tidy up at their end.
 */
#include "window/WindowTestSupport.h"

#include "app/KPAppController.h"
#include "app/KPHelpWindow.h"
#include "dates/QNDateTime.h"
#include "dates/QNDateTimeFormatter.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPMindMapInspector.h"
#include "inspectors/KPPictureInspector.h"
#include "layout/KPBranchCell.h"
#include "layout/KPInfoCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTimelineCell.h"
#include "model/KPDocumentLayout.h"
#include "model/KPPictureNode.h"
#include "platform/AlertPresenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "support/ApplicationDelegate.h"
#include "views/KPOutlineMapView.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "widgets/KPCollectionView.h"
#include "widgets/QNDateTimeCell.h"
#include "widgets/QNDateTimePicker.h"
#include "widgets/QNDateTimePickerWindow.h"
#include "widgets/QNFlexibleSlider.h"
#include "window/KPViewsLayoutManager.h"
#include "window/KPWindowServices.h"


namespace {

using windowtest::WindowTest;
using S = KPMindMapInspector::Section;

// The window's own sidebar panes, made by its manager from the registry.
class DocumentPaneTest : public WindowTest
{
protected:
    // A member of the fixture, so the services last for the whole test, beyond the set-up that
    // installs the inspectors into them.
    KPWindowServicesScope services;
    void SetUp() override
    {
        // Comes before the base set-up, so the registry is already filled when the window's
        // manager makes its panes from it.
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
        manager = KPInspectorManager::forController(controller.get());
        ASSERT_TRUE(manager);
        manager->setController(controller.get());
        pane = manager->inspectorOfClass<KPMindMapInspector>();
        pictures = manager->inspectorOfClass<KPPictureInspector>();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both
        // panes without checking them again.
        ASSERT_TRUE(pane && pictures);
    }
    // Tab 0 holds the Document and Topic titles and tab 2 the format titles. The turn of the run
    // loop at the end lets work posted by the tab and selection change finish before the caller
    // looks at a pane.
    void show(qint32 type, const QList<KPNode *> &nodes)
    {
        manager->setActiveInspectorType(type);
        controller->setSelection(KPSelection::selectionWithArray(nodes));
        windowtest::turnRunLoop();
    }
    // The titles the pane offers and the sections of each, as the sidebar
    // would ask for them.
    QString shown()
    {
        if (!pane->isApplicable())
            return QStringLiteral("not applicable");
        QStringList parts;
        for (const QString &title : pane->inspectorTitles()) {
            // The result is not needed; the call builds the title's view, as the sidebar would,
            // before its sections are asked for.
            pane->inspectorViewForTitle(title);
            QStringList sections;
            for (const S section : pane->sectionsForTitle(title))
                sections << QString::number(section);
            // A title without sections still gives "Document: " with its trailing blank, the same
            // text that list() makes from an empty set.
            parts << title + QStringLiteral(": ") + sections.join(QLatin1Char(' '));
        }
        return parts.join(QStringLiteral("; "));
    }
    // The Document tab's type section of a task document, as shown.
    QWidget *taskDocumentTypeSection()
    {
        // The type is set before the selection is made, so the pane is built for a task document
        // from the start.
        node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
        show(0, { node() });
        const QString documentTitle = QStringLiteral("Document");
        pane->inspectorViewForTitle(documentTitle);
        // Called directly, so the caller need not wait for the delayed update.
        pane->updateControls();
        return pane->sectionWidget(documentTitle, S::DocumentTypeSection);
    }
    // Builds the expected text in the form shown() uses for one title. The two must change
    // together, as the tests compare them as plain strings.
    static QString list(const QString &title, std::initializer_list<S> sections)
    {
        QStringList numbers;
        for (const S section : sections)
            numbers << QString::number(section);
        return title + QStringLiteral(": ") + numbers.join(QLatin1Char(' '));
    }

    KPInspectorManager *manager = nullptr;
    KPMindMapInspector *pane = nullptr;
    KPPictureInspector *pictures = nullptr;
};

TEST_F(DocumentPaneTest, TitlesAndSectionsFollowTabSelectionAndDocument)
{
    const QString document = QStringLiteral("Document");
    show(0, { node() });
    EXPECT_EQ(shown(),
        list(document,
            { S::LayoutGallerySection, S::SubtypeGallerySection, S::NumberingSection,
                S::DocumentInfoSection, S::BibliographySection, S::BranchDataTMSection }));
    // The same tab with a topic selected: the title changes and only the branch data section is
    // left.
    show(0, { a.get() });
    EXPECT_EQ(shown(), list(QStringLiteral("Topic"), { S::BranchDataTMSection }));

    show(2, { node() });
    EXPECT_EQ(shown(),
        list(QStringLiteral("Mind Map View"),
            { S::StylesGallerySection, S::SchemesSection, S::DisplaySection,
                S::SpacingSection }));
    // The mind map's format settings belong to the document, so with a topic selected this pane
    // steps aside.
    show(2, { a.get() });
    EXPECT_EQ(shown(), QStringLiteral("not applicable"));
    show(1, { node() });
    EXPECT_EQ(shown(), QStringLiteral("not applicable"));

    // A project: its type and project sections and the project's branch data.
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    // The selection is made again after the type change, so that the pane works out its sections
    // for the project.
    show(0, { node() });
    EXPECT_EQ(shown(),
        list(document,
            { S::LayoutGallerySection, S::SubtypeGallerySection, S::DocumentTypeSection,
                S::ProjectSection, S::NumberingSection, S::DocumentInfoSection,
                S::BibliographySection, S::BranchDataPMSection }));
    QWidget *branchData = pane->sectionWidget(document, S::BranchDataPMSection);
    ASSERT_TRUE(branchData);
    int tagged = 0;
    for (QCheckBox *box : branchData->findChildren<QCheckBox *>()) {
        // Only boxes with a tag other than 0 are counted. A box without the property also yields 0
        // here and is passed over.
        if (box->property("tag").toInt() != 0) {
            ++tagged;
            EXPECT_TRUE(box->isEnabled());
        }
    }
    EXPECT_EQ(tagged, 2);

    // A style template shows neither document block nor branch data.
    node()->setStyleTemplate(true);
    show(0, { node() });
    EXPECT_EQ(shown(), list(document, {}));
    show(2, { node() });
    // Compared with an ordinary document in this tab, the display section is missing and the other
    // three stay.
    EXPECT_EQ(shown(),
        list(QStringLiteral("Mind Map View"),
            { S::StylesGallerySection, S::SchemesSection, S::SpacingSection }));
}

// The document's layouts gallery and the subtypes of the shown layout
// choose the window's layout and mark the one shown; the Format tab's
// style gallery applies a style to the document.
TEST_F(DocumentPaneTest, TheGalleriesChooseTheLayoutAndTheStyle)
{
    // Time stands still until the test advances it, so delayed work runs exactly at the advance()
    // calls below.
    platform::RunLoop::ManualTime time;
    // A local named document would hide the fixture's document, whose undo manager is needed
    // further down.
    const QString documentTitle = QStringLiteral("Document");
    show(0, { node() });
    pane->inspectorViewForTitle(documentTitle);
    pane->updateControls();
    // Finds the entry by its layout tag, so the test does not depend on the order in the gallery,
    // and then reports the click as the strip would. False means that the section, its strip or
    // the tag is not there.
    const auto pick = [](QWidget *section, qint32 tag) {
        auto *strip = section ? section->findChild<KPCollectionView *>() : nullptr;
        if (!strip)
            return false;
        for (int row = 0; row < strip->numberOfItems(); ++row) {
            if (strip->itemAt(row).value(QStringLiteral("LayoutTag")).toInt() == tag) {
                strip->itemClicked(row);
                return true;
            }
        }
        return false;
    };
    // Gives the layout tag of the marked entry, or -1 unless exactly one is marked, so a second
    // mark left behind fails the comparison too.
    const auto marked = [](QWidget *section) {
        auto *strip = section->findChild<KPCollectionView *>();
        const QList<int> rows = strip->selectionIndexes();
        return rows.size() == 1 ? strip->itemAt(rows[0]).value(QStringLiteral("LayoutTag")).toInt()
                                : -1;
    };
    QWidget *layouts = pane->sectionWidget(documentTitle, S::LayoutGallerySection);
    QWidget *subtypes = pane->sectionWidget(documentTitle, S::SubtypeGallerySection);
    ASSERT_TRUE(layouts && subtypes);
    EXPECT_TRUE(layouts->isAncestorOf(layouts->findChild<KPCollectionView *>()));
    EXPECT_EQ(marked(layouts), KPDocumentLayoutMindmap);
    EXPECT_EQ(marked(subtypes), KPDocumentLayoutMindmap);

    ASSERT_TRUE(pick(subtypes, KPDocumentLayoutTopdown));
    // The choice is carried out with a delay; 0.2 seconds on the manual clock are enough for it to
    // happen.
    time.advance(0.2);
    EXPECT_EQ(controller->documentLayout(), KPDocumentLayoutTopdown);
    // Top-down is a subtype of the mind map: the subtype gallery moves its mark while the layouts
    // gallery stays on the mind map.
    EXPECT_EQ(marked(layouts), KPDocumentLayoutMindmap);
    EXPECT_EQ(marked(subtypes), KPDocumentLayoutTopdown);

    ASSERT_TRUE(pick(layouts, KPDocumentLayoutOutline));
    time.advance(0.2);
    EXPECT_EQ(controller->documentLayout(), KPDocumentLayoutOutline);

    // The outline's styles, picked in its Format tab, style the document.
    show(2, { node() });
    // The title is taken from the pane, as the format tab has another one in the outline than in
    // the mind map.
    const QString outline = pane->inspectorTitle();
    pane->inspectorViewForTitle(outline);
    QWidget *styles = pane->sectionWidget(outline, S::StylesGallerySection);
    ASSERT_TRUE(styles);
    auto *strip = styles->findChild<KPCollectionView *>();
    ASSERT_TRUE(strip && strip->numberOfItems() > 0);
    // With the stack emptied after the layout changes, anything that can be undone below must come
    // from the style click.
    document.undoManager()->removeAllActions();
    strip->itemClicked(0);
    time.advance(0.2);
    EXPECT_TRUE(document.undoManager()->canUndo());
}

TEST_F(DocumentPaneTest, ControlsShowTheStoredValueAndWriteTheirs)
{
    show(2, { node() });
    node()->documentStyle()->setDocumentGapVertical(24.9f);
    QWidget *view = pane->inspectorViewForTitle(QStringLiteral("Mind Map View"));
    ASSERT_TRUE(view);
    // The controls are refreshed after a delay, so the loop runs for that delay and a small margin
    // before the boxes are read.
    platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
    QWidget *spacing = pane->sectionWidget(QStringLiteral("Mind Map View"), S::SpacingSection);
    ASSERT_TRUE(spacing);
    const QList<QSpinBox *> gaps = spacing->findChildren<QSpinBox *>();
    ASSERT_EQ(gaps.size(), 3);
    // The first of the three boxes is the vertical gap. It shows the stored 24.9 as 24, and
    // showing it must not count as an edit.
    EXPECT_EQ(gaps[0]->value(), 24);
    // A spin box announces a changed value even when code sets it, so this alone takes the pane's
    // write path.
    gaps[0]->setValue(30);
    EXPECT_EQ(controller->layoutContext()->documentStyle().documentGapVertical(), 30.0f);
}

// In the outline the Format tab's "Show text notes" is the outline's own
// switch: the box turns the notes on and off and reads them back after the
// selection moved.
TEST_F(DocumentPaneTest, InTheOutlineShowTextNotesIsTheOutlinesSwitch)
{
    controller->switchToViewWithTag(KPDocumentLayoutOutline);
    windowtest::turnRunLoop();
    KPOutlineMapView *outline = controller->outlineView();
    ASSERT_TRUE(outline);
    // Asks for the view and the box afresh on each call, because a selection change may have
    // replaced them. The controls are updated first, so the check mark reflects the outline's
    // present state. Null means the section or its box is not there.
    const auto box = [this]() -> QCheckBox * {
        const QString title = pane->inspectorTitle();
        pane->inspectorViewForTitle(title);
        pane->updateControls();
        QWidget *section = pane->sectionWidget(title, S::OutlineTextNoteSection);
        return section ? section->findChild<QCheckBox *>() : nullptr;
    };
    show(2, { node() });
    ASSERT_TRUE(box());
    EXPECT_FALSE(box()->isChecked());
    box()->click();
    EXPECT_TRUE(outline->isTextNotesShown());
    // Selecting a topic and then the document again makes the pane read the switch anew; a box
    // that kept its own state would not prove anything.
    show(2, { a.get() });
    show(2, { node() });
    ASSERT_TRUE(box());
    EXPECT_TRUE(box()->isChecked()) << "the box reads the outline's switch";
    box()->click();
    EXPECT_FALSE(outline->isTextNotesShown());
}

// Each numbering scheme the pane offers is named by the numbers it gives a
// main topic, its first sub-topic and that one's.
TEST_F(DocumentPaneTest, NumberingSchemesAreNamedByTheNumbersTheyGive)
{
    // Adds a third level below A and A1, since each title names numbers for three levels.
    auto deepest = windowtest::branchTitled(QStringLiteral("A1a"));
    a1->insertBranch(deepest, -1);
    show(0, { node() });
    const QString documentTitle = QStringLiteral("Document");
    ASSERT_TRUE(pane->inspectorViewForTitle(documentTitle));
    pane->updateControls();
    QWidget *numbering = pane->sectionWidget(documentTitle, S::NumberingSection);
    ASSERT_TRUE(numbering);
    auto *schemes = numbering->findChild<QComboBox *>();
    ASSERT_TRUE(schemes);
    ASSERT_EQ(schemes->count(), 8);
    // Trims the blanks around the number and takes off one closing full stop, so that "1.1." can
    // be compared with "1.1" in a title.
    const auto number = [this](KPBranchNode *branch) {
        QString text = node()->documentStyle()->documentBranchNumberForNode(branch).trimmed();
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return text;
    };
    // Starts at 1, so the first entry is not compared with any numbers.
    for (int scheme = 1; scheme < schemes->count(); ++scheme) {
        const QString title = schemes->itemText(scheme);
        SCOPED_TRACE(title.toStdString());
        schemes->setCurrentIndex(scheme);
        // Choosing an index in code does not emit activated(), which Qt reserves for the user, so
        // the signal is sent by hand.
        Q_EMIT schemes->activated(scheme);
        // The position in the list is itself the stored numbering value, so reordering the entries
        // would change what documents get.
        EXPECT_EQ(node()->documentNumbering(), scheme);
        const QStringList named = title.split(QStringLiteral(", "));
        ASSERT_GE(named.size(), 3);
        // Only the first three parts of the title are compared; whatever follows them is free. A
        // title such as "1, 1.1, 1.1.1, ..." would be checked against the numbers of A, A1 and
        // A1a.
        EXPECT_EQ(named.mid(0, 3),
            (QStringList { number(a.get()), number(a1.get()), number(deepest.get()) }));
    }
}

// Return picks an entry of the pane's pop-up list and does nothing else:
// the map beside it takes Return for a new topic.
TEST_F(DocumentPaneTest, ReturnInAPopUpListOfThePanePicksTheEntryOnly)
{
    // The window is really shown, because the pop-up list and the key presses need visible widgets
    // and focus.
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    show(0, { node() });
    const QString documentTitle = QStringLiteral("Document");
    ASSERT_TRUE(pane->inspectorViewForTitle(documentTitle));
    QTest::qWait(200);
    QWidget *numbering = pane->sectionWidget(documentTitle, S::NumberingSection);
    ASSERT_TRUE(numbering);
    auto *schemes = numbering->findChild<QComboBox *>();
    ASSERT_TRUE(schemes && schemes->isVisible());
    // Counted before the keys are pressed, so that a topic added by a stray Return is noticed.
    const qsizetype topics = root->branches().size();
    schemes->setFocus(Qt::MouseFocusReason);
    schemes->showPopup();
    QTest::qWait(50);
    QAbstractItemView *list = schemes->view();
    ASSERT_TRUE(list->isVisible());
    // The list opens on entry 0; Down moves to entry 1 and Return takes it, hence the numbering of
    // 1 expected below.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Gives a Return that had leaked to the map time to act before the topics are counted.
    windowtest::pauseBetweenEdits();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(node()->documentNumbering(), 1);
    EXPECT_EQ(root->branches().size(), topics);
    // Return must add neither a topic under the root nor a second root beside it.
    EXPECT_EQ(node()->rootBranches().size(), 1);
}

// In the classic timeline the pane's scale slider spans the lengths the
// timeline's layout allows, and moving it lengthens the axis.
TEST_F(DocumentPaneTest, TheTimelineScaleSliderSpansTheTimelinesLengths)
{
    // Two dates more than five months apart give the time axis something to span.
    a->setBeginDate(QNDateTime::initWithYears(2026, 1, 5));
    b->setBeginDate(QNDateTime::initWithYears(2026, 6, 20));
    controller->setDocumentLayout(KPDocumentLayoutTimeline);
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutTimeline);
    KPTimelineCell *cell = controller->layoutContext()->timelineCell();
    ASSERT_TRUE(cell);
    show(2, { node() });
    const QStringList titles = pane->inspectorTitles();
    ASSERT_FALSE(titles.isEmpty());
    pane->inspectorViewForTitle(titles.first());
    platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
    QWidget *section = pane->sectionWidget(titles.first(), S::TimelineSection);
    ASSERT_TRUE(section);
    auto *slider = section->findChild<QNFlexibleSlider *>();
    ASSERT_TRUE(slider);
    EXPECT_TRUE(slider->isEnabled());
    // The bounds are compared with those of the timeline cell and not with fixed numbers, since
    // they depend on the layout.
    EXPECT_EQ(slider->minValue(), double(cell->timelineLengthMin()));
    EXPECT_EQ(slider->maxValue(), double(cell->timelineLengthMax()));
    EXPECT_LT(slider->minValue(), slider->maxValue());

    // With a fixed width of 200, the click at 190 falls close to the right end, so it asks for a
    // length near the maximum whatever size the pane has.
    slider->resize(200, slider->sizeHint().height());
    const qint64 before = cell->timelineLength();
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(190, slider->height() / 2));
    EXPECT_GT(cell->timelineLength(), before);
    // The new length must also be stored in the document style, or the next layout would fall back
    // to the old one.
    EXPECT_EQ(controller->layoutContext()->documentStyle().documentLayoutTimelineScale(),
        cell->timelineLength());
}

// A date being picked is closed, and read with the formatter it was
// opened with, before the pane changes the document's type.
TEST_F(DocumentPaneTest, ChangingTheDocumentsTypeClosesTheDatePicker)
{
    QWidget *type = taskDocumentTypeSection();
    ASSERT_TRUE(type);
    auto *project = type->findChild<QCheckBox *>();
    ASSERT_TRUE(project);

    // The placeholder becomes the field's parent and deletes it; the field sits in the inspector
    // area like one of the pane's own.
    auto *field = new QLineEdit(controller->viewsManager()->inspectorPlaceholder());
    QNDateTimeCell cell;
    cell.dateFormatter().setFormatType(QNDateTimeFormatter::TaskManagementDate);
    // Opens the shared picker on the field with the cell's task date format. The cell is a local
    // object, so the picker has to be closed before the test ends.
    cell.editWithFrame(field->rect(), field, field, nullptr);
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    ASSERT_TRUE(picker->isAttached());
    // The type change asks for confirmation; 0 lets it go ahead without a dialog that would block
    // the test.
    platform::AlertPresenter::setScriptedResponder(
        [](const platform::AlertRequest &) { return 0; });
    project->click();
    platform::AlertPresenter::setScriptedResponder({});
    // The click alone must have closed the picker, as nothing in the test detaches it.
    EXPECT_FALSE(picker->isAttached());
    EXPECT_EQ(node()->timeScaleType(), KPDocumentTimeScaleProjectManagement);
    // The picker is shared and outlasts this test, so its window is removed here and not left to
    // later ones.
    delete picker->pickerWindow();
}

TEST_F(DocumentPaneTest, TheTypesHelpButtonOpensTheTimescalesPage)
{
    KPAppController application;
    // Declared after the application, so it is destroyed first and the delegate never points to an
    // application that is gone.
    const testsupport::ApplicationDelegateScope delegate(&application);
    QWidget *type = taskDocumentTypeSection();
    ASSERT_TRUE(type);
    // Looked up by object name, because the section may hold other tool buttons.
    auto *help = type->findChild<QToolButton *>(QStringLiteral("helpByTagFor"));
    ASSERT_TRUE(help);

    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_TRUE(application.helpWindow());
    EXPECT_TRUE(application.helpWindow()->isVisible());
    EXPECT_EQ(application.helpWindow()->currentPage(), QStringLiteral("timescales"));
}

TEST_F(DocumentPaneTest, PicturePaneSectionsFollowTheTabAndTheAspectLock)
{
    auto first = a->addPicture();
    auto second = b->addPicture();
    show(2, { first.get(), second.get() });
    ASSERT_TRUE(pictures->isApplicable());
    // Asking for the view works out the sections again, so it comes before each reading of
    // shownSections().
    pictures->inspectorView();
    EXPECT_EQ(pictures->shownSections().size(), 3);
    // Kept only to compare the pointers after the aspect lock changes.
    const QWidget *locked = pictures->shownSections().value(0);
    // One picture of the two is enough: the number of sections stays at 3, but another widget
    // takes the first place.
    second->pictureStyle()->setPictureKeepAspect(false);
    pictures->inspectorView();
    ASSERT_EQ(pictures->shownSections().size(), 3);
    EXPECT_NE(pictures->shownSections().value(0), locked);

    // A floating picture linked to a topic adds its connection line.
    auto floating = std::make_shared<KPPictureNode>();
    node()->addPicture(floating);
    floating->setFloatingTargetNode(a.get());
    show(2, { floating.get() });
    pictures->inspectorView();
    EXPECT_EQ(pictures->shownSections().size(), 4);

    // The same floating picture in tab 0 has two sections, so the connection line belongs to the
    // format tab.
    show(0, { floating.get() });
    pictures->inspectorView();
    EXPECT_EQ(pictures->shownSections().size(), 2);
}

TEST_F(DocumentPaneTest, TurningTwoPicturesWithThePanesControlIsOneUndoStep)
{
    auto first = a->addPicture();
    auto second = b->addPicture();
    show(2, { first.get(), second.get() });
    QWidget *view = pictures->inspectorView();
    ASSERT_TRUE(view);
    const QList<QComboBox *> choices = view->findChildren<QComboBox *>();
    // The view holds exactly one combo box, which is how the test knows it has the rotation
    // control.
    ASSERT_EQ(choices.size(), 1);
    QComboBox *rotate = choices.first();
    EXPECT_EQ(rotate->currentIndex(), 0);
    windowtest::pauseBetweenEdits();
    // Adding the pictures was recorded as well. After a pause the stack is emptied, so only the
    // turn can be undone below.
    node()->undoManager()->removeAllActions();

    rotate->setCurrentIndex(1);
    // Sent by hand, as setting the index in code does not count as a user's choice.
    Q_EMIT rotate->activated(1);
    for (const auto &picture : { first, second })
        EXPECT_EQ(picture->pictureStyle()->pictureRotateFlip(), 1);
    windowtest::pauseBetweenEdits();
    platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
    // After the delayed update the control has read the value back from both pictures, so the
    // choice is not reset.
    EXPECT_EQ(rotate->currentIndex(), 1);

    ASSERT_TRUE(node()->undoManager()->undo());
    for (const auto &picture : { first, second })
        EXPECT_EQ(picture->pictureStyle()->pictureRotateFlip(), 0);
    // One undo has turned both pictures back and the stack is empty; a step for each picture would
    // leave one behind.
    EXPECT_FALSE(node()->undoManager()->canUndo());
    // The control learns of the undo only through the delayed update, so the loop has to run once
    // more.
    platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
    EXPECT_EQ(rotate->currentIndex(), 0);
}

} // namespace

namespace {

// With no topic selected the Document tab's branch data boxes are the
// document's switches: every topic without a switch of its own follows them
// on the map; a topic's own switch still wins.
TEST_F(DocumentPaneTest, TheBranchDataBoxesWithoutATopicSwitchTheWholeMap)
{
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    // Both topics get a priority, so a missing entry on the map comes from a switch and not from a
    // lack of data.
    a->setPriority(1000);
    b->setPriority(1000);
    // Gives B its own switch, set to off, while A has none and depends on the document.
    b->infoStyle()->setShowInfoForProperty(0, QStringLiteral("priority"));
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->activateInspector(0);
    show(0, { node() });
    const QString documentTitle = QStringLiteral("Document");
    ASSERT_TRUE(pane->inspectorViewForTitle(documentTitle));
    platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
    QWidget *data = pane->sectionWidget(documentTitle, S::BranchDataTMSection);
    ASSERT_TRUE(data);
    QCheckBox *priority = nullptr;
    for (QCheckBox *box : data->findChildren<QCheckBox *>()) {
        // Found by its label, so the check relies on the wording shown in the pane.
        if (box->text() == QLatin1String("Priority"))
            priority = box;
    }
    ASSERT_TRUE(priority && priority->isEnabled());
    ASSERT_FALSE(priority->isChecked());
    // Lists the entries in a topic's info cell. Pending layout is done first and the cell fetched
    // anew, because a switch may rebuild the cells; a topic without a cell or info cell gives an
    // empty list.
    const auto shownRows = [this](KPBranchNode *branch) {
        KPLayoutContext *map = controller->layoutContext();
        map->performLayoutIfNeeded();
        KPBranchCell *cell = map->branchCellForNode(branch);
        return cell && cell->taskInfoCell() ? cell->taskInfoCell()->orderList() : QStringList();
    };
    // A must not show its priority yet, otherwise its presence after the click would prove
    // nothing.
    ASSERT_FALSE(shownRows(a.get()).contains(QStringLiteral("priority")));

    priority->click();
    windowtest::turnRunLoop();
    // The click has to land in the document's own info style, since the document and no topic is
    // selected.
    EXPECT_EQ(node()->infoStyle()->showInfoForProperty(QStringLiteral("priority")), 1);
    EXPECT_TRUE(shownRows(a.get()).contains(QStringLiteral("priority")));
    EXPECT_FALSE(shownRows(b.get()).contains(QStringLiteral("priority")))
        << "the topic's own switch is off";
}

} // namespace
