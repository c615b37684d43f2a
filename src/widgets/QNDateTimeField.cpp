#include "widgets/QNDateTimeField.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

QNDateTimeField::QNDateTimeField(QLineEdit *field, FormatterSource formatter)
    : QObject(field)
    , _field(field)
    , _formatter(std::move(formatter))
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::editingFinished, this, [this] {
        if (isEditing())
            endEditing();
        else
            Q_EMIT edited();
    });
    // The picker writes with setText, which clears the modified flag that
    // the field's owner may test.
    connect(field, &QLineEdit::textChanged, this, [this] {
        if (isEditing())
            _field->setModified(true);
    });
}

void QNDateTimeField::setDateSource(DateSource date)
{
    setValueSource([field = _field, date = std::move(date)] {
        const std::optional<QNDateTime> shown = date();
        return shown && field && !field->text().isEmpty() ? QVariant::fromValue(*shown)
                                                          : QVariant();
    });
}

QNDateTimeField::~QNDateTimeField()
{
    if (isEditing())
        QNDateTimePicker::sharedPicker()->endEditing();
}

bool QNDateTimeField::isEditing() const
{
    return QNDateTimePicker::sharedPicker()->currentCell() == &_cell;
}

void QNDateTimeField::beginEditing()
{
    attach(false);
}

void QNDateTimeField::attach(bool keepText)
{
    if (!_field || isEditing() || !_field->isEnabled() || _field->isReadOnly())
        return;
    // Taken up again inside the field (a click, a key) after a commit left
    // the focus there: what the field holds, and where its caret is, stay.
    const QString kept = _field->text();
    _shownText = kept;
    const int cursor = _field->cursorPosition();
    const int selectionStart = _field->selectionStart();
    const int selectionLength = _field->selectionLength();
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    if (QNDateTimeCell *other = picker->currentCell())
        other->endEditing(nullptr);
    if (_formatter)
        _cell.setDateFormatter(_formatter());
    QVariant value = _value && !_field->isModified() ? _value() : QVariant();
    const bool given = value.isValid();
    QString error;
    if (!given && !_cell.dateFormatter().getObjectValue(&value, _field->text().trimmed(), &error))
        value = QVariant();
    _cell.setObjectValue(value);
    // Attaching shows today in an empty field's controls; only a control the
    // user touches may change the field. A value the owner gave is edited in
    // its editing form, which reads back.
    const bool modified = _field->isModified();
    _cell.editWithFrame(_field->rect(), _field, _field, this);
    if ((keepText || !given) && _field->text() != kept)
        _field->setText(kept);
    if (keepText) {
        if (selectionStart >= 0)
            _field->setSelection(selectionStart, selectionLength);
        else
            _field->setCursorPosition(cursor);
    }
    _field->setModified(modified);
}

void QNDateTimeField::endEditing()
{
    if (isEditing())
        _cell.endEditing(_field);
}

void QNDateTimeField::cancelEditing()
{
    if (!isEditing())
        return;
    // The text the field showed comes back unmodified, so the owner takes no
    // entry from it when the editing ends; the focus stays where it was.
    _field->setText(_shownText);
    _field->setModified(false);
    endEditing();
}

void QNDateTimeField::dateTimePickerDidEndEditingForCell(QNDateTimePicker *, QNDateTimeCell *)
{
    if (!fieldIsGoing())
        Q_EMIT edited();
}

// From the line edit's own destructor on: the focus it gives up as it goes
// ends no edit, since the owner's reading of it would read a widget half
// taken down.
bool QNDateTimeField::fieldIsGoing() const
{
    return _field && !qobject_cast<QLineEdit *>(static_cast<QObject *>(_field.data()));
}

bool QNDateTimeField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _field && !fieldIsGoing()) {
        // A day picked or Return commits and leaves the focus in the field:
        // a click in it, or a key that types, takes the picker up again.
        const auto *key
            = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        // Escape gives up the entry and closes the picker: left open over
        // the pane, it took the next click meant for a field under it. Its
        // shortcut override is taken too, or the window's Escape has the key.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            && isEditing()) {
            const auto *escape = static_cast<QKeyEvent *>(event);
            if (escape->key() == Qt::Key_Escape
                && !(escape->modifiers()
                    & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    cancelEditing();
                return true;
            }
        }
        if (event->type() == QEvent::FocusIn)
            beginEditing();
        else if ((event->type() == QEvent::MouseButtonPress
                     || (key && !key->text().isEmpty() && key->text().at(0).isPrint()))
            && _field->hasFocus())
            attach(true);
        else if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            endEditing();
        else if (event->type() == QEvent::Hide)
            endEditing();
    }
    return QObject::eventFilter(watched, event);
}
