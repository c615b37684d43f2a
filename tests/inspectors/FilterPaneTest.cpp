/*
 * Tests the sidebar's filter pane: named filters and their condition rows, quick filters, export
 * and import, and the fit of the editor. The fixture opens the pane through the inspector manager
 * and has a scripted responder answer and record the alerts, so that none waits for a user. Tests
 * build filters from small helpers, store them without an undo step, drive the pane, and then
 * compare the model, the rows, the undo stack or the saved main part. The pane follows model
 * changes late, so tests refresh it or turn the run loop before they read rows again.
 */
#include "window/WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "inspectors/KPCellListView.h"
#include "inspectors/KPCellListViewAccessible.h"
#include "inspectors/KPCollectionIconsFilterView.h"
#include "inspectors/KPFilterInspector.h"
#include "inspectors/KPFilterNodeView.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPPaneControls.h"
#include "inspectors/KPPowerFilterFile.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPFilterNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPLegendNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/XMLDocument.h"
#include "styles/PMDocumentStyle.h"
#include "widgets/QNCustomButton.h"
#include "widgets/QNDateTimeField.h"
#include "widgets/QNDateTimePicker.h"
#include "widgets/QNMatrix.h"
#include "window/KPWindowServices.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace windowtest;

namespace {

// Makes a single condition. Called without a value it sets none, which gives the empty condition
// that the tests on reuse and refused saving need.
std::shared_ptr<KPFilterNode> condition(qint32 type, const KPFilterNode::Value &value = {})
{
    auto made = std::make_shared<KPFilterNode>();
    made->setType(type);
    if (!std::holds_alternative<std::monostate>(value))
        made->setValue(value);
    return made;
}

// Makes a named filter that holds other filters. A group may itself be passed as a condition,
// which gives a nested filter.
std::shared_ptr<KPFilterNode> group(
    const QString &name, const QList<std::shared_ptr<KPFilterNode>> &conditions)
{
    auto made = std::make_shared<KPFilterNode>();
    made->setName(name);
    for (const auto &each : conditions)
        made->addFilter(each);
    return made;
}

// A filter's file form without the ids, which differ from copy to copy.
QString withoutIds(KPFilterNode &filter)
{
    // The pattern stops at the next quote, so each id is cut out on its own and the attributes
    // after it stay.
    static const QRegularExpression id(QStringLiteral(" OId=\"[^\"]*\""));
    return QString::fromUtf8(KPPowerFilterFile::dataForFilter(filter)).remove(id);
}

// Every id of the filters, nested ones included.
QStringList allIds(const QList<std::shared_ptr<KPFilterNode>> &filters)
{
    // A list and not a set, because duplicates have to survive: the export test finds them by
    // comparing sizes.
    QStringList ids;
    for (const auto &filter : filters) {
        ids << filter->uniqueId();
        ids << allIds(filter->filters());
    }
    return ids;
}

// An icon library that knows a few names, each a small red picture.
class FakeIconLibrary : public KPDocumentIconsStorage
{
public:
    explicit FakeIconLibrary(QStringList names)
        : _names(std::move(names))
    {
        // The library puts itself in place when it is made, so declaring one in a test is enough.
        install(this);
    }
    // Leaves no library installed. It does not put back one that was there before.
    ~FakeIconLibrary() override { install(nullptr); }
    bool hasIconForName(const QString &name) override { return _names.contains(name); }
    QByteArray loadDataIconForFileName(const QString &, QString *) override { return {}; }
    QImage iconForName(const QString &name) override
    {
        // Unknown names give a null image, in agreement with hasIconForName().
        if (!_names.contains(name))
            return {};
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }

private:
    QStringList _names;
};

class FilterPaneTest : public WindowTest
{
protected:
    KPInspectorManager *manager = nullptr;
    KPFilterInspector *pane = nullptr;
    // Requests pile up over a test. One that counts alerts in several steps clears the list in
    // between.
    QList<platform::AlertRequest> alerts;
    // The button the alerts answer with, by its index.
    int answer = 0;

