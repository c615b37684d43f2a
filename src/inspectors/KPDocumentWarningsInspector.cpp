/*
 * Lists the warnings of the active window's document in a floating, non-modal table and lets the
 * user clear or solve them. The inspector follows the active controller and registers as an
 * observer of that document, so a change of window or a warning notification refills the table.
 * Table rows mirror the document's warning list by index, and the selected row is turned back into
 * a warning through that index. The selection also decides what the two buttons offer. The window
 * is built on first request, and until then refreshes do nothing.
 */
#include "inspectors/KPDocumentWarningsInspector.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPWarning.h"
#include "platform/Bundle.h"
#include "window/KPWindowContext.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace documentwarningsdetail {

// These indexes must match the order of the header labels set in loadWindow().
constexpr int typeColumn = 0;
constexpr int descrColumn = 1;
constexpr int typeColumnWidth = 130;

QString warningsText(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("DocumentWarningsInspector"));
}

} // namespace documentwarningsdetail

using documentwarningsdetail::warningsText;

KPDocumentWarningsInspector::KPDocumentWarningsInspector()
{
    setTracksActiveController(true);
}

// Detaches from the controller first, then withdraws any registration still held, so that the
// document does not go on listing this object as an observer.
KPDocumentWarningsInspector::~KPDocumentWarningsInspector()
{
    setController(nullptr);
    if (_observed)
        _observed->removeFromObservers(this);
}

KPDocumentWarningsInspector &KPDocumentWarningsInspector::sharedInspector()
{
    // Lives until the program quits, as the panel does.
    static auto *shared = new KPDocumentWarningsInspector;
    return *shared;
}

QString KPDocumentWarningsInspector::inspectorTitle() const
{
    return warningsText("Document Warnings");
}

// Like the three accessors below, this builds the window on demand, so it can be called before
// anything has been shown.
QDialog *KPDocumentWarningsInspector::window()
{
    loadWindow();
    return _window.get();
}

QTableWidget *KPDocumentWarningsInspector::tableView()
{
    loadWindow();
    return _tableView;
}

QPushButton *KPDocumentWarningsInspector::clearButton()
{
    loadWindow();
    return _clearButton;
}

QPushButton *KPDocumentWarningsInspector::solveButton()
{
    loadWindow();
    return _solveButton;
}

// Builds the window once. updateControls() checks only _tableView but uses both buttons as well,
// so it may run only after all three exist.
void KPDocumentWarningsInspector::loadWindow()
{
    using namespace documentwarningsdetail;
    if (_window)
        return;
    _loading = true;
    _window = std::make_unique<QDialog>(nullptr, Qt::Tool);
    _window->setObjectName(QStringLiteral("DocumentWarnings"));
    _window->setWindowTitle(inspectorTitle());
    _window->setModal(false);
    _window->resize(480, 260);

    _tableView = new QTableWidget(0, 2, _window.get());
    _tableView->setObjectName(QStringLiteral("_tableView"));
    _tableView->setHorizontalHeaderLabels({ warningsText("Type"), warningsText("Description") });
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->setWordWrap(true);
    _tableView->verticalHeader()->hide();
    _tableView->setColumnWidth(typeColumn, typeColumnWidth);
    // The description column takes whatever width the type column leaves. Resizing the window
    // therefore resizes that section too, and the connection below wraps the rows anew.
    _tableView->horizontalHeader()->setStretchLastSection(true);
    _tableView->setToolTip(QString());
    // Rows are as tall as their wrapped texts at the columns' widths.
    connect(_tableView->horizontalHeader(), &QHeaderView::sectionResized, _tableView,
        [this] { _tableView->resizeRowsToContents(); });
    connect(
        _tableView, &QTableWidget::itemSelectionChanged, this, [this] { postUpdateControls(); });

    _clearButton = new QPushButton(warningsText("Clear All"), _window.get());
    _clearButton->setObjectName(QStringLiteral("_clearButton"));
    // In a dialog, push buttons are auto-default and Enter could press one. Turning that off here
    // and for the solve button keeps a stray Enter from clearing or solving warnings.
    _clearButton->setAutoDefault(false);
    connect(_clearButton, &QPushButton::clicked, this, [this] { clearAction(); });
    _solveButton = new QPushButton(_window.get());
    _solveButton->setObjectName(QStringLiteral("_solveButton"));
    _solveButton->setAutoDefault(false);
    connect(_solveButton, &QPushButton::clicked, this, [this] { solveAction(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_solveButton);
    buttons->addStretch();
    buttons->addWidget(_clearButton);
    auto *layout = new QVBoxLayout(_window.get());
    layout->addWidget(_tableView);
    layout->addLayout(buttons);
    _loading = false;
    // Refreshes that came before the table existed returned early, so the current list is read
    // now.
    reloadData();
    updateControls();
}

KPDocumentNode *KPDocumentWarningsInspector::documentNode() const
{
    return windowContext() ? windowContext()->documentNode() : nullptr;
}

QList<std::shared_ptr<KPWarning>> KPDocumentWarningsInspector::warnings() const
{
    KPDocumentNode *node = documentNode();
    return node ? node->warnings() : QList<std::shared_ptr<KPWarning>>();
}

// Returns null without a table, without a selection, or when the row no longer exists in the
// document's list. The list is read afresh and may have shrunk since the table was filled: row 2
// against a list of two warnings gives null, not an access out of range.
std::shared_ptr<KPWarning> KPDocumentWarningsInspector::selectedWarning() const
{
    if (!_tableView)
        return nullptr;
    // A selected row yields one item per column, both with the same row number, so the first is
    // enough.
    const QList<QTableWidgetItem *> items = _tableView->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const int row = items.first()->row();
    const QList<std::shared_ptr<KPWarning>> list = warnings();
    return row >= 0 && row < list.size() ? list.at(row) : nullptr;
}

// Refills the table from the document; without a document it ends up empty. Clearing the contents
// also drops the selection, so callers update the buttons afterwards.
void KPDocumentWarningsInspector::reloadData()
{
    using namespace documentwarningsdetail;
    if (!_tableView)
        return;
    const QList<std::shared_ptr<KPWarning>> list = warnings();
    _tableView->clearContents();
    // Must come before the loop, since setItem() ignores rows outside the table. The table takes
    // ownership of the items.
    _tableView->setRowCount(int(list.size()));
    for (int row = 0; row < list.size(); ++row) {
        _tableView->setItem(row, typeColumn, new QTableWidgetItem(list.at(row)->title()));
        _tableView->setItem(row, descrColumn, new QTableWidgetItem(list.at(row)->message()));
    }
    _tableView->resizeRowsToContents();
}

// Removes the selected warning, or all of them when none is selected, matching the button's
// "Clear" and "Clear All". The rows are not touched here; notifiedOfNodeWarning() refills them.
void KPDocumentWarningsInspector::clearAction()
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    if (const std::shared_ptr<KPWarning> warning = selectedWarning())
        node->removeWarning(warning);
    else
        node->removeAllWarnings();
}

// The owner words its own solution. An empty result, also given for a missing owner or one of
// another type, makes updateControls() hide the solve button.
QString KPDocumentWarningsInspector::solveTitle(const KPWarning &warning)
{
    KPNode *owner = warning.owner();
    if (auto *document = qobject_cast<KPDocumentNode *>(owner))
        return document->warningSolveTitle(warning);
    if (auto *branch = qobject_cast<KPBranchNode *>(owner))
        return branch->warningSolveTitle(warning);
    return {};
}

// Returns the chosen path, or an empty string if the user cancels. The extension is passed without
// its dot: "Report" and "pdf" propose "Report.pdf" with the filter "*.pdf". A chosen "Notes.txt"
// comes back as "Notes.txt.pdf", while "Notes.PDF" stays as it is because case is ignored. Without
// a folder the bare file name is proposed.
QString KPDocumentWarningsInspector::askWhereToExtract(
    const QString &folder, const QString &proposedName, const QString &extension)
{
    const QString file = extension.isEmpty() ? proposedName : proposedName + QLatin1Char('.') + extension;
    const QString filter = extension.isEmpty() ? QString() : QStringLiteral("*.") + extension;
    QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), tr("Extract"),
        folder.isEmpty() ? file : QDir(folder).filePath(file), filter);
    if (!path.isEmpty() && !extension.isEmpty()
        && QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + extension;
    return path;
}

