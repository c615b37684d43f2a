#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <functional>
#include <optional>
#include <utility>

// Spin boxes for numbers the user types, judged whole when the entry ends
// (Return, the focus leaving, a save) rather than key by key: a plain spin
// box drops the keys it cannot take unseen, so "3/35/2024" typed as a
// priority became 335 and "1e400" 140. Every key stays in the box; an entry
// that does not read whole, or lies outside the range, is refused with its
// reason (told on the next turn, once the box has let go of the event) and
// the box shows its value again. An emptied box only shows its value again.
// The arrows and the wheel step as ever.
//
//     auto *box = new WholeEntrySpinBox(parent);
//     box->setRange(0, 1000);
//     box->setRefusal([](const QString &why) { tell(why); });
//     connect(box, &QSpinBox::valueChanged, ...);
class WholeEntry
{
public:
    // The value of the whole typed text, or none with the reason in *why.
    using Reader = std::function<std::optional<double>(const QString &text, QString *why)>;
    using Refusal = std::function<void(const QString &why)>;

    virtual ~WholeEntry() = default;
    // A reader of the owner's, in place of the box's own (a number of the
    // box's kind within its range, in the user's language).
    void setReader(Reader reader) { _reader = std::move(reader); }
    void setRefusal(Refusal refusal) { _refusal = std::move(refusal); }
    // Judges what was typed and ends the entry, as leaving the box does.
    virtual void endEntry() = 0;
    // Whether the last entry that ended was refused, once: a panel whose OK
    // ended it (Return in the box, or the click that took the focus from it)
    // stays open rather than act on the value the box shows again.
    bool takeRefused() { return std::exchange(_refused, false); }

protected:
    Reader _reader;
    Refusal _refusal;
    bool _refused = false;
};

template <class Base> class WholeEntryBox : public Base, public WholeEntry
{
public:
    explicit WholeEntryBox(QWidget *parent = nullptr);
    void endEntry() override;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString shownText() const;
};

using WholeEntrySpinBox = WholeEntryBox<QSpinBox>;
using WholeEntryDoubleSpinBox = WholeEntryBox<QDoubleSpinBox>;
