/*
 * Shows a font as read-only text and lets the user change it in a font dialog. A double click
 * opens the dialog, and a font picked there arrives in changeFont, which stores its attributes,
 * refreshes the text and pushes them to the bindings. Attributes set from code update the text
 * without a push, so a bound value does not echo back.
 */
#include "widgets/QNFontTextField.h"

#include "foundation/text/QNFontAttributes.h"
#include "foundation/QNValueTransformer.h"

#include <QApplication>
#include <QFontDialog>

QNFontTextField::QNFontTextField(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
}

QNFontTextField::~QNFontTextField() = default;

void QNFontTextField::setSelectedFontAttributes(const QVariantMap &attributes)
{
    _selectedFontAttributes = attributes;
    setText(QNFontAttributesToStringTransformer().transformedValue(attributes).toString());
}

QFont QNFontTextField::selectedFont() const
{
    return QNFontAttributes::fontFromAttributes(_selectedFontAttributes, QApplication::font());
}

void QNFontTextField::startFontEditing()
{
    window()->raise();
    setFocus();
    // One dialog is made on first use and kept as a child, so its signal is connected once.
    if (!_dialog) {
        _dialog = new QFontDialog(this);
        // Without buttons nothing confirms a choice, so a change of the current font takes effect
        // at once.
        _dialog->setOption(QFontDialog::NoButtons);
        connect(_dialog, &QFontDialog::currentFontChanged, this, &QNFontTextField::changeFont);
    }
    {
        // Showing the current font is no change of the user's.
        const QSignalBlocker quiet(_dialog);
        _dialog->setCurrentFont(selectedFont());
    }
    _dialog->show();
    _dialog->raise();
}

void QNFontTextField::changeFont(const QFont &font)
{
    setSelectedFontAttributes(QNFontAttributes::attributesFromFont(font));
    _bindings.propagateValue(_selectedFontAttributes, QStringLiteral("value"));
}

void QNFontTextField::mouseDoubleClickEvent(QMouseEvent *)
{
    if (isEnabled())
        startFontEditing();
}