void KPDocumentWarningsInspector::solveAction()
{
    // Held across the solution: what the owner does may reload the list
    // and lose the row's selection, and only this warning is done with.
    const std::shared_ptr<KPWarning> warning = selectedWarning();
    if (!warning)
        return;
    KPNode *owner = warning->owner();
    bool solved = false;
    if (auto *document = qobject_cast<KPDocumentNode *>(owner))
        solved = document->warningSolve(*warning);
    else if (auto *branch = qobject_cast<KPBranchNode *>(owner))
        solved = branch->warningSolve(*warning);
    // A solution that fails or is called off leaves the warning in the list, so the user can try
    // again.
    if (!solved)
        return;
    // The list belongs to the document even when a branch owns the warning, so the removal goes
    // through the document node.
    if (KPDocumentNode *node = documentNode())
        node->removeWarning(warning);
    // Waits for the event loop, so the panel comes forward after the windows the solution may have
    // opened or closed have settled. With the window as context, the call is dropped if the window
    // is destroyed first.
    QTimer::singleShot(0, _window.get(), [this] {
        _window->activateWindow();
        _window->raise();
    });
}

// Derives both buttons from the selection. With three warnings and none selected, the clear button
// reads "Clear All" and is enabled, and the solve button is hidden; with no warnings at all, the
// clear button is disabled.
void KPDocumentWarningsInspector::updateControls()
{
    if (!_tableView)
        return;
    const std::shared_ptr<KPWarning> warning = selectedWarning();
    _clearButton->setText(warning ? warningsText("Clear") : warningsText("Clear All"));
    _clearButton->setEnabled(warning || !warnings().isEmpty());
    const QString title = warning ? solveTitle(*warning) : QString();
    _solveButton->setText(title);
    _solveButton->setVisible(!title.isEmpty());
}

// Unregisters from the remembered node instead of asking documentNode(), so the removal reaches
// the node that was registered with, whatever the context answers by now.
void KPDocumentWarningsInspector::controllerWillChange()
{
    KPInspectorController::controllerWillChange();
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = nullptr;
}

// Counterpart of controllerWillChange(), which must have run first: _observed is overwritten here
// without unregistering the old node.
void KPDocumentWarningsInspector::controllerDidChange()
{
    _observed = documentNode();
    if (_observed)
        _observed->addToObservers(this);
    reloadData();
    postUpdateControls();
}

// Notifications for another document are ignored. A call without a warning still refreshes the
// list but does not raise the panel. A hidden panel stays hidden, and a visible one is raised
// without asking for activation, so the user can go on typing in the document.
void KPDocumentWarningsInspector::notifiedOfNodeWarning(
    KPNode *node, const std::shared_ptr<KPWarning> &warning)
{
    if (node != documentNode())
        return;
    reloadData();
    postUpdateControls();
    if (warning && _window && _window->isVisible())
        _window->raise();
}
