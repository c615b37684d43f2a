/*
 * Lists a document's citations grouped by owner and lets the user add, edit and delete them in a
 * dialog. The items model turns a target id into a flat run of heading rows and citation rows.
 * Drops, page edits and the dialog's commands change the document first, and the rows are then
 * rebuilt from it. Each rebuild is a full model reset, so the dialog sets spans and row heights
 * again from the reset signal and selects the wanted citation by pointer. Calls that select a
 * citation must therefore come after the reload that gives it a row.
 */
#include "bibliographyui/KPCitationsManager.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "widgets/KPTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Looks the key up in the BBST_Localizable table, while text() below uses the bundle's default
// table. A string moved from one helper to the other needs its entry in the matching table.
QString bbText(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, QStringLiteral("BBST_Localizable"));
}

QString text(const QString &key)
{
    return platform::Bundle::main().localizedString(key);
}

} // namespace

// --- Items ---

KPCitationItemsModel::KPCitationItemsModel(KPDocumentNode *document, QObject *parent)
    : QAbstractTableModel(parent)
    , _document(document)
{
}

// Builds the rows from the document alone, without touching the model's state. With document D,
// owners T1, D and X, and X no longer a node, the headings come out as D, T1, each followed by its
// own citations.
QList<KPCitationItem> KPCitationItemsModel::citationItems(
    KPDocumentNode &document, const QString &target)
{
    QList<KPCitationItem> items;
    if (target.isEmpty())
        return items;
    const auto append = [&](const QString &owner) {
        // The heading goes in before the citations are looked up, so an owner with none still has
        // a row that can be selected or dropped on.
        items.append({ owner, nullptr });
        for (const auto &node : document.citationsOwnedBy(owner)) {
            // Nodes of another class are skipped, which leaves a null citation as the sure mark of
            // a heading row.
            if (auto citation = std::dynamic_pointer_cast<KPCitationNode>(node))
                items.append({ owner, citation });
        }
    };
    const QString documentId = document.uniqueId();
    // A target other than the document gives one group only. Its id is not checked against the
    // document's nodes here, unlike the owners below.
    if (target != documentId) {
        append(target);
        return items;
    }
    QStringList owners = document.allCitationOwners();
    // Removing the id before putting it in front keeps the document's group first and single, and
    // adds it even when the document itself owns no citations.
    owners.removeAll(documentId);
    owners.prepend(documentId);
    for (const QString &owner : std::as_const(owners)) {
        if (owner == documentId || document.nodeForId(owner))
            append(owner);
    }
    return items;
}

// The document is recognised by address, topics and references by class. Comments are told apart
// before the picture, attachment and connection checks, so a comment node is named as a comment
// whatever those checks would say.
QString KPCitationItemsModel::subtitleForNode(KPDocumentNode &document, KPNode *node)
{
    if (!node)
        return {};
    QString kind;
    QString title;
    if (node == &document) {
        kind = text(QStringLiteral("Document"));
        title = document.documentTitle();
    } else if (auto *branch = dynamic_cast<KPBranchNode *>(node)) {
        kind = text(QStringLiteral("Topic"));
        title = branch->title();
    } else if (auto *reference = dynamic_cast<KPReferenceNode *>(node)) {
        auto *note = dynamic_cast<KPCommentNode *>(node);
        if (note && !note->isFloating())
            kind = text(
                note->isPlainText() ? QStringLiteral("Comment") : QStringLiteral("Text Note"));
        else if (note)
            kind = text(QStringLiteral("Floating Comment"));
        else if (node->isPicture())
            kind = text(QStringLiteral("Picture"));
        else if (node->isAttachment())
            kind = text(QStringLiteral("Attachment"));
        else if (node->isConnection())
            kind = text(QStringLiteral("Connection"));
        title = reference->title();
    }
    // Both values go into one arg() call, which fills the places in a single pass. A title that
    // itself contains "%1" is therefore shown as typed instead of being replaced.
    return kind.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(kind, title);
}

// Setting the current target again does nothing, so use reload() to pick up changes in the
// document.
void KPCitationItemsModel::setTarget(const QString &target)
{
    if (target == _target)
        return;
    _target = target;
    reload();
}

