// Walks every command of a document window — its menu bar, context menus
// and toolbar items — for each layout the window shows and each kind of
// selection: the item looks as the rule tables say, and an enabled command
// runs (its dialogs answered) leaving the document as it was or changed by
// one undo step that brings back the saved file byte for byte.
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/QNProfileManager.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "model/KPFilterNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPLegendNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "window/KPToolbar.h"
#include "window/KPToolbarValidation.h"
#include "window/KPWindowValidation.h"
#include "window/QNToolbarItem.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

using namespace windowtest;

namespace {

// Commands offered (in menus or on the toolbar) before the pane, tool or view that
// performs them has come: they stay disabled and are not run. The number is
// the issue that brings them.
const QHash<QString, int> &skippedCommands()
{
    static const QHash<QString, int> skipped {
        // The icons popover, which the media layer installs; this test
        // program runs without it.
        { QStringLiteral("showIcons"), 25 },
        // The legend window, which the inspectors install (walked in
        // tests/inspectors).
        { QStringLiteral("toggleLegend"), 27 },
        // The filter pane, which the inspector layer installs; this test
        // program runs without it (the inspectors' tests run the command).
        { QStringLiteral("managePowerFilters"), 27 },
        // The print layout view.
        { QStringLiteral("togglePrintView"), 29 },
        // The bibliography windows, which their own layer installs; this
        // test program runs without it (tests/bibliographyui opens them).
        { QStringLiteral("showBibliography"), 36 },
        { QStringLiteral("showBibliographyManager"), 36 },
        { QStringLiteral("showCitations"), 36 },
        // Reading aloud.
        { QStringLiteral("startSpeaking"), 37 },
        // The skill-level dialog, a hosted page.
        { QStringLiteral("chooseSkillLevel"), 38 },
    };
    return skipped;
}

// Commands that are answered but leave the walk's window: they open a
// window or a file dialog of the application, or end the program.
const QSet<QString> &notRun()
{
    static const QSet<QString> commands { QStringLiteral("newDocument"),
        QStringLiteral("openDocument"), QStringLiteral("openQuickStartDocument"),
        QStringLiteral("checkAvailaibleUpdate"),
        QStringLiteral("performClose"), QStringLiteral("terminate"),
        QStringLiteral("saveDocument"), QStringLiteral("saveDocumentAs"),
        QStringLiteral("toggleFullScreenMode"), QStringLiteral("runToolbarCustomizationPalette") };
    return commands;
}

// The package's main part as a save writes it.
QByteArray mainPart(KPDocument &document)
{
    const auto xml = KPDocumentPackage::XMLDocument(*document.documentNode());
    return xml ? xml->XMLData() : QByteArray();
}

QSet<QString> idsIn(const QByteArray &xml)
{
    static const QRegularExpression id(QStringLiteral("\\{[0-9A-F-]{36}\\}"));
    QSet<QString> ids;
    for (const auto &match : id.globalMatch(QString::fromUtf8(xml)))
        ids.insert(match.captured());
    return ids;
}

void collect(QMenu *menu, QList<QAction *> &into)
{
    // Menus filled as they open are filled now.
    Q_EMIT menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collect(action->menu(), into);
        else if (!action->objectName().isEmpty() && !into.contains(action))
            into.append(action);
    }
}

// A turn of the event loop that runs what is due now, without waiting.
void turn()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

enum class Kind {
    Nothing,
    Document,
    OneTopic,
    TopicsWithCentral,
    Picture,
    FloatingComment,
    Connection
};

const char *kindName(Kind kind)
{
    static const char *names[] { "nothing", "document", "one topic", "topics with the central one",
        "picture", "floating comment", "connection" };
    return names[int(kind)];
}

// Answers the dialogs and pop-up menus a command runs modally with Cancel,
// as soon as they show.
class ModalCloser
{
public:
    ModalCloser()
    {
        QObject::connect(&_timer, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        _timer.start(0);
    }

private:
    QTimer _timer;
};

class CommandWalk : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    KPDocument document;
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();
    // Delayed work runs when the walk moves the clock, at once and in
    // order, whatever the machine's load.
    std::optional<platform::RunLoop::ManualTime> clock;
    QByteArray saved;
    // Ids the package keeps from save to save; others (its icon
    // container's) are made afresh each time.
    QSet<QString> stableIds;
    int ran = 0;
    QSet<QString> offered;

