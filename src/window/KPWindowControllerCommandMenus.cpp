/*
 * Builds a window's command menus from static tables, then hands menus to the action router. A
 * table is a flat list in which marker rows may open and close submenus; addCommandItems walks it
 * and turns the command rows into actions named after their command. Those names then serve as
 * keys: later steps look the actions up to make some checkable and to put the same action objects
 * into the context menus. The tables must therefore be filled before the lookups, and a command
 * renamed in a table must be renamed there too.
 */
#include "window/KPWindowController.h"

#include "app/KPActionRouter.h"
#include "app/KPAssistantMenus.h"
#include "app/KPApplication.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "window/KPViewsLayoutManager.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace windowcommandmenusdetail {

// An entry of a menu: a command with its title, or a separator (no name), or
// a submenu (a title and the entries after it up to its end marker).
struct Entry
{
    // The name alone decides the kind of row: null is a separator, an empty string opens a
    // submenu, "-" closes one, and anything else is a command whose action takes it as object
    // name.
    const char *name;
    // Source text, still untranslated: the fill step passes it through tr when it builds a menu.
    const char *text;
    // Left empty, the command simply has no shortcut.
    QKeySequence shortcut = {};
    // Tells apart rows that share a command name. With 0 the action gets no tag property at all.
    int tag = 0;
};

const Entry separator { nullptr, nullptr };
// Matched by content, not by address, so no command can be named "-".
constexpr const char *submenuEnd = "-";

// Each submenu row needs its own endOfSubmenu. Without it the following rows land inside the
// submenu; one end too many takes the menu itself off the stack that the fill step works on.
Entry submenu(const char *text)
{
    return { "", text };
}

const Entry endOfSubmenu { submenuEnd, nullptr };

// Only commands the window performs have items: capturing, the print view,
// the legend, outline rows and the Gantt chart's sheets and commands join as
// their tools, panes and views are built (their toolbar items stay greyed
// meanwhile).
const QList<Entry> &insertEntries()
{
    // Built on the first call and shared by the windows after that, so a row must not hold
    // anything that belongs to one window. The comment and attach commands are looked up again by
    // name for the context menus.
    static const QList<Entry> entries {
        separator,
        { "addComment", "Co&mment", QKeySequence(QStringLiteral("Ctrl+Shift+M")) },
        { "addFloatingComment", "Floating C&omment" },
        submenu("A&ttach"),
        { "attachHyperlink", "&Hyperlink...", QKeySequence(QStringLiteral("Ctrl+K")) },
        { "attachFile", "&File..." },
        { "attachTextFile", "&Text File..." },
        { "attachPictureFile", "&Picture File..." },
        { "attachSoundFile", "&Sound File..." },
        { "attachVideoFile", "&Video File..." },
        { "attachFlashFile", "F&lash File..." },
        endOfSubmenu,
        { "makeBranchConnection", "Co&nnect Topics" },
        separator,
        { "showCitations", "C&itations..." },
    };
    return entries;
}

// The three find rows send one command and differ only in their tag, 1 to 3, so a lookup by name
// cannot tell them apart.
const QList<Entry> &editEntries()
{
    static const QList<Entry> entries {
        separator,
        submenu("&Find"),
        { "performFindPanelAction", "&Find...", QKeySequence::Find, 1 },
        { "performFindPanelAction", "Find &Next", QKeySequence::FindNext, 2 },
        { "performFindPanelAction", "Find &Previous", QKeySequence::FindPrevious, 3 },
        endOfSubmenu,
        submenu("&Spelling"),
        { "checkSpelling", "&Check Spelling...", QKeySequence(QStringLiteral("Ctrl+;")) },
        { "showGuessPanel", "Show Spelling &Panel" },
        { "toggleContinuousSpellChecking", "Check Spelling While &Typing" },
        { "changeLanguage", "Document &Language..." },
        endOfSubmenu,
        separator,
        { "showPreferences", "Pr&eferences...", QKeySequence::Preferences },
    };
    return entries;
}

