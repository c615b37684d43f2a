#pragma once

#include "dates/QNDateTimeFormatter.h"
#include "widgets/QNDateTimeCell.h"
#include "widgets/QNDateTimePicker.h"
#include "widgets/QNDateTimePickerWindow.h" // IWYU pragma: keep (the picker's QPointer)

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QLineEdit;

// Makes a line edit a date field: while it has the keyboard focus the shared
// date picker is attached to it through a date cell, and when its editing
// ends (Return, focus leaving, or a picker control that commits) `edited`
// is sent once the field's text is final; Escape closes the picker and
// gives the entry up. A text the picker writes marks the
// field modified, as typing would.
//
//     auto *date = new QNDateTimeField(field, [doc] { return doc->timeScaleFormatter(); });
//     connect(date, &QNDateTimeField::edited, sheet, [=] { apply(field->text()); });
//
// The field owns it. Main thread only.
class QNDateTimeField : public QObject, public QNDateTimePickerDelegate
{
    Q_OBJECT

public:
    // Asked each time editing starts, so the picker shows the controls of the
    // field's current kind of date; none keeps the cell's own formatter.
    using FormatterSource = std::function<QNDateTimeFormatter()>;

    // The value the field shows, for an owner whose display text does not
    // read back ("Week 3" reads as week 0); an invalid answer, or a field the
    // user has typed into, falls back to reading the text.
    using ValueSource = std::function<QVariant()>;
    // The date the field shows, none when it shows no date.
    using DateSource = std::function<std::optional<QNDateTime>()>;

    explicit QNDateTimeField(QLineEdit *field, FormatterSource formatter = {});
    void setValueSource(ValueSource source) { _value = std::move(source); }
    // A value source for an owner that holds the shown date itself; a field
    // emptied by its owner shows no date.
    void setDateSource(DateSource date);
    ~QNDateTimeField() override;

    QLineEdit *field() const { return _field; }
    QNDateTimeCell *cell() { return &_cell; }
    bool isEditing() const;
    // Attaches the picker now, as the field's focus does.
    void beginEditing();
    // Ends the picker's editing of this field; `edited` follows.
    void endEditing();
    // Ends the picker's editing of this field giving up the entry: the field
    // shows again what it showed when the editing began (Escape).
    void cancelEditing();

    void dateTimePickerDidEndEditingForCell(QNDateTimePicker *, QNDateTimeCell *) override;

Q_SIGNALS:
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach(bool keepText);
    bool fieldIsGoing() const;

    QPointer<QLineEdit> _field;
    FormatterSource _formatter;
    ValueSource _value;
    QNDateTimeCell _cell;
    QString _shownText;
};
