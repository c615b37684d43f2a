/*
 * Ties at most one colour well at a time to a single shared colour dialog. While a well is active,
 * the dialog's signals feed setColor, the same path that drops take, so listeners and bindings
 * hear of each change alike. Activation makes the connections and deactivation removes them; the
 * dialog itself outlives both.
 */
#include "widgets/QNAbstractColorWell.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>

namespace qnabstractcolorwell {

QPointer<QColorDialog> &panel()
{
    // Reads as null once the dialog is destroyed, so later callers can tell that it is gone.
    static QPointer<QColorDialog> dialog;
    return dialog;
}

QPointer<QNAbstractColorWell> &active()
{
    static QPointer<QNAbstractColorWell> well;
    return well;
}

// The dialog has no parent window; it goes with the application.
void deletePanel()
{
    delete panel().data();
}

} // namespace qnabstractcolorwell

QNAbstractColorWell::QNAbstractColorWell(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    setFocusPolicy(Qt::TabFocus);
}

QNAbstractColorWell::~QNAbstractColorWell()
{
    // The check keeps a well that dies after the dialog from creating a new one just to disconnect
    // from it. The active-well pointer clears itself.
    if (_active && hasSharedColorPanel())
        sharedColorPanel()->disconnect(this);
}

void QNAbstractColorWell::setColor(const QColor &color)
{
    const bool changed = color != _color;
    _color = color;
    if (changed) {
        update();
        Q_EMIT colorChanged(color);
    }
    // Pushed even when the colour is unchanged, unlike the signal.
    _bindings.propagateValue(color, QStringLiteral("value"));
}

QColorDialog *QNAbstractColorWell::sharedColorPanel()
{
    auto &dialog = qnabstractcolorwell::panel();
    if (!dialog) {
        dialog = new QColorDialog;
        dialog->setOption(QColorDialog::ShowAlphaChannel);
        qAddPostRoutine(qnabstractcolorwell::deletePanel);
    }
    return dialog;
}

bool QNAbstractColorWell::hasSharedColorPanel()
{
    return !qnabstractcolorwell::panel().isNull();
}

QNAbstractColorWell *QNAbstractColorWell::activeWell()
{
    return qnabstractcolorwell::active();
}

void QNAbstractColorWell::activate(bool)
{
    // The other well keeps the colour picked so far: deactivating doesn't restore the earlier one,
    // only Cancel does.
    if (QNAbstractColorWell *other = activeWell(); other && other != this)
        other->deactivate();
    QColorDialog *dialog = sharedColorPanel();
    if (!_active) {
        _active = true;
        qnabstractcolorwell::active() = this;
        // The dialog keeps its alpha when a swatch is picked: for a well
        // without a colour it starts opaque, or the pick would show nothing.
        const bool none = !_color.isValid() || _color.alpha() == 0;
        // Must come before the connections below, or the starting colour would be written into the
        // well: opening the dialog on a transparent well would turn it white at once.
        dialog->setCurrentColor(none ? QColor(Qt::white) : _color);
        connect(dialog, &QColorDialog::currentColorChanged, this, &QNAbstractColorWell::setColor);
        // The colour shows as it is picked; OK keeps it, Cancel takes back
        // what the well had.
        connect(dialog, &QDialog::accepted, this, [this, dialog] {
            setColor(dialog->currentColor());
            deactivate();
        });
        // The colour is copied at activation, so Cancel undoes every pick since then: red, then
        // blue, then green goes back to red. Activating an already active well only raises the
        // dialog and keeps that copy.
        connect(dialog, &QDialog::rejected, this, [this, before = _color] {
            setColor(before);
            deactivate();
        });
        update();
        Q_EMIT activeChanged(true);
    }
    dialog->show();
    dialog->raise();
}

void QNAbstractColorWell::deactivate()
{
    if (!_active)
        return;
    _active = false;
    if (qnabstractcolorwell::active() == this)
        qnabstractcolorwell::active() = nullptr;
    // Drops all three connections at once; left in place, the next well's picks would change this
    // one too.
    if (hasSharedColorPanel())
        sharedColorPanel()->disconnect(this);
    update();
    Q_EMIT activeChanged(false);
}

void QNAbstractColorWell::dragEnterEvent(QDragEnterEvent *event)
{
    if (isEnabled() && event->mimeData()->hasColor())
        event->acceptProposedAction();
}

void QNAbstractColorWell::dropEvent(QDropEvent *event)
{
    // Data that doesn't convert to a colour gives an invalid QColor, and the drop is left
    // unaccepted.
    const QColor dropped = qvariant_cast<QColor>(event->mimeData()->colorData());
    if (!dropped.isValid())
        return;
    setColor(dropped);
    event->acceptProposedAction();
}
