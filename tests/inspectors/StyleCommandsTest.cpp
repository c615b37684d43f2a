/*
 * These tests drive the window's style commands the way menus and galleries do, handing each
 * command a sender that carries its choice, and then read the result back from the document. A
 * fixture registers the services, builds the window and finds its looks; the helpers above it
 * reduce a document to comparable bytes and look up single values. Most edits run through one
 * check that takes the saved form before, after, after one undo and after one redo. The other
 * tests look at drawn pixels, menu items, alerts, user defaults and files on disk.
 */
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPStyleWindowCommands.h"

#include "app/KPAppController.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPConnectionNode.h"
#include "package/KPDocumentController.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/KPStylesStorage.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMTaskStyle.h"
#include "widgets/KPCollectionView.h"
#include "widgets/KPGridController.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "window/KPWindowServices.h"
#include "window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// What saving writes of the document and of its map style parts, less
// the identifiers each writing makes anew.
QByteArray savedXML(KPDocumentNode &node)
{
    // The document's own XML comes first and the style parts follow in a fixed order, so two
    // snapshots can be compared as plain bytes.
    QByteArray xml = KPDocumentPackage::XMLDocument(node)->XMLData();
    for (const char *part :
        { "common", "shared", "user", "mindmap", "topdown", "topdown1", "left", "right" }) {
        // A part made on first use that holds nothing says nothing.
        const auto style = KPDocumentPackage::styleXMLDocumentForStyleName(
            node, QString::fromLatin1(part) + QStringLiteral(".styles"));
        const auto root = style ? style->rootElement() : nullptr;
        // A part counts only when its root has exactly one child element and that child has
        // children of its own. When the part or its root is null, group stays null too and nothing
        // is dereferenced.
        const auto group
            = root && root->childElements().size() == 1 ? root->childElements()[0] : nullptr;
        if (group && group->childCount() > 0)
            xml += style->XMLData();
    }
    // Two writings of an unchanged document would differ in their identifiers alone, and the undo
    // comparisons would fail. The pattern takes braces around 36 upper-case hex digits or dashes.
    // It is static, so it is built once.
    static const QRegularExpression identifier(QStringLiteral("\\{[0-9A-F-]{36}\\}"));
    return QString::fromUtf8(xml).replace(identifier, QStringLiteral("{id}")).toUtf8();
}

// The value a node's key resolves to.
QVariant valueOf(KPNode *node, const QString &key)
{
    // A key that resolves to nothing gives an invalid QVariant. Its toInt() is 0, so a test that
    // expects 9 or 24 fails instead of crashing.
    const auto property = node->propertyByName(key);
    return property ? property->value() : QVariant();
}

// The topic's own switch for a branch-data property; none when it follows
// the document's.
std::optional<qint64> ownSwitch(KPBranchNode *branch, const QString &property)
{
    // The switch is stored under a key built from the property's name: "duration" is looked up as
    // ".showduration".
    const auto own
        = branch->infoStyle()->attributePropertyByName(QStringLiteral(".show") + property);
    // An empty result differs from a switch that is off. EXPECT_FALSE(ownSwitch(...)) therefore
    // checks that the topic has no switch, and would fail on a stored 0.
    if (!own || !own->hasValue())
        return std::nullopt;
    return own->value().toLongLong();
}

// Fixture for the style commands: it supplies the window with its looks installed, senders for the
// commands, and the one-step undo check that most tests rest on.
class StylesCommandsTest : public WindowTest
{
protected:
    // As a member it is built before SetUp runs and destroyed after TearDown, so the registered
    // services last as long as the test uses the window.
    KPWindowServicesScope services;
    void SetUp() override
    {
        // Registration has to come before the base set-up, or the window would start without the
        // looks. The assertion below stops the test right there if they are absent, since every
        // test goes on to use them.
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
        ASSERT_TRUE(looks());
    }
    // The window's looks, answered after the window itself.
    KPStyleWindowCommands *looks() const { return KPStyleWindowCommands::of(controller.get()); }
    // Lets the shown window lay out what changed, however many turns it takes.
    void settle()
    {
        // One layout can queue work that only the next turn of the run loop delivers, so turning
        // and laying out alternate. The count is fixed at three; nothing here checks that the
        // window has come to rest.
        for (int turn = 0; turn < 3; ++turn) {
            turnRunLoop();
            controller->layoutContext()->performLayoutIfNeeded();
        }
    }

    // A gallery pick of the entry.
    std::unique_ptr<KPCollectionViewItem> pick(const QVariantMap &entry)
    {
        // The caller owns the item, while the commands receive a bare pointer. Keep the returned
        // pointer in a variable for as long as a command may use it.
        return std::make_unique<KPCollectionViewItem>(nullptr, 0, entry);
    }
    std::unique_ptr<KPCollectionViewItem> shape(const QString &name)
    {
        // Topic shapes are named with their extension: "rounded" becomes "rounded.xml" under
        // ZTFile. The explicit QString gives the variant a real string even where Qt's string
        // builder makes + return a temporary type.
        return pick({ { QStringLiteral("ZTFile"), QString(name + QStringLiteral(".xml")) } });
    }
    std::unique_ptr<KPCollectionViewItem> file(const QString &name)
    {
        // Connection and task looks go under a different key, File, and are named without an
        // extension.
        return pick({ { QStringLiteral("File"), name } });
    }

