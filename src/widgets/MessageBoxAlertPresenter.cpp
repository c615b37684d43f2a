#include "widgets/MessageBoxAlertPresenter.h"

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
    QList<QAbstractButton *> buttons;
    for (const auto &button : request.buttons)
        buttons << box.addButton(button.title, QMessageBox::ActionRole);
    if (buttons.isEmpty())
        buttons << box.addButton(QMessageBox::Ok);
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.constFirst()));
    box.exec();
    return std::max<qsizetype>(0, buttons.indexOf(box.clickedButton()));
}