    KPWindowServicesScope services;
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
        manager = KPInspectorManager::forController(controller.get());
        ASSERT_TRUE(manager);
        // The pane is made the active inspector first and only then fetched and checked.
        manager->setActiveInspectorType(KPFilterInspector::inspectorType);
        pane = manager->inspectorOfClass<KPFilterInspector>();
        ASSERT_TRUE(pane);
        ASSERT_TRUE(pane->isApplicable());
        ASSERT_TRUE(pane->inspectorView());
        // The responder holds a pointer to the fixture, so TearDown() has to take it off again.
        // The answer is read when an alert comes, so a test may change it between two steps.
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts.append(request);
                return answer;
            });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        WindowTest::TearDown();
    }

    platform::UndoManager *undo() const { return document.undoManager(); }
    std::shared_ptr<KPFilterSetNode> set() const { return node()->filterSet(); }
    // The package's main part as a save writes it, but for the ids each
    // save makes afresh.
    QByteArray mainPart() const
    {
        static const QRegularExpression id(QStringLiteral("\\{[0-9A-F-]{36}\\}"));
        const auto part = [this] {
            const auto xml = KPDocumentPackage::XMLDocument(*node());
            // Without XML the text is empty, so a test that compares two parts sees a failed write
            // as a difference.
            return xml ? QString::fromUtf8(xml->XMLData()) : QString();
        };
        // An id is fresh if the second of two saves no longer has it. With A and B in the first
        // and A and C in the second, B is replaced and A stays.
        QString first = part();
        const QString second = part();
        // The iterator keeps the text it was made from, so replacing in first does not disturb it.
        // An id met a second time has already been replaced everywhere.
        for (const auto &match : id.globalMatch(first)) {
            if (!second.contains(match.captured()))
                first.replace(match.captured(), QStringLiteral("{FRESH}"));
        }
        return first.toUtf8();
    }
    // Adds the filter as a saved one: in the set, with no undo step left.
    std::shared_ptr<KPFilterNode> saved(const std::shared_ptr<KPFilterNode> &filter)
    {
        set()->addFilter(filter);
        // The addition is first closed into an undo step and then dropped with the rest, so a
        // later canUndo() speaks of the test's own actions.
        node()->undoSaveState({});
        undo()->removeAllActions();
        // The pane must know the filter before a test selects it.
        pane->updateControls();
        return filter;
    }
    // A member and not a test, so that two tests can run the same steps, one with the usual font
    // and one with a large one.
    void addConditionsKeepingTheEditorInTheSidebar();
    // The kinds stand in the order of the rows, which lets a test compare the whole editor at
    // once.
    QList<KPFilterNodeView::Kind> rowKinds() const
    {
        QList<KPFilterNodeView::Kind> kinds;
        for (const auto &view : pane->conditionViews())
            kinds << view->kind();
        return kinds;
    }
};

