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
        return QMessageBox::Warning;
    }

} // namespace messageboxdetail
} // namespace

int MessageBoxAlertPresenter::runModal(const platform::AlertRequest &request)
{
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(messageboxdetail::icon(request.style));
    box.setText(request.messageText);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(request.informativeText);
    // Escape and the title bar's close button answer Cancel, as a click on
    // it would; a question without Cancel is declined by its No.
    const platform::Bundle &bundle = platform::Bundle::main();
    const QString cancel = bundle.localizedString(QStringLiteral("Cancel"));
    const QString no = bundle.localizedString(QStringLiteral("No"));
    QList<QAbstractButton *> buttons;
    QAbstractButton *noButton = nullptr;
    for (const auto &button : request.buttons) {
        buttons << box.addButton(button.title, QMessageBox::ActionRole);
        if (button.title == cancel)
            box.setEscapeButton(buttons.constLast());
        else if (button.title == no)
            noButton = buttons.constLast();
    }
    if (!box.escapeButton() && noButton)
        box.setEscapeButton(noButton);
    if (buttons.isEmpty())
        buttons << box.addButton(QMessageBox::Ok);
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.constFirst()));
    box.exec();
    // A box that ended with no button pressed (its window destroyed from
    // outside) answers Cancel where it has one, never the first button's
    // work.
    QAbstractButton *answer = box.clickedButton() ? box.clickedButton() : box.escapeButton();
    return std::max<qsizetype>(0, buttons.indexOf(answer));
}
