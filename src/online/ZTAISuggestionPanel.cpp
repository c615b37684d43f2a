#include "online/ZTAISuggestionPanel.h"

#include "online/KPAccount.h"
#include "webhost/ZTHostAPIDialog.h"
#include "webhost/ZTHostHandler.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"

#include <QLabel>
#include <QUrlQuery>
#include <QVBoxLayout>

ZTAISuggestionPanel::ZTAISuggestionPanel(ZTWebViewHost *host, QWidget *window)
    : QWidget(window)
    , _titleLabel(new QLabel(this))
    , _host(host)
{
    setObjectName(QStringLiteral("AISuggestionPanel"));
    hide();
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(_titleLabel);
    if (_host)
        _host->setParent(this);
}

ZTAISuggestionPanel::~ZTAISuggestionPanel()
{
    dismiss();
}

QUrl ZTAISuggestionPanel::URL()
{
    // The verified bundle's page only: it is handed the document and may
    // reach the assistant's service through the host.
    QUrl address = ZTWebViewHost::urlForView(QStringLiteral("zentalydialogs"),
        { { QStringLiteral("component"), QStringLiteral("aiDialog") } });
    const KPAccount *account = KPAccount::info();
    QUrlQuery query(address);
    query.addQueryItem(QStringLiteral("rev"), account ? account->webRev : QString());
    address.setQuery(query);
    return address;
}

ZTHostAPIDialog *ZTAISuggestionPanel::initWebViewWithMargins(const QMargins &margins)
{
    if (!_host || !_host->handler())
        return nullptr;
    auto *view = _host->view();
    if (!view->parentWidget()) {
        // The panel is never shown: its view holds no page, only the place
        // the dialogs open from.
        view->setBypassEscapeKey(true);
        layout()->setContentsMargins(margins);
        layout()->addWidget(view);
    }
    ZTHostAPIDialog *dialog = _host->handler()->createDialogWithURL(URL().toString());
    if (dialog)
        dialog->setTitle(_titleLabel->text());
    return dialog;
}

void ZTAISuggestionPanel::dismiss()
{
    if (!_host)
        return;
    // Destroying the host ends a dialog still open.
    _host->destroy();
    _host->deleteLater();
    _host = nullptr;
}