// The lowest unused number wins, not the count plus one: with Filter1 and Filter3 in use the next
// is Filter2. Names of another form, such as "Stays", take no number.
TEST(FilterNames, TheFirstFreeNumberIsTaken)
{
    const struct
    {
        QStringList used;
        QString next;
    } cases[] = {
        { {}, QStringLiteral("Filter1") },
        { { QStringLiteral("Filter1"), QStringLiteral("Filter3") }, QStringLiteral("Filter2") },
        { { QStringLiteral("Filter2"), QStringLiteral("Stays") }, QStringLiteral("Filter1") },
        { { QStringLiteral("Filter1"), QStringLiteral("Filter2") }, QStringLiteral("Filter3") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KPFilterInspector::nextFilterName(c.used), c.next)
            << c.used.join(',').toStdString();
}

TEST_F(FilterPaneTest, ANewFilterIsNamedAndEditedAndAnEmptyOneIsReused)
{
    EXPECT_EQ(pane->filterPopUp()->currentText(), QStringLiteral("No Filter"));
    EXPECT_FALSE(pane->editorCollapseButton()->isEnabled());

    pane->newFilter();
    ASSERT_EQ(set()->filters().size(), 1);
    KPFilterNode *made = set()->filters().first().get();
    EXPECT_EQ(made->name(), QStringLiteral("Filter1"));
    // A new filter starts with one text condition that has no value yet, and the editor opens on
    // it.
    ASSERT_EQ(made->filters().size(), 1);
    EXPECT_EQ(made->filters().first()->type(), KPFilterNode::BranchTextType);
    EXPECT_EQ(pane->selectedFilter(), made);
    EXPECT_TRUE(pane->isEditorVisible());
    EXPECT_EQ(rowKinds(), QList { KPFilterNodeView::TextKind });
    // Closes the pending change into a step, so that the undo below takes back the making of the
    // filter as a whole.
    node()->undoSaveState({});
    undo()->undo();
    EXPECT_TRUE(set()->filters().isEmpty()) << "making the filter is one undo step";

    // An empty filter is taken again rather than a second one made.
    saved(group(QStringLiteral("Filter1"),
        { condition(KPFilterNode::BranchTextType, QStringLiteral("x")) }));
    // The condition has no value, so this filter counts as empty although it has a name.
    auto empty = saved(group(QStringLiteral("Old"), { condition(KPFilterNode::BranchTextType) }));
    pane->newFilter();
    EXPECT_EQ(set()->filters().size(), 2);
    EXPECT_EQ(pane->selectedFilter(), empty.get());
    // The reused filter is renamed like a new one. Filter1 is taken by the filter with a value, so
    // "Old" becomes "Filter2" and there are still two.
    EXPECT_EQ(empty->name(), QStringLiteral("Filter2"));

    // Saving a filter with an empty condition is refused.
    const int beeps = KPWindowController::beepCount();
    pane->saveFilters();
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
    // The editor stays open, so the condition can still be filled in.
    EXPECT_TRUE(pane->isEditorVisible());
}

TEST_F(FilterPaneTest, RowsFollowTheConditionsAndASwappedTypeSwapsOnlyItsRow)
{
    auto first = condition(KPFilterNode::BranchTextType, QStringLiteral("A"));
    auto second = condition(KPFilterNode::BranchCommentType, QStringLiteral("note"));
    auto third
        = condition(KPFilterNode::BranchIconsType, QStringList { QStringLiteral("flag-red") });
    auto filter = saved(group(QStringLiteral("Three"), { first, second, third }));
    pane->setSelectedFilter(filter.get());
    pane->openEditorAction();
    ASSERT_EQ(rowKinds(),
        (QList {
            KPFilterNodeView::TextKind, KPFilterNodeView::TextKind, KPFilterNodeView::IconsKind }));
    // The rows are remembered here, so that later checks can tell a kept row from one built anew.
    const auto rows = pane->conditionViews();
    EXPECT_FALSE(rows.at(0)->logicButton()->isEnabled()) << "the first condition has no AND/OR";
    EXPECT_TRUE(rows.at(1)->logicButton()->isEnabled());
    EXPECT_TRUE(rows.at(0)->deleteButton()->isEnabled());
    EXPECT_TRUE(rows.at(0)->addButton()->isEnabled());
    EXPECT_EQ(rows.at(0)->valueControl()->text(), QStringLiteral("A"));

    // The type is changed in the model and not through the row, as another part of the program
    // might do it.
    second->setType(KPFilterNode::StartDateType);
    EXPECT_TRUE(pane->isUpdateControlsPending()) << "the row asks the pane to look again";
    pane->updateControls();
    const auto after = pane->conditionViews();
    ASSERT_EQ(rowKinds(),
        (QList {
            KPFilterNodeView::TextKind, KPFilterNodeView::DateKind, KPFilterNodeView::IconsKind }));
    // Rows 0 and 2 must be the very same views as before. Building all rows anew would lose the
    // focus and any text being typed in them.
    EXPECT_EQ(after.at(0), rows.at(0));
    EXPECT_NE(after.at(1), rows.at(1));
    EXPECT_EQ(after.at(2), rows.at(2));
    // The new row edits the same condition. Only its view was exchanged.
    EXPECT_EQ(after.at(1)->filter(), second.get());

    // An empty condition disables every add button; a single one its delete.
    after.at(0)->addFilter();
    pane->updateControls();
    ASSERT_EQ(pane->conditionViews().size(), 4);
    for (const auto &row : pane->conditionViews())
        EXPECT_FALSE(row->addButton()->isEnabled());
    // A filter's last condition cannot be deleted, so its row has that button disabled.
    auto single = saved(group(
        QStringLiteral("One"), { condition(KPFilterNode::BranchTextType, QStringLiteral("B")) }));
    pane->setSelectedFilter(single.get());
    pane->updateControls();
    ASSERT_EQ(pane->conditionViews().size(), 1);
    EXPECT_FALSE(pane->conditionViews().first()->deleteButton()->isEnabled());
}

TEST_F(FilterPaneTest, AConditionWithoutARowEditorShowsAPlaceholder)
{
    auto nested = group(
        QStringLiteral("Inner"), { condition(KPFilterNode::BranchTextType, QStringLiteral("A")) });
    // A nested group has conditions but no value of its own to edit, so its row is a placeholder
    // while the condition beside it gets the usual text row.
    auto filter = saved(group(QStringLiteral("Outer"),
        { condition(KPFilterNode::BranchTextType, QStringLiteral("B")), nested }));
    pane->setSelectedFilter(filter.get());
    pane->openEditorAction();
    ASSERT_EQ(
        rowKinds(), (QList { KPFilterNodeView::TextKind, KPFilterNodeView::PlaceholderKind }));
    const KPFilterNodeView *placeholder = pane->conditionViews().at(1);
    ASSERT_TRUE(placeholder->placeholderLabel());
    EXPECT_EQ(placeholder->placeholderLabel()->text(), QStringLiteral("No view for filter"));
    // The placeholder still knows its filter, as the other rows do.
    EXPECT_EQ(placeholder->filter(), nested.get());
    // Merely showing a nested filter must not change it.
    EXPECT_FALSE(undo()->canUndo());
}

TEST_F(FilterPaneTest, CancelRemovesOnlyAFilterMadeInThisEditing)
{
    // A filter made since the editor opened goes.
    pane->newFilter();
    ASSERT_EQ(set()->filters().size(), 1);
    pane->cancelFilters();
    EXPECT_TRUE(set()->filters().isEmpty());
    EXPECT_FALSE(pane->isEditorVisible());

    // A saved filter keeps the edits, which applied as they were made.
    auto text = condition(KPFilterNode::BranchTextType, QStringLiteral("A"));
    auto stays = saved(group(QStringLiteral("Stays"), { text }));
    pane->setSelectedFilter(stays.get());
    pane->openEditorAction();
    ASSERT_EQ(pane->conditionViews().size(), 1);
    // The row writes the value into the model at once, which is why cancel finds "B" there and
    // leaves it.
    pane->conditionViews().first()->changeFilterValue(QStringLiteral("B"));
    pane->cancelFilters();
    ASSERT_EQ(set()->filters().size(), 1);
    EXPECT_EQ(set()->filters().first(), stays);
    EXPECT_EQ(text->valueDescription(), QStringLiteral("B"));
    EXPECT_EQ(pane->selectedFilter(), stays.get());
    EXPECT_FALSE(pane->isEditorVisible());

    // A filter made in an earlier editing that was saved is no longer new.
    pane->newFilter();
    pane->conditionViews().first()->changeFilterValue(QStringLiteral("C"));
    pane->saveFilters();
    ASSERT_FALSE(pane->isEditorVisible());
    KPFilterNode *made = pane->selectedFilter();
    pane->openEditorAction();
    // Saving took away the mark of being new, so this cancel closes the editor and both filters
    // stay.
    pane->cancelFilters();
    EXPECT_EQ(set()->filters().size(), 2);
    // Looked up by id, so the check is about this filter and not just about the number of filters.
    EXPECT_TRUE(set()->filterById(made->uniqueId()));
}

TEST_F(FilterPaneTest, ANewPowerFilterHidesTopicsInTheMap)
{
    pane->newFilter();
    // value() gives null for an empty list, which the next line reports, where at() would abort
    // the program.
    KPFilterNodeView *row = pane->conditionViews().value(0);
    ASSERT_TRUE(row);
    QTest::keyClicks(row->valueControl(), QStringLiteral("A1"));
    pane->saveFilters();
    EXPECT_FALSE(pane->isEditorVisible());
    // Saving only closes the editor here. Filtering is switched on by a call of its own.
    pane->setCustomFilterActive(true);
    KPLayoutContext *context = controller->layoutContext();
    EXPECT_TRUE(node()->isCustomFilterActive());
    // The layout must use the very filter chosen in the pane, since it decides which branches are
    // hidden.
    EXPECT_EQ(context->filter(), pane->selectedFilter());
    // Only a1 matches "A1". b has no match and is hidden, while a stays because a1 hangs below it.
    EXPECT_TRUE(context->isBranchHidden(b.get()));
    EXPECT_FALSE(context->isBranchHidden(a1.get()));
    EXPECT_FALSE(context->isBranchHidden(a.get())) << "the path to a match stays";

    pane->setCustomFilterActive(false);
    EXPECT_FALSE(node()->isFilterActive());
    // Switching the filter off shows the hidden branch again without deleting the filter.
    EXPECT_FALSE(context->isBranchHidden(b.get()));
}

// Typed at a user's pace, each keystroke's refresh rebuilds the sidebar: the
// condition's field keeps the keyboard all along, so no key reaches the map.
TEST_F(FilterPaneTest, TheConditionFieldKeepsTheKeyboardWhileTheSidebarRebuilds)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    QApplication::setActiveWindow(controller->window());
    // Without an active window no widget has the keyboard and focusWidget() would be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    pane->newFilter();
    windowtest::turnRunLoop();
    KPFilterNodeView *row = pane->conditionViews().value(0);
    ASSERT_TRUE(row);
    QLineEdit *field = row->valueControl();
    ASSERT_TRUE(field && field->isVisible());
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(field->hasFocus());
    // Remembered because a key that reaches the map can insert a topic.
    const qsizetype topics = root->branches().size();
    for (const char key : { 'A', '1' }) {
        // The key goes to whichever widget has the focus, not straight to the field. If a rebuild
        // took the focus away, the key would land elsewhere, as it does for a user.
        QWidget *typedInto = QApplication::focusWidget();
        ASSERT_TRUE(typedInto);
        QTest::keyClick(typedInto, key);
        // Waits a little longer than the pane's refresh delay, so that a rebuild falls between the
        // two keys.
        platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
        EXPECT_EQ(QApplication::focusWidget(), field) << key;
    }
    EXPECT_EQ(field->text(), QStringLiteral("A1"));
    EXPECT_EQ(pane->conditionViews().value(0)->filter()->valueDescription(), QStringLiteral("A1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    windowtest::turnRunLoop();
    EXPECT_EQ(root->branches().size(), topics) << "Tab inserted no topic";
}

TEST_F(FilterPaneTest, QuickFiltersAndTheirSections)
{
    // With no legend and no icons in the document, both sections are taken out of the pane, which
    // shows in their parent widget.
    EXPECT_NE(pane->legendSection()->parentWidget(), pane->inspectorView());
    EXPECT_NE(pane->iconSection()->parentWidget(), pane->inspectorView());
    // One icon on a topic and one legend entry are enough to bring the two sections in.
    b->setIcons({ QStringLiteral("flag-red") });
    auto entry = std::static_pointer_cast<KPLegendNode>(
        node()->addLegendItemWithType(KPLegendNode::ColorItem, -1));
    entry->setLabel(QStringLiteral("Booked"));
    pane->updateControls();
    EXPECT_EQ(pane->legendSection()->parentWidget(), pane->inspectorView());
    EXPECT_EQ(pane->iconSection()->parentWidget(), pane->inspectorView());
    EXPECT_EQ(pane->iconCollection()->iconNames(), QStringList { QStringLiteral("flag-red") });
    EXPECT_EQ(pane->iconCollection()->focusPolicy(), Qt::StrongFocus) << "Tab stops on the icons";

    pane->applyBuiltInFilter(QStringLiteral("flag-red"));
    EXPECT_TRUE(node()->isFilterActive());
    // A quick filter is active without being the custom one, so the two questions have to be asked
    // apart.
    EXPECT_FALSE(node()->isCustomFilterActive());

    // Index 0 means no legend filter, so the first entry of the legend is at 1.
    pane->chooseLegendFilter(1);
    EXPECT_EQ(node()->documentStyle()->documentFilterID(), entry->uniqueId());
    EXPECT_EQ(pane->legendPopUp()->currentText(), QStringLiteral("Booked"));

    // A named filter chosen meanwhile is chosen, not applied.
    auto first = saved(group(
        QStringLiteral("First"), { condition(KPFilterNode::BranchTextType, QStringLiteral("A")) }));
    auto second = saved(group(QStringLiteral("Second"),
        { condition(KPFilterNode::BranchTextType, QStringLiteral("B")) }));
    pane->selectFilterAction(1);
    // The legend filter was on until now. Choosing a named filter ends it without starting the new
    // one.
    EXPECT_FALSE(node()->isFilterActive());
    EXPECT_EQ(pane->selectedFilter(), second.get());
    // Between named filters the choice applies at once.
    pane->setCustomFilterActive(true);
    pane->selectFilterAction(0);
    EXPECT_EQ(node()->currentFilter(), first.get());
    EXPECT_EQ(controller->layoutContext()->filter(), first.get());

    pane->chooseLegendFilter(0);
    EXPECT_FALSE(node()->isFilterActive());
}

TEST_F(FilterPaneTest, ExportThenImportGivesAnEqualFilterWithNewIds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A nested group is included so that writing, reading and the new ids are tested below the top
    // level too.
    auto nested = group(QStringLiteral("Inner"),
        { condition(KPFilterNode::BranchCommentType, QStringLiteral("x")) });
    auto filter = saved(group(QStringLiteral("Trip"),
        { condition(KPFilterNode::BranchTextType, QStringLiteral("Hotel")),
            condition(KPFilterNode::BranchIconsType, QStringList { QStringLiteral("flag-red") }),
            nested }));
    const QString path = folder.filePath(QStringLiteral("Trip.ztpf"));
    answer = 1; // "No": the folder is not shown
    ASSERT_TRUE(pane->exportFilterToFile(filter.get(), path));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(
        alerts.first().messageText, QStringLiteral("Filter export has completed successfully"));
    // The folder is remembered in the user defaults under a key of its own.
    EXPECT_EQ(platform::UserDefaults::standard().string(KPFilterInspector::lastFolderKey),
        QFileInfo(path).absolutePath());

    // Imported twice: two more filters, equal to the first, and not one id
    // in the document twice.
    ASSERT_TRUE(pane->importFilterFromFile(path));
    ASSERT_TRUE(pane->importFilterFromFile(path));
    ASSERT_EQ(set()->filters().size(), 3);
    // The first filter is the one exported, so the comparison starts behind it. Ids are cut out on
    // both sides because they have to differ.
    for (const auto &imported : set()->filters().mid(1))
        EXPECT_EQ(withoutIds(*imported), withoutIds(*filter));
    EXPECT_EQ(pane->selectedFilter(), set()->filters().last().get());
    const QStringList ids = allIds(set()->filters());
    // A set drops duplicates, so equal sizes mean that no id occurs twice, nested filters
    // included.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size())
        << ids.join(' ').toStdString();
    EXPECT_EQ(alerts.size(), 1) << "an import that works says nothing";

    // A file that cannot be written is reported.
    alerts.clear();
    answer = 0;
    // The folder "none" does not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(
        pane->exportFilterToFile(filter.get(), folder.filePath(QStringLiteral("none/Trip.ztpf"))));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Failed to export a filter"));
}

TEST_F(FilterPaneTest, AFileWithoutAFilterIsReportedAndChangesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One filter is there beforehand, so the checks show that a failed import neither adds to the
    // list nor clears it.
    saved(group(
        QStringLiteral("Stays"), { condition(KPFilterNode::BranchTextType, QStringLiteral("A")) }));
    const QByteArray before = mainPart();
    const struct
    {
        const char *what;
        QByteArray bytes;
        qint64 size; // the file's size when the bytes are none
        // Left empty where the wording is not fixed. Such a case asks only for some text.
        QString reason;
    } cases[] = {
        { "a wrong root",
            "<?xml version=\"1.0\"?><Filters><filter "
            "Name=\"x\"><FilterExpressions.list/></filter></Filters>",
            0, QStringLiteral("Any filers  weren't found.") },
        { "a root without a filter", "<?xml version=\"1.0\"?><PowerFilter/>", 0,
            QStringLiteral("Any filers  weren't found.") },
        { "a cut-off file", "<?xml version=\"1.0\"?><PowerFilter><fil", 0,
            QStringLiteral("Any filers  weren't found.") },
        { "no XML", QByteArray("\x01\x02\x03 not xml"), 0, QString() },
        { "an oversized file", {}, KPPowerFilterFile::maximumBytes + 1,
            QStringLiteral("The file is too large to be a filter file.") },
    };
    for (const auto &c : cases) {
        alerts.clear();
        const QString path = folder.filePath(QString::fromLatin1(c.what) + QStringLiteral(".ztpf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The oversized file is only stretched to one byte over the limit, with no such amount of
        // data held in memory.
        if (c.bytes.isEmpty())
            ASSERT_TRUE(file.resize(c.size));
        else
            file.write(c.bytes);
        // Closing writes out what is still buffered, so the import reads the whole file.
        file.close();
        EXPECT_FALSE(pane->importFilterFromFile(path)) << c.what;
        ASSERT_EQ(alerts.size(), 1) << c.what;
        EXPECT_EQ(alerts.first().messageText, QStringLiteral("Filter file was not imported"))
            << c.what;
        EXPECT_FALSE(alerts.first().informativeText.isEmpty()) << c.what;
        if (!c.reason.isEmpty())
            EXPECT_EQ(alerts.first().informativeText, c.reason) << c.what;
        EXPECT_EQ(set()->filters().size(), 1) << c.what;
        EXPECT_FALSE(undo()->canUndo()) << c.what;
        // The saved form is compared as well, since a change outside the filter list would escape
        // the checks above.
        EXPECT_EQ(mainPart(), before) << c.what;
    }
}

TEST_F(FilterPaneTest, ShowingIconConditionsEditsNothingAndMarksMissingIcons)
{
    // Knows the first and the third name of the condition but not "gone", which therefore must be
    // marked as missing.
    const FakeIconLibrary library({ QStringLiteral("flag-red"), QStringLiteral("star") });
    const QStringList names { QStringLiteral("flag-red"), QStringLiteral("gone"),
        QStringLiteral("star") };
    auto icons = condition(KPFilterNode::BranchIconsType, names);
    auto filter = saved(group(QStringLiteral("Icons"), { icons }));
    const QByteArray before = mainPart();
    pane->setSelectedFilter(filter.get());
    pane->openEditorAction();
    pane->updateControls();
    ASSERT_EQ(rowKinds(), QList { KPFilterNodeView::IconsKind });
    const KPFilterNodeView *row = pane->conditionViews().first();
    // The missing icon stays in the condition. Showing it must not drop the name.
    EXPECT_EQ(icons->iconNames(), names);
    EXPECT_FALSE(undo()->canUndo());
    EXPECT_EQ(mainPart(), before);

    const QList<QNCustomButton *> cells = row->iconCells();
    // The row always has a full line of seven cells, however few icons the condition names.
    ASSERT_EQ(cells.size(), KPFilterNodeView::iconsColumns);
    for (int i = 0; i < cells.size(); ++i) {
        // Cells 0 to 2 carry the three names. From 3 on they are disabled, and value() gives an
        // empty name to compare with.
        EXPECT_EQ(cells.at(i)->isEnabled(), i < 3) << i;
        EXPECT_EQ(cells.at(i)->property("iconName").toString(), names.value(i)) << i;
        EXPECT_EQ(cells.at(i)->property("missing").toBool(), i == 1) << i;
        EXPECT_TRUE(cells.at(i)->isCheckable() && !cells.at(i)->isChecked()) << i;
    }
    EXPECT_EQ(row->iconsMatrix()->size(), QSize(190, 28));
    // The cells stand 25 points apart, and accessibility reads them as a grid.
    row->iconsMatrix()->layout()->activate();
    EXPECT_EQ(cells.at(1)->x() - cells.at(0)->x(), 25);
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(row->iconsMatrix());
    ASSERT_TRUE(grid && grid->tableInterface());
    EXPECT_EQ(grid->role(), QAccessible::Table);
    EXPECT_EQ(grid->tableInterface()->rowCount(), 1);
    EXPECT_EQ(grid->tableInterface()->columnCount(), KPFilterNodeView::iconsColumns);
    EXPECT_EQ(grid->tableInterface()->cellAt(0, 2)->object(), cells.at(2));
    // Each cell reads as a cell of that grid, and tells whether it is on.
    QAccessibleInterface *third = grid->tableInterface()->cellAt(0, 2);
    EXPECT_EQ(third->role(), QAccessible::Cell);
    ASSERT_TRUE(third->tableCellInterface());
    EXPECT_EQ(third->tableCellInterface()->columnIndex(), 2);
    EXPECT_EQ(third->tableCellInterface()->rowIndex(), 0);
    EXPECT_EQ(third->tableCellInterface()->table(), grid);
    EXPECT_TRUE(third->state().checkable);
    EXPECT_FALSE(third->state().checked);
    // A click switches the cell on, and the interface fetched before the click must tell the new
    // state.
    QTest::mouseClick(cells.at(2), Qt::LeftButton);
    EXPECT_TRUE(third->state().checked);
}

TEST(FilterIconsMatrix, SevenColumnsOfTwentyTwoPixelCells)
{
    const struct
    {
        int count;
        int rows;
        QSize size;
    } cases[] = { { 0, 0, { 190, 3 } }, { 1, 1, { 190, 28 } }, { 7, 1, { 190, 28 } },
        { 10, 2, { 190, 53 } }, { 15, 3, { 190, 78 } } };
    EXPECT_EQ(KPFilterNodeView::iconsColumns, 7);
    for (const auto &c : cases) {
        EXPECT_EQ(KPFilterNodeView::iconsMatrixRows(c.count), c.rows) << c.count;
        EXPECT_EQ(KPFilterNodeView::iconsMatrixSize(c.count), c.size) << c.count;
    }
}

TEST_F(FilterPaneTest, ManageFiltersShowsThePaneAndLeavesTheDocument)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->window()->activateWindow();
    turnRunLoop();
    // Another tab is shown first, so that the command really has to switch to the filter pane.
    manager->setActiveInspectorType(0);
    turnRunLoop();
    // Showing the window and changing tabs is kept out of the result by clearing the undo stack
    // before the main part is taken.
    node()->undoSaveState({});
    undo()->removeAllActions();
    const QByteArray before = mainPart();
    // The caller owns the menu, hence the unique pointer.
    std::unique_ptr<QMenu> menu(controller->filtersMenu());
    ASSERT_TRUE(menu);
    QAction *manage = nullptr;
    for (QAction *action : menu->actions()) {
        // Found by object name, so the title of the entry can change without touching the test.
        if (action->objectName() == QLatin1String("managePowerFilters"))
            manage = action;
    }
    ASSERT_TRUE(manage);
    EXPECT_TRUE(KPActionRouter::shared().validateAction(manage));
    manage->trigger();
    turnRunLoop();
    EXPECT_EQ(manager->activeInspectorType(), KPFilterInspector::inspectorType);
    EXPECT_TRUE(pane->isApplicable());
    // A pending change would become a step here, so the check below also covers edits not yet
    // closed.
    node()->undoSaveState({});
    EXPECT_FALSE(undo()->canUndo()) << undo()->undoActionName().toStdString();
    EXPECT_EQ(mainPart(), before);
}

// Conditions added with "+" and a changed type keep the editor as wide as
// the sidebar, each row at its full height, and every button in sight.
void FilterPaneTest::addConditionsKeepingTheEditorInTheSidebar()
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    pane->newFilter();
    turnRunLoop();
    QWidget *editor = pane->editorSection();
    ASSERT_TRUE(editor && editor->isVisible());
    QWidget *container = pane->inspectorView();
    // Run after each change of the rows. The step's name goes into every message, so a failure
    // tells which stage broke the fit.
    const auto checkFits = [&](const char *step) {
        // The sidebar's visible part: a scroll bar takes its share.
        const int sidebar = container->parentWidget()->width();
        EXPECT_LE(sidebar, KPPaneControls::sectionWidth) << step;
        EXPECT_EQ(editor->width(), sidebar) << step;
        EXPECT_EQ(container->width(), sidebar) << step;
        for (const auto &row : pane->conditionViews()) {
            ASSERT_TRUE(row) << step;
            EXPECT_GE(row->height(), row->sizeHint().height()) << step << ": a row squeezed";
            // Narrower than its least width, a row overlaps and cuts off its controls.
            EXPECT_LE(row->minimumSizeHint().width(), row->width()) << step << ": a row too wide";
            // The button's place is carried over into the coordinates of the pane, where being cut
            // off can be seen.
            const QRect plus(
                row->addButton()->mapTo(container, QPoint()), row->addButton()->size());
            EXPECT_TRUE(container->rect().contains(plus)) << step << ": \"+\" cut off";
        }
        // Covers the push buttons anywhere below the editor, so one added later is checked as
        // well.
        for (const QPushButton *button : editor->findChildren<QPushButton *>()) {
            const QRect shown(button->mapTo(container, QPoint()), button->size());
            EXPECT_TRUE(container->rect().contains(shown))
                << step << ": " << button->text().toStdString() << " cut off";
        }
    };
    // The pane refreshes on the model's notices after a turn of the loop.
    const auto settle = [this] {
        // The first turn delivers the model's notices, the refresh rebuilds the rows, and the
        // second turn lets the layout settle.
        turnRunLoop();
        pane->updateControls();
        turnRunLoop();
    };
    for (int added = 0; added < 2; ++added) {
        // The last condition gets a value first. While one is empty the add buttons are disabled,
        // and click() on a disabled button does nothing.
        pane->conditionViews().last()->changeFilterValue(QStringLiteral("x"));
        settle();
        pane->conditionViews().last()->addButton()->click();
        settle();
    }
    // The filter starts with one condition and each of the two rounds adds one.
    ASSERT_EQ(pane->conditionViews().size(), 3);
    checkFits("added");
    // The change of type replaces the row by one of another shape, which has to fit just as well.
    pane->conditionViews().last()->changeFilterType(KPFilterNode::BranchIconsType);
    settle();
    ASSERT_EQ(rowKinds().last(), KPFilterNodeView::IconsKind);
    checkFits("type changed");
}

TEST_F(FilterPaneTest, TheEditorFitsTheSidebarAsConditionsAreAdded)
{
    addConditionsKeepingTheEditorInTheSidebar();
}

// A large desktop font makes the pop-ups' texts wider than the sidebar
// leaves them: they shrink instead of pushing "+" and Save out of sight.
TEST_F(FilterPaneTest, TheEditorFitsTheSidebarWithALargeFont)
{
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(14);
    QApplication::setFont(large);
    // The font holds for the whole application. The guard puts it back even when an assertion ends
    // the steps early.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    addConditionsKeepingTheEditorInTheSidebar();
}

TEST(CellListAccessibility, AnEmptyListIsAnElementWithNoCells)
{
    // Installed first, so that the query below finds an interface made for this kind of list.
    KPCellListViewAccessible::install();
    KPCellListView list;
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->role(), QAccessible::List);
    EXPECT_EQ(element->childCount(), 0);
    // With nothing set on the list, the cells must come back empty and not lead to a null one.
    EXPECT_TRUE(KPCellListViewAccessible::topLevelCells(&list).isEmpty());
}

} // namespace

