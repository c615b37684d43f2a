#pragma once

// Walks every command of a document window (its menu bar, context menus
// and toolbar items) for a layout the window shows and each kind of
// selection: the item looks as the rule tables say, and an enabled command
// runs (its dialogs answered), shows that it did something (the document,
// a window or pane, the view, the selection, a setting or the clipboard
// changed), and leaves the document as it was or changed by one undo step
// that brings back the saved file byte for byte. Test programs of the layers
// above the window walk their own layouts with it.
#include "window/WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "model/KPFilterNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPLegendNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/XMLDocument.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "window/KPToolbar.h"
#include "window/KPToolbarValidation.h"
#include "window/KPWindowValidation.h"
#include "window/QNToolbarItem.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

namespace commandwalk {

using namespace windowtest;

// Commands offered (in menus or on the toolbar) by a layer a test program
// may lack: there they stay disabled and are not run.
inline const QSet<QString> &skippedCommands()
{
    static const QSet<QString> skipped {
        // The icons popover, which the media layer installs.
        QStringLiteral("showIcons"),
        // The legend window, which the inspectors install (walked in
        // tests/inspectors).
        QStringLiteral("toggleLegend"),
        // The filter pane, which the inspector layer installs.
        QStringLiteral("managePowerFilters"),
        // The print layout view.
        QStringLiteral("togglePrintView"),
        // The bibliography windows, which their own layer installs
        // (tests/bibliographyui opens them).
        QStringLiteral("showBibliography"),
        QStringLiteral("showBibliographyManager"),
        QStringLiteral("showCitations"),
        // Reading aloud.
        QStringLiteral("startSpeaking"),
        // The Gantt layout's commands, which the Gantt layer answers
        // (walked in tests/gantt).
        QStringLiteral("gotoSelectedTask"),
        QStringLiteral("gotoToday"),
        QStringLiteral("toggleCriticalPath"),
        QStringLiteral("toggleToday"),
        QStringLiteral("toggleTaskName"),
        QStringLiteral("toggleResourceName"),
        QStringLiteral("toggleGanttHorizontalLine"),
        QStringLiteral("toggleGanttVerticalLine"),
        QStringLiteral("linkSelectedTask"),
        QStringLiteral("unlinkSelectedTask"),
        QStringLiteral("activeTask"),
        // The export and print commands, which the import and export layer
        // answers.
        QStringLiteral("printDocument"),
        QStringLiteral("exportDocument"),
        QStringLiteral("quickExport"),
        QStringLiteral("exportOPML"),
        QStringLiteral("exportMSProject"),
        QStringLiteral("saveIntermediateXML"),
        // The looks and their galleries, which the inspector layer answers
        // (walked in tests/inspectors).
        QStringLiteral("showDocumentStyles"),
        QStringLiteral("showColorStyles"),
        QStringLiteral("showBranchShapes"),
        QStringLiteral("showRootShape"),
        QStringLiteral("loadCustomStyle"),
        QStringLiteral("saveAsCustomStyle"),
        QStringLiteral("createCustomStyle"),
    };
    return skipped;
}

// Commands that are answered but leave the walk's window: they open a
// window or a file dialog of the application, or end the program.
inline const QSet<QString> &notRun()
{
    static const QSet<QString> commands { QStringLiteral("newDocument"),
        QStringLiteral("openDocument"), QStringLiteral("openQuickStartDocument"),
        QStringLiteral("checkAvailaibleUpdate"), QStringLiteral("chooseSkillLevel"),
        QStringLiteral("performClose"), QStringLiteral("terminate"), QStringLiteral("saveDocument"),
        QStringLiteral("saveDocumentAs"), QStringLiteral("toggleFullScreenMode"),
        QStringLiteral("runToolbarCustomizationPalette"),
        QStringLiteral("detachBranchAsDocument") };
    return commands;
}

// Commands (or toolbar items) that may rightly find nothing to do in the
// walk's window, each for the reason given, and those the walk found
// showing nothing whose cause is still open: they are run and checked,
// but showing nothing fails no walk. Any other command that shows nothing
// does.
inline const QHash<QString, const char *> &mayShowNothing()
{
    static const QHash<QString, const char *> commands {
        { QStringLiteral("actualSize"), "the walk's map is shown at its actual size" },
        { QStringLiteral("centerDocument"), "the small window already centres what fits" },
        { QStringLiteral("fitToScreen"), "the map may already fit" },
        { QStringLiteral("switchToView"), "the item of the layout shown chooses it again" },
        { QStringLiteral("resetBranchData"), "no topic of the walk's map holds its own switches" },
        // Windows, pages and choosers of the application that the window's
        // test programs do not make.
        { QStringLiteral("newFromTemplate"), "the template window" },
        { QStringLiteral("showWhatsNew"), "the What's New page" },
        { QStringLiteral("requestSupport"), "the support page" },
        { QStringLiteral("gotoHomePage"), "the browser" },
        { QStringLiteral("gotoOnlineSupport"), "the browser" },
        { QStringLiteral("toggleOnlineTasks"), "the task system" },
        { QStringLiteral("attachFile"), "the attachment file chooser" },
        { QStringLiteral("attachFlashFile"), "the attachment file chooser" },
        { QStringLiteral("attachPictureFile"), "the attachment file chooser" },
        { QStringLiteral("attachSoundFile"), "the attachment file chooser" },
        { QStringLiteral("attachTextFile"), "the attachment file chooser" },
        { QStringLiteral("attachVideoFile"), "the attachment file chooser" },
        { QStringLiteral("createCustomStyle"), "the style file chooser" },
        { QStringLiteral("toggleInspector"),
            "the sidebar's panes, which the inspector layer installs" },
        { QStringLiteral("toggleObjectList"),
            "the sidebar's panes, which the inspector layer installs" },
        { QStringLiteral("changeLevel"), "the walk's map has no topics below most levels" },
        { QStringLiteral("pasteStyles"), "the copied style is the selection's own" },
        { QStringLiteral("gotoSelectedTask"), "the chart may show the task already" },
        { QStringLiteral("gotoToday"), "the chart may show today already" },
        // Keyed "command@layout" where only some layouts rightly show
        // nothing: focus mode zooms the map to a topic, which the outline
        // and the hosted pages do not show, and a page zooms itself, which
        // the walk does not read back from the page.
        { QStringLiteral("toggleFocusMode@100"), "the outline shows no map to zoom" },
        { QStringLiteral("toggleFocusMode@300"), "the page shows no map to zoom" },
        { QStringLiteral("toggleFocusMode@500"), "the page shows no map to zoom" },
        { QStringLiteral("toggleFocusMode@600"), "the page shows no map to zoom" },
        { QStringLiteral("zoomIn@300"), "the page zooms itself" },
        { QStringLiteral("zoomIn@400"), "the page zooms itself" },
        { QStringLiteral("zoomIn@401"), "the page zooms itself" },
        { QStringLiteral("zoomIn@402"), "the page zooms itself" },
        { QStringLiteral("zoomOut@400"), "the page zooms itself" },
        { QStringLiteral("zoomOut@401"), "the page zooms itself" },
        { QStringLiteral("zoomOut@402"), "the page zooms itself" },
        { QStringLiteral("zoomIn@500"), "the page zooms itself" },
        { QStringLiteral("zoomIn@600"), "the page zooms itself" },
        { QStringLiteral("zoomOut@300"), "the page zooms itself" },
        { QStringLiteral("zoomOut@500"), "the page zooms itself" },
        { QStringLiteral("zoomOut@600"), "the page zooms itself" },
        { QStringLiteral("KPAddPreBranch"),
            "the toolbar's rule offers it without a topic to insert before" },
        { QStringLiteral("KPInspector"),
            "the sidebar's panes, which the inspector layer installs" },
        { QStringLiteral("KPTextEditor"),
            "the text-note editor, which the inspector layer installs" },
    };
    return commands;
}

// The package's main part as a save writes it.
inline QByteArray mainPart(KPDocument &document)
{
    const auto xml = KPDocumentPackage::XMLDocument(*document.documentNode());
    return xml ? xml->XMLData() : QByteArray();
}

inline QSet<QString> idsIn(const QByteArray &xml)
{
    static const QRegularExpression id(QStringLiteral("\\{[0-9A-F-]{36}\\}"));
    QSet<QString> ids;
    for (const auto &match : id.globalMatch(QString::fromUtf8(xml)))
        ids.insert(match.captured());
    return ids;
}

// A turn of the event loop that runs what is due now, without waiting.
inline void turn()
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

inline const char *kindName(Kind kind)
{
    static const char *names[] { "nothing", "document", "one topic", "topics with the central one",
        "picture", "floating comment", "connection" };
    return names[int(kind)];
}

inline const QList<Kind> &allKinds()
{
    static const QList<Kind> kinds { Kind::Nothing, Kind::Document, Kind::OneTopic,
        Kind::TopicsWithCentral, Kind::Picture, Kind::FloatingComment, Kind::Connection };
    return kinds;
}

// Answers the dialogs and pop-up menus a command runs modally with Cancel,
// as soon as they show, counting them.
class ModalCloser
{
public:
    explicit ModalCloser(int &closed)
    {
        QObject::connect(&_timer, &QTimer::timeout, [&closed] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialog->reject();
                ++closed;
            }
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popup->close();
                ++closed;
            }
        });
        _timer.start(0);
    }

