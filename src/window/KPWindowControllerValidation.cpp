// The facts the window's menus and toolbar are vetted with, and the vetting.
// The facts come in three parts kept apart so a selection change costs no
// walk of the document: the window's own (asked each time, all cheap), the
// selection's (gathered again when the selection or the document changed)
// and the document's (gathered again after a change notice or an undo step).
#include "window/KPWindowController.h"
#include "app/KPSpeechController.h"
#include "window/KPSoundNoteOpening.h"

#include "webhost/KPHtmlLayoutView.h"
#include "window/KPBibliographyOpening.h"
#include "window/KPDocumentSheetOpening.h"
#include "window/KPFilterPaneOpening.h"
#include "window/KPFindPanels.h"
#include "window/KPPrintLayoutHosting.h"
#include "window/KPViewsLayoutManager.h"

#include "app/KPActionRouter.h"
#include "app/KPAssistantMenus.h"
#include "app/KPLocalPasteboard.h"
#include "app/KPOnlineService.h"
#include "app/KPProfileManager.h"
#include "app/QNProfileManager.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPSpellCheckingController.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMTaskStyle.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPOutlineMapView.h"
#include "views/KPToolManager.h"
#include "window/KPInspectorManaging.h"
#include "window/KPLegendHosting.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPToolbarValidation.h"
#include "window/KPViewsLayoutManager.h"
#include "window/QNToolbarItem.h"
#include "window/QNToolbarTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace windowpopupsdetail {
QIcon iconImage(KPDocumentNode *node, const QString &name);
QString localized(const QString &key);
} // namespace windowpopupsdetail

namespace windowvalidationdetail {

bool isOneOf(qint32 value, std::initializer_list<qint32> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Collects the properties a style shows. A value of -1 leaves the choice to the fallback set, 0
// hides and any other value shows. With a fallback holding only property P, P at -1 is shown and
// at 0 is hidden; without a fallback, -1 hides.
QSet<QString> shownInfoProperties(
    const std::shared_ptr<PMInfoStyle> &style, const QSet<QString> *fallback)
{
    QSet<QString> shown;
    for (const QString &property : PMInfoStyle::allInfoProperties()) {
        const qint32 show = style->showInfoForProperty(property);
        if (show == -1 ? fallback && fallback->contains(property) : show != 0)
            shown.insert(property);
    }
    return shown;
}

// The tag a rule reads: the item's "tag" property, else a number in its data
// (the layout, level or pane it chooses).
qint32 itemTag(const QAction *action)
{
    // A valid "tag" property wins even when it is 0; the data is looked at only when the property
    // is not set.
    const QVariant tag = action->property("tag");
    if (tag.isValid())
        return tag.toInt();
    const QVariant data = action->data();
    bool number = false;
    const qint32 value = data.toInt(&number);
    // Text that happens to read as a number is not a tag: data holding the string "12" converts,
    // yet gives 0, while the integer 12 gives 12.
    return number && data.typeId() != QMetaType::QString ? value : 0;
}

// What the research pane needs before it can show, as the assistant's items
// say what it needs.
QString researchWhyNot()
{
    // Without an online service there is nobody to ask for the current reason, so the fixed "not
    // configured" one stands in.
    const KPOnlineService *online = KPOnlineService::shared();
    return online ? online->researchUnavailableReason() : KPOnlineService::researchNotConfiguredReason();
}

// Research is reached by two commands: its own, and the general toggleInspector when the tag names
// the research pane. Both need the same explanation when disabled.
bool isResearchItem(const KPWindowValidation::Item &item)
{
    return item.action == QLatin1String("manageResearch")
        || (item.action == QLatin1String("toggleInspector")
            && item.tag == KPInspectorManaging::researchInspectorType);
}

// A disabled item tells why in its tool tip and the status line.
void explainDisabled(QAction *item, const QString &whyNot)
{
    // An empty reason undoes an earlier explanation: the tool tip goes back to the item's text and
    // the status tip is cleared. This is why the function is called for enabled items as well.
    item->setToolTip(whyNot.isEmpty() ? item->text() : whyNot);
    item->setStatusTip(whyNot);
    for (QObject *owner : item->associatedObjects()) {
        // A QMenu does not show its actions' tool tips unless told to, so the reason would
        // otherwise stay unseen there.
        if (auto *menu = qobject_cast<QMenu *>(owner))
            menu->setToolTipsVisible(true);
    }
}

// Judged by the first non-empty menu that holds the action; other menus holding it are not looked
// at. An action in no menu gives false.
bool isFirstInItsMenu(const QAction *action)
{
    for (QObject *owner : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(owner); menu && !menu->actions().isEmpty())
            return menu->actions().constFirst() == action;
    }
    return false;
}

} // namespace windowvalidationdetail