// A condition's date is picked with the shared date picker: the picked date
// names a nameless condition after it, and the condition keeps how much of
// the date the picker's check boxes left on, unless the picker says none.
TEST_F(FilterPaneTest, DatesArePickedAndKeepThePickersResolution)
{
    // The condition is made without a name, because the first half of the test is about the name
    // it gets from its date.
    auto start = condition(KPFilterNode::StartDateType, QNDateTime::initWithYears(2026, 3, 14));
    auto filter = saved(group(QStringLiteral("Dates"), { start }));
    pane->setSelectedFilter(filter.get());
    pane->openEditorAction();
    ASSERT_EQ(rowKinds(), QList { KPFilterNodeView::DateKind });
    QLineEdit *field = pane->conditionViews().first()->dateField();
    // The line edit carries the date field as a child, which does the editing.
    auto *dates = field->findChild<QNDateTimeField *>();
    ASSERT_TRUE(dates) << "the field edits through the date picker";
    // A full date counts as 2 here, and without the day as 1.
    ASSERT_EQ(start->formatResolution(), 2);
    EXPECT_TRUE(start->name().isEmpty());

    dates->beginEditing();
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    // The picker is shared, so it has to be working on this field's cell before it is changed.
    ASSERT_EQ(picker->currentCell(), dates->cell());
    picker->setDateResolutionDay(false);
    // The picked resolution is read from the condition only after the editing has ended.
    dates->endEditing();
    EXPECT_EQ(start->formatResolution(), 1) << "months only";
    EXPECT_FALSE(start->name().isEmpty());
    // The field shows the name the condition got from its date.
    EXPECT_EQ(field->text(), start->name());

    start->setName(QStringLiteral("Spring"));
    dates->beginEditing();
    // A resolution of -1 means that the picker names none. The condition then keeps the 1 it had.
    dates->cell()->dateFormatter().setDateResolution(-1);
    dates->endEditing();
    EXPECT_EQ(start->formatResolution(), 1);
    EXPECT_EQ(start->name(), QStringLiteral("Spring")) << "a named condition keeps its name";
}