    // The main part, byte for byte but for what each save writes anew: the
    // ids it makes, the save's time and its count.
    QByteArray savedPart()
    {
        static const QRegularExpression stamp(
            QStringLiteral("n=\"document\\.(lastsaved|revision)\" v=\"[^\"]*\""));
        QByteArray xml = mainPart(document);
        for (const QString &id : idsIn(xml) - stableIds)
            xml.replace(id.toUtf8(), "{FRESH}");
        return QString::fromUtf8(xml).replace(stamp, QStringLiteral("\\1")).toUtf8();
    }

    void SetUp() override
    {
        KPSchedulingSetup::install();
        ASSERT_TRUE(folder.isValid());
        // The trip (pictures, a floating comment, a connection) with a note,
        // icons, a legend entry, a filter and a sub-topic added, saved and
        // opened again so the walk starts from a file.
        KPDocument maker;
        ASSERT_TRUE(maker.readFromFile(QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"),
            KPDocument::ZentalyDocumentType, nullptr));
        KPDocumentNode *made = maker.documentNode();
        KPBranchNode *museums = branchTitledIn(made, QStringLiteral("Museums"));
        ASSERT_TRUE(museums);
        museums->insertBranch(branchTitled(QStringLiteral("Prado")), -1);
        museums->setIcons({ QStringLiteral("flag-red") });
        museums->addTextnote()->setTextString(QStringLiteral("Closed on Mondays"));
        auto legend = std::static_pointer_cast<KPLegendNode>(
            made->addLegendItemWithType(KPLegendNode::ColorItem, -1));
        legend->setLabel(QStringLiteral("Booked"));
        auto condition = std::make_shared<KPFilterNode>();
        condition->setType(KPFilterNode::BranchTextType);
        condition->setValue(QStringLiteral("Hotel"));
        auto filter = std::make_shared<KPFilterNode>();
        filter->setName(QStringLiteral("Stays"));
        filter->addFilter(condition);
        made->filterSet()->addFilter(filter);
        const QString path = folder.filePath(QStringLiteral("walk.ztdx"));
        ASSERT_TRUE(maker.writeToFile(path, KPDocument::ZentalyDocumentType, nullptr));

        ASSERT_TRUE(document.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
        document.setFileName(path);
        ASSERT_TRUE(showWindowOn(*controller, document));
        // Small, so the many repaints of the walk cost little.
        controller->window()->resize(320, 240);
        turnRunLoop();
        stableIds = idsIn(mainPart(document));
        stableIds &= idsIn(mainPart(document));
        saved = savedPart();
        ASSERT_FALSE(saved.isEmpty());
        ASSERT_EQ(savedPart(), saved) << "the package is not the same twice";
        clock.emplace();
        platform::AlertPresenter::setScriptedResponder([](const platform::AlertRequest &request) {
            return request.buttons.isEmpty() ? 1000L : request.buttons.first().tag;
        });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        controller.reset();
        clock.reset();
    }

    KPDocumentNode *node() const { return document.documentNode(); }
    KPBranchNode *topic(const char *title) const
    {
        return branchTitledIn(node(), QString::fromLatin1(title));
    }

    void select(Kind kind)
    {
        const KPSelection::Ptr before = controller->selection();
        choose(kind);
        if (!controller->selection()->isEqual(before.get())) {
            turn();
            clock->advance(0);
        }
    }

    void choose(Kind kind)
    {
        KPLayoutContext *context = controller->layoutContext();
        const auto byId
            = [this](const char *id) { return node()->nodeForId(QString::fromLatin1(id)); };
        switch (kind) {
        case Kind::Nothing:
            if (context)
                KPViewSelection::setSelection(context, KPSelection::selection());
            return;
        case Kind::Document:
            controller->selectNode(node());
            return;
        case Kind::OneTopic:
            controller->selectNode(topic("Museums"));
            return;
        case Kind::TopicsWithCentral:
            controller->setSelection(KPSelection::selectionWithArray(
                QList<KPNode *> { topic("Trip plan"), topic("Flights"), topic("Hotel") }));
            return;
        case Kind::Picture:
            controller->selectNode(byId("{7A3E0001-0000-4000-8000-000000000012}"));
            return;
        case Kind::FloatingComment:
            controller->selectNode(byId("{7A3E0001-0000-4000-8000-000000000032}"));
            return;
        case Kind::Connection:
            controller->selectNode(byId("{7A3E0001-0000-4000-8000-000000000024}"));
            return;
        }
    }

    QList<QAction *> menuCommands() const
    {
        QList<QAction *> actions;
        for (QAction *menu : controller->window()->menuBar()->actions()) {
            if (menu->menu())
                collect(menu->menu(), actions);
        }
        for (QMenu *menu : { controller->rootMenu(), controller->branchMenu(),
                 controller->documentMenu(), controller->attachmentMenu() })
            collect(menu, actions);
        return actions;
    }

    // Every toolbar item the window allows, made as the toolbar makes them.
    QList<QNToolbarItem *> toolbarItems()
    {
        KPToolbar *toolbar = controller->toolbar();
        QList<QNToolbarItem *> items;
        if (!toolbar)
            return items;
        for (const QString &identifier : controller->toolbarAllowedItemIdentifiers(toolbar)) {
            if (QNToolbarItem *item
                = controller->toolbarItemForIdentifier(toolbar, identifier, true)) {
                item->setParent(controller->window());
                items.append(item);
            }
        }
        return items;
    }

    // Closes what a command left open: dialogs, a title or note editor.
    void settle()
    {
        turn();
        // A brainstorm begun is ended at once, as a user who changes their
        // mind does, before its first topic's step closes.
        clock->advance(0.2);
        turn();
        if (controller->isBrainStormMode())
            controller->endBrainStorm();
        // So is a presentation: leaving it must leave the document as it was.
        if (controller->isPresentationMode())
            controller->togglePresentationMode(nullptr);
        // Past every delay a command leaves work behind for.
        clock->advance(1.0);
        turn();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                dialog->reject();
        }
        KPToolManager::sharedManager().finalizeCurrentTool();
        turn();
    }

