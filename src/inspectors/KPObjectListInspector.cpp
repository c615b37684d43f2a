/*
 * Lists the references of the selected branches as rows between a header and an include-all check
 * box, and carries out the rows' actions on the model. A new selection is gathered in
 * selectionDidChange, which registers observers and queues reconstruct; that goes through
 * updateControls and inspectorView to fill the cells. Rows outlive the selection in
 * _propertyViews, keyed by object id, while _references caches the current list until
 * updateControls drops it. Actions find their object from the sender, change the node and, where a
 * row's kind or path may differ, refresh the controls. Model notices lead back to reconstruct or
 * to a smaller update.
 */
#include "inspectors/KPObjectListInspector.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPCellListView.h"
#include "inspectors/KPObjectItemCellView.h"
#include "inspectors/KPObjectPanels.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "model/KPReferenceTypeManager.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "properties/PMProperty.h"
#include "widgets/QNHyperlinkPanel.h"
#include "window/KPBibliographyOpening.h"
#include "window/KPInspectorManaging.h"
#include "window/KPWindowContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using KPObjectPanels::localized;

namespace {

// The print layout shows no document to take objects from.
constexpr qint32 printLayoutTag = 1000;
constexpr int containerWidth = 270;

// These names tell the kinds of row apart; updateView compares them to pick the accessible texts,
// so a new kind needs a branch there as well.
const QString pictureCellView = QStringLiteral("PictureCellView");
const QString fileCellView = QStringLiteral("FileCellView");
const QString hyperlinkCellView = QStringLiteral("HyperlinkCellView");
const QString textNoteCellView = QStringLiteral("TextNoteCellView");
const QString connectionCellView = QStringLiteral("ConnectionCellView");
const QString extConnectionCellView = QStringLiteral("ExtConnectionCellView");

bool isLinkedConnection(const KPReferenceNode *object)
{
    return object->isConnection() && object->subtype() == KPReferenceNode::SubtypeLinkedConnection;
}

QString stringOrEmpty(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

// Rows are reused, so a missing pathButton clears the browse button's accessible name instead of
// leaving an earlier one in place.
void setAccessibility(KPObjectItemCellView *row, const char *image, const char *properties,
    const char *pathButton = nullptr)
{
    row->imageView()->setAccessibleName(localized(image));
    row->setAccessibleDescription(localized(properties));
    // A link row browses for its link, the other rows for their path.
    QToolButton *browse = row->browseRefCell() ? row->browseRefCell() : row->browseLinkCell();
    if (browse)
        browse->setAccessibleName(pathButton ? localized(pathButton) : QString());
}

} // namespace

const QString KPObjectListInspector::name = QStringLiteral("KPObjectListInspector");

void KPObjectListInspector::install()
{
    // A factory is registered, not a pane, so each call of it gives a new inspector.
    KPInspectorManager::registerInspectorClass(
        name, [] { return new KPObjectListInspector; }, KPInspectorManager::objectListPlace);
    // Choosing an attachment's file asks through the same open panel.
    KPReferenceTypeManager::setFileChooser(
        [](const KPReferenceTypeManager::ChooserRequest &asked)
            -> std::optional<KPReferenceTypeManager::ChooserAnswer> {
            KPObjectPanels::OpenRequest request;
            request.message = asked.message;
            request.allowedTypes = asked.allowedTypes;
            request.startFolder = asked.startFolder;
            const QString path = KPObjectPanels::runOpenPanel(request);
            // An empty path means nothing was chosen, and the empty optional passes that on to the
            // caller.
            if (path.isEmpty())
                return std::nullopt;
            // The answer carries the file and its folder: "/a/b/pic.png" comes with "/a/b".
            return KPReferenceTypeManager::ChooserAnswer { path, QFileInfo(path).path() };
        });
}

KPObjectListInspector::KPObjectListInspector(QObject *parent)
    : KPInspectorController(parent)
{
    setObjectName(name);
}

// Queued calls capture this and the document holds this as an observer, so both ties are cut
// before any widget goes. The widget members are QPointers, which turn null when their widget is
// deleted; whatever went with the container is therefore not deleted twice.
KPObjectListInspector::~KPObjectListInspector()
{
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    stopObserving();
    _containerView.reset();
    // Sections and rows not placed in the container are parentless.
    for (QWidget *section :
        { _attachView.data(), static_cast<QWidget *>(_rowsView.data()), _exportView.data() })
        delete section;
    // Covers rows of earlier selections too, which are kept in the hash without being in the cell
    // list.
    for (const auto &row : std::as_const(_propertyViews))
        delete row.data();
}

KPDocumentNode *KPObjectListInspector::documentNode() const
{
    return windowContext() ? windowContext()->documentNode() : nullptr;
}

// Works on the remembered document, not on documentNode(), because the window may already show
// another one. The QPointer is null if the document is gone, and then there is nothing to leave.
void KPObjectListInspector::stopObserving()
{
    if (_observedDocument)
        _observedDocument->removeFromObservers(this);
    _observedDocument = nullptr;
}

// Observers are dropped before the base class handles the change, while the pane still belongs to
// the old controller.
void KPObjectListInspector::controllerWillChange()
{
    stopObserving();
    KPInspectorController::controllerWillChange();
}

// The pane needs a document that is no style template, inspector type 0 or 100, a selection and at
// least one gathered branch. Since selectionDidChange returns early in the print layout, _branches
// stays empty there and the pane does not apply.
bool KPObjectListInspector::isApplicable() const
{
    KPDocumentNode *document = documentNode();
    if (!document || document->isStyleTemplate())
        return false;
    const qint32 type = activeInspectorType();
    if (type != 0 && type != 100)
        return false;
    if (!selection())
        return false;
    return !_branches.isEmpty();
}

qint32 KPObjectListInspector::activeInspectorType() const
{
    // A window whose manager is not made yet shows its first type, 0.
    const KPInspectorManaging *manager
        = KPInspectorManaging::existingInspectorManager(controller());
    return manager ? manager->activeInspectorType() : 0;
}

QString KPObjectListInspector::inspectorTitle() const
{
    return localized("Objects");
}

// Undoes what selectionDidChange sets up, so the two have to alternate. Clearing _constructed
// makes the next inspectorView place the rows again; the sections and rows themselves are kept.
void KPObjectListInspector::selectionWillChange()
{
    stopObserving();
    _branches.clear();
    _hasBranches = false;
    _constructed = false;
}

void KPObjectListInspector::selectionDidChange()
{
    // Holds only if selectionWillChange ran since the last gathered selection; otherwise branches
    // would be appended to the old ones.
    ZT_ASSERT_PARAM(!_hasBranches);
    KPWindowContext *window = windowContext();
    // Leaving early keeps _branches empty and _hasBranches false, so no observer is added and no
    // rebuild is queued.
    if (!window || !selection() || window->documentLayout() == printLayoutTag)
        return;
    KPDocumentNode *document = window->documentNode();
    if (!document || !window->layoutContext())
        return;
    const QList<KPBranchNode *> branches = selection()->allBranches();
    _branches.reserve(branches.size());
    _observedDocument = document;
    // The document is observed as a target of its own, and each branch below as another; the
    // references join them in listOfObjects.
    document->addObserverForTarget(this, document);
    for (KPBranchNode *branch : branches) {
        _branches << branch;
        document->addObserverForTarget(this, branch);
    }
    _hasBranches = true;
    // The rebuild is queued under a name, so a direct reconstruct in the meantime can cancel it.
    platform::RunLoop::main().perform(
        this, QStringLiteral("reconstruct"), [this] { reconstruct(); }, 0);
}

void KPObjectListInspector::reconstruct()
{
    // This run does the work of any rebuild still queued, so several notices in a row need not
    // each rebuild the pane.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, QStringLiteral("reconstruct"));
    // With the flag down, updateControls goes through inspectorView and places the rows anew; with
    // it up, it would refresh their contents only.
    _constructed = false;
    updateControls();
    if (_containerView)
        _containerView->tile();
    notifyInspectorViewUpdate();
}

// Gathers the references once and returns the cached list until _referencesValid is cleared.
// Branches follow the selection's order: one with 2 references and then one with 3 give a list of
// 5, the first branch's in front.
KPBranchNode::ReferenceList KPObjectListInspector::listOfObjects()
{
    if (!_referencesValid) {
        _references.clear();
        for (const QPointer<KPBranchNode> &branch : std::as_const(_branches)) {
            // A branch deleted since it was selected leaves a null QPointer and adds nothing.
            if (branch)
                _references += branch->allReferences();
        }
        _referencesValid = true;
        // Their own changes (title, export flag) come as property notices.
        if (_observedDocument) {
            for (const auto &object : std::as_const(_references))
                _observedDocument->addObserverForTarget(this, object.get());
        }
    }
    return _references;
}

// Rereads the model and refreshes the contents of the rows. Which rows stand in the cells is
// settled by placeRows alone, so once _constructed is set, an added or removed object needs
// reconstruct.
void KPObjectListInspector::updateControls()
{
    // Has to come before listOfObjects, which would otherwise return the list from before the
    // change.
    _referencesValid = false;
    const KPBranchNode::ReferenceList objects = listOfObjects();
    // Called for its effect: it builds the sections if needed, places the rows and sets
    // _constructed.
    if (!_constructed)
        inspectorView();
    for (const auto &object : objects) {
        if (KPObjectItemCellView *row = viewForObject(object.get()))
            updateView(row, object.get());
    }
    updateIncludeInExport();
}

// Makes the container and its three sections, and runs when there is no container yet. The
// sections start without a parent; inspectorView decides which of them are put in.
void KPObjectListInspector::makeSections()
{
    _containerView.reset(new KPInspectorView);
    _containerView->setObjectName(QStringLiteral("ObjectListInspector"));
    _containerView->resize(containerWidth, 100);

    _attachView = new QWidget;
    _attachView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *header = new QVBoxLayout(_attachView);
    header->setContentsMargins(8, 6, 8, 2);
    auto *title = new QLabel(localized("Objects of the selected topics"), _attachView);
    title->setWordWrap(true);
    header->addWidget(title);
    _attachView->resize(containerWidth, _attachView->sizeHint().height());

    _rowsView = new KPCellListView;
    _rowsView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _rowsView->resize(containerWidth, 0);
    // A change in the rows' layout moves what stands below them, so the container is laid out
    // again, but only while the rows are placed in it.
    connect(_rowsView, &KPCellListView::tiled, this, [this] {
        if (_containerView && _rowsView->parentWidget() == _containerView)
            _containerView->tile();
    });

    _exportView = new QWidget;
    _exportView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *footer = new QVBoxLayout(_exportView);
    footer->setContentsMargins(8, 4, 8, 6);
    _includeAllButton = new QCheckBox(localized("Include all in export"), _exportView);
    // The third state shows a list in which some objects are exported and some are not.
    _includeAllButton->setTristate(true);
    footer->addWidget(_includeAllButton);
    _exportView->resize(containerWidth, _exportView->sizeHint().height());
    // clicked comes from the user's click and not from setCheckState, so updateIncludeInExport can
    // set the box without starting this action.
    connect(_includeAllButton, &QCheckBox::clicked, this,
        [this] { includeAllInExportAction(_includeAllButton); });
}

// Returns the finished container while _constructed holds. Otherwise it takes the sections out and
// puts back those the current list needs, reusing the same widgets.
QWidget *KPObjectListInspector::inspectorView()
{
    if (_constructed && _containerView)
        return _containerView;
    _loading = true;
    if (!_containerView)
        makeSections();
    // Taking all sections out first lets the footer stay out when the list is empty.
    for (QWidget *section :
        { _attachView.data(), static_cast<QWidget *>(_rowsView.data()), _exportView.data() })
        section->setParent(nullptr);
    const KPBranchNode::ReferenceList objects = listOfObjects();
    _attachView->setParent(_containerView);
    // setParent hides a widget, so each section has to be shown again after it is put in.
    _attachView->show();
    _rowsView->setParent(_containerView);
    _rowsView->show();
    placeRows(objects);
    // Without objects there is nothing to include, so the footer stays parentless, held by
    // _exportView until a later list needs it.
    if (!objects.isEmpty()) {
        _exportView->setParent(_containerView);
        _exportView->show();
    }
    _containerView->tile();
    _constructed = true;
    _loading = false;
    return _containerView;
}

void KPObjectListInspector::placeRows(const KPBranchNode::ReferenceList &objects)
{
    // The rows of the last list stay kept by object id; only this list's go
    // back into the cells.
    _rowsView->takeAllCells();
    _rowsView->resize(_rowsView->width(), 0);
    for (const auto &object : objects) {
        KPObjectItemCellView *row = viewForObject(object.get());
        if (!row)
            continue;
        updateView(row, object.get());
        _rowsView->addCell(row);
    }
    _rowsView->tile();
}

// Gives the row kind, or an empty string for null, for other connection subtypes and for nodes of
// no known kind. updateView leaves the accessible texts alone in that case.
QString KPObjectListInspector::viewIdentifierForObject(KPReferenceNode *object)
{
    if (!object)
        return {};
    // Pictures are tested ahead of attachments, so a node that answers to both counts as a
    // picture.
    if (object->isPicture())
        return pictureCellView;
    if (object->isConnection()) {
        if (object->subtype() == KPReferenceNode::SubtypeConnection)
            return connectionCellView;
        if (object->subtype() == KPReferenceNode::SubtypeLinkedConnection)
            return extConnectionCellView;
        return {};
    }
    if (object->isComment())
        return textNoteCellView;
    if (object->isAttachment()) {
        // Folder, web and mail attachments share the hyperlink row; the remaining attachment
        // subtypes are shown as files.
        const qint32 subtype = object->subtype();
        return subtype == KPReferenceNode::SubtypeFolder || subtype == KPReferenceNode::SubtypeWeb
                || subtype == KPReferenceNode::SubtypeMail
            ? hyperlinkCellView
            : fileCellView;
    }
    return {};
}

// Finds the row by the object's id, so a reselected object gets its earlier row back. A row that
// was deleted elsewhere reads as null from its QPointer, and a new one takes its place under the
// same id.
KPObjectItemCellView *KPObjectListInspector::viewForObject(KPReferenceNode *object)
{
    if (!object)
        return nullptr;
    const QString id = object->uniqueId();
    if (KPObjectItemCellView *row = _propertyViews.value(id))
        return row;
    KPObjectItemCellView *row = _makeViewForObject(object);
    if (row)
        _propertyViews.insert(id, row);
    return row;
}

KPObjectItemCellView *KPObjectListInspector::_makeViewForObject(KPReferenceNode *object)
{
    auto *row = new KPObjectItemCellView;
    row->setObjectName(object->uniqueId());
    // The cell calls its target's methods by name, as browsePath does with pathConnectionAction,
    // so renaming such a method here breaks the call without a compile error.
    row->setTarget(this);
    connectRow(row);
    return row;
}

void KPObjectListInspector::connectRow(KPObjectItemCellView *row)
{
    // The cell edits title, export flag, path and link itself; it asks the
    // pane to delete, open and re-point a connected document.
    QPushButton *citations = row->citationsButton();
    connect(
        citations, &QPushButton::clicked, this, [this, citations] { citationAction(citations); });
    // Qt emits customContextMenuRequested only under this policy.
    citations->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(citations, &QWidget::customContextMenuRequested, this,
        [this, citations] { citationsListAction(citations); });
}

// Binds the row to the object and refreshes its citations button and accessible texts. The object
// has to be in _references, so listOfObjects must have run first.
void KPObjectListInspector::updateView(QWidget *view, KPReferenceNode *object)
{
    auto *row = qobject_cast<KPObjectItemCellView *>(view);
    if (!row || !object)
        return;
    KPDocumentNode *document = documentNode();
    // The listed node is the one the branch holds.
    for (const auto &listed : std::as_const(_references)) {
        // setNode is given the list's shared pointer, not the raw one passed in, and is skipped
        // when the row already shows this node.
        if (listed.get() == object && row->node() != object)
            row->setNode(listed);
    }
    // An object missing from the list was not bound above; the row may still show another node,
    // whose texts must not be overwritten.
    if (row->node() != object)
        return;
    const std::optional<KPDocumentNode::NodeList> citations
        = document ? document->citationsForOwner(object->uniqueId()) : std::nullopt;
    // Three citations show as "3"; with none, or without a document, the button reads "Add". The
    // cell lays its row out again when this text changes the button's width.
    row->citationsButton()->setText(
        citations && !citations->isEmpty() ? QString::number(citations->size()) : localized("Add"));
    row->citationsButton()->setEnabled(canShowCitations());
    row->setAccessibleName(object->title());

    const QString identifier = viewIdentifierForObject(object);
    if (identifier == pictureCellView)
        setAccessibility(row, "Picture icon", "Attached picture properties", "Choose picture");
    else if (identifier == fileCellView)
        setAccessibility(row, "File type icon", "Attached file properties", "Choose path");
    else if (identifier == hyperlinkCellView)
        setAccessibility(row, "Hyperlink icon", "Attached hyperlink properties", "Change hyperlink");
    else if (identifier == textNoteCellView)
        setAccessibility(row, "Text note icon", "Text Note properties");
    else if (identifier == connectionCellView)
        setAccessibility(row, "Connection icon", "Connection properties");
    else if (identifier == extConnectionCellView)
        setAccessibility(row, "Zentaly document icon", "Connected Zentaly document properties",
            "Choose path to connected document");
}

// Walks the kept rows for the one that is the control or contains it, then looks its id up in the
// document. The result is null if the document has no such node or the node is not a reference.
KPReferenceNode *KPObjectListInspector::objectForView(const QObject *control) const
{
    KPDocumentNode *document = documentNode();
    if (!document || !control)
        return nullptr;
    KPReferenceNode *found = nullptr;
    for (auto it = _propertyViews.cbegin(); it != _propertyViews.cend(); ++it) {
        const KPObjectItemCellView *row = it.value();
        if (!row)
            continue;
        // The control may be a plain QObject, so the cast to QWidget is made only after
        // isWidgetType.
        const bool inside = control == row
            || (control->isWidgetType()
                && row->isAncestorOf(static_cast<const QWidget *>(control)));
        if (inside)
            found = qobject_cast<KPReferenceNode *>(document->nodeForId(it.key()));
    }
    return found;
}

// An object attached to the sender wins; the search through the rows is the fallback for controls
// that carry none.
KPReferenceNode *KPObjectListInspector::objectOf(QObject *sender) const
{
    if (KPReferenceNode *object = KPObjectPanels::representedReference(sender))
        return object;
    return objectForView(sender);
}

void KPObjectListInspector::activateViewForReference(KPReferenceNode *object, bool)
{
    for (const auto &listed : listOfObjects()) {
        // Compares addresses only, so the passed pointer is not followed until it is known to be
        // in the list.
        if (listed.get() == object) {
            if (_rowsView)
                _rowsView->scrollToCell(_propertyViews.value(object->uniqueId()));
            return;
        }
    }
}

void KPObjectListInspector::updateIncludeInExport()
{
    if (_dontUpdateIncludeInExport || !_includeAllButton)
        return;
    const KPBranchNode::ReferenceList objects = listOfObjects();
    qsizetype included = 0;
    for (const auto &object : objects)
        included += object->includeInExport() ? 1 : 0;
    // With 3 objects, 0 included gives unchecked, 3 checked and 1 or 2 partial. Testing for 0
    // first makes an empty list unchecked, where 0 == size would otherwise check it.
    _includeAllButton->setCheckState(included == 0 ? Qt::Unchecked
            : included == objects.size()           ? Qt::Checked
                                                   : Qt::PartiallyChecked);
    _includeAllButton->setEnabled(!objects.isEmpty());
}

void KPObjectListInspector::includeAllInExportAction(QObject *sender)
{
    auto *box = qobject_cast<QCheckBox *>(sender);
    if (!box)
        return;
    // A tristate box steps from unchecked to partial, to checked, to unchecked. A click on an
    // unchecked box thus arrives as partial and has to count as including all;
    // updateIncludeInExport then shows it as checked.
    const bool include = box->checkState() != Qt::Unchecked;
    // Each change of an export flag may come back as a property notice that recounts the list. The
    // flag holds those recounts off until all objects are set, so the box does not pass through
    // partial states.
    _dontUpdateIncludeInExport = true;
    for (const auto &object : listOfObjects())
        object->setIncludeInExport(include);
    _dontUpdateIncludeInExport = false;
    updateIncludeInExport();
    updateControls();
}

// Removes the object from its parent branch, and does nothing if the parent is not a branch. No
// refresh is made here; the pane rebuilds when the branch reports a change of its references or
// connections.
void KPObjectListInspector::deleteObject(QObject *sender)
{
    KPReferenceNode *object = objectOf(sender);
    auto *branch = object ? qobject_cast<KPBranchNode *>(object->parentNode()) : nullptr;
    if (!branch)
        return;
    for (const auto &held : branch->allReferences()) {
        // removeReference takes the shared pointer the branch holds, so the raw one is matched
        // against the list. Returning at once avoids walking on through a list that has just
        // changed.
        if (held.get() == object) {
            branch->removeReference(held);
            return;
        }
    }
}

void KPObjectListInspector::executeObject(QObject *sender)
{
    // The object's own opening asks first and refuses programs.
    if (KPReferenceNode *object = objectOf(sender)) {
        // The opening is queued so that the click's handler ends first. The object may be deleted
        // in between, which the QPointer shows as null.
        platform::RunLoop::main().perform(
            this, QStringLiteral("execute"),
            [object = QPointer<KPReferenceNode>(object)] {
                if (object)
                    object->execute();
            },
            0);
    }
}

void KPObjectListInspector::titleAction(QObject *sender)
{
    auto *field = qobject_cast<QLineEdit *>(sender);
    KPReferenceNode *object = objectOf(sender);
    if (field && object)
        object->setTitle(field->text());
}

void KPObjectListInspector::exportAction(QObject *sender)
{
    auto *box = qobject_cast<QCheckBox *>(sender);
    KPReferenceNode *object = objectOf(sender);
    // A partial state counts as included, as it does in includeAllInExportAction.
    if (box && object)
        object->setIncludeInExport(box->checkState() != Qt::Unchecked);
}

void KPObjectListInspector::citationAction(QObject *sender)
{
    if (KPReferenceNode *object = objectOf(sender))
        showCitations(object);
}

void KPObjectListInspector::citationsListAction(QObject *sender)
{
    KPReferenceNode *object = objectOf(sender);
    KPDocumentNode *document = documentNode();
    const auto citations
        = document && object ? document->citationsForOwner(object->uniqueId()) : std::nullopt;
    // An object without citations gets no list, so the context menu request then has no effect.
    if (citations && !citations->isEmpty())
        KPBibliographyOpening::showCitationsList(
            controller(), object->uniqueId(), qobject_cast<QWidget *>(sender));
}

void KPObjectListInspector::exportAsAction(QObject *sender)
{
    auto *choice = qobject_cast<QComboBox *>(sender);
    KPReferenceNode *object = objectOf(sender);
    // An index of -1 means that nothing is chosen in the box, and the object keeps its setting.
    if (choice && object && choice->currentIndex() >= 0)
        object->setExportAs(choice->currentData().toInt());
}

// Packs the newly set file when the document itself is packed. The object must not be null, so
// callers check it, and they set the path first because the resource to pack follows from it.
void KPObjectListInspector::packWhenDocumentPacked(KPReferenceNode *object)
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    if (host && host->isDocumentPacked())
        object->packResource();
}

