/*
 * Draws a push button as a link and replaces the base class's click handling: mouse press and keys
 * all end in deliver, which either emits clicked or opens the link. The link has no field of its
 * own; it is parsed back from the alternate title, which is also the tool tip.
 */
#include "widgets/NCLinkButton.h"

#include <QDesktopServices>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>

NCLinkButton::NCLinkButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
    setFlat(true);
    setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    updateContents();
    resetCursorRects();
}

void NCLinkButton::setAlternateTitle(const QString &title)
{
    _alternateTitle = title;
    updateContents();
}

void NCLinkButton::setURL(const QUrl &url)
{
    // Fully encoded, a space in a path is kept and shown as %20.
    setAlternateTitle(url.toString(QUrl::FullyEncoded));
}

QUrl NCLinkButton::getURL() const
{
    return QUrl(_alternateTitle);
}

void NCLinkButton::updateContents()
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette blue = palette();
    blue.setColor(QPalette::ButtonText, Qt::blue);
    setPalette(blue);
    setToolTip(_alternateTitle);
}

void NCLinkButton::resetCursorRects()
{
    if (isEnabled())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void NCLinkButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Only this change matters to the cursor; the font and palette changes made by updateContents
    // also arrive here.
    if (event->type() == QEvent::EnabledChange)
        resetCursorRects();
}

void NCLinkButton::deliver()
{
    static const QMetaMethod clickedSignal = QMetaMethod::fromSignal(&QAbstractButton::clicked);
    // One connection to clicked, whatever it does, is enough to keep the link from being opened
    // here.
    if (isSignalConnected(clickedSignal))
        Q_EMIT clicked(false);
    else
        QDesktopServices::openUrl(getURL());
}

bool NCLinkButton::sendAction()
{
    if (!isEnabled())
        return false;
    deliver();
    return true;
}

void NCLinkButton::mousePressEvent(QMouseEvent *event)
{
    // The link acts on the press, and the base class isn't told, so it never enters its pressed
    // state.
    if (isEnabled() && event->button() == Qt::LeftButton)
        deliver();
}

void NCLinkButton::mouseReleaseEvent(QMouseEvent *)
{
}

void NCLinkButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        // The key counts as handled even when the button is disabled; the base class doesn't see
        // it and so adds no second click.
        sendAction();
        return;
    }
    QPushButton::keyPressEvent(event);
}