    // The command changed the document by no step or by one, and undoing
    // it gives the saved file back. A command that opens an editor leaves
    // its closing to the user: closing the sticky note of a new, empty
    // comment removes the comment, a step of its own.
    void expectOneStepAtMost(const QString &what, const QString &name)
    {
        platform::UndoManager *undo = document.undoManager();
        node()->undoSaveState({});
        const int steps = name == QLatin1String("addComment") ? 2 : 1;
        for (int step = 0; step < steps && undo->canUndo(); ++step) {
            undo->undo();
            settle();
            node()->undoSaveState({});
        }
        EXPECT_FALSE(undo->canUndo()) << what.toStdString() << ": more than one undo step";
        EXPECT_EQ(savedPart(), saved) << what.toStdString() << ": undo does not restore the file";
        undo->removeAllActions();
    }

    void walk(qint32 layout, Kind kind)
    {
        const QString where = QStringLiteral(" in layout %1 with %2")
                                  .arg(layout)
                                  .arg(QLatin1String(kindName(kind)));
        KPActionRouter &router = KPActionRouter::shared();
        for (QAction *action : menuCommands()) {
            select(kind);
            const QString name = action->objectName();
            const QString what = name + where;
            offered.insert(name);
            const bool enabled = router.validateAction(action);
            QObject *target = router.targetForAction(name.toLatin1());
            const bool answered = target != nullptr;
            // The window's commands follow its rule table.
            if (target == controller.get()) {
                const KPWindowValidation::Verdict rule = controller->validateItem(action);
                EXPECT_EQ(enabled, rule.enabled) << what.toStdString();
                if (rule.hidden)
                    EXPECT_EQ(action->isVisible(), !*rule.hidden) << what.toStdString();
                if (rule.checked)
                    EXPECT_EQ(action->isChecked(), *rule.checked == KPWindowValidation::On)
                        << what.toStdString();
            }
            if (skippedCommands().contains(name)) {
                EXPECT_FALSE(enabled) << what.toStdString() << " is skipped but enabled";
                continue;
            }
            EXPECT_TRUE(answered || !action->isVisible())
                << name.toStdString() << " is answered by nobody";
            if (!enabled || notRun().contains(name))
                continue;
            {
                const ModalCloser closer;
                action->trigger();
            }
            ++ran;
            settle();
            expectOneStepAtMost(what, name);
            restoreWindow(layout);
        }
        const QList<QNToolbarItem *> items = toolbarItems();
        const auto dropItems = qScopeGuard([&items] { qDeleteAll(items); });
        for (QNToolbarItem *item : items) {
            select(kind);
            const QString name = QString::fromLatin1(item->action());
            const QString what = item->itemIdentifier() + where;
            offered.insert(name);
            item->validate();
            const bool enabled = item->isEnabled();
            QObject *target = router.targetForAction(name.toLatin1());
            const bool answered = target != nullptr;
            if (target == controller.get()) {
                const auto rule = KPToolbarValidation::validate(
                    item->itemIdentifier(), name, controller->validationState());
                EXPECT_EQ(enabled, rule.enabled) << what.toStdString();
            }
            if (skippedCommands().contains(name)) {
                EXPECT_FALSE(enabled) << what.toStdString() << " is skipped but enabled";
                continue;
            }
            EXPECT_TRUE(answered || name.isEmpty())
                << what.toStdString() << " is answered by nobody";
            if (notRun().contains(name) || item->popUpMenu() || !enabled || !answered)
                continue;
            {
                const ModalCloser closer;
                router.sendAction(name.toLatin1(), nullptr, item);
            }
            ++ran;
            settle();
            expectOneStepAtMost(what, name);
            restoreWindow(layout);
        }
    }

