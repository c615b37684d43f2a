/*
 * Gives a start-screen source its view, its way of reporting to the delegate and a thumbnail grid
 * that follows the window's appearance. The view comes from the subclass's makeView on the first
 * call of view() and is held in a guarded pointer, while makeGrid registers this object as a
 * notification observer. The destructor undoes both, ending the notifications before it deletes
 * the view.
 */
#include "app/KPDocumentSourceController.h"

#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "widgets/QNImageBrowser.h"

#include <QListWidget>

KPDocumentSourceController::KPDocumentSourceController(QObject *parent)
    : QObject(parent)
{
}

KPDocumentSourceController::~KPDocumentSourceController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The guarded pointer is already null when a window has destroyed the view, and deleting null
    // does nothing.
    delete _view.data();
}

QWidget *KPDocumentSourceController::view()
{
    // Also true after the view was destroyed from outside, so a later call builds a new one.
    if (!_view)
        _view = makeView();
    return _view;
}

QString KPDocumentSourceController::chooseButtonTitle() const
{
    return localized(QStringLiteral("Choose"));
}

QString KPDocumentSourceController::localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, QStringLiteral("SourceControllers"));
}

QIcon KPDocumentSourceController::imageNamed(const QString &name)
{
    return KPReferenceNode::iconNamed(name);
}

void KPDocumentSourceController::tellSelectionChanged()
{
    if (_delegate)
        _delegate->selectionDidChangeForDocumentSourceController(this);
}

void KPDocumentSourceController::tellApplied()
{
    if (_delegate)
        _delegate->documentSourceControllerDidApplySource(this);
}

QListWidget *KPDocumentSourceController::makeGrid(
    const QString &name, QSize iconSize, QSize cellSize)
{
    auto *grid = new QListWidget;
    grid->setObjectName(name);
    grid->setViewMode(QListView::IconMode);
    grid->setIconSize(iconSize);
    grid->setGridSize(cellSize);
    grid->setResizeMode(QListView::Adjust);
    grid->setMovement(QListView::Static);
    grid->setWordWrap(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    QNAnnounceAppearanceChanges(grid);
    // This object can outlive the grid, so the handler holds a guarded pointer and returns once
    // the grid is gone.
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPViewDidChangeEffectiveAppearanceNotificationName, grid,
        [grid = QPointer<QListWidget>(grid)](const platform::Notification &) {
            if (!grid)
                return;
            adaptToAppearance(grid);
            grid->doItemsLayout();
            grid->viewport()->update();
        });
    // The observer answers only later changes, so the first font and colours are set here.
    adaptToAppearance(grid);
    return grid;
}

void KPDocumentSourceController::adaptToAppearance(QListWidget *grid)
{
    QFont font = grid->font();
    font.setPointSizeF(10);
    grid->setFont(font);
    grid->setTextElideMode(Qt::ElideRight);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Text, QNIsLightAppearance(grid) ? Qt::black : Qt::white);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    grid->setPalette(palette);
}