    // Runs the command as one edit: it changes the saved document, in one
    // undo step that restores it byte for byte.
    ::testing::AssertionResult changesInOneUndoStep(const std::function<void()> &command)
    {
        // The edits a test makes while preparing have to be marked off from the command. If they
        // shared its undo step, the single undo below would take them back as well and never
        // arrive at the snapshot.
        pauseBetweenEdits();
        node()->undoSaveState({});
        const QByteArray before = savedXML(*node());
        command();
        node()->undoSaveState({});
        const QByteArray after = savedXML(*node());
        if (after == before)
            return ::testing::AssertionFailure() << "the document did not change";
        // Exactly one undo is made: a command that registered two steps would still have its first
        // change in place here, and the comparison would fail.
        controller->undo(nullptr);
        if (savedXML(*node()) != before)
            return ::testing::AssertionFailure() << "one undo did not restore the document";
        // On success the document is left with the change redone, so callers can go on to check
        // the new values. A caller that needs the old state has to undo once more.
        controller->redo(nullptr);
        if (savedXML(*node()) != after)
            return ::testing::AssertionFailure() << "redo did not bring the change back";
        return ::testing::AssertionSuccess();
    }
};

// Which topics a shape reaches: a root shape goes to the selected root
// topics, else to every root topic; a topic shape to every selected topic.
TEST_F(StylesCommandsTest, ShapesReachTheirTopicsInOneUndoStep)
{
    // A second root topic is needed to tell "the selected root" from "every root".
    auto second = branchTitled(QStringLiteral("Second"));
    node()->addRootBranch(second);
    const QString corner = QStringLiteral("branchshape.border.cornerwidth");
    struct Case
    {
        // The command is called by name through Qt's meta-object, so the text has to match an
        // invokable method of the looks.
        const char *command;
        QList<KPBranchNode *> selection;
        // The topics expected to take the new corner width. An empty list means that the saved
        // document must not change at all.
        QList<KPBranchNode *> changed;
    };
    // In the first case A is no root, so both roots change and A does not. In the second a root is
    // among the selected topics, so only that root changes and the other keeps its value. The
    // third reaches both selected topics, and the last has nothing to reach.
    const Case cases[] = {
        { "switchRootShape", { a.get() }, { root.get(), second.get() } },
        { "switchRootShape", { root.get(), a.get() }, { root.get() } },
        { "switchBranchShape", { root.get(), a.get() }, { root.get(), a.get() } },
        { "switchBranchShape", {}, {} },
    };
    const QList<KPBranchNode *> all { root.get(), second.get(), a.get(), a1.get(), b.get() };
    // These values are read once, before the first case, and serve every case. That holds only
    // because each case that changes something is undone at the end of its round.
    QHash<KPBranchNode *, QVariant> before;
    for (KPBranchNode *branch : all)
        before.insert(branch, valueOf(branch, corner));
    for (const Case &c : cases) {
        const std::string label = c.command;
        // The selection takes a list of KPNode pointers. A QList of the derived type does not
        // convert to it, so the list is rebuilt from iterators.
        controller->setSelection(KPSelection::selectionWithArray(
            QList<KPNode *>(c.selection.begin(), c.selection.end())));
        const auto item = shape(QStringLiteral("rounded"));
        // The looks live in the test's own thread, so the call runs at once and has finished
        // before the next comparison. The lambda holds item by reference and must not outlive this
        // round.
        const auto run
            = [&] { QMetaObject::invokeMethod(looks(), c.command, Q_ARG(QObject *, item.get())); };
        if (c.changed.isEmpty()) {
            const QByteArray unchanged = savedXML(*node());
            run();
            EXPECT_EQ(savedXML(*node()), unchanged) << label;
            continue;
        }
        EXPECT_TRUE(changesInOneUndoStep(run)) << label;
        // Topics outside the expected list are checked too, so a shape that spreads too far fails
        // just as one that falls short. The rounded shape is recognised by its corner width of 6.
        for (KPBranchNode *branch : all)
            EXPECT_EQ(valueOf(branch, corner),
                c.changed.contains(branch) ? QVariant(6) : before.value(branch))
                << label << " " << branch->title().toStdString();
        // The check above ends with the change redone; this undo puts back the state that the
        // stored values describe.
        controller->undo(nullptr);
    }
}

