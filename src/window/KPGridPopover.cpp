/*
 * Builds popover content around the view of a grid held weakly; a grid already deleted leaves the
 * content empty.
 */
#include "window/KPGridPopover.h"

#include "widgets/KPGridController.h"

#include <QVBoxLayout>
#include <QWidget>

KPGridPopover::KPGridPopover(KPGridController *grid, QObject *parent)
    : KPPopoverController(parent)
    , _grid(grid)
{
}

KPGridPopover::~KPGridPopover() = default;

QWidget *KPGridPopover::loadView()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_grid) {
        // Adjusted before adjustSize() below, which measures the finished layout.
        _grid->adjustUI();
        layout->addWidget(_grid->view());
    }
    content->adjustSize();
    return content;
}