private:
    QTimer _timer;
};

// What a user could see of the window and the application: the widgets
// shown with their frames (panes, views, zoom), the scroll positions, the
// keyboard focus, the selection, the current tool and the window's modes.
struct Sight
{
    QHash<const QWidget *, QRect> shown;
    QList<int> scrolled;
    const QWidget *focus = nullptr;
    const void *tool = nullptr;
    qint32 layout = 0;
    bool brainStorm = false;
    bool presenting = false;
    bool notes = false;
    bool focusMode = false;
    qint32 focusModeScale = 0;
    QList<double> scales;
    KPSelection::Ptr selection;
    QVariantMap settings;

    bool operator==(const Sight &other) const
    {
        return shown == other.shown && scrolled == other.scrolled && focus == other.focus
            && tool == other.tool && layout == other.layout && brainStorm == other.brainStorm
            && presenting == other.presenting && notes == other.notes
            && focusMode == other.focusMode && focusModeScale == other.focusModeScale
            && scales == other.scales
            && selection->isEqual(other.selection.get()) && settings == other.settings;
    }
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
    // What commands did beyond the window: dialogs and menus answered,
    // alerts, addresses opened, clipboard writes.
    int outside = 0;
    // Commands enabled that showed nothing, with where.
    QStringList showedNothing;