void KPWindowController::invalidateValidationFacts(bool documentChanged)
{
    // Only marks the facts; they are gathered at the next validationState(). A document change
    // marks the selection's facts too, because some are computed from the document's.
    _selectionFactsStale = true;
    if (documentChanged)
        _documentFactsStale = true;
}

const KPWindowValidation::State &KPWindowController::validationState() const
{
    // Within one pass of the router the facts are gathered once and every further item gets the
    // stored answer. Pass 0 means no pass is running, and then the facts are checked again at each
    // call. The returned reference is to the one shared State, which a later call may rewrite.
    const quint64 pass = KPActionRouter::currentValidationPass();
    if (pass && pass == _validationPass)
        return _validation;
    _validationPass = pass;
    refreshWindowFacts();
    const KPSelection::Ptr current = selection();
    // The document's facts have to come before the selection's: refreshSelectionFacts reads
    // rootBranchCount and documentInfoShown, and would otherwise work with the old document's
    // values.
    if (_documentFactsStale) {
        refreshDocumentFacts();
        _selectionFactsStale = true;
    }
    // A different selection object counts as a change even if nobody called
    // invalidateValidationFacts.
    if (_selectionFactsStale || current != _validationSelection)
        refreshSelectionFacts(current);
    // The clipboard's facts are read again only after its change signal, since asking for its
    // formats at each pass could be slow.
    if (_pasteboardFactsStale)
        refreshPasteboardFacts();
    return _validation;
}

