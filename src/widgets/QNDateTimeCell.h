#pragma once

#include "dates/QNDateTimeFormatter.h"
#include "widgets/QNMiddleTextFieldCell.h"

#include <QPointer>
#include <memory>

class QLineEdit;
class QNDateTimePickerDelegate;

// A text cell that shows and edits one date (a QNDateTime in its object
// value) through its date formatter. While it is edited, the shared date
// picker pops up next to the field; typing in the field still works.
//
// A text field attaches it when its editing starts and ends it with the
// field's editing:
//
//     cell.editWithFrame(field->rect(), field, field, delegate);   // focus in
//     cell.endEditing(field);   // editing finished: the value is read back
//
// In a table it is the column's item delegate: the editor it makes attaches
// the picker, and the date read back is stored in the model's edit role.
class QNDateTimeCell : public QNMiddleTextFieldCell
{
    Q_OBJECT

public:
    explicit QNDateTimeCell(QObject *parent = nullptr);
    ~QNDateTimeCell() override;

    // Made on first use (common era, day resolution) and kept.
    QNDateTimeFormatter &dateFormatter() const;
    void setDateFormatter(const QNDateTimeFormatter &formatter);

    // A QNDateTime, or nothing.
    QVariant objectValue() const { return _objectValue; }
    void setObjectValue(const QVariant &value) { _objectValue = value; }
    QString stringValue() const;

    // Asked about editing when a delegate given at editing time is missing.
    QNDateTimePickerDelegate *target() const { return _target; }
    void setTarget(QNDateTimePickerDelegate *target) { _target = target; }

    // `frame` is in `view`'s coordinates; `editor` is the field being typed in.
    void editWithFrame(
        const QRect &frame, QWidget *view, QLineEdit *editor, QNDateTimePickerDelegate *delegate);
    // As editing, but the panel shows only when the editor is editable; the
    // editor takes the cell's alignment and font.
    void selectWithFrame(
        const QRect &frame, QWidget *view, QLineEdit *editor, QNDateTimePickerDelegate *delegate);
    // The picker reads the editor's text back into the value (a text that
    // gives no date keeps the value) and closes.
    void endEditing(QLineEdit *editor);

    Qt::Alignment alignment() const { return _alignment; }
    void setAlignment(Qt::Alignment alignment) { _alignment = alignment; }
    QFont font() const { return _font; }
    void setFont(const QFont &font) { _font = font; }

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    mutable std::unique_ptr<QNDateTimeFormatter> _formatter;
    mutable QVariant _objectValue;
    QNDateTimePickerDelegate *_target = nullptr;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont _font;
};