void KPObjectListInspector::pathAction(QObject *sender)
{
    KPReferenceNode *object = objectOf(sender);
    if (!object)
        return;
    // A file target starts the chooser in its own folder, so "/a/b/c.png" gives "/a/b"; other
    // targets pass an empty folder.
    const QString folder = object->targetLocation() == KPReferenceNode::LocationFile
        ? QFileInfo(object->targetValue().toString()).path()
        : QString();
    const QString path = KPReferenceTypeManager::choosePathForType(object->subtype(), folder);
    if (path.isEmpty())
        return;
    object->setFilePath(path);
    packWhenDocumentPacked(object);
    updateControls();
}

QString KPObjectListInspector::linkForTypedText(const QString &text)
{
    return QNHyperlinkPanel::linkForTypedText(text);
}

void KPObjectListInspector::linkAction(QObject *sender)
{
    KPReferenceNode *object = objectOf(sender);
    if (!object)
        return;
    QNHyperlinkPanel panel(windowContext() ? windowContext()->window() : nullptr);
    panel.labelTextField()->setText(object->title());
    const int response = panel.showModalHyperlinkPanelWithURLString(object->targetRef());
    const QString link = panel.linkString();
    // The object changes only when the panel returns 1 with a link entered; otherwise its subtype,
    // title and target stay as they were.
    if (response == 1 && !link.isEmpty()) {
        // An emptied label falls back to the link, so the title is not left blank.
        const QString label = panel.label().isEmpty() ? link : panel.label();
        // The web subtype makes viewIdentifierForObject choose the hyperlink texts at the refresh
        // below.
        object->setSubtype(KPReferenceNode::SubtypeWeb);
        object->setTitle(label);
        object->setTargetRef(KPReferenceNode::targetRefWithLocation(
            KPReferenceNode::LocationURL, linkForTypedText(link)));
    }
    panel.close();
    updateControls();
}