// The underline shape sets a border type but names no corner width. A therefore keeps the 9 set on
// it directly, and B keeps whatever width it resolved to before the pick, while its border type
// does change.
TEST_F(StylesCommandsTest, AShapeWithoutCornersKeepsEachTopicsOwn)
{
    const QString corner = QStringLiteral("branchshape.border.cornerwidth");
    a->setValueForPropertyName(9, corner);
    const QVariant own = valueOf(b.get(), corner);
    select({ a.get(), b.get() });
    const auto underline = shape(QStringLiteral("underline"));
    looks()->switchBranchShape(underline.get());
    EXPECT_EQ(valueOf(a.get(), corner).toInt(), 9);
    EXPECT_EQ(valueOf(b.get(), corner), own);
    EXPECT_EQ(valueOf(b.get(), QStringLiteral("branchshape.border.type")).toInt(), 24);
}

// A picked topic shape draws as its gallery picture shows it, with an
// outline and a fill, on a topic whose colours were clear; showing the
// gallery again marks the shape of the topic it would now change.
TEST_F(StylesCommandsTest, APickedShapeDrawsAndTheGalleryMarksTheTopicsShape)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPLayoutContext *context = controller->layoutContext();
    // Each picture is taken only after layout has run, otherwise it could still show the old
    // shape. The fixed format drops transparency, so only red, green and blue are compared.
    const auto screen = [&] {
        settle();
        return controller->documentView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Pixels of the colour, give or take what smoothing blends into an edge.
    const auto pixelsOf = [](const QImage &image, QColor colour, int within) {
        // The tolerance applies to each channel separately. With the line colour's red of 58 and a
        // tolerance of 24, reds from 34 to 82 pass, provided green and blue lie within their own
        // ranges as well.
        int found = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) <= within
                    && std::abs(pixel.green() - colour.green()) <= within
                    && std::abs(pixel.blue() - colour.blue()) <= within)
                    ++found;
            }
        }
        return found;
    };
    // The two colours the picked shape is expected to bring. The fill covers a plain area and is
    // matched exactly; the thin outline needs the tolerance.
    const QColor line(0x3A, 0x6E, 0xA5), fill(0xDC, 0xE8, 0xF5);

    select({ a.get() });
    looks()->showBranchShapes(nullptr);
    KPGridController *grid = looks()->galleryGrid(QStringLiteral("branch"));
    ASSERT_TRUE(grid);
    KPCollectionView *view = grid->collectionView();
    // The value stays -1 if the gallery has no such entry, and the assertion after the loop stops
    // the test before it could be used as an index.
    int picked = -1;
    for (int index = 0; index < grid->items().size(); ++index) {
        if (grid->items().at(index).toMap().value("ZTFile") == "folder.xml")
            picked = index;
    }
    ASSERT_GE(picked, 0);
    EXPECT_TRUE(view->selectionIndexes().isEmpty()) << "A has no shape of the gallery";

    // The picture before the pick has to hold no pixel of either colour; only then do the counts
    // afterwards show that the pick drew them. The counts of 100 and 20 are lower limits, not
    // exact sizes.
    const QImage before = screen();
    // The pick goes through the gallery's own action instead of a direct call, so the link from
    // the grid to the command is tested as well.
    KPGridController::sendAction(looks(), grid->action(), view, picked);
    const QImage after = screen();
    EXPECT_EQ(pixelsOf(before, fill, 0), 0);
    EXPECT_GT(pixelsOf(after, fill, 0), 100);
    EXPECT_EQ(pixelsOf(before, line, 24), 0);
    EXPECT_GT(pixelsOf(after, line, 24), 20);

    // A colour of the topic's own stays: the shape brings only the outline
    // and fill a topic lacks.
    select({ b.get() });
    // B gets a fill of its own before the pick, where A had none, so the same shape meets both
    // situations.
    PMStyle::styleWithContext<PMBranchStyle>(context, b.get())->setBranchFrameFillColor(Qt::yellow);
    looks()->showBranchShapes(nullptr);
    EXPECT_TRUE(view->selectionIndexes().isEmpty()) << "B has no shape of the gallery yet";
    // The gallery was last used for A. Neither its marked entry nor its current cell may linger
    // once B is the selected topic.
    EXPECT_FALSE(view->currentIndex().isValid());
    KPGridController::sendAction(looks(), grid->action(), view, picked);
    EXPECT_EQ(PMStyle::styleWithContext<PMBranchStyle>(context, b.get())->branchFrameFillColor(),
        QColor(Qt::yellow));

    // The mark follows the selected topic and not the last pick: the root shows none although B
    // was just given this shape, and A shows its own again.
    select({ root.get() });
    looks()->showBranchShapes(nullptr);
    EXPECT_TRUE(view->selectionIndexes().isEmpty());
    select({ a.get() });
    looks()->showBranchShapes(nullptr);
    EXPECT_EQ(view->selectionIndexes(), QList<int> { picked });
}