void KPWindowController::refreshWindowFacts() const
{
    using windowvalidationdetail::isOneOf;
    KPWindowValidation::State &s = _validation;
    s.layout = _documentLayout;
    s.hasDocument = _document != nullptr;
    s.presentation = isPresentationMode();
    s.speaking = KPSpeechController::shared().isSpeaking();
    s.soundNoteRecorder = KPSoundNoteOpening::isInstalled();
    // The callbacks are installed once, and responds stands for the whole set: a new callback
    // belongs inside this block. Unlike the plain fields they are asked when a rule needs them, so
    // their answers are not tied to the pass.
    if (!s.responds) {
        // The State may be copied and its callbacks called after the window is gone; the guarded
        // pointer then turns null and the callbacks using it answer false.
        const QPointer<const KPWindowController> self(this);
        s.responds = [self](const QString &action) {
            return self && self->responderForCommand(action.toLatin1());
        };
        s.featureEnabled = [](const QString &feature) {
            return QNProfileManager::sharedManager().isFeatureEnabled(feature);
        };
        s.layoutAvailable = [](qint32 tag) {
            return KPProfileManager::sharedManager().isLayoutTagAvailable(tag);
        };
        // A layout counts as showable when viewedLayoutForTag maps its tag to itself rather than
        // to another layout.
        s.layoutShowable = [](qint32 tag) { return viewedLayoutForTag(tag) == tag; };
        s.outlineRowAllows
            = [self](const QString &action) { return self && self->outlineRowAllows(action); };
        s.findPanelAllows = [self](qint32 tag) {
            // The find panel's check takes a sender and reads its tag, so a temporary object
            // carries the tag for the length of the call.
            QObject sender;
            sender.setProperty("tag", tag);
            return self && KPFindPanels::isInstalled()
                && KPFindPanels::validateFindPanelAction(
                    const_cast<KPWindowController *>(self.data()), &sender);
        };
        s.validInspector = [self](qint32 type) {
            const KPInspectorManaging *manager
                = self ? KPInspectorManaging::existingInspectorManager(self) : nullptr;
            return manager && manager->isValidInspector(type);
        };
    }
    // Without a manager the field is left alone and keeps the value it had.
    if (const KPInspectorManaging *manager = KPInspectorManaging::existingInspectorManager(this))
        s.researchEnabled = manager->isValidInspector(KPInspectorManaging::researchInspectorType);
    s.textNoteVisible = isTextNoteVisible();
    s.footerVisible = _viewsManager && _viewsManager->isFooterVisible();
    s.outlineTextNotesShown = _documentLayout == KPDocumentLayoutOutline && outlineView()
        && outlineView()->isTextNotesShown();
    s.styleTemplate = documentNode() && documentNode()->isStyleTemplate();
    s.textNoteEditorInstalled = KPTextNoteEditing::isInstalled();
    s.filterPaneInstalled = KPFilterPaneOpening::isInstalled();
    s.documentSheetsInstalled = KPDocumentSheetOpening::isInstalled();
    s.bibliographyInstalled = KPBibliographyOpening::isInstalled();
    s.aiEnabled = KPAssistantMenus::isAvailable();
    s.brainStorm = _brainStorm;
    s.fullScreen = isFullScreenMode();
    const QWidget *focus = QApplication::focusWidget();
    // Counts only a text field inside this window; one with the focus in another window or a
    // separate dialog does not make this true.
    s.titleEditing = focus && _window && _window->isAncestorOf(focus)
        && (qobject_cast<const QTextEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus)
            || qobject_cast<const QLineEdit *>(focus));
    KPLayoutContext *context = layoutContext();
    s.hasLayoutContext = context != nullptr;
    // Three ways to be zoomable: a map view in a layout other than the outline, 1000 and Gantt;
    // layout 1000 once its print view exists; or a web view that uses zoom controls. Leaving 1000
    // out of the first case keeps a map view in the background from answering for it.
    s.scalable = (mapView()
                     && !isOneOf(
                         _documentLayout, { KPDocumentLayoutOutline, 1000, KPDocumentLayoutGantt }))
        || (_documentLayout == 1000 && _printLayoutView)
        || (_webViews.value(_documentLayout) && _webViews.value(_documentLayout)->useZoomControls());
    s.printLayoutInstalled = KPPrintLayoutHosting::isInstalled();
    s.ganttCommands = _documentLayout == KPDocumentLayoutGantt && _ganttView
        && responderForCommand("zoomIn", true);
    s.commentToolInstalled = KPToolManager::hasToolNamed(QStringLiteral("KPYellowNoteTool"));
    s.connectionToolInstalled = KPToolManager::hasToolNamed(QStringLiteral("KPConnectionTool"));
    // The looks' galleries come with their responder.
    s.galleriesInstalled = responderForCommand("showDocumentStyles", true) != nullptr;
    s.legendInstalled = KPLegendHosting::isInstalled();
    s.legendPaneApplicable = s.legendInstalled && KPLegendHosting::appliesToLayout(_documentLayout);
    s.backgroundPickerInstalled = KPLegendHosting::hasBackgroundPicker();
    s.focusMode = context && context->focusMode();
    s.focusModeScale = context ? context->focusModeScale() : 0;
    s.hasFocusedBranch = context && context->focusedBranch();
    s.activeFilter = context && context->filter() ? context->filter()->uniqueId() : QString();
    const KPInspectorManaging *manager = KPInspectorManaging::existingInspectorManager(this);
    s.activeInspectorType
        = manager ? manager->activeInspectorType() : KPInspectorManaging::hiddenInspectorType;
    platform::UndoManager *undo = _document ? _document->undoManager() : nullptr;
    s.canUndo = undo && undo->canUndo();
    s.canRedo = undo && undo->canRedo();
    // A name is taken only when there is a step to go with it, which also keeps undo from being
    // dereferenced when the window has no document.
    s.undoName = s.canUndo ? undo->undoActionName() : QString();
    s.redoName = s.canRedo ? undo->redoActionName() : QString();
    // Typing not yet stored in its note is the step Undo takes back first.
    if (const QString typed = _textNoteEditor ? _textNoteEditor->pendingStepName() : QString();
        !typed.isEmpty()) {
        // Has to follow the undo manager's facts, as it overrides them. With one step to redo and
        // typing pending, Undo is on under the typing's name and Redo is off until the typing is
        // stored.
        s.canUndo = true;
        s.undoName = typed;
        s.canRedo = false;
        s.redoName.clear();
    }
    s.suggestionsFeature = QNProfileManager::sharedManager().isFeatureEnabled(
        QStringLiteral("PredictiveSuggestion"));
    s.suggestionsActive
        = platform::UserDefaults::standard().boolValue(QStringLiteral("KPActiveSuggestions"));
    const KPTool *tool = KPToolManager::sharedManager().currentTool();
    // Compares the exact class name, so a tool derived from KPConnectionTool would not count.
    s.connectionToolActive
        = tool && tool->metaObject()->className() == QByteArrayLiteral("KPConnectionTool");
    s.continuousSpellChecking
        = KPSpellCheckingController::sharedController().continuousSpellChecking();
}