// The rows that act as switches, such as toggleFooter and toggleObjectList, are plain here;
// addCommandItems makes them checkable by name after the fill.
const QList<Entry> &viewEntries()
{
    static const QList<Entry> entries {
        separator,
        { "zoomIn", "Zoom &In", QKeySequence::ZoomIn },
        { "zoomOut", "Zoom O&ut", QKeySequence::ZoomOut },
        { "actualSize", "Actual Si&ze", QKeySequence(QStringLiteral("Ctrl+0")) },
        { "fitToScreen", "Fit to &Window", QKeySequence(QStringLiteral("Ctrl+9")) },
        { "centerDocument", "Cen&ter Map" },
        { "togglePrintView", "Show &Print View" },
        separator,
        { "toggleFooter", "&Footer" },
        { "toggleObjectList", "&Objects" },
        { "toggleTextNoteInOutline", "Te&xt Notes in Outline" },
        { "showStatistic", "Stat&istics...", QKeySequence(QStringLiteral("Ctrl+Shift+I")) },
        { "manageResearch", "&Research" },
    };
    return entries;
}

// The changeDocumentMode tags are the three types that setDocumentMode accepts. The spelling of
// showDocummentSettings matches the controller's method of that name, so correct neither alone.
const QList<Entry> &formatEntries()
{
    static const QList<Entry> entries {
        { "showDocumentStyles", "&Document Styles..." },
        { "showColorStyles", "&Colour Styles..." },
        { "showBranchShapes", "&Topic Shapes..." },
        { "showRootShape", "C&entral Topic Shapes..." },
        { "autolayoutBranches", "&Automatic Layout" },
        separator,
        { "showDocummentSettings", "Document &Properties..." },
        { "showDocumentWarningsPanel", "Document &Warnings" },
        { "showBibliographyManager", "&Bibliography..." },
        { "showAdditionalFoldersPanel", "Additional &Folders..." },
        separator,
        { "loadCustomStyle", "&Load Style File..." },
        { "saveAsCustomStyle", "&Save Style" },
        { "createCustomStyle", "&New Style..." },
        submenu("Document &Mode"),
        { "changeDocumentMode", "&Timeline", {}, KPDocumentTimeScaleHistoric },
        { "changeDocumentMode", "Task &Management", {}, KPDocumentTimeScaleTaskManagement },
        { "changeDocumentMode", "&Project Management", {}, KPDocumentTimeScaleProjectManagement },
        endOfSubmenu,
    };
    return entries;
}

// Both note rows send editTextNote; the one for a new note carries tag 1, the other none. The row
// commands are reused in the outline's context menu.
const QList<Entry> &topicEntries()
{
    static const QList<Entry> entries {
        separator,
        submenu("Outline &Rows"),
        { "indentItem", "&Indent", QKeySequence(QStringLiteral("Ctrl+]")) },
        { "outdentItem", "&Outdent", QKeySequence(QStringLiteral("Ctrl+[")) },
        { "moveItemUp", "Move &Up", QKeySequence(QStringLiteral("Ctrl+Alt+Up")) },
        { "moveItemDown", "Move &Down", QKeySequence(QStringLiteral("Ctrl+Alt+Down")) },
        endOfSubmenu,
        separator,
        { "editTextNote", "Edit Text &Note" },
        { "editTextNote", "New Te&xt Note", {}, 1 },
    };
    return entries;
}

// Of the four updateOnlineTasks rows, the first has no tag and stands for synchronizing
// everything, while 1, 2 and 3 select receiving, sending and stopping.
const QList<Entry> &taskEntries()
{
    static const QList<Entry> entries {
        { "linkSelectedTask", "&Link Tasks" },
        { "unlinkSelectedTask", "&Unlink Tasks" },
        { "activeTask", "&Active Task" },
        separator,
        { "gotoSelectedTask", "&Go to Selected Task" },
        { "gotoToday", "Go to &Today" },
        separator,
        { "toggleCriticalPath", "Show &Critical Path" },
        { "toggleToday", "Show T&oday Line" },
        { "toggleTaskName", "Show Task &Names" },
        { "toggleResourceName", "Show &Resource Names" },
        { "toggleGanttHorizontalLine", "&Horizontal Grid Lines" },
        { "toggleGanttVerticalLine", "&Vertical Grid Lines" },
        separator,
        { "showProjectSettings", "&Project Settings..." },
        { "showProjectResources", "Project R&esources..." },
        { "showProjectCalendars", "Work &Calendars..." },
        separator,
        { "toggleOnlineTasks", "Include in Task S&ystem" },
        { "updateOnlineTasks", "S&ynchronize All Tasks..." },
        { "updateOnlineTasks", "Receive Task Changes", {}, 1 },
        { "updateOnlineTasks", "Send Task Changes", {}, 2 },
        { "updateOnlineTasks", "Stop Synchronizing Tasks", {}, 3 },
        { "showOnlineTasks", "&Task System..." },
    };
    return entries;
}