// A look missing from the resources, or an entry naming anything but one
// file there, is logged and the pick ignored.
TEST_F(StylesCommandsTest, ALookMissingFromTheInstallationIsLoggedAndIgnored)
{
    // A root topic and a connection are selected together, so the shape commands and the
    // connection command each have something they could change. One snapshot serves all cases,
    // since none of them may alter the document.
    auto connection = b->addConnection();
    connection->setTargetNode(a1.get());
    select({ root.get(), connection.get() });
    node()->undoSaveState({});
    const QByteArray before = savedXML(*node());
    struct Case
    {
        const char *command;
        QVariantMap entry;
    };
    // Besides names of files that do not exist, one entry tries to reach a real shape through a
    // relative path and another carries no name at all.
    const Case cases[] = {
        { "switchRootShape", { { "ZTFile", "gone.xml" } } },
        { "switchRootShape", { { "ZTFile", "../branchshapes/rounded.xml" } } },
        { "switchBranchShape", { { "ZTFile", "gone.xml" } } },
        { "switchBranchShape", {} },
        { "switchConnectionStyle", { { "File", "gone" } } },
        { "switchSumTaskShape", { { "File", "gone" } } },
        { "switchTaskShape", { { "File", "gone" } } },
    };
    for (const Case &c : cases) {
        // The counter is made anew for each case, so exactly one warning is expected per pick and
        // none carries over from the case before.
        WarningCounter warnings;
        const auto item = pick(c.entry);
        EXPECT_NO_THROW(
            QMetaObject::invokeMethod(looks(), c.command, Q_ARG(QObject *, item.get())));
        EXPECT_EQ(warnings.count, 1) << c.command;
        EXPECT_EQ(savedXML(*node()), before) << c.command;
    }
}

// The same command is given its look in two ways: as a gallery item that names a file, and as a
// menu action that carries the properties themselves.
TEST_F(StylesCommandsTest, AConnectionStyleReachesTheSelectedConnections)
{
    auto connection = b->addConnection();
    connection->setTargetNode(a1.get());
    select({ connection.get() });
    const auto dashed = file(QStringLiteral("dashed"));
    EXPECT_TRUE(changesInOneUndoStep([&] { looks()->switchConnectionStyle(dashed.get()); }));
    EXPECT_EQ(valueOf(connection.get(), QStringLiteral("branchrelation.dashstyle")).toInt(), 1);

    // A storage handed over directly works as well.
    auto look = std::make_shared<PMStorage>();
    look->makePropertyWithName(QStringLiteral("branchrelation.linewidth"))->setValue(5);
    QAction menuItem;
    // The variant keeps the exact type, a shared pointer to PMStorage, so a receiver has to ask
    // for that type to get the storage out.
    menuItem.setData(QVariant::fromValue(look));
    looks()->switchConnectionStyle(&menuItem);
    EXPECT_EQ(valueOf(connection.get(), QStringLiteral("branchrelation.linewidth")).toInt(), 5);
}

// With no topic selected a bar shape becomes the document's default; with a
// mix selected the summary shape reaches only the summary tasks.
TEST_F(StylesCommandsTest, TaskBarShapesGoToTheirKindOfTask)
{
    const QString height = QStringLiteral("task.summery.barheight");
    select({});
    const auto bracket = file(QStringLiteral("bracket"));
    EXPECT_TRUE(changesInOneUndoStep([&] { looks()->switchSumTaskShape(bracket.get()); }));
    EXPECT_EQ(valueOf(node(), height).toInt(), 8);

    // A has a subtopic and is expected to be a summary task; B is given a duration and is expected
    // to be a standard one. The assertions confirm both, because the rest of the test depends on
    // having one of each kind. A failed cast gives null and stops the test there too.
    auto *summary = dynamic_cast<KPTaskNode *>(a->ensuredTaskNode());
    b->setDuration(28800);
    auto *standard = dynamic_cast<KPTaskNode *>(b->ensuredTaskNode());
    ASSERT_TRUE(summary && standard);
    ASSERT_TRUE(summary->isSummary());
    ASSERT_TRUE(standard->isStandard());
    select({ a.get(), b.get() });
    EXPECT_TRUE(changesInOneUndoStep([&] { looks()->switchSumTaskShape(bracket.get()); }));
    EXPECT_EQ(valueOf(summary, height).toInt(), 8);
    EXPECT_NE(valueOf(standard, height).toInt(), 8);

    const auto thin = file(QStringLiteral("thin"));
    // The same mixed selection in the other direction: the standard shape reaches B's task and
    // passes the summary by.
    looks()->switchTaskShape(thin.get());
    EXPECT_EQ(valueOf(standard, QStringLiteral("task.standard.barheight")).toInt(), 4);
    EXPECT_NE(valueOf(summary, QStringLiteral("task.standard.barheight")).toInt(), 4);
}