// A reset makes attached views drop their selection and current row. Callers that want to keep a
// selection must remember the citation itself, since row numbers may shift. A document that has
// gone leaves an empty list.
void KPCitationItemsModel::reload()
{
    beginResetModel();
    _items = _document ? citationItems(*_document, _target) : QList<KPCitationItem>();
    endResetModel();
}

// Compares addresses, not ids. Null finds the first heading row, because headings hold a null
// citation.
int KPCitationItemsModel::rowForCitation(const KPCitationNode *citation) const
{
    for (int row = 0; row < _items.size(); ++row) {
        if (_items[row].citation.get() == citation)
            return row;
    }
    return -1;
}

KPBibliographySourceNode *KPCitationItemsModel::sourceForId(const QString &sourceId) const
{
    return listedBibliographySource(_document, sourceId);
}

// Works out an owner and, for a drop on a citation, the citation to insert before. A heading row
// supplies an owner but no anchor, so its new citations are appended to the document's list.
QList<std::shared_ptr<KPCitationNode>> KPCitationItemsModel::addCitations(
    const QStringList &sourceIds, int row)
{
    QList<std::shared_ptr<KPCitationNode>> added;
    if (!_document || sourceIds.isEmpty())
        return added;
    QString owner = _target;
    KPCitationNode *before = nullptr;
    if (row >= 0 && row < _items.size()) {
        owner = _items[row].owner;
        before = _items[row].citation.get();
    } else {
        // Searches upwards for the last citation and takes its owner. With rows D, c1, T1 and
        // nothing under T1, a drop past the end cites for D. With no citation at all the owner
        // stays the target.
        for (int at = int(_items.size()) - 1; at >= 0; --at) {
            if (_items[at].citation) {
                owner = _items[at].owner;
                break;
            }
        }
    }
    if (owner.isEmpty())
        return added;
    // Kept alive and found again by pointer: the list is rebuilt after each
    // addition.
    const std::shared_ptr<KPNode> anchor = before ? before->shared_from_this() : nullptr;
    for (const QString &sourceId : sourceIds) {
        auto citation = KPCitationNode::citationWithSourceIdForOwner(sourceId, owner);
        // The index is looked up again for each source because every insertion pushes the anchor
        // down. With the anchor at 3, X goes in at 3 and the anchor moves to 4, then Y goes in at
        // 4, giving X, Y, anchor.
        const qint64 index = anchor ? _document->indexForCitation(anchor.get()) : -1;
        if (index >= 0)
            _document->insertCitation(citation, index);
        else
            _document->addCitation(citation);
        added.append(citation);
    }
    // Runs before returning, so that the new citations already have rows when the caller looks for
    // them.
    reload();
    return added;
}

// The table is flat: a valid parent has no children, here and in columnCount().
int KPCitationItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_items.size());
}

int KPCitationItemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

