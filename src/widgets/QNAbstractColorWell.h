#pragma once

#include "foundation/QNBinding.h"

#include <QColor>
#include <QWidget>

class QColorDialog;

// What every colour well shares: a colour pushed through its "value" binding,
// activation that ties the one shared colour dialog to the well (only one
// well is active at a time), and colours dropped on it.
class QNAbstractColorWell : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit QNAbstractColorWell(QWidget *parent = nullptr);
    ~QNAbstractColorWell() override;

    QColor color() const { return _color; }
    // Sets the colour and pushes it through the "value" binding.
    virtual void setColor(const QColor &color);

    bool isActive() const { return _active; }
    // Ties the shared colour dialog to this well and shows it; `exclusive`
    // deactivates any other well (there is one dialog, so always in effect).
    virtual void activate(bool exclusive);
    virtual void deactivate();

    QNBindings &bindings() { return _bindings; }
    const QNBindings &bindings() const { return _bindings; }

    // The one colour dialog of the program, made on first use.
    static QColorDialog *sharedColorPanel();
    static bool hasSharedColorPanel();
    static QNAbstractColorWell *activeWell();

Q_SIGNALS:
    void colorChanged(const QColor &color);
    void activeChanged(bool active);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QColor _color = Qt::white;
    bool _active = false;
    QNBindings _bindings;
};