// Each topic flips from what it shows: its own switch, else the document's.
TEST_F(StylesCommandsTest, BranchDataTogglesEachTopicFromWhatItShows)
{
    const QString duration = QStringLiteral("duration");
    QAction item;
    item.setData(duration);
    // One starting state and its outcome: the document's switch, the topic's own switch or none,
    // and the value the topic's own switch must have after the toggle.
    struct Case
    {
        qint64 document;
        std::optional<qint64> own;
        qint64 toggled;
    };
    // A topic without a switch of its own flips from the document's.
    const Case cases[]
        = { { 0, 1, 0 }, { 0, std::nullopt, 1 }, { 1, std::nullopt, 0 }, { 1, 0, 1 } };
    for (const Case &c : cases) {
        node()->infoStyle()->setShowInfoForProperty(c.document, duration);
        // In this call -1 stands for "no switch of its own". For the case { 1, none, 0 } the topic
        // shows the property because the document does, so the toggle must write a 0 on the topic
        // itself.
        a->infoStyle()->setShowInfoForProperty(c.own.value_or(-1), duration);
        select({ a.get() });
        EXPECT_TRUE(changesInOneUndoStep([&] { controller->toggleBranchDataProperty(&item); }))
            << c.document;
        // An empty optional never equals a number, so this also requires that the toggle left a
        // switch on the topic.
        EXPECT_EQ(ownSwitch(a.get(), duration), c.toggled) << c.document;
    }
    // Each topic from its own: a mixed selection stays mixed.
    node()->infoStyle()->setShowInfoForProperty(0, duration);
    // A shows the property by its own switch, B hides it by following the document's 0. After one
    // toggle they have swapped: 0 on A and 1 on B, and the answer for the two together is false.
    a->infoStyle()->setShowInfoForProperty(1, duration);
    b->infoStyle()->setShowInfoForProperty(-1, duration);
    select({ a.get(), b.get() });
    controller->toggleBranchDataProperty(&item);
    EXPECT_EQ(ownSwitch(a.get(), duration), 0);
    EXPECT_EQ(ownSwitch(b.get(), duration), 1);
    EXPECT_FALSE(controller->branchDataProperty(duration));

    // Without topics the document's switch flips.
    select({});
    controller->toggleBranchDataProperty(&item);
    EXPECT_EQ(node()->infoStyle()->showInfoForProperty(duration), 1);
    EXPECT_TRUE(controller->branchDataProperty(duration));
    // Setting follows the same rule as toggling: with no topic selected, the value is written to
    // the document.
    controller->setBranchData(false, duration);
    EXPECT_EQ(node()->infoStyle()->showInfoForProperty(duration), 0);

    // A key that is no branch data does nothing.
    const int beeps = KPWindowController::beepCount();
    // The beep counter belongs to the class and keeps counting across tests, so only the increase
    // is checked.
    item.setData(QStringLiteral("title"));
    controller->toggleBranchDataProperty(&item);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
}

// Show All on the document removes a topic's own 0, which would otherwise keep hiding the property
// there. Hide All on one topic writes only to that topic and leaves the document's switches at 1.
TEST_F(StylesCommandsTest, ShowingAllBranchDataOnTheDocumentClearsTheTopicsOwnSwitches)
{
    const QString work = QStringLiteral("work");
    a->infoStyle()->setShowInfoForProperty(0, work);
    select({ node() });
    EXPECT_TRUE(changesInOneUndoStep([&] { controller->showAllBranchData(nullptr); }));
    EXPECT_FALSE(ownSwitch(a.get(), work));
    for (const QString &property : PMInfoStyle::allInfoProperties())
        EXPECT_EQ(node()->infoStyle()->showInfoForProperty(property), 1) << property.toStdString();

    select({ b.get() });
    EXPECT_TRUE(changesInOneUndoStep([&] { controller->hideAllBranchData(nullptr); }));
    EXPECT_EQ(ownSwitch(b.get(), work), 0);
    EXPECT_EQ(node()->infoStyle()->showInfoForProperty(work), 1);

    // Reset reaches further than the selection: only B is selected, yet besides dropping B's own
    // switch it takes the document's switch from 1 back to 0.
    EXPECT_TRUE(changesInOneUndoStep([&] { controller->resetBranchData(nullptr); }));
    EXPECT_FALSE(ownSwitch(b.get(), work));
    EXPECT_EQ(node()->infoStyle()->showInfoForProperty(work), 0);
}