void KPWindowController::refreshDocumentFacts() const
{
    // Cleared before the gathering, so a change notice that arrives during it leaves the flag set
    // for the next call.
    _documentFactsStale = false;
    KPWindowValidation::State &s = _validation;
    KPDocumentNode *node = documentNode();
    // Every fact falls back to zero, empty or false without a node, so nothing of an earlier
    // document stays behind.
    s.rootBranchCount = node ? qint32(node->rootBranches().size()) : 0;
    s.timeScaleType = node ? node->timeScaleType() : 0;
    s.hasLegendItems = node && !node->legend().isEmpty();
    s.hasIcons = node && !node->allIcons().isEmpty();
    s.hasBibliographySources = node && !node->bibliographySources().isEmpty();
    s.packed = _document && _document->isDocumentPacked();
    s.numbering = node ? node->documentNumbering() : 0;
    // The document has no level above it to inherit from, hence no fallback: a property at -1
    // counts as hidden.
    s.documentInfoShown = node
        ? windowvalidationdetail::shownInfoProperties(node->infoStyle(), nullptr)
        : QSet<QString>();
    s.legendShown = node && node->documentStyle()->documentLegendShow();
    // A style of the document, asked through the layout shown.
    KPLayoutContext *context = layoutContext();
    s.compactLayout = context && context->isCompactLayout();
    s.layoutCustom = node && node->documentStyle()->documentLayoutCustom();
    // The style can name a filter that is not in force, so the name is taken only while a filter
    // is active.
    s.legendFilter
        = node && node->isFilterActive() ? node->documentStyle()->documentFilterID() : QString();
}

// Takes a selection that is not null, though it may be empty. It relies on the document's facts
// being fresh, which validationState() sees to.
void KPWindowController::refreshSelectionFacts(const KPSelection::Ptr &selected) const
{
    _selectionFactsStale = false;
    // Kept for the comparison in validationState(), which spots a replaced selection by it.
    _validationSelection = selected;
    KPWindowValidation::State &s = _validation;
    s.selectionEmpty = selected->isEmpty();
    s.selectionIsDocument = selected->isDocument();
    s.selectionIsPictures = selected->isPictures();
    s.hasPictures = !selected->allPictures().isEmpty();
    s.selectionIsComment = selected->isComment();
    s.selectionIsConnection = selected->isConnection();
    s.nodeCount = selected->count();
    const QList<KPBranchNode *> branches = selected->allBranches();
    s.hasBranches = !branches.isEmpty();
    s.branchCount = branches.size();
    s.firstBranchHasSubbranches = !branches.isEmpty() && !branches.first()->branches().isEmpty();
    s.hasSpeechNodes = !selected->speechNodes().isEmpty() && KPSpeechController::shared().isAvailable();
    s.hasConnections = !selected->allBranchConnections().isEmpty();
    const QList<KPNode *> floating
        = selected->allFloatingPictures() + selected->allFloatingComments();
    s.hasFloatingObjects = !floating.isEmpty();
    // One floating object with a target is enough; with none selected the answer is false.
    s.floatingHasTarget = std::any_of(floating.cbegin(), floating.cend(), [](KPNode *node) {
        const auto *floating = qobject_cast<const KPReferenceNode *>(node);
        return floating && floating->floatingTargetNode() != nullptr;
    });
    KPDocumentNode *node = documentNode();
    // A root branch, one whose parent is the document node, may be detached only while the
    // document has at least two. With a single root, selecting it gives false, but selecting one
    // of its subbranches gives true. An empty selection gives true, so hasBranches has to be asked
    // separately.
    s.rootBranchesDetachable
        = std::all_of(branches.cbegin(), branches.cend(), [&s, node](KPBranchNode *branch) {
              return branch->parentNode() != node || s.rootBranchCount >= 2;
          });
    // Reset first because they are set again only for a KPTaskNode in the Gantt layout; without
    // this, a summary task's answer would carry over to the next selection.
    s.topmostTaskIsSummary = s.topmostTaskIsOnline = false;
    s.lastNodeIsBranch = qobject_cast<KPBranchNode *>(selected->lastNode()) != nullptr;
    KPBranchNode *branch = selected->topmostBranchNode();
    s.hasSelectedBranch = branch != nullptr;
    // Wipes what the previous branch left. With no topmost branch the fields keep their defaults,
    // and hasSelectedBranch tells the two cases apart.
    s.branch = {};
    if (branch) {
        s.branch.hasParentBranch = branch->parentBranch() != nullptr;
        s.branch.level = qint32(branch->level());
        s.branch.hasSubbranches = !branch->branches().isEmpty();
        s.branch.collapsed = branch->branchStyle()->branchCollapsed();
        s.branch.hasPicture = branch->picture() != nullptr;
        s.branch.hasComment = branch->comment() != nullptr;
        s.branch.hasTextNotes = !branch->textnotes().isEmpty();
        KPLayoutContext *context = layoutContext();
        s.branch.isFocused = context && context->focusedBranch() == branch;
        s.branch.icons = branch->icons();
        auto *task = qobject_cast<KPTaskNode *>(branch->taskNode().get());
        if (task && s.isGantt()) {
            s.topmostTaskIsSummary = task->isSummary();
            s.topmostTaskIsOnline = task->isOnlineTask();
        }
    }
    // Has to come after s.branch was reset. It describes the first branch of the list, while the
    // fields above describe the topmost one. A property the branch leaves at -1 follows the
    // document's choice.
    if (!branches.isEmpty())
        s.branch.infoShown = windowvalidationdetail::shownInfoProperties(
            branches.first()->infoStyle(), &s.documentInfoShown);
}