// Like the Format and Tasks tables, this one starts with a command, so no separator divides its
// rows from items the menu already held.
const QList<Entry> &helpEntries()
{
    static const QList<Entry> entries {
        { "showHelp", "${PRODUCT_NAME} &Help", QKeySequence::HelpContents },
        { "showWhatsNew", "&What's New" },
        { "showServicePackInfo", "Service Pack &Information..." },
        separator,
        { "requestSupport", "&Support Request..." },
        { "gotoOnlineSupport", "Online S&upport" },
        { "gotoHomePage", "Zentaly Home &Page" },
        { "checkAvailaibleUpdate", "Check for &Updates..." },
        separator,
        { "orderFrontStandardAboutPanel", "&About ${PRODUCT_NAME}" },
    };
    return entries;
}

} // namespace windowcommandmenusdetail

// Puts a separator and the assistant's submenu in front of the given action, or at the end of the
// menu when that is null. Call it once per menu: a second call would add a second submenu and
// another connection.
void KPWindowController::addAssistantItem(QMenu *menu, QAction *before)
{
    auto *commands = new QMenu(tr("A&ssistant"), menu);
    QAction *item = commands->menuAction();
    item->setProperty("tag", 3010);
    menu->insertSeparator(before);
    menu->insertAction(before, item);
    // A disabled item's tool tip says why the assistant cannot be opened.
    menu->setToolTipsVisible(true);
    KPAssistantMenus::initAISuggestionsMenu(menu);
    KPActionRouter::shared().addMenu(commands);
    // The suggestions are set up again each time the menu opens. With the menu as context object,
    // the connection ends when the menu is destroyed.
    connect(menu, &QMenu::aboutToShow, menu, [menu] { KPAssistantMenus::initAISuggestionsMenu(menu); });
}