// The View menu's Topic Information item carries the switches as the menu
// opens: Show All, Hide All, Reset, then one per property the document
// offers, checked as the selected topic shows it; not in the outline.
TEST_F(StylesCommandsTest, TheViewMenuCarriesTheTopicInformationSwitches)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QMenu *view = nullptr;
    // The menu is found by its text, including the ampersand that marks its shortcut letter.
    for (QAction *menu : controller->window()->menuBar()->actions()) {
        if (menu->menu() && menu->text() == QStringLiteral("&View"))
            view = menu->menu();
    }
    ASSERT_TRUE(view);
    // The item is recognised by its tag property. An action without one yields 0 and is passed
    // over.
    const auto itemIn = [](QMenu *menu) -> QAction * {
        for (QAction *action : menu->actions()) {
            if (action->property("tag").toInt() == 777)
                return action;
        }
        return nullptr;
    };
    QAction *item = itemIn(view);
    ASSERT_TRUE(item);
    select({ a.get() });
    // The signal is sent by hand, so the menu brings itself up to date without opening a pop-up.
    // The outer menu comes first, because the item's enabled state is read next; the submenu
    // follows before its actions are listed.
    Q_EMIT view->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    QMenu *data = item->menu();
    ASSERT_TRUE(data);
    Q_EMIT data->aboutToShow();
    QStringList commands;
    QHash<QString, QAction *> switches;
    for (QAction *action : data->actions()) {
        if (action->isSeparator())
            continue;
        // Separators are left out here, so the list holds commands only and its size can be
        // compared with the three fixed ones plus one per offered property.
        commands << action->objectName();
        if (action->objectName() == QLatin1String("toggleBranchDataProperty"))
            switches.insert(action->data().toString(), action);
    }
    const QStringList offered
        = PMInfoStyle::infoPropertiesForTimeScale(quint32(node()->timeScaleType()), 0);
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(commands.mid(0, 3),
        (QStringList { QStringLiteral("showAllBranchData"), QStringLiteral("hideAllBranchData"),
            QStringLiteral("resetBranchData") }));
    EXPECT_EQ(commands.size(), 3 + offered.size());
    const QString property = offered.first();
    QAction *toggle = switches.value(property);
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->text().isEmpty());

    const bool shown = controller->branchDataProperty(property);
    EXPECT_EQ(toggle->isChecked(), shown);
    EXPECT_TRUE(changesInOneUndoStep([&] { toggle->trigger(); }));
    EXPECT_EQ(ownSwitch(a.get(), property), shown ? 0 : 1);
    // The submenu is announced again so that the check mark is refreshed. The action found earlier
    // is used afterwards, so refilling the menu must keep that object and not replace it.
    Q_EMIT data->aboutToShow();
    EXPECT_EQ(toggle->isChecked(), !shown);

    // Positions 1 and 2 are Hide All and Reset, in the order checked above. These positions count
    // separators too, so they hold only while none stands before the third command.
    data->actions().at(1)->trigger();
    for (const QString &each : offered)
        EXPECT_EQ(ownSwitch(a.get(), each), 0) << each.toStdString();
    data->actions().at(2)->trigger();
    EXPECT_FALSE(ownSwitch(a.get(), property));

    controller->setDocumentLayout(KPLayoutContext::Outline);
    Q_EMIT view->aboutToShow();
    EXPECT_FALSE(item->isEnabled());
}

// Both topics have a fill of their own but only A is selected. Clearing styles must leave B blue;
// clearing all styles must then reach B although it is still not selected.
TEST_F(StylesCommandsTest, ClearingStylesDropsTheTopicsOwnLookInOneUndoStep)
{
    const QString fill = QStringLiteral("branchshape.fillcolor1");
    a->setValueForPropertyName(QColor(Qt::red), fill);
    b->setValueForPropertyName(QColor(Qt::blue), fill);
    select({ a.get() });
    // The value is read as text and turned back into a colour, so the comparison is between two
    // QColor objects however the property stores it.
    const auto colour = [&](KPNode *branch) { return QColor(valueOf(branch, fill).toString()); };
    EXPECT_TRUE(changesInOneUndoStep([&] { looks()->clearStyles(nullptr); }));
    EXPECT_NE(colour(a.get()), QColor(Qt::red));
    EXPECT_EQ(colour(b.get()), QColor(Qt::blue));

    EXPECT_TRUE(changesInOneUndoStep([&] { looks()->clearAllStyles(nullptr); }));
    EXPECT_NE(colour(b.get()), QColor(Qt::blue));
}

