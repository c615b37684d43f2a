/*
 * Edits the title, URL, keywords and color of a captured item, writing each into its metadata as
 * soon as it is finished. setResource loads an item through updateUI; changes then flow the other
 * way, through action for the text fields and colorItemAction for the swatches. commitEditing
 * writes what is still being typed, so it has to run before the item is sent. Without an item the
 * form is disabled and the writing methods do nothing.
 */
#include "capture/editor/KPCaptureMetaEditor.h"

#include "capture/KPCaptureSourceItem.h"
#include "foundation/graphics/ColorStrings.h"
#include "foundation/graphics/NSImageColorPane.h"
#include "platform/Bundle.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

KPCaptureMetaEditor::KPCaptureMetaEditor(QWidget *parent)
    : QWidget(parent)
    , _titleField(new QLineEdit(this))
    , _urlField(new QLineEdit(this))
    , _keywordsField(new QLineEdit(this))
    , _colors(new QButtonGroup(this))
{
    _titleField->setObjectName(QStringLiteral("titleField"));
    _urlField->setObjectName(QStringLiteral("urlField"));
    _keywordsField->setObjectName(QStringLiteral("keywordsField"));
    // One tag or none: a click on the chosen swatch takes it back.
    _colors->setExclusive(false);
    auto *swatches = new QHBoxLayout;
    swatches->setSpacing(4);
    for (const ColorTag &tag : colorTags()) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(QIcon(QPixmap::fromImage(tag.image)));
        button->setIconSize(tag.image.size());
        // The hex code travels with the button; updateUI and colorItemAction identify a swatch by
        // it.
        button->setProperty("tag", tag.tag);
        const QString name = colorNameFromHex(tag.tag);
        button->setToolTip(name);
        button->setAccessibleName(name);
        _colors->addButton(button);
        swatches->addWidget(button);
    }
    swatches->addStretch();
    connect(_colors, &QButtonGroup::buttonClicked, this,
        [this](QAbstractButton *button) { colorItemAction(static_cast<QToolButton *>(button)); });

    auto *form = new QFormLayout(this);
    form->addRow(tr("Title:"), _titleField);
    form->addRow(tr("URL:"), _urlField);
    form->addRow(tr("Keywords:"), _keywordsField);
    form->addRow(tr("Color:"), swatches);
    // editingFinished comes on Return and when the field loses the focus, so typing alone does not
    // reach the item yet.
    for (QLineEdit *field : { _titleField, _urlField, _keywordsField })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { action(field); });
    setEnabled(false);
}

KPCaptureMetaEditor::~KPCaptureMetaEditor() = default;

// Lower case throughout and in the same order as the names in colorNameFromHex, so both lists have
// to change together.
QStringList KPCaptureMetaEditor::colorCodes()
{
    return { QStringLiteral("#f8fd89"), QStringLiteral("#a5f7e1"), QStringLiteral("#e0a6aa"),
        QStringLiteral("#c59ce2"), QStringLiteral("#edd1b0"), QStringLiteral("#eddd6e"),
        QStringLiteral("#a8f29a"), QStringLiteral("#96adfc") };
}

// Matches by position and ignores case: "#A5F7E1" is found at index 1 and gives the localized name
// for Aquamarine. An unknown code gives an empty string.
QString KPCaptureMetaEditor::colorNameFromHex(const QString &code)
{
    static const QStringList keys = { QStringLiteral("Yellow"), QStringLiteral("Aquamarine"),
        QStringLiteral("Pink"), QStringLiteral("Lavender"), QStringLiteral("LightBrown"),
        QStringLiteral("WarmYellow"), QStringLiteral("LimeGreen"), QStringLiteral("BlueFlower") };
    const qsizetype index = colorCodes().indexOf(code.toLower());
    return index < 0 ? QString() : platform::Bundle::main().localizedString(keys.at(index));
}

// Filled at the first call, which the constructor makes, and kept, so the previews are drawn once.
// A code that does not parse as a color gets no swatch.
const QList<KPCaptureMetaEditor::ColorTag> &KPCaptureMetaEditor::colorTags() const
{
    if (_colorTags.isEmpty()) {
        for (const QString &code : colorCodes()) {
            const QColor color = NSColorFromHexRGB(code);
            if (!color.isValid())
                continue;
            _colorTags.append({ color, code,
                ColorPane::imagePreviewFromColor(color, { 28, 28 }, ColorPane::Oval) });
        }
    }
    return _colorTags;
}

// Unlike colorNameFromHex this respects case, so a code has to be spelled as in colorCodes.
bool KPCaptureMetaEditor::isColorTag(const QString &code) const
{
    return std::any_of(colorTags().cbegin(), colorTags().cend(),
        [&](const ColorTag &tag) { return tag.tag == code; });
}

QList<QToolButton *> KPCaptureMetaEditor::colorButtons() const
{
    QList<QToolButton *> buttons;
    for (QAbstractButton *button : _colors->buttons())
        buttons.append(static_cast<QToolButton *>(button));
    return buttons;
}

void KPCaptureMetaEditor::setResource(const std::shared_ptr<KPCaptureSourceItem> &item)
{
    if (item == _resource)
        return;
    _resource = item;
    updateUI();
}

// Setting texts and checks from code emits neither editingFinished nor buttonClicked, so loading
// an item does not write back into it. setText also clears the modified flag, which keeps
// commitEditing from storing values that were merely loaded.
void KPCaptureMetaEditor::updateUI()
{
    setEnabled(_resource != nullptr);
    const QVariantMap metadata = _resource ? _resource->metadata() : QVariantMap();
    _titleField->setText(metadata.value(kMetaKeyTitle).toString());
    _urlField->setText(metadata.value(kMetaKeyURL).toString());
    _keywordsField->setText(metadata.value(kMetaKeyKeywords).toString());
    const QString color = metadata.value(kMetaKeyColor).toString();
    for (QToolButton *button : colorButtons())
        button->setChecked(button->property("tag").toString() == color);
}

void KPCaptureMetaEditor::commitEditing()
{
    for (QLineEdit *field : { _titleField, _urlField, _keywordsField }) {
        // Untouched fields are skipped, so no empty entries are added for them.
        if (field->isModified())
            action(field);
    }
}

void KPCaptureMetaEditor::action(QObject *sender)
{
    if (!_resource)
        return;
    QString key;
    if (sender == _titleField)
        key = kMetaKeyTitle;
    else if (sender == _urlField)
        key = kMetaKeyURL;
    else if (sender == _keywordsField)
        key = kMetaKeyKeywords;
    else
        return;
    auto *field = static_cast<QLineEdit *>(sender);
    // Cleared so that a following commitEditing does not write the same text again.
    field->setModified(false);
    // An emptied field is stored as an empty string; its key is not removed.
    _resource->metadata().insert(key, field->text());
}

void KPCaptureMetaEditor::colorItemAction(QToolButton *item)
{
    if (!_resource || !item)
        return;
    // The click has toggled the button before this runs, so unchecked means that the chosen swatch
    // was clicked again and the color is taken back.
    if (!item->isChecked()) {
        _resource->metadata().remove(kMetaKeyColor);
        return;
    }
    // The group is not exclusive, so the others are cleared by hand. With yellow chosen, a click
    // on pink unchecks yellow, and "#e0a6aa" replaces "#f8fd89" in the metadata.
    for (QToolButton *button : colorButtons()) {
        if (button != item)
            button->setChecked(false);
    }
    const QString code = item->property("tag").toString();
    if (isColorTag(code) && _resource->metadata().value(kMetaKeyColor).toString() != code)
        _resource->metadata().insert(kMetaKeyColor, code);
}