// Answers the heading roles first and for both columns, then the heading's text, then the
// citation's card or pages. Sources are looked up on each call, so the rows hold no copy of source
// data that could go stale.
QVariant KPCitationItemsModel::data(const QModelIndex &index, int role) const
{
    if (!_document || !index.isValid() || index.row() >= _items.size())
        return {};
    const KPCitationItem &item = _items[index.row()];
    if (role == IsOwnerRole || role == KPBibliographySourcesModel::HeadingRole)
        return !item.citation;
    // Past this block the citation is known to be non-null, and the code below relies on that.
    if (!item.citation) {
        if (role == Qt::DisplayRole && index.column() == CardColumn)
            return subtitleForNode(*_document, _document->nodeForId(item.owner));
        return {};
    }
    KPBibliographySourceNode *source = sourceForId(item.citation->source());
    const bool book = source && source->type() == KPBibliographyTypeBook;
    if (index.column() == CardColumn) {
        switch (role) {
        case Qt::DisplayRole:
            return source ? source->shortSourceDescription()
                          : bbText(QStringLiteral("Missing source"));
        case KPBibliographySourcesModel::SecondLineRole:
            // For a missing source the second line shows the bare id, so the user can still tell
            // which source was cited.
            return source ? source->secondSourceDescription() : item.citation->source();
        case KPBibliographySourcesModel::TypeRole:
            return source ? source->type() : KPBibliographyTypeMisc;
        case KPBibliographySourcesModel::SourceIdRole:
            return item.citation->source();
        case KPBibliographySourcesModel::CitationCountRole:
            return QVariant();
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Pages stored in a citation whose source is missing or is not a book are hidden, not
        // erased.
        return book ? item.citation->pages() : QString();
    case PlaceholderRole:
        return bbText(
            book ? QStringLiteral("e.g. 1, 3, 4-7, 12") : QStringLiteral("Not Applicable"));
    case Qt::ToolTipRole:
        return bbText(book
                ? QStringLiteral("Type in page numbers and/or page ranges separated by commas.")
                : QStringLiteral("Only for sources of type Book"));
    default:
        return {};
    }
}

// The flags() test does all the checking: only a pages cell of a book citation is editable, so an
// invalid index, a heading or a card never gets as far as the citation pointer.
bool KPCitationItemsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    KPCitationNode *citation = _items[index.row()].citation.get();
    // Closing the editor with the same text leaves the document alone, yet the edit still counts
    // as accepted.
    if (citation->pages() != value.toString())
        citation->setPages(value.toString());
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags KPCitationItemsModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space between and below rows. Without the drop flag here,
    // sources could be dropped only onto existing rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (index.row() >= _items.size())
        return Qt::NoItemFlags;
    const KPCitationItem &item = _items[index.row()];
    // Owner rows can be selected too: "Add Citation" then cites for that owner.
    Qt::ItemFlags flags = Qt::ItemIsDropEnabled | Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!item.citation)
        return flags;
    // The pages cell is editable for a book and disabled otherwise, missing sources included. The
    // card cell of the same row stays enabled, so the row can still be selected and deleted.
    if (index.column() == PagesColumn) {
        KPBibliographySourceNode *source = sourceForId(item.citation->source());
        if (source && source->type() == KPBibliographyTypeBook)
            flags |= Qt::ItemIsEditable;
        else
            flags &= ~Qt::ItemIsEnabled;
    }
    return flags;
}

QStringList KPCitationItemsModel::mimeTypes() const
{
    return { KPSourceItemMimeType };
}

Qt::DropActions KPCitationItemsModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

// Position plays no part: a drop is accepted anywhere as long as the data yields at least one
// source id.
bool KPCitationItemsModel::canDropMimeData(
    const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &) const
{
    return action == Qt::CopyAction && data && data->hasFormat(KPSourceItemMimeType)
        && !sourceIdsFromItemData(_document, data->data(KPSourceItemMimeType)).isEmpty();
}

bool KPCitationItemsModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // On a row, or between rows (before the row below); past the end below
    // the last row.
    const int target = parent.isValid() ? parent.row() : row;
    // Qt passes row -1 with an invalid parent for a drop on empty space. addCitations() treats
    // that like any row outside the list and appends.
    const auto added
        = addCitations(sourceIdsFromItemData(_document, data->data(KPSourceItemMimeType)), target);
    if (added.isEmpty())
        return false;
    // Sent after addCitations() has rebuilt the rows, which lets the dialog select the last new
    // citation straight away.
    Q_EMIT citationsDropped(added);
    return true;
}

// --- Pages ---

void KPCitationPagesDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base class draws background, selection and text first. The hint is then drawn on top,
    // and only when there is no text for it to cover.
    QStyledItemDelegate::paint(painter, option, index);
    const QString placeholder = index.data(KPCitationItemsModel::PlaceholderRole).toString();
    if (placeholder.isEmpty() || !index.data(Qt::DisplayRole).toString().isEmpty())
        return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    // The rectangle loses 4 pixels on each side, so the text is shortened to the width less 8: a
    // cell 100 wide leaves 92 for the hint.
    painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
        option.fontMetrics.elidedText(placeholder, Qt::ElideRight, option.rect.width() - 8));
    painter->restore();
}

QWidget *KPCitationPagesDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The base class chooses the editor, so the cast guards against one that is not a line edit
    // and has no placeholder.
    if (auto *field = qobject_cast<QLineEdit *>(editor))
        field->setPlaceholderText(index.data(KPCitationItemsModel::PlaceholderRole).toString());
    return editor;
}

// --- Window ---