// A colour style adds to and overwrites the shared style part, group by
// group; what it does not name keeps its value.
TEST_F(StylesCommandsTest, AColourStyleMergesIntoTheSharedStyle)
{
    const QStringList names = KPStyleWindowCommands::colorStylesList();
    ASSERT_TRUE(names.contains(QStringLiteral("Ocean")));
    const auto shared = node()->sharedStyle();
    // Values are written straight into a named group of the shared part, so the test decides what
    // the colour style finds there before it is applied.
    const auto set = [&](const QString &key, const QString &group, const QVariant &value) {
        shared->makeProperty(PMReference::referenceByName(key), group)->setValue(value);
    };
    const auto get = [&](const QString &key, const QString &group) {
        const auto property = shared->property(PMReference::referenceByName(key), group);
        return property ? property->value() : QVariant();
    };
    const QString fill = QStringLiteral("branchshape.fillcolor1");
    const QString size = QStringLiteral("branchtext.font.size");
    set(fill, QStringLiteral("Level1"), QColor(Qt::yellow));
    set(size, QStringLiteral("Level1"), 30);
    set(fill, QStringLiteral("Level5"), QColor(Qt::green));
    node()->undoSaveState({});

    QAction item;
    // The menu item carries the style's position in the list, not its name, so the position is
    // looked up instead of assumed.
    item.setData(names.indexOf(QStringLiteral("Ocean")));
    EXPECT_TRUE(changesInOneUndoStep([&] { looks()->switchColorStyle(&item); }));
    struct Case
    {
        const char *key, *group, *expected;
    };
    // Each row is one outcome of the merge. The size of 30 and the green of Level5 were set above
    // and must survive, since the style names neither.
    const Case cases[] = {
        { "branchshape.fillcolor1", "Level1", "#1f4e79" }, // overwritten
        { "branchtext.font.size", "Level1", "30" }, // not named: kept
        { "branchline.color", "Level2", "#2e75b6" }, // added
        { "branchshape.fillcolor1", "Level5", "#00ff00" }, // group not named: kept
    };
    // Colours and numbers are compared alike as lower-case text, so one table can hold "#1f4e79"
    // and "30".
    for (const Case &c : cases)
        EXPECT_EQ(
            get(QString::fromLatin1(c.key), QString::fromLatin1(c.group)).toString().toLower(),
            QString::fromLatin1(c.expected))
            << c.key << " " << c.group;

    // An index outside the list does nothing.
    const QByteArray before = savedXML(*node());
    // The list's size is the first index past its end.
    item.setData(names.size());
    looks()->switchColorStyle(&item);
    EXPECT_EQ(savedXML(*node()), before);
}

// A picked document style applies in one step and is remembered as the
// last style of the layout family.
TEST_F(StylesCommandsTest, ADocumentStyleAppliesAndIsRememberedForItsLayout)
{
    const QString key = QStringLiteral("LastZTStyle_mindmap");
    auto &defaults = platform::UserDefaults::standard();
    // The defaults are shared by the whole process, so the earlier value is put back at the end.
    // The assertion that could leave the test early stands before the command that writes.
    const QVariant kept = defaults.object(key);
    auto style = std::make_shared<KPStyleItem>();
    style->title = QStringLiteral("Blue");
    style->filePath = platform::Bundle::main().pathForResource(
        QStringLiteral("style43"), QStringLiteral("styles"), QStringLiteral("Styles/mindmap"));
    ASSERT_FALSE(style->filePath.isEmpty());
    const auto item = pick({ { QStringLiteral("StyleObject"), QVariant::fromValue(style) } });
    EXPECT_TRUE(changesInOneUndoStep([&] { looks()->switchDocumentStyle(item.get()); }));
    // Only the file's name is remembered, without its folder. The entry is still there after the
    // undo and redo made by the check.
    EXPECT_EQ(defaults.string(key), QStringLiteral("style43.styles"));
    defaults.setObject(key, kept);
}

// Every topic is measured again in the fonts of a picked style: no title
// is wider or taller than its topic's box afterwards.
TEST_F(StylesCommandsTest, APickedDocumentStyleMeasuresEveryTitleInItsFonts)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPLayoutContext *context = controller->layoutContext();
    // The layout has to be finished before the first font is read, or the comparison after the
    // pick would start from an unsettled cell.
    settle();
    auto style = std::make_shared<KPStyleItem>();
    style->filePath = platform::Bundle::main().pathForResource(
        QStringLiteral("style43"), QStringLiteral("styles"), QStringLiteral("Styles/mindmap"));
    const auto item = pick({ { QStringLiteral("StyleObject"), QVariant::fromValue(style) } });
    const QFont before = context->branchCellForNode(root.get())->titleCell()->font();
    looks()->switchDocumentStyle(item.get());
    settle();
    // If the style left the font as it was, the size checks below would pass without showing that
    // anything was measured again, so the test stops here.
    ASSERT_NE(context->branchCellForNode(root.get())->titleCell()->font(), before);
    for (KPBranchNode *branch : node()->allBranches()) {
        KPBranchCell *topic = context->branchCellForNode(branch);
        ASSERT_TRUE(topic && topic->titleCell());
        // The title is measured afresh with its current text and font, independent of any size the
        // cell keeps. A box still sized for the old font would come out too small.
        KPTextLines fresh;
        fresh.setText(topic->titleCell()->text(), topic->titleCell()->font(),
            KPTextLines::containerWidth, false);
        const QSizeF box = topic->boxFrame().size();
        EXPECT_GE(box.width(), fresh.usedSize().width()) << branch->title().toStdString();
        EXPECT_GE(box.height(), fresh.usedSize().height()) << branch->title().toStdString();
    }
}

