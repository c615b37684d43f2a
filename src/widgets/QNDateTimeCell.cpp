/*
 * Connects a cell, as a text field's helper or a table's item delegate, to the one date picker
 * that all cells share. Editing hands the cell to the picker, which is asked for its current cell
 * before an edit is ended, so that a cell closes only its own. The object value carries the date
 * between picker, formatter and model.
 */
#include "widgets/QNDateTimeCell.h"

#include "widgets/QNDateTimePicker.h"

#include <QAbstractItemView>
#include <QLineEdit>

QNDateTimeCell::QNDateTimeCell(QObject *parent)
    : QNMiddleTextFieldCell(parent)
{
}

QNDateTimeCell::~QNDateTimeCell()
{
    // A cell going away while edited leaves the picker detached, not pointing at it.
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    // Done in the destructor's body, while the value and formatter that the picker may use still
    // exist.
    if (picker->currentCell() == this)
        picker->endEditing();
}

QNDateTimeFormatter &QNDateTimeCell::dateFormatter() const
{
    if (!_formatter) {
        _formatter = std::make_unique<QNDateTimeFormatter>();
        _formatter->setFormatType(QNDateTimeFormatter::CommonEra);
        _formatter->setDateResolution(2);
    }
    return *_formatter;
}

void QNDateTimeCell::setDateFormatter(const QNDateTimeFormatter &formatter)
{
    // Replaces the formatter object, so a reference obtained earlier from dateFormatter() must not
    // be used afterwards.
    _formatter = std::make_unique<QNDateTimeFormatter>(formatter);
}

QString QNDateTimeCell::stringValue() const
{
    return dateFormatter().stringForObjectValue(_objectValue);
}

void QNDateTimeCell::editWithFrame(
    const QRect &frame, QWidget *view, QLineEdit *editor, QNDateTimePickerDelegate *delegate)
{
    QNDateTimePicker::sharedPicker()->editCell(this, frame, view, editor, delegate);
}

void QNDateTimeCell::selectWithFrame(
    const QRect &frame, QWidget *view, QLineEdit *editor, QNDateTimePickerDelegate *delegate)
{
    QNDateTimePicker::sharedPicker()->selectCell(this, frame, view, editor, delegate);
    editor->setAlignment(_alignment);
    editor->setFont(_font);
    // Comes after the picker call, because text written to the field later would drop the
    // selection.
    editor->selectAll();
}

void QNDateTimeCell::endEditing(QLineEdit *)
{
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    if (picker->currentCell() == this)
        picker->endEditing();
}

QString QNDateTimeCell::displayText(const QVariant &value, const QLocale &) const
{
    return dateFormatter().stringForObjectValue(value);
}

QWidget *QNDateTimeCell::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QNMiddleTextFieldCell::createEditor(parent, option, index);
    // The picker needs a line edit, so any other editor is replaced; deleting a null one does
    // nothing.
    if (!qobject_cast<QLineEdit *>(editor)) {
        delete editor;
        editor = new QLineEdit(parent);
    }
    return editor;
}

void QNDateTimeCell::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *field = qobject_cast<QLineEdit *>(editor);
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    // A view may call this again while the editor is open, for instance when the model's data
    // changes; returning keeps the running edit.
    if (!field || picker->isAttached())
        return;
    auto *self = const_cast<QNDateTimeCell *>(this);
    self->_objectValue = index.data(Qt::EditRole);
    QWidget *view = editor->parentWidget();
    self->editWithFrame(editor->geometry(), view, field, nullptr);
}

void QNDateTimeCell::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Ending comes first, because it reads the typed text back into _objectValue, which is stored
    // next. An invalid value leaves the model as it was.
    const_cast<QNDateTimeCell *>(this)->endEditing(qobject_cast<QLineEdit *>(editor));
    if (_objectValue.isValid())
        model->setData(index, _objectValue, Qt::EditRole);
}
