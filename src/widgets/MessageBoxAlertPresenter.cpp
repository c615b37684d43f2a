/*
 * Turns an alert request into a message box and the pressed button back into its index in the
 * request. Both ways of showing share the same filling and answering steps; runModal waits for the
 * answer, while beginSheet returns at once and hands the index to a callback.
 */
#include "widgets/MessageBoxAlertPresenter.h"

#include "platform/Bundle.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace {
namespace messageboxdetail {

    QMessageBox::Icon icon(platform::AlertRequest::Style style)
    {
        switch (style) {
        case platform::AlertRequest::Style::Critical:
            return QMessageBox::Critical;
        case platform::AlertRequest::Style::Informational:
            return QMessageBox::Information;
        case platform::AlertRequest::Style::Warning:
            break;
        }
        // Warning also covers a value outside the enumeration.
        return QMessageBox::Warning;
    }

    // The box's buttons in the request's order; Escape and the title bar's
    // close button answer Cancel, as a click on it would; a question without
    // Cancel is declined by its No.
    QList<QAbstractButton *> fill(QMessageBox &box, const platform::AlertRequest &request)
    {
        box.setIcon(icon(request.style));
        box.setText(request.messageText);
        // Markup characters in the message show as typed instead of being read as rich text.
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(request.informativeText);
        const platform::Bundle &bundle = platform::Bundle::main();
        const QString cancel = bundle.localizedString(QStringLiteral("Cancel"));
        const QString no = bundle.localizedString(QStringLiteral("No"));
        // Kept in request order, since a position in this list is the answer the caller gets.
        QList<QAbstractButton *> buttons;
        QAbstractButton *noButton = nullptr;
        for (const auto &button : request.buttons) {
            buttons << box.addButton(button.title, QMessageBox::ActionRole);
            // Buttons are recognised by title, so a request must use the same localized words for
            // Cancel and No.
            if (button.title == cancel)
                box.setEscapeButton(buttons.constLast());
            else if (button.title == no)
                noButton = buttons.constLast();
        }
        // Decided after the loop so that Cancel wins wherever it stands: with Yes, No, Cancel,
        // Escape answers 2; with Yes, No it answers 1.
        if (!box.escapeButton() && noButton)
            box.setEscapeButton(noButton);
        // A request without buttons still gets one to close the box with, answered as 0; it also
        // keeps constFirst below valid.
        if (buttons.isEmpty())
            buttons << box.addButton(QMessageBox::Ok);
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.constFirst()));
        return buttons;
    }

    // A box that ended with no button pressed (its window destroyed from
    // outside) answers Cancel where it has one, never the first button's work.
    int answer(const QMessageBox &box, const QList<QAbstractButton *> &buttons)
    {
        // With neither a pressed nor an escape button, indexOf gives -1, which is raised to 0.
        QAbstractButton *pressed = box.clickedButton() ? box.clickedButton() : box.escapeButton();
        return int(std::max<qsizetype>(0, buttons.indexOf(pressed)));
    }

} // namespace messageboxdetail
} // namespace

int MessageBoxAlertPresenter::runModal(const platform::AlertRequest &request)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    const QList<QAbstractButton *> buttons = messageboxdetail::fill(box, request);
    box.exec();
    return messageboxdetail::answer(box, buttons);
}

void MessageBoxAlertPresenter::beginSheet(
    const platform::AlertRequest &request, QObject *window, std::function<void(int index)> done)
{
    auto *widget = qobject_cast<QWidget *>(window);
    auto *box = new QMessageBox(widget ? widget->window() : nullptr);
    // The deletion is deferred to the event loop, so the finished handler can still read the box
    // and its buttons.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(widget ? Qt::WindowModal : Qt::ApplicationModal);
    const QList<QAbstractButton *> buttons = messageboxdetail::fill(*box, request);
    // The handler owns the callback and is dropped after its first run, so the callback runs at
    // most once.
    QObject::connect(
        box, &QMessageBox::finished, box,
        [box, buttons, done = std::move(done)] { done(messageboxdetail::answer(*box, buttons)); },
        Qt::SingleShotConnection);
    box->open();
}
