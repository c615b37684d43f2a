#pragma once

#include "window/KPPopoverController.h"

#include <QPointer>

class KPGridController;

// A popover showing a grid picker: the grid's view is laid into the
// popover's content, sized to the grid, and goes with it.
//
//     auto *popover = new KPGridPopover(grid, controller);
//     popover->showFromSender(sender, window);
//
// Main thread only.
class KPGridPopover : public KPPopoverController
{
    Q_OBJECT

public:
    KPGridPopover(KPGridController *grid, QObject *parent = nullptr);
    ~KPGridPopover() override;

protected:
    QWidget *loadView() override;

private:
    QPointer<KPGridController> _grid;
};
