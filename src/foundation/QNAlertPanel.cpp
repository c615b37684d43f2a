/*
 * Turns a message and up to three button titles into an alert request, runs it and answers with
 * the number of the pressed button. The public functions differ only in alert style; one shared
 * helper decides button order and return values.
 */
#include "foundation/QNAlertPanel.h"

#include "platform/AlertPresenter.h"

using platform::AlertPresenter;
using platform::AlertRequest;

namespace {
namespace alertpaneldetail {

    long runAlert(AlertRequest::Style style, const QString &message, const QString &informativeText,
        const QString &first, const QString &second, const QString &third)
    {
        AlertRequest request;
        request.style = style;
        request.messageText = message;
        request.informativeText = informativeText;
        const QString titles[] = { first, second, third };
        // Titles and tags are paired by index, so the two arrays must keep the same order: with
        // "Save" and "Cancel" given, pressing "Cancel" answers 0.
        const long tags[] = { 1, 0, -1 };
        // The test is for null, not empty, so an empty but non-null title still adds a button.
        for (int i = 0; i < 3 && !titles[i].isNull(); ++i)
            request.buttons.append({ titles[i], tags[i] });
        return AlertPresenter::run(request);
    }

} // namespace alertpaneldetail
} // namespace

long QNRunAlertPanel(const QString &message, const QString &informativeText,
    const QString &firstButton, const QString &secondButton, const QString &thirdButton)
{
    return alertpaneldetail::runAlert(AlertRequest::Style::Warning, message, informativeText,
        firstButton, secondButton, thirdButton);
}

long QNRunCriticalAlertPanel(const QString &message, const QString &informativeText,
    const QString &firstButton, const QString &secondButton, const QString &thirdButton)
{
    return alertpaneldetail::runAlert(AlertRequest::Style::Critical, message, informativeText,
        firstButton, secondButton, thirdButton);
}

long QNRunInformationalAlertPanel(const QString &message, const QString &informativeText,
    const QString &firstButton, const QString &secondButton, const QString &thirdButton)
{
    return alertpaneldetail::runAlert(AlertRequest::Style::Informational, message, informativeText,
        firstButton, secondButton, thirdButton);
}
