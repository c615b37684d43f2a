/*
 * Lists the citations of one owner in a two-column table inside a popover and writes edited pages
 * back to them. The controller keeps the document and owner and hands both to the model on every
 * reload; the model then copies the matching citations into its own list, from which all its
 * answers are drawn. The model exists from construction, while the table is built later in
 * loadView(), so document and owner can be set before there is a view. The model does not watch
 * the document, so changes made elsewhere appear only after a reload.
 */
#include "bibliographyui/KPCitationsListController.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "bibliographyui/KPCitationsManager.h"
#include "foundation/graphics/NSImageEx.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "widgets/KPTableView.h"

#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>

// --- Model ---

void KPCitationsListModel::setOwner(KPDocumentNode *document, const QString &ownerUID)
{
    _document = document;
    _ownerUID = ownerUID;
    reload();
}

void KPCitationsListModel::reload()
{
    // The whole list is replaced, so the change is announced as a reset; attached views then drop
    // their old indexes and selection. Without a document or an owner id the list ends up empty.
    beginResetModel();
    _citations.clear();
    if (_document && !_ownerUID.isEmpty()) {
        for (const auto &node : _document->citationsOwnedBy(_ownerUID)) {
            if (auto citation = std::dynamic_pointer_cast<KPCitationNode>(node))
                _citations.append(citation);
        }
    }
    endResetModel();
}

// The other methods rely on this range check: an invalid index has row -1 and so yields null
// instead of reading outside the list.
std::shared_ptr<KPCitationNode> KPCitationsListModel::citationAt(int row) const
{
    return row >= 0 && row < _citations.size() ? _citations[row] : nullptr;
}

bool KPCitationsListModel::citesBook(int row) const
{
    const auto citation = citationAt(row);
    // A citation whose source is not in the list counts as no book, which also makes its pages
    // read-only.
    KPBibliographySourceNode *source
        = citation ? listedBibliographySource(_document, citation->source()) : nullptr;
    return source && source->type() == KPBibliographyTypeBook;
}

int KPCitationsListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : int(_citations.size());
}

int KPCitationsListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant KPCitationsListModel::data(const QModelIndex &index, int role) const
{
    const auto citation = citationAt(index.row());
    if (!citation || !_document)
        return {};
    if (index.column() == TitleColumn) {
        KPBibliographySourceNode *source = listedBibliographySource(_document, citation->source());
        if (source && role == Qt::DisplayRole)
            return source->sourceDescription();
        if (source && role == Qt::DecorationRole) {
            // Loaded at the first request and then shared by all rows and all models.
            static const QImage image = NSImageEx::imageNamedInDirectory(
                QStringLiteral("kp_citation"), QStringLiteral("Images"));
            return QIcon(QPixmap::fromImage(image));
        }
        return {};
    }
    // Pages are hidden, not erased, when the source is no book: a citation with pages "1,3" then
    // gives an empty text with the placeholder "---".
    const bool book = citesBook(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return book ? citation->pages() : QString();
    case KPCitationItemsModel::PlaceholderRole:
        return book ? platform::Bundle::main().localizedString(QStringLiteral("e.g. 1,3"))
                    : QStringLiteral("---");
    default:
        return {};
    }
}

bool KPCitationsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The editable flag is set only for the pages of an existing book citation, so the citation
    // fetched below cannot be null.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const auto citation = citationAt(index.row());
    // Confirming an unchanged "1,3" writes nothing to the citation, which avoids an empty undo
    // step, yet still counts as a successful edit.
    if (citation->pages() != value.toString())
        citation->setPages(value.toString());
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags KPCitationsListModel::flags(const QModelIndex &index) const
{
    if (!citationAt(index.row()))
        return Qt::NoItemFlags;
    if (index.column() == TitleColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only a book's pages mean anything; other kinds show a dimmed field.
    return citesBook(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                  : Qt::ItemIsSelectable;
}

// --- Popover ---

KPCitationsListController::KPCitationsListController(QObject *parent)
    : KPPopoverController(parent)
    , _model(new KPCitationsListModel(this))
{
}

// Document and owner may be set in either order. Each call reloads, and the list stays empty until
// both are known.
void KPCitationsListController::setDocument(KPDocumentNode *document)
{
    _document = document;
    reload();
}

void KPCitationsListController::setOwnerUID(const QString &ownerUID)
{
    _ownerUID = ownerUID;
    reload();
}

KPTableView *KPCitationsListController::tableList()
{
    // _tableList is assigned in loadView(), so the view has to be requested before the pointer is
    // read.
    view();
    return _tableList;
}

void KPCitationsListController::reload()
{
    _model->setOwner(_document, _ownerUID);
}

// The content widget is returned without a parent. Table, delegate, menu and layout all hang below
// it and go with it, after which the weak _tableList reads null.
QWidget *KPCitationsListController::loadView()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("KPCitationsList"));
    _tableList = new KPTableView(content);
    _tableList->setObjectName(QStringLiteral("tableList"));
    _tableList->setModel(_model);
    // The view does not take ownership of a column delegate, so the table is made its parent.
    _tableList->setItemDelegateForColumn(
        KPCitationsListModel::PageColumn, new KPCitationPagesDelegate(_tableList));
    _tableList->horizontalHeader()->hide();
    // Resize modes can be set only for columns that exist, so the model has to be attached before
    // this. At the initial width of 360 the pages take 80 and the title gets roughly the remaining
    // 280.
    _tableList->horizontalHeader()->setSectionResizeMode(
        KPCitationsListModel::TitleColumn, QHeaderView::Stretch);
    _tableList->horizontalHeader()->setSectionResizeMode(
        KPCitationsListModel::PageColumn, QHeaderView::Fixed);
    _tableList->horizontalHeader()->resizeSection(KPCitationsListModel::PageColumn, 80);
    _tableList->verticalHeader()->hide();
    _tableList->verticalHeader()->setDefaultSectionSize(20);
    _tableList->setShowGrid(false);
    _tableList->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableList->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableList->setDeleteTarget(this, "deleteItem");
    auto *menu = new QMenu(_tableList);
    connect(menu->addAction(platform::Bundle::main().localizedString(QStringLiteral("Remove"))),
        &QAction::triggered, this, [this] { deleteItem(); });
    _tableList->setMenu(menu);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_tableList);
    content->resize(360, 160);
    reload();
    return content;
}

void KPCitationsListController::popoverDidShow()
{
    // Picks up citations added, removed or changed while the popover was hidden.
    reload();
    KPPopoverController::popoverDidShow();
}

void KPCitationsListController::deleteItem(QObject *)
{
    // The table is null until the view is made, and again once it has been destroyed.
    if (!_document || !_tableList)
        return;
    const QModelIndexList rows = _tableList->selectionModel()->selectedRows();
    const auto citation = rows.isEmpty() ? nullptr : _model->citationAt(rows.first().row());
    if (!citation)
        return;
    // The local pointer keeps the citation valid through the removal; the reload then takes its
    // row out of the table.
    _document->removeCitation(citation);
    reload();
}