KPCitationsManager::KPCitationsManager(KPDocumentNode *document, QWidget *parent)
    : KPBibliographyDocumentDialog(document, parent)
{
    setObjectName(QStringLiteral("KPCitationsManager"));

    _sources = new KPBibliographySourcesModel(document, this);
    _sourcesTable = makeSourcesTable(_sources, this);
    _sourcesTable->setMinimumWidth(260);
    auto *sourcesMenu = new QMenu(_sourcesTable);
    connect(sourcesMenu->addAction(bbText(QStringLiteral("Add Citation"))), &QAction::triggered,
        this, &KPCitationsManager::addCitation);
    _sourcesTable->setMenu(sourcesMenu);

    _items = new KPCitationItemsModel(document, this);
    _citationTable = new KPTableView(this);
    _citationTable->setObjectName(QStringLiteral("citationTable"));
    _citationTable->setModel(_items);
    _citationTable->setItemDelegateForColumn(
        KPCitationItemsModel::CardColumn, new KPBibliographyCardDelegate(_citationTable));
    _citationTable->setItemDelegateForColumn(
        KPCitationItemsModel::PagesColumn, new KPCitationPagesDelegate(_citationTable));
    _citationTable->horizontalHeader()->hide();
    _citationTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _citationTable->verticalHeader()->hide();
    _citationTable->verticalHeader()->setDefaultSectionSize(citationRowHeight);
    _citationTable->setShowGrid(false);
    _citationTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    _citationTable->setSelectionMode(QAbstractItemView::SingleSelection);
    _citationTable->setAcceptDrops(true);
    _citationTable->setDropIndicatorShown(true);
    _citationTable->setDragDropMode(QAbstractItemView::DropOnly);
    _citationTable->setDefaultDropAction(Qt::CopyAction);
    // The slot is passed by name as text. Renaming deleteCitation() means changing this string
    // too, and the compiler will not point it out.
    _citationTable->setDeleteTarget(this, "deleteCitation");
    auto *citationMenu = new QMenu(_citationTable);
    // The lambda drops the bool that triggered() carries, which could not be passed to
    // deleteCitation()'s QObject pointer.
    connect(citationMenu->addAction(bbText(QStringLiteral("Delete Citation"))), &QAction::triggered,
        this, [this] { deleteCitation(); });
    _citationTable->setMenu(citationMenu);
    connect(_items, &KPCitationItemsModel::citationsDropped, this,
        [this](const QList<std::shared_ptr<KPCitationNode>> &citations) {
            selectCitation(citations.isEmpty() ? nullptr : citations.last().get());
        });
    // Runs at every reset, since headings may have moved. Old spans are cleared first, or a
    // citation row that takes a former heading's place would lose its pages cell. The connection
    // is made after setModel(), so the view handles the reset before the heights are set.
    connect(_items, &QAbstractItemModel::modelReset, this, [this] {
        _citationTable->clearSpans();
        // Owner rows are group headings, lower than the cards below them.
        for (int row = 0; row < _items->rowCount(); ++row) {
            const bool owner = !_items->items()[row].citation;
            if (owner)
                _citationTable->setSpan(row, 0, 1, 2);
            _citationTable->setRowHeight(row, owner ? ownerRowHeight : citationRowHeight);
        }
    });

    auto *split = new QSplitter(this);
    split->addWidget(_sourcesTable);
    split->addWidget(_citationTable);
    split->setChildrenCollapsible(false);
    split->setSizes({ 260, 500 });
    auto *manage = new QPushButton(bbText(QStringLiteral("Manage Sources...")), this);
    manage->setObjectName(QStringLiteral("manageSources"));
    // Keeps the Return key from leaving for the sources window; Done remains the button it can
    // press.
    manage->setAutoDefault(false);
    connect(manage, &QPushButton::clicked, this, &KPCitationsManager::manageSources);
    auto *done = new QPushButton(text(QStringLiteral("Done")), this);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addWidget(manage);
    buttons->addStretch();
    buttons->addWidget(done);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    layout->addLayout(buttons);

    // The first fill waits until the handlers above are connected, so its headings get their spans
    // and heights too. Without a document the target stays empty.
    if (_document)
        setCitationTargetId(_document->uniqueId());
}

void KPCitationsManager::setCitationTargetId(const QString &target)
{
    if (target == _items->target())
        return;
    _items->setTarget(target);
    updateTitle();
}

// Searches only the rows of the current target, so set the target first. An id with no row leaves
// the table's selection as it was.
void KPCitationsManager::selectCitationId(const QString &citationId)
{
    _selectedCitationId = citationId;
    for (const KPCitationItem &item : _items->items()) {
        if (item.citation && item.citation->uniqueId() == citationId)
            selectCitation(item.citation.get());
    }
}