    // A change to the walk's document before it is saved and opened.
    virtual void prepare(KPDocumentNode *) { }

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
        prepare(made);
        const QString path = folder.filePath(QStringLiteral("walk.ztdx"));
        ASSERT_TRUE(maker.writeToFile(path, KPDocument::ZentalyDocumentType, nullptr));

        ASSERT_TRUE(document.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
        document.setFileName(path);
        ASSERT_TRUE(showWindowOn(*controller, document));
        // Small, so the many repaints of the walk cost little.
        controller->window()->resize(320, 240);
        turnRunLoop();
        // A project's stored schedule is the engine's from its first edit on,
        // outside undo: the walk starts from the schedule the engine gives.
        if (node()->pmEngine()) {
            node()->disableUndo();
            node()->updateTaskDependencies();
            node()->enableUndo();
        }
        stableIds = idsIn(mainPart(document));
        stableIds &= idsIn(mainPart(document));
        saved = savedPart();
        ASSERT_FALSE(saved.isEmpty());
        ASSERT_EQ(savedPart(), saved) << "the package is not the same twice";
        clock.emplace();
        // A zoom that animates ends after the walk has looked.
        KPScalingScrollView::setAnimationDuration(0);
        // The walk declines what an alert offers, so that undo still gives
        // the file back: the second button is the one that declines in the
        // program's alerts ("Cancel"); an alert with one button gets it.
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                ++outside;
                return request.buttons.size() > 1 ? 1 : 0;
            });
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &_watching,
            [this] { ++outside; });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        KPScalingScrollView::setAnimationDuration(120);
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

    // The commands of the menu bar, then of every context menu the window
    // and its views hold (the map's, the outline's, the chart's).
    QList<QAction *> menuCommands() const
    {
        QList<QAction *> actions;
        QSet<QMenu *> opened;
        for (QAction *menu : controller->window()->menuBar()->actions()) {
            if (menu->menu())
                collect(menu->menu(), actions, opened);
        }
        QList<QMenu *> menus { controller->rootMenu(), controller->branchMenu(),
            controller->documentMenu(), controller->attachmentMenu(),
            controller->outlineContextMenu() };
        menus += controller->window()->findChildren<QMenu *>();
        for (QMenu *menu : std::as_const(menus)) {
            if (menu)
                collect(menu, actions, opened);
        }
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

    Sight sight() const
    {
        Sight seen;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            seen.shown.insert(top, top->geometry());
            for (QWidget *widget : top->findChildren<QWidget *>()) {
                if (!widget->isVisible())
                    continue;
                seen.shown.insert(widget, widget->geometry());
                if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
                    seen.scrolled << area->horizontalScrollBar()->value()
                                  << area->verticalScrollBar()->value();
                if (auto *scaling = qobject_cast<KPScalingScrollView *>(widget))
                    seen.scales << scaling->scaleFactor();
            }
        }
        seen.focus = QApplication::focusWidget();
        seen.tool = KPToolManager::sharedManager().currentTool();
        seen.layout = controller->documentLayout();
        seen.brainStorm = controller->isBrainStormMode();
        seen.presenting = controller->isPresentationMode();
        seen.notes = controller->isTextNoteVisible();
        if (KPLayoutContext *context = controller->layoutContext()) {
            seen.focusMode = context->focusMode();
            seen.focusModeScale = context->focusModeScale();
        }
        seen.selection = controller->selection();
        seen.settings = platform::UserDefaults::standard().persistentDomain();
        return seen;
    }

    // Runs the command as a user does and answers whether anything could
    // be seen to happen before its work is put away.
    bool run(const std::function<void()> &command)
    {
        const Sight before = sight();
        const int outsideBefore = outside;
        {
            const ModalCloser closer(outside);
            command();
        }
        turn();
        clock->advance(0.2);
        turn();
        waitForFades();
        const bool changed
            = document.undoManager()->canUndo() || outside != outsideBefore || !(sight() == before);
        settle();
        return changed;
    }

    // Closes what a command left open: dialogs, a title or note editor.
    void settle()
    {
        endWindowModes(*controller);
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

    // A toolbar item is known by its command or its own name.
    void noteWhetherShown(bool shown, const QString &name, const QString &what,
        const QString &item = {})
    {
        // A web layout's page commands change what the page draws, which
        // the walk does not read back from the page.
        const bool pageCommand = name.startsWith(QLatin1String("webview"));
        const QString inLayout
            = name + QLatin1Char('@') + QString::number(controller->documentLayout());
        if (!shown && !pageCommand && !mayShowNothing().contains(name)
            && !mayShowNothing().contains(inLayout) && !mayShowNothing().contains(item))
            showedNothing << what;
    }

    void walk(qint32 layout, Kind kind)
    {
        const QString where = QStringLiteral(" in layout %1 with %2")
                                  .arg(layout)
                                  .arg(QLatin1String(kindName(kind)));
        KPActionRouter &router = KPActionRouter::shared();
        // A menu filled as it opens makes its items again when a command
        // opens it: those gone since are passed over.
        QList<QPointer<QAction>> commands;
        QSet<QString> seenOnce;
        QSet<QString> choiceCommands;
        for (QAction *action : menuCommands()) {
            commands << action;
            if (seenOnce.contains(action->objectName()))
                choiceCommands.insert(action->objectName());
            seenOnce.insert(action->objectName());
        }
        for (const QPointer<QAction> &action : std::as_const(commands)) {
            if (!action)
                continue;
            select(kind);
            if (!action)
                continue;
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
            if (skippedCommands().contains(name) && !answered) {
                EXPECT_FALSE(enabled) << what.toStdString() << " is skipped but enabled";
                continue;
            }
            EXPECT_TRUE(answered || !action->isVisible())
                << name.toStdString() << " is answered by nobody";
            if (!enabled || notRun().contains(name))
                continue;
            // Choosing again the item of a list that is chosen already (a
            // numbering, a document mode) rightly changes nothing.
            const bool chosenAgain = action->isCheckable() && action->isChecked()
                && choiceCommands.contains(name);
            const bool shown = run([&action] { action->trigger(); });
            if (!chosenAgain)
                noteWhetherShown(shown, name, what);
            ++ran;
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
            if (skippedCommands().contains(name) && !answered) {
                EXPECT_FALSE(enabled) << what.toStdString() << " is skipped but enabled";
                continue;
            }
            EXPECT_TRUE(answered || name.isEmpty())
                << what.toStdString() << " is answered by nobody";
            if (notRun().contains(name) || item->popUpMenu() || !enabled || !answered)
                continue;
            noteWhetherShown(run([&] { router.sendAction(name.toLatin1(), nullptr, item); }),
                name, what, item->itemIdentifier());
            ++ran;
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

    // Walks the layouts the window shows, each with the selections, and
    // answers the layouts walked.
    QList<qint32> walkLayouts(const QList<qint32> &layouts, const QList<Kind> &kinds)
    {
        QList<qint32> walked;
        for (const qint32 layout : layouts) {
            if (KPWindowController::viewedLayoutForTag(layout) != layout)
                continue;
            controller->setDocumentLayout(layout);
            if (controller->documentLayout() != layout)
                continue;
            node()->undoSaveState({});
            document.undoManager()->removeAllActions();
            walked << layout;
            for (const Kind kind : kinds)
                walk(layout, kind);
        }
        return walked;
    }

    void expectEveryCommandShowedSomething()
    {
        EXPECT_TRUE(showedNothing.isEmpty()) << "enabled, and nothing could be seen to happen:\n"
                                             << showedNothing.join(QLatin1Char('\n')).toStdString();
    }

private:
    // Ties the walk's watches to its life.
    QObject _watching;
};

} // namespace commandwalk
