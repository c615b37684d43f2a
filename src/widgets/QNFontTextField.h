#pragma once

#include "foundation/QNBinding.h"

#include <QLineEdit>
#include <QVariantMap>

class QFontDialog;

// A field that shows a font and edits it through the font dialog; the chosen
// font's attributes are pushed through its "value" binding.
class QNFontTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit QNFontTextField(QWidget *parent = nullptr);
    ~QNFontTextField() override;

    QVariantMap selectedFontAttributes() const { return _selectedFontAttributes; }
    void setSelectedFontAttributes(const QVariantMap &attributes);
    // The font the attributes describe, the application font without them.
    QFont selectedFont() const;

    QNBindings &bindings() { return _bindings; }

    // Opens the font dialog on the field's font.
    void startFontEditing();
    // Takes the dialog's font: stores its attributes and pushes them.
    void changeFont(const QFont &font);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QVariantMap _selectedFontAttributes;
    QNBindings _bindings;
    QFontDialog *_dialog = nullptr;
};