void KPWindowController::refreshPasteboardFacts() const
{
    using namespace KPPasteboardTypes;
    _pasteboardFactsStale = false;
    KPWindowValidation::State &s = _validation;
    // Can be null when the clipboard gives no data, hence the check in each line below.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    s.pasteboardHasStyles = mime && mime->hasFormat(KPStylesPboardType);
    s.pasteboardHasSelection = mime && mime->hasFormat(KPSelectionPboardType);
    // Reuses pasteboardHasSelection, so that line has to stay above. Styles alone do not count as
    // content.
    s.pasteboardHasContent = mime
        && (s.pasteboardHasSelection || mime->hasFormat(KPAttachmentsPboardType) || mime->hasImage()
            || mime->hasText());
    // These are the nodes the program itself saved, not the system clipboard's data; one reference
    // among them is enough.
    const auto &saved = KPLocalPasteboard::shared().savedNodes();
    s.localPasteboardHasReference = std::any_of(
        saved.cbegin(), saved.cend(), [](const auto &node) { return node->isReference(); });
}

// The signal only marks the facts as stale; several clipboard changes between two passes cost a
// single reading.
void KPWindowController::observePasteboard()
{
    // Once per window: its actions are built once.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
        [this] { _pasteboardFactsStale = true; });
}

// Turns a menu action into plain facts and lets the rules judge them. Apart from the explanation
// on research items the action is not changed; applying the verdict is validateUserInterfaceItem's
// part.
KPWindowValidation::Verdict KPWindowController::validateItem(QAction *item) const
{
    using namespace windowvalidationdetail;
    KPWindowValidation::Item facts;
    facts.action = item->objectName();
    facts.tag = itemTag(item);
    facts.represented = item->data();
    facts.hasSubmenu = item->menu() != nullptr;
    // The position and the icon below are looked up only for the items that need them, which
    // spares a search of the menus for the rest.
    if (facts.tag == -1)
        facts.firstInMenu = isFirstInItsMenu(item);
    if (facts.action == QLatin1String("switchRootShape"))
        facts.hasImage = !item->icon().isNull();
    const KPWindowValidation::Verdict verdict = KPWindowValidation::validate(facts, validationState());
    // Called for both outcomes, so that the reason disappears once research becomes available.
    if (isResearchItem(facts))
        explainDisabled(item, verdict.enabled ? QString() : researchWhyNot());
    return verdict;
}

