#include "widgets/WholeEntrySpinBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

template <class Base>
WholeEntryBox<Base>::WholeEntryBox(QWidget *parent)
    : Base(parent)
{
    // The entry is judged when it ends, not while it is typed.
    this->setKeyboardTracking(false);
}

template <class Base>
QValidator::State WholeEntryBox<Base>::validate(QString &input, int &pos) const
{
    // A key the box cannot take stays typed, to be judged with the rest.
    const QValidator::State state = Base::validate(input, pos);
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

template <class Base> QString WholeEntryBox<Base>::shownText() const
{
    if (!this->specialValueText().isEmpty() && this->value() == this->minimum())
        return this->specialValueText();
    return this->prefix() + this->textFromValue(this->value()) + this->suffix();
}

template <class Base> void WholeEntryBox<Base>::endEntry()
{
    QLineEdit *line = this->lineEdit();
    if (line->isModified()) {
        QString text = line->text();
        if (!this->prefix().isEmpty() && text.startsWith(this->prefix()))
            text.remove(0, this->prefix().size());
        if (!this->suffix().isEmpty() && text.endsWith(this->suffix()))
            text.chop(this->suffix().size());
        text = text.trimmed();
        const QString outOfRange
            = QCoreApplication::translate("WholeEntry", "\"%1\" is not a number from %2 to %3.")
                  .arg(text, this->textFromValue(this->minimum()),
                      this->textFromValue(this->maximum()));
        QString why;
        std::optional<double> value;
        if (!text.isEmpty()) {
            if (_reader) {
                value = _reader(text, &why);
            } else {
                QString copy = text;
                int pos = 0;
                if (Base::validate(copy, pos) == QValidator::Acceptable)
                    value = this->valueFromText(copy);
            }
            if (value && (*value < this->minimum() || *value > this->maximum()))
                value.reset();
            if (!value && why.isEmpty())
                why = outOfRange;
        }
        if (value) {
            // A box showing no value (mixed, or none set) rests on its
            // minimum: typing the minimum there is an entry all the same.
            const bool showedNone
                = !this->specialValueText().isEmpty() && this->value() == this->minimum();
            const auto typed = static_cast<decltype(this->value())>(*value);
            this->setValue(typed);
            if (showedNone && this->value() == this->minimum())
                Q_EMIT this->valueChanged(this->value());
        }
        // What the box holds, no longer typed: the box's own reading of the
        // entry, which ends it next, finds nothing to correct.
        line->setText(shownText());
        _refused = !value && !text.isEmpty();
        if (_refused && _refusal)
            QTimer::singleShot(0, this, [refusal = _refusal, why] { refusal(why); });
    }
    this->interpretText();
}

template <class Base> void WholeEntryBox<Base>::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        endEntry();
    Base::keyPressEvent(event);
}

template <class Base> void WholeEntryBox<Base>::focusOutEvent(QFocusEvent *event)
{
    endEntry();
    Base::focusOutEvent(event);
}

template class WholeEntryBox<QSpinBox>;
template class WholeEntryBox<QDoubleSpinBox>;