QString KPObjectListInspector::choosePathForDocument(const QString &currentPath)
{
    KPObjectPanels::OpenRequest request;
    request.message = localized("Select Zentaly document");
    request.allowedTypes = { QStringLiteral("ztdx") };
    const QFileInfo current(currentPath);
    request.presetName = current.fileName();
    // The current folder is used even if the document itself is gone: with "/a/b/x.ztdx" missing
    // but "/a/b" present, the panel starts in "/a/b" with "x.ztdx" as the preset name. Without a
    // usable folder it starts in the one stored in the user defaults.
    if (!currentPath.isEmpty() && (current.exists() || QFileInfo(current.path()).isDir()))
        request.startFolder = current.path();
    else
        request.startFolder
            = platform::UserDefaults::standard().string(QStringLiteral("KPLastResourceFolder"));
    return KPObjectPanels::runOpenPanel(request);
}

void KPObjectListInspector::pathConnectionAction(QObject *sender)
{
    KPReferenceNode *object = objectOf(sender);
    if (!object || !isLinkedConnection(object))
        return;
    const auto &related = object->relatedLink();
    const QString current = related ? stringOrEmpty(related->targetValue()) : QString();
    const QString path = choosePathForDocument(current);
    // Cancelling or choosing the same document ends here, before addRelatedLink, so neither
    // touches the connection.
    if (path.isEmpty() || path == current)
        return;
    // The connection's document is its related link's file.
    const std::shared_ptr<KPReferenceNode> link = object->addRelatedLink();
    link->setFilePath(path);
    // The link holds the file, so the link is packed and not the connection.
    packWhenDocumentPacked(link.get());
    updateControls();
}

// Queues the rebuild instead of running it, so a series of document changes is over before the
// rows are read again.
void KPObjectListInspector::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &)
{
    platform::RunLoop::main().perform(
        this, QStringLiteral("reconstruct"), [this] { reconstruct(); }, 0);
}

void KPObjectListInspector::notifiedOfBranchNodeChange(KPBranchNode *, const QString &key)
{
    // Only these two keys change which objects are listed, and the rebuild runs at once; other
    // branch changes leave the rows alone.
    if (key == QLatin1String("references") || key == QLatin1String("connections"))
        reconstruct();
}

void KPObjectListInspector::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    auto *object = qobject_cast<KPReferenceNode *>(node);
    if (!object || !property)
        return;
    // An export change affects the include-all box alone here, so the rows are not placed again.
    if (property->propertyName() == object->p_export())
        updateIncludeInExport();
    // The cell follows its node itself; the row's accessible title too.
    if (KPObjectItemCellView *row = _propertyViews.value(object->uniqueId()))
        row->setAccessibleName(object->title());
}
