#pragma once

#include <QPointer>
#include <QWidget>

class KPLayoutContext;

// Draws a layout context without a map view around it (previews of the
// map): the canvas rectangle that meets the exposed area, y up, at the
// widget's origin. The context is not owned.
class KPDrawContextView : public QWidget
{
    Q_OBJECT

public:
    explicit KPDrawContextView(QWidget *parent = nullptr);

    KPLayoutContext *layoutContext() const { return _context; }
    void setLayoutContext(KPLayoutContext *context);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<KPLayoutContext> _context;
};
