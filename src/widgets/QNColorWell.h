#pragma once

#include "widgets/QNAbstractColorWell.h"

// A plain colour well: the colour over a black and white split (so that a
// translucent colour shows against both) in a thin frame; a click activates
// it and opens the colour dialog, a second click deactivates it.
class QNColorWell : public QNAbstractColorWell
{
    Q_OBJECT

public:
    explicit QNColorWell(QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 44, 23 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
