#include "bibliographyui/KPBibliographyDocumentDialog.h"

#include "bibliography/KPCitationNode.h"
#include "bibliography/KPPersonItem.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "model/KPDocumentNode.h"
#include "platform/UndoManager.h"
#include "widgets/KPTableView.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Turns the table's double clicks, Space and "Add" buttons into its action.
class CardActions : public QObject
{
public:
    CardActions(KPTableView *table, std::function<void(int)> action)
        : QObject(table)
        , _table(table)
        , _viewport(table->viewport())
        , _action(std::move(action))
    {
        table->installEventFilter(this);
        _viewport->installEventFilter(this);
        QObject::connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { _action(index.row()); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched == _table
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            const QModelIndexList selected = _table->selectionModel()->selectedRows();
            if (!selected.isEmpty())
                _action(selected.first().row());
            return true;
        }
        // The viewport is compared by the pointer kept at construction: the
        // table's own events arrive here while it is being destroyed, when
        // asking it for its viewport is no longer valid.
        if (event->type() == QEvent::MouseButtonRelease && watched == _viewport) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = mouse->position().toPoint();
            const QModelIndex index = _table->indexAt(at);
            if (mouse->button() == Qt::LeftButton
                && index.data(KPBibliographySourcesModel::AddButtonRole).toBool()
                && KPBibliographyCardDelegate::addButtonRect(_table->visualRect(index))
                       .contains(at)) {
                _action(index.row());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    KPTableView *_table;
    QWidget *_viewport;
    std::function<void(int)> _action;
};

} // namespace

KPBibliographyDocumentDialog::KPBibliographyDocumentDialog(
    KPDocumentNode *document, QWidget *parent)
    : QDialog(parent)
    , _document(document)
{
    setWindowModality(Qt::WindowModal);
    resize(760, 480);
    // The window blocks the document window and with it the Edit menu's
    // keys: its own Undo and Redo step through the document's changes. A
    // field being typed in takes the keys first, for its own text.
    const auto addStep = [this](QKeySequence::StandardKey key, const char *name, bool back) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, back] { stepThroughUndo(back); });
        addAction(action);
    };
    addStep(QKeySequence::Undo, "undo", true);
    addStep(QKeySequence::Redo, "redo", false);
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

void KPBibliographyDocumentDialog::onCardAction(
    KPTableView *table, std::function<void(int row)> action)
{
    new CardActions(table, std::move(action));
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

void KPBibliographyDocumentDialog::stepThroughUndo(bool back)
{
    platform::UndoManager *undo = _document ? _document->undoManager() : nullptr;
    if (!undo)
        return;
    // The change made last is a step of its own, the one undone now.
    _document->undoSaveState({});
    if (back ? undo->canUndo() : undo->canRedo())
        back ? undo->undo() : undo->redo();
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