// A typed date the field cannot read is refused aloud, once: the condition
// keeps its date, the field shows it again and nothing is left to undo.
TEST_F(FilterPaneTest, AnUnreadableTypedDateIsRefusedAloud)
{
    const QNDateTime march = QNDateTime::initWithYears(2026, 3, 14);
    auto start = condition(KPFilterNode::StartDateType, march);
    auto filter = saved(group(QStringLiteral("Dates"), { start }));
    pane->setSelectedFilter(filter.get());
    pane->openEditorAction();
    ASSERT_EQ(rowKinds(), QList { KPFilterNodeView::DateKind });
    QLineEdit *field = pane->conditionViews().first()->dateField();
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    // Kept to compare with, since the text must come back after the refusal.
    const QString shown = field->text();
    ASSERT_FALSE(shown.isEmpty());

    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("soon-ish"));
    // Return commits the text, which leads to the one alert.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Invalid value"));
    EXPECT_EQ(alerts.first().informativeText, QStringLiteral("\"soon-ish\" is not a date."));
    // Checked before std::get, which would throw if the value were of another kind.
    ASSERT_TRUE(std::holds_alternative<QNDateTime>(start->value()));
    EXPECT_EQ(std::get<QNDateTime>(start->value()), march);
    EXPECT_EQ(field->text(), shown);
    EXPECT_FALSE(undo()->canUndo());
    // Leaving the field is a second occasion to commit. The text is the old date again by then, so
    // no further alert may come.
    field->clearFocus();
    turnRunLoop();
    EXPECT_EQ(alerts.size(), 1) << "refused once";
}