// A style file that cannot be read is reported, and nothing changes.
TEST_F(StylesCommandsTest, AnUnreadableStyleFileIsReportedAndChangesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Mine.styles"));
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The text breaks off inside a tag, so no XML parser can accept it.
    garbage.write("<TQDocument3><stylegroup n=");
    garbage.close();
    auto style = std::make_shared<KPStyleItem>();
    style->title = QStringLiteral("Mine");
    style->filePath = path;

    QStringList reported;
    // Alerts are answered by this function instead of waiting for a user, and their texts are
    // collected. It holds the local list by reference, so it has to be removed again before the
    // test ends.
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        reported << request.messageText;
        return 0;
    });
    node()->undoSaveState({});
    const QByteArray before = savedXML(*node());
    EXPECT_FALSE(looks()->applyColorStyleWithPath(path));
    const auto styleItem = pick({ { QStringLiteral("StyleObject"), QVariant::fromValue(style) } });
    looks()->switchDocumentStyle(styleItem.get());
    // A style file the user chose, damaged or gone, leaves no undo step.
    pauseBetweenEdits();
    // The stack is emptied so that the final check speaks only of the two calls that follow, one
    // with the damaged file and one with a file that does not exist.
    document.undoManager()->removeAllActions();
    EXPECT_FALSE(looks()->applyCustomStyleAtPath(path));
    EXPECT_FALSE(looks()->applyCustomStyleAtPath(folder.filePath(QStringLiteral("none.styles"))));
    platform::AlertPresenter::setScriptedResponder({});
    // Four attempts were made, two through the colour and document style commands and two with a
    // custom file, and four reports are expected.
    EXPECT_EQ(reported.size(), 4) << reported.join(u'|').toStdString();
    EXPECT_EQ(savedXML(*node()), before);
    pauseBetweenEdits();
    EXPECT_FALSE(document.undoManager()->canUndo());
}

// The icon and background pickers have no pane yet: their commands are
// offered greyed.
TEST_F(StylesCommandsTest, StyleCommandsFollowTheSelection)
{
    // A selected topic enables the topic shapes but not the connection styles. With the map itself
    // selected, clearing the selected styles is refused while clearing all of them stays possible.
    select({ a.get() });
    EXPECT_TRUE(controller->validateAction(QStringLiteral("switchBranchShape")));
    EXPECT_FALSE(controller->validateAction(QStringLiteral("switchConnectionStyle")));
    select({ node() });
    EXPECT_FALSE(controller->validateAction(QStringLiteral("clearStyles")));
    EXPECT_TRUE(controller->validateAction(QStringLiteral("clearAllStyles")));
}

} // namespace

namespace {

// A new style opens as an untitled style document; saving it drops the
// preview cached beside its file, while a map's picture of the same name is
// never touched.
TEST_F(StylesCommandsTest, CustomStylesAreMadeFromTheDefaultAndSavedWithoutTheirOldPreview)
{
    // The document controller is shared by the application and may already hold documents, so the
    // test counts from what it finds. The new style is taken as the last entry of the list.
    KPDocumentController &documents = KPAppController::sharedController().documentController();
    const qsizetype before = documents.documents().size();
    looks()->createCustomStyle(nullptr);
    const QList<KPDocument *> open = documents.documents();
    ASSERT_EQ(open.size(), before + 1);
    KPDocument *style = open.last();
    EXPECT_TRUE(style->fileName().isEmpty());
    ASSERT_TRUE(style->documentNode());
    EXPECT_TRUE(style->documentNode()->isStyleTemplate());

    QTemporaryDir folder;
    const QString map = folder.filePath(QStringLiteral("map.ztdx"));
    const QString picture = folder.filePath(QStringLiteral("map.png"));
    ASSERT_TRUE(document.saveAs(map, nullptr));
    QFile png(picture);
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write("picture");
    png.close();
    QAction *save = controller->actionNamed(QStringLiteral("saveAsCustomStyle"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(controller->validateItem(save).enabled);
    // The command is refused for a map, as just checked, but it is called directly all the same:
    // even then the picture beside the map has to stay.
    looks()->saveAsCustomStyle(nullptr);
    EXPECT_TRUE(QFile::exists(picture));

    // The same document now becomes a style template and is saved under a new name, so the command
    // is tried on both kinds. The copied picture plays the part of the cached preview.
    node()->setStyleTemplate(true);
    const QString look = folder.filePath(QStringLiteral("look.styles"));
    ASSERT_TRUE(document.saveAs(look, nullptr));
    const QString preview = folder.filePath(QStringLiteral("look.png"));
    ASSERT_TRUE(QFile::copy(picture, preview));
    EXPECT_TRUE(controller->validateItem(save).enabled);
    looks()->saveAsCustomStyle(nullptr);
    EXPECT_FALSE(QFile::exists(preview));
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_TRUE(QFile::exists(look));
    // The shared controller outlives this test, so the document made here is taken off its list.
    // Deletion is left to the event loop, which lets events still on their way to the object
    // finish first.
    documents.removeDocument(style);
    style->deleteLater();
}

} // namespace
