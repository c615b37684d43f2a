/*
 * Shows a popup table with one row for each citation of a single source, named after the object
 * that owns the citation. reload() fills the table's model and a parallel list of citations, and
 * the actions go from a row number through citationAt() to the citation and on to its owner.
 * Selecting only emits the owner's id, leaving the selection itself to the receiver, while
 * removing changes the document and reads the rows anew. The document is held weakly, so reading
 * and both actions check that it still exists.
 */
#include "bibliographyui/KPCitationOwnersController.h"

#include "bibliography/KPCitationNode.h"
#include "bibliographyui/KPBibliographyDocumentDialog.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "widgets/KPTableView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QVBoxLayout>

KPCitationOwnersController::KPCitationOwnersController(
    KPDocumentNode *document, const QString &sourceUID, QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , _document(document)
    , _sourceUID(sourceUID)
{
    setObjectName(QStringLiteral("KPCitationOwners"));
    _model = new QStandardItemModel(this);
    _tableList = new KPTableView(this);
    _tableList->setModel(_model);
    _tableList->horizontalHeader()->hide();
    _tableList->horizontalHeader()->setStretchLastSection(true);
    _tableList->verticalHeader()->hide();
    _tableList->verticalHeader()->setDefaultSectionSize(24);
    _tableList->setShowGrid(false);
    _tableList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableList->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The slot is named by a string, so the compiler does not notice if deleteItem is renamed.
    _tableList->setDeleteTarget(this, "deleteItem");
    auto *menu = new QMenu(_tableList);
    connect(menu->addAction(platform::Bundle::main().localizedString(QStringLiteral("Select"))),
        &QAction::triggered, this, [this] { selectAction(); });
    connect(menu->addAction(platform::Bundle::main().localizedString(QStringLiteral("Remove"))),
        &QAction::triggered, this, [this] { deleteItem(); });
    _tableList->setMenu(menu);
    // A double click or Space (not a search by typing) selects the owner.
    KPBibliographyDocumentDialog::onCardAction(_tableList, [this](int row) { selectAction(row); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(_tableList);
    resize(260, 200);
    reload();
}

QString KPCitationOwnersController::ownerText(int row) const
{
    return _model->index(row, 0).data().toString();
}

// A negative row stands for the table's current row. With no current row the index gives -1 again,
// which fails the range check and returns null.
std::shared_ptr<KPCitationNode> KPCitationOwnersController::citationAt(int row) const
{
    if (row < 0)
        row = _tableList->currentIndex().row();
    return row >= 0 && row < _citations.size() ? _citations[row] : nullptr;
}

void KPCitationOwnersController::reload()
{
    _model->clear();
    _citations.clear();
    if (!_document)
        return;
    const auto citing = _document->citationsForSource(_sourceUID);
    // A lookup without a result counts as an empty list and leaves the table empty.
    for (const auto &item : citing.value_or(KPDocumentNode::NodeList())) {
        auto citation = std::dynamic_pointer_cast<KPCitationNode>(item);
        if (!citation)
            continue;
        QString text;
        const QString owner = citation->owner();
        KPNode *node = _document->nodeForId(owner);
        // The document is recognised by its id before the node's type is tried. An owner that is
        // not found, or is neither a branch nor a reference, keeps an empty text but still gets a
        // row, so its citation can be removed.
        if (owner == _document->uniqueId()) {
            text = platform::Bundle::main().localizedString(QStringLiteral("Document"));
        } else if (auto *branch = dynamic_cast<KPBranchNode *>(node)) {
            text = branch->title();
        } else if (auto *reference = dynamic_cast<KPReferenceNode *>(node)) {
            text = reference->title();
        }
        // Both lists grow together and skip the same items, so row 2 of the table is always
        // _citations[2]. Sorting or filtering only one of them would make the actions hit the
        // wrong citation.
        _citations.append(citation);
        _model->appendRow(
            new QStandardItem(KPBibliographySourceManager::iconForOwnerNode(node), text));
    }
}

void KPCitationOwnersController::selectAction(int row)
{
    const auto citation = citationAt(row);
    if (!citation || !_document)
        return;
    const QString owner = citation->owner();
    // A citation can outlast its owner; the signal is sent only for an id that the document still
    // resolves.
    if (owner == _document->uniqueId() || _document->nodeForId(owner))
        Q_EMIT ownerSelected(owner);
}

void KPCitationOwnersController::deleteItem(QObject *)
{
    // The local shared pointer keeps the citation alive while reload() clears the list that also
    // holds it.
    const auto citation = citationAt(-1);
    if (!citation || !_document)
        return;
    _document->removeCitation(citation);
    reload();
}