// A weekly, daily or geological condition's date is shown in words ("Week
// 12, Tue") that say more or less than the date: going through the field
// without typing keeps the date and asks nothing (once it became week 0).
TEST_F(FilterPaneTest, ADateLookedAtButNotTypedStaysAsItWas)
{
    // Each date is made in the unit of its scale: week 12 with day 2, day 40, and a year for the
    // geological one.
    const struct
    {
        qint32 scale;
        QNDateTime date;
    } kinds[] = {
        { KPDocumentTimeScaleWeekly, QNDateTime::initWithWeeks(12, 2) },
        { KPDocumentTimeScaleDaily, QNDateTime::initWithDays(40) },
        { KPDocumentTimeScaleGeological, QNDateTime::initWithYears(150'500) },
    };
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.scale);
        // Done anew for each kind, because the activation may have moved to the picker's window in
        // the round before.
        QApplication::setActiveWindow(controller->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        // The scale belongs to the document and decides in which words the date is shown, so it is
        // set before the condition's row exists.
        node()->setTimeScaleType(kind.scale);
        auto start = condition(KPFilterNode::StartDateType, kind.date);
        auto filter = saved(group(QStringLiteral("Dates"), { start }));
        pane->setSelectedFilter(filter.get());
        pane->openEditorAction();
        ASSERT_EQ(rowKinds(), QList { KPFilterNodeView::DateKind });
        QLineEdit *field = pane->conditionViews().first()->dateField();
        ASSERT_FALSE(field->text().isEmpty());
        const QString shown = field->text();
        // Return commits, and Return again finds the date shown once more.
        // Straight on: the offscreen platform hands the activation to the
        // picker's window when events run, which a window manager never does.
        field->setFocus();
        // Getting the focus is enough to start editing, without a key being typed.
        EXPECT_TRUE(field->findChild<QNDateTimeField *>()->isEditing());
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Return);
        // Leaving the field is one more chance to read the shown words back as a date.
        field->clearFocus();
        turnRunLoop();
        // The message is put together only when the check fails, and then the list has a first
        // alert to quote.
        EXPECT_TRUE(alerts.isEmpty()) << alerts.first().informativeText.toStdString();
        ASSERT_TRUE(std::holds_alternative<QNDateTime>(start->value()));
        // The date itself is compared and not its text, because the words may leave out part of
        // it.
        EXPECT_EQ(std::get<QNDateTime>(start->value()), kind.date) << shown.toStdString();
        // Emptied so that an alert of one kind is not counted against the next.
        alerts.clear();

    }
}