    // Commands that change the window rather than the document (a layout,
    // a pane) are put back so the next one starts where the walk is.
    void restoreWindow(qint32 layout)
    {
        if (controller->documentLayout() != layout) {
            controller->setDocumentLayout(layout);
            node()->undoSaveState({});
            document.undoManager()->removeAllActions();
        }
        if (controller->isTextNoteVisible())
            controller->setTextNoteVisible(false);
    }
};

TEST_F(CommandWalk, EveryCommandForEachLayoutAndSelection)
{
    QElapsedTimer clock;
    clock.start();
    QList<qint32> walked;
    for (const qint32 layout : { 0, 1, 4, 100, 1000 }) {
        // A layout whose view comes later: timeline (4) and outline (100)
        // with the outline view, print (1000) with issue 29.
        if (KPWindowController::viewedLayoutForTag(layout) != layout)
            continue;
        controller->setDocumentLayout(layout);
        node()->undoSaveState({});
        document.undoManager()->removeAllActions();
        walked << layout;
        for (const Kind kind : { Kind::Nothing, Kind::Document, Kind::OneTopic,
                 Kind::TopicsWithCentral, Kind::Picture, Kind::FloatingComment, Kind::Connection })
            walk(layout, kind);
    }
    EXPECT_FALSE(walked.isEmpty());
    EXPECT_GT(ran, 0);
    for (auto it = skippedCommands().cbegin(); it != skippedCommands().cend(); ++it)
        EXPECT_TRUE(offered.contains(it.key()))
            << it.key().toStdString() << " is listed but not offered";
    std::cout << "walked layouts "
              << QStringList([&] {
                     QStringList tags;
                     for (qint32 tag : walked)
                         tags << QString::number(tag);
                     return tags;
                 }())
                     .join(' ')
                     .toStdString()
              << ", ran " << ran << " commands in " << clock.elapsed() << " ms\n";
}

// With the skill level's features off, their items leave the menus; the
// rest stay.
TEST_F(CommandWalk, ProfileFeaturesHideTheirItems)
{
    QNProfileManager &profile = QNProfileManager::sharedManager();
    const auto features = profile.features();
    const QStringList gated { QStringLiteral("Filter"), QStringLiteral("DetailLevel"),
        QStringLiteral("FocusMode") };
    for (const QString &feature : gated)
        profile.setFeatureState(feature, false);
    select(Kind::OneTopic);
    QSet<QString> hidden;
    for (QAction *action : menuCommands()) {
        KPActionRouter::shared().validateAction(action);
        if (!action->isVisible())
            hidden.insert(action->objectName());
    }
    for (auto it = features.cbegin(); it != features.cend(); ++it)
        profile.setFeatureState(it.key(), it.value());
    EXPECT_TRUE(hidden.contains(QStringLiteral("toggleFilter")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("togglePowerFilter")));
    EXPECT_FALSE(hidden.contains(QStringLiteral("addSubbranch")));
    EXPECT_FALSE(hidden.contains(QStringLiteral("toggleLegendFilter")));
    for (QAction *action : menuCommands()) {
        KPActionRouter::shared().validateAction(action);
        if (hidden.contains(action->objectName())
            && action->objectName() != QLatin1String("switchToView"))
            EXPECT_TRUE(action->isVisible())
                << action->objectName().toStdString() << " stays hidden";
    }
}

} // namespace
