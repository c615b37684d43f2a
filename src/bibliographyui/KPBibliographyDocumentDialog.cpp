#include "bibliographyui/KPBibliographyDocumentDialog.h"

#include "bibliography/KPCitationNode.h"
#include "bibliography/KPPersonItem.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "model/KPDocumentNode.h"
#include "widgets/KPTableView.h"

#include <QHeaderView>

KPBibliographyDocumentDialog::KPBibliographyDocumentDialog(
    KPDocumentNode *document, QWidget *parent)
    : QDialog(parent)
    , _document(document)
{
    setWindowModality(Qt::WindowModal);
    resize(760, 480);
    if (!_document)
        return;
    _document->addToObservers(this);
    // A window closed under the dialog takes its document along: the dialog
    // goes too, and never touches the document again.
    connect(_document, &QObject::destroyed, this, [this] {
        _document = nullptr;
        _reloadPending = false;
        hide();
        deleteLater();
    });
}

KPBibliographyDocumentDialog::~KPBibliographyDocumentDialog()
{
    if (_document)
        _document->removeFromObservers(this);
}

KPTableView *KPBibliographyDocumentDialog::makeCardTable(QAbstractItemModel *model, QWidget *parent)
{
    auto *table = new KPTableView(parent);
    table->setModel(model);
    table->setItemDelegate(new KPBibliographyCardDelegate(table));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(48);
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

KPTableView *KPBibliographyDocumentDialog::makeSourcesTable(
    KPBibliographySourcesModel *model, QWidget *parent)
{
    KPTableView *table = makeCardTable(model, parent);
    table->setObjectName(QStringLiteral("sourcesTable"));
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::DragOnly);
    return table;
}

void KPBibliographyDocumentDialog::scheduleReload()
{
    if (_reloadPending)
        return;
    _reloadPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (_reloadPending && _document)
                reloadFromDocument();
        },
        Qt::QueuedConnection);
}

void KPBibliographyDocumentDialog::notifiedOfDocumentNodeChange(
    KPDocumentNode *, const QString &key)
{
    if (key == QStringLiteral("bibliographySources") || key == QStringLiteral("citations"))
        scheduleReload();
}

void KPBibliographyDocumentDialog::notifiedOfBibliographySourceNodeChange(KPNode *, const QString &)
{
    scheduleReload();
}

void KPBibliographyDocumentDialog::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &)
{
    if (node
        && (node->isBibliography() || dynamic_cast<KPPersonItem *>(node)
            || dynamic_cast<KPCitationNode *>(node)))
        scheduleReload();
}