bool KPWindowController::validateUserInterfaceItem(QAction *item) const
{
    if (!item)
        return false;
    const KPWindowValidation::Verdict verdict = validateItem(item);
    // The verdict's optional parts leave the item as it is when unset. The test asks whether there
    // is an answer and the star reads it: hidden set to false shows the item, hidden unset does
    // nothing.
    if (verdict.hidden)
        item->setVisible(!*verdict.hidden);
    if (verdict.checked) {
        // Checkable has to come first, since an action that is not checkable does not show a
        // check. Any state but On shows as unchecked.
        item->setCheckable(true);
        item->setChecked(*verdict.checked == KPWindowValidation::On);
    }
    if (verdict.title)
        item->setText(windowpopupsdetail::localized(*verdict.title));
    if (verdict.image) {
        // Names beginning with "icon:" are icons of the document, others come from the toolbar
        // table. "icon:star" drops its five-character prefix and asks the document for "star";
        // without a document the image stays null.
        const QString name = *verdict.image;
        QIcon image;
        if (name.startsWith(QLatin1String("icon:")))
            image = documentNode() ? windowpopupsdetail::iconImage(documentNode(), name.mid(5))
                                   : QIcon();
        else
            image = QNToolbarTable::shared().imageForName(name);
        // An unknown name keeps the present icon instead of blanking it.
        if (!image.isNull())
            item->setIcon(image);
    }
    // The filters' submenu is attached the first time its item is vetted with a document open; the
    // check for a menu keeps later passes from doing it again.
    if (item->property("tag").toInt() == KPWindowValidation::filtersMenuTag && !item->menu()
        && _document) {
        QMenu *menu = const_cast<KPWindowController *>(this)->filtersMenu();
        // Setting a parent without flags would clear the window flags and make the popup an
        // ordinary child widget, so its own flags are passed back in.
        menu->setParent(_window, menu->windowFlags());
        item->setMenu(menu);
    }
    // A window without a document answers for undo and redo alone.
    if (!_document && item->objectName() != QLatin1String("undo")
        && item->objectName() != QLatin1String("redo"))
        return false;
    return verdict.enabled;
}

bool KPWindowController::validateAction(const QString &action) const
{
    if (!_document && action != QLatin1String("undo") && action != QLatin1String("redo"))
        return false;
    // A command the window leaves to a responder is that responder's to vet,
    // as the menus' router does.
    QObject *responder = responderForCommand(action.toLatin1());
    if (responder && responder != this) {
        // The responder expects an action, so a temporary one carries the command in its object
        // name, where validateItem also looks for it. It has no tag, data or menu.
        QAction item;
        item.setObjectName(action);
        // Stays true when the responder has no such method to invoke: a command somebody answers
        // but nobody vets counts as enabled.
        bool enabled = true;
        // The call has to be direct: the result is read right after it, and the action lives only
        // until this block ends.
        QMetaObject::invokeMethod(responder, "validateUserInterfaceItem", Qt::DirectConnection,
            Q_RETURN_ARG(bool, enabled), Q_ARG(QAction *, &item));
        return enabled;
    }
    // With only a name to go by the tag is 0, so rules that choose by tag see none.
    return KPWindowValidation::validate(action, 0, validationState()).enabled;
}

bool KPWindowController::validateToolbarItem(QNToolbarItem *item)
{
    // Returns before anything is applied, so without a document the item keeps its last label,
    // picture and state.
    if (!item || !_document)
        return false;
    // Uses the same State as the menus, so within one pass a button and the menu item for the same
    // command are judged on the same facts.
    const KPToolbarValidation::Verdict verdict = KPToolbarValidation::validate(
        item->itemIdentifier(), QString::fromLatin1(item->action()), validationState());
    if (verdict.label)
        item->setLabel(windowpopupsdetail::localized(*verdict.label));
    if (verdict.toolTip)
        item->setToolTip(windowpopupsdetail::localized(*verdict.toolTip));
    if (verdict.imageKey) {
        const QIcon image = QNToolbarTable::shared().imageForName(*verdict.imageKey);
        // As with the menus, a name without a picture leaves the item's image in place.
        if (!image.isNull())
            item->setImage(image);
    }
    if (verdict.state)
        item->setState(*verdict.state);
    // Only an item that has segments and sends toggleInspector gets this; its segments need an
    // answer each, beyond the verdict for the whole item.
    if (item->segments() && item->action() == "toggleInspector")
        validateInspectorSegments(item);
    return verdict.enabled;
}

void KPWindowController::validateInspectorSegments(QNToolbarItem *item)
{
    // Each pane's segment is on while its panes can show, and the one shown
    // is selected; a segment that is off says why where it can.
    const KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(this);
    for (const int tag : item->segmentTags()) {
        // Without a manager every segment is off, and the hidden type is selected below.
        const bool valid = manager && manager->isValidInspector(tag);
        // Only the research pane has a reason to give; any other segment that is off passes an
        // empty one.
        item->setSegmentEnabled(tag, valid,
            !valid && tag == KPInspectorManaging::researchInspectorType
                ? windowvalidationdetail::researchWhyNot()
                : QString());
    }
    item->setSelectedSegmentTag(
        manager ? manager->activeInspectorType() : KPInspectorManaging::hiddenInspectorType);
}