// Takes the menus by title and adds to the hash those it has to create, so the caller sees them
// too.
void KPWindowController::addCommandItems(QHash<QString, QMenu *> &menus)
{
    using namespace windowcommandmenusdetail;
    const auto fill = [this](QMenu *menu, const QList<Entry> &entries) {
        // The last menu in this list receives the next row. For Edit it goes from [Edit] to [Edit,
        // Find] at the Find row, takes three actions there, and is back to [Edit] at the end
        // marker.
        QList<QMenu *> open { menu };
        for (const Entry &entry : entries) {
            // The null test must come first, as the tests below read the name's characters.
            if (!entry.name) {
                open.last()->addSeparator();
            } else if (qstrcmp(entry.name, submenuEnd) == 0) {
                open.removeLast();
            } else if (!*entry.name) {
                // The new submenu hangs in the innermost open one, so submenus could also be
                // nested.
                open.append(open.last()->addMenu(tr(entry.text)));
            } else {
                QAction *action = open.last()->addAction(tr(entry.text));
                action->setObjectName(QString::fromLatin1(entry.name));
                action->setShortcut(entry.shortcut);
                // The shortcut works wherever the focus is in the active window, not just while
                // the menu is open.
                action->setShortcutContext(Qt::WindowShortcut);
                if (entry.tag) {
                    action->setProperty("tag", entry.tag);
                    // Tags choose among modes, except the find panel's steps,
                    // the task-sync commands and the new text note.
                    action->setCheckable(qstrcmp(entry.name, "performFindPanelAction") != 0
                        && qstrcmp(entry.name, "updateOnlineTasks") != 0
                        && qstrcmp(entry.name, "editTextNote") != 0);
                }
                _actions.append(action);
            }
        }
    };
    QMenuBar *bar = window()->menuBar();
    const auto menuTitled = [&](const QString &title) {
        // A missing title yields a null entry, which is filled through this reference. The key
        // includes the ampersand, so "Edit" and "&Edit" would be two menus; a new one goes to the
        // end of the menu bar.
        QMenu *&menu = menus[title];
        if (!menu)
            menu = bar->addMenu(title);
        return menu;
    };
    QMenu *edit = menuTitled(QStringLiteral("&Edit"));
    // Remembers the last item before the fill. In an empty menu the index is -1 and value gives
    // null instead of failing.
    QAction *editStart = edit->actions().value(edit->actions().size() - 1);
    fill(edit, editEntries());
    // The assistant's commands sit after the editing commands the menu held.
    addAssistantItem(edit, edit->actions().value(edit->actions().indexOf(editStart) + 1));
    fill(menuTitled(QStringLiteral("&Insert")), insertEntries());
    QMenu *view = menuTitled(QStringLiteral("&View"));
    fill(view, viewEntries());
    // The topics' information switches, given to the item as the menu opens.
    view->addAction(tr("Topic &Information"))->setProperty("tag", 777);
    connect(view, &QMenu::aboutToShow, this,
        [this, view] { KPApplication::menuNeedsUpdate(view, this); });
    fill(menuTitled(QStringLiteral("&Topic")), topicEntries());
    fill(menuTitled(QStringLiteral("F&ormat")), formatEntries());
    fill(menuTitled(QStringLiteral("T&asks")), taskEntries());
    fill(menuTitled(QStringLiteral("&Help")), helpEntries());
    // Both calls get the same menu, since a File menu created by the first is kept in the hash.
    addExportItems(menuTitled(QStringLiteral("&File")));
    addShareItems(menuTitled(QStringLiteral("&File")));
    // The result is used without a null test, so each name here must match a table row exactly.
    for (const char *name : { "activeTask", "toggleCriticalPath", "toggleToday", "toggleTaskName",
             "toggleResourceName", "toggleGanttHorizontalLine", "toggleGanttVerticalLine" })
        actionNamed(QString::fromLatin1(name))->setCheckable(true);
    actionNamed(QStringLiteral("toggleFooter"))->setCheckable(true);
    actionNamed(QStringLiteral("autolayoutBranches"))->setCheckable(true);
    actionNamed(QStringLiteral("toggleTextNoteInOutline"))->setCheckable(true);
    actionNamed(QStringLiteral("toggleObjectList"))->setCheckable(true);
    actionNamed(QStringLiteral("toggleContinuousSpellChecking"))->setCheckable(true);

    // The context menus offer what applies to what was clicked.
    if (_branchMenu) {
        _branchMenu->addSeparator();
        // The context menu shows the same action object as the menu bar, so its enabled state,
        // text and shortcut are shared.
        _branchMenu->addAction(actionNamed(QStringLiteral("addComment")));
        _branchMenu->addAction(actionNamed(QStringLiteral("addFloatingComment")));
        // Only the actions are shared with the Insert menu; the submenu around them is a separate
        // one.
        QMenu *attach = _branchMenu->addMenu(tr("A&ttach"));
        for (const char *name : { "attachHyperlink", "attachFile", "attachTextFile",
                 "attachPictureFile", "attachSoundFile", "attachVideoFile", "attachFlashFile" })
            attach->addAction(actionNamed(QString::fromLatin1(name)));
        _branchMenu->addAction(actionNamed(QStringLiteral("makeBranchConnection")));
    }
    // The outline's rows move with the row commands besides the topic's own.
    if (_outlineContextMenu) {
        _outlineContextMenu->addSeparator();
        for (const char *name : { "indentItem", "outdentItem", "moveItemUp", "moveItemDown" })
            _outlineContextMenu->addAction(actionNamed(QString::fromLatin1(name)));
    }
    if (_documentMenu)
        _documentMenu->addAction(actionNamed(QStringLiteral("addFloatingComment")));
    for (QMenu *menu : { _branchMenu.data(), _rootMenu.data() }) {
        if (menu)
            addAssistantItem(menu, nullptr);
    }
    KPActionRouter &router = KPActionRouter::shared();
    // Registered last, when the menus hold their items; the hash includes those created above.
    // Reading it as const keeps the loop from detaching a shared hash.
    for (QMenu *menu : std::as_const(menus))
        router.addMenu(menu);
    for (QMenu *menu : { _branchMenu.data(), _documentMenu.data(), _outlineContextMenu.data() }) {
        if (menu)
            router.addMenu(menu);
    }
}