// Also moves the keyboard focus to the citation list. A citation without a row changes neither
// selection nor focus.
void KPCitationsManager::selectCitation(const KPCitationNode *citation)
{
    const int row = _items->rowForCitation(citation);
    if (row < 0)
        return;
    _citationTable->selectionModel()->setCurrentIndex(
        _items->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    _citationTable->setFocus();
}

// Gives for example "Citations - Topic: Plan", or plain "Citations" when the target is no longer a
// node or has no named kind.
void KPCitationsManager::updateTitle()
{
    const QString description = _document
        ? KPCitationItemsModel::subtitleForNode(*_document, _document->nodeForId(_items->target()))
        : QString();
    setWindowTitle(description.isEmpty()
            ? text(QStringLiteral("Citations"))
            : QStringLiteral("%1 - %2").arg(text(QStringLiteral("Citations")), description));
}

void KPCitationsManager::updateControls()
{
    reloadStarted();
    // The selected citation is held by shared pointer, so it outlives the rebuild even if the
    // document has dropped it; it then simply has no row to select.
    const QModelIndexList selected = _citationTable->selectionModel()->selectedRows();
    const std::shared_ptr<KPCitationNode> keep
        = selected.isEmpty() ? nullptr : _items->items().value(selected.first().row()).citation;
    // The source selection is kept by row number, and only if that row still exists after the
    // reload.
    const int sourceRow = _sourcesTable->currentIndex().row();
    _sources->reload();
    if (sourceRow >= 0 && sourceRow < _sources->rowCount())
        _sourcesTable->selectRow(sourceRow);
    _items->reload();
    if (keep)
        selectCitation(keep.get());
    updateTitle();
}

// Needs a current row in the sources table. The new citation goes right after the selected one and
// takes its owner; in other cases it is appended to the document's list.
void KPCitationsManager::addCitation()
{
    if (!_document)
        return;
    const int sourceRow = _sourcesTable->currentIndex().row();
    KPBibliographySourceNode *source = _sources->sourceAt(sourceRow);
    if (!source)
        return;
    const QList<KPCitationItem> &items = _items->items();
    const QModelIndexList selected = _citationTable->selectionModel()->selectedRows();
    int row = selected.isEmpty() ? -1 : selected.first().row();
    // For a heading, the step to the next row finds the group's first citation, which supplies the
    // owner. An empty group has no citation there, and the branch for the target takes over.
    const bool ownerSelected = row >= 0 && row < items.size() && !items[row].citation;
    if (ownerSelected)
        ++row;
    std::shared_ptr<KPCitationNode> citation;
    if (row >= 0 && row < items.size() && items[row].citation) {
        const auto &after = items[row].citation;
        citation = KPCitationNode::citationWithSourceIdForOwner(source->sourceId(), after->owner());
        const qint64 index = _document->indexForCitation(after.get());
        // Positions count all the document's citations, not the rows shown. With 5 citations, a
        // selection at index 2 inserts at 3, while one at index 4 has nothing after it and is
        // appended.
        if (ownerSelected || index < 0 || index + 1 >= _document->citations().size())
            _document->addCitation(citation);
        else
            _document->insertCitation(citation, index + 1);
    } else {
        if (_items->target().isEmpty())
            return;
        citation
            = KPCitationNode::citationWithSourceIdForOwner(source->sourceId(), _items->target());
        _document->addCitation(citation);
    }
    // The order matters: the new citation has no row to select until the lists are rebuilt.
    updateControls();
    selectCitation(citation.get());
}

// Serves both the menu and the table's delete target, and ignores the sender. A selected heading
// has no citation, so nothing is removed.
void KPCitationsManager::deleteCitation(QObject *)
{
    if (!_document)
        return;
    const QModelIndexList selected = _citationTable->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // A copy of the shared pointer, which keeps the node alive while the document removes it and
    // the rows are rebuilt.
    const auto citation = _items->items().value(selected.first().row()).citation;
    if (!citation)
        return;
    _document->removeCitation(citation);
    updateControls();
}

// The timer is tied to this object, so the request is sent only if the dialog still exists when it
// fires, after close() has returned.
void KPCitationsManager::manageSources()
{
    // The sources window is a sheet of the same document window: it can
    // show only once this one has gone.
    QTimer::singleShot(1, this, &KPCitationsManager::sourcesRequested);
    close();
}
