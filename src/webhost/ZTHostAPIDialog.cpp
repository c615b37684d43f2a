#include "webhost/ZTHostAPIDialog.h"

#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "webhost/ZTHostHandler.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

ZTHostAPIDialog *dialogOf(ZTHostHandler *dialogHandler)
{
    ZTHostHandler *opener = dialogHandler ? dialogHandler->parentAPI() : nullptr;
    return opener ? opener->modalDialog() : nullptr;
}

void answer(ZTHostAPIDialog *dialog)
{
    if (dialog && dialog->replyMessage() && !dialog->replyMessage()->isReplySent())
        dialog->replyMessage()->sendReply();
}

} // namespace

ZTHostAPIDialog::ZTHostAPIDialog(ZTWebViewHost *host, const ZTHostMsgPtr &replyMessage, const QString &title, QWidget *parent)
    : QDialog(parent)
    , _host(host)
    , _replyMessage(replyMessage)
    , _title(title)
    , _titleLabel(new QLabel(this))
{
    setWindowModality(Qt::WindowModal);
    setMinimumSize(MinimumWidth, MinimumHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _titleLabel->setAlignment(Qt::AlignCenter);
    _titleLabel->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(_titleLabel);
    if (_host) {
        _host->setParent(this);
        layout->addWidget(_host->webView());
    }
}

ZTHostAPIDialog::~ZTHostAPIDialog()
{
    dismiss();
}

ZTWebViewHost *ZTHostAPIDialog::host() const
{
    return _host;
}

void ZTHostAPIDialog::setTitle(const QString &title)
{
    _title = title;
    _titleLabel->setText(title);
    setWindowTitle(title);
}

QSize ZTHostAPIDialog::webViewSize() const
{
    return _host && _host->pageWidget() ? _host->pageWidget()->size() : QSize();
}

bool ZTHostAPIDialog::initWebView(const QUrl &url, const QSize &contentSize)
{
    if (!_host)
        return false;
    _host->view()->setBypassEscapeKey(true);
    resizeContent(contentSize);
    return _host->load(url);
}

void ZTHostAPIDialog::resizeContent(const QSize &size)
{
    _titleLabel->setText(_title);
    const QSize content(std::max(MinimumWidth, size.width()), std::max(MinimumHeight, size.height()));
    if (_host && _host->pageWidget())
        _host->pageWidget()->setFixedSize(content);
    adjustSize();
}

void ZTHostAPIDialog::dismiss()
{
    if (_host) {
        _host->destroy();
        _host->deleteLater();
        _host = nullptr;
    }
    _replyMessage.reset();
}

void ZTHostAPIDialog::bindDialogFunctions(ZTHostHandler *handler)
{
    handler->bindFunction(QStringLiteral("createDialog"), [handler](ZTHostMsg &msg) { return createDialog(handler, msg); });
    handler->bindFunction(QStringLiteral("showDialog"),
        { { QStringLiteral("width"), ZTHostParam::Integer }, { QStringLiteral("height"), ZTHostParam::Integer } },
        [handler](ZTHostMsg &, const QVariantList &args) {
            showDialog(handler, QSize(int(std::clamp<qint64>(args.at(0).toLongLong(), 0, 8192)),
                                    int(std::clamp<qint64>(args.at(1).toLongLong(), 0, 8192))));
            return QVariant();
        });
    handler->bindFunction(QStringLiteral("getDialogData"), [handler](ZTHostMsg &) {
        ZTHostAPIDialog *dialog = dialogOf(handler);
        return dialog && dialog->replyMessage() ? dialog->replyMessage()->arg(QStringLiteral("data")) : QVariant();
    });
    handler->bindFunction(QStringLiteral("closeDialog"), { { QStringLiteral("response") } },
        [handler](ZTHostMsg &, const QVariantList &args) {
            // A page's null response is JSON null, not "no value".
            closeDialog(handler, args.at(0).isValid() ? args.at(0) : QVariant::fromValue(nullptr));
            return QVariant();
        });
}

QVariant ZTHostAPIDialog::createDialog(ZTHostHandler *opener, ZTHostMsg &msg)
{
    if (opener->_modalDialog)
        dismissModalDialog(opener);
    const QString url = msg.stringArg(QStringLiteral("url"));
    const QString title = msg.stringArg(QStringLiteral("title"));
    const QSize size(int(std::clamp<qint64>(msg.integerArg(QStringLiteral("width")), 0, 8192)),
        int(std::clamp<qint64>(msg.integerArg(QStringLiteral("height")), 0, 8192)));

    ZTHostHandler *child = opener->makeDialogHandler();
    child->setName(opener->name() + QStringLiteral("_DLG"));
    child->setLog(opener->log());
    child->_parentAPI = opener;
    child->_disableHostEvent = true;
    child->createFromParent(opener);
    auto *host = new ZTWebViewHost(child);
    auto *dialog = new ZTHostAPIDialog(host, msg.shared(), title, opener->documentWindow());
    opener->_modalDialog = dialog;
    connect(dialog, &QDialog::finished, child, [child](int code) { sheetEnded(child, code); });
    msg.setAsyncMsg(true);
    if (!dialog->initWebView(QUrl(url), size)) {
        // Nothing will show: the opener learns at once instead of waiting.
        opener->_modalDialog = nullptr;
        child->_parentAPI = nullptr;
        dialog->_replyMessage.reset();
        dialog->deleteLater();
        msg.setError(QStringLiteral("the dialog page cannot be loaded"));
    }
    return {};
}

void ZTHostAPIDialog::showDialog(ZTHostHandler *dialogHandler, const QSize &size)
{
    ZTHostAPIDialog *dialog = dialogOf(dialogHandler);
    if (!dialog)
        return;
    dialog->resizeContent(size);
    // Quick repeats show the sheet once, at the last size.
    platform::RunLoop::main().perform(dialogHandler, QStringLiteral("runModalDialogSheet"),
        [dialogHandler] { runModalDialogSheet(dialogHandler); }, 0.1);
}

void ZTHostAPIDialog::runModalDialogSheet(ZTHostHandler *dialogHandler)
{
    ZTHostAPIDialog *dialog = dialogOf(dialogHandler);
    if (!dialog || dialog->isVisible())
        return;
    QWidget *window = dialogHandler->parentAPI()->documentWindow();
    if (!window) {
        answer(dialog);
        endRelationSoon(dialogHandler);
        return;
    }
    if (dialog->parentWidget() != window)
        dialog->setParent(window, dialog->windowFlags() | Qt::Dialog);
    dialog->open();
}

void ZTHostAPIDialog::sheetEnded(ZTHostHandler *dialogHandler, int code)
{
    ZTHostAPIDialog *dialog = dialogOf(dialogHandler);
    if (!dialog)
        return;
    if (code != ClosedByPage && dialog->replyMessage())
        dialog->replyMessage()->setResult(QVariant::fromValue(nullptr));
    answer(dialog);
    endRelationSoon(dialogHandler);
}

void ZTHostAPIDialog::closeDialog(ZTHostHandler *dialogHandler, const QVariant &response)
{
    ZTHostAPIDialog *dialog = dialogOf(dialogHandler);
    if (!dialog)
        return;
    if (dialog->replyMessage())
        dialog->replyMessage()->setResult(response);
    if (dialog->isVisible()) {
        dialog->done(ClosedByPage);
    } else {
        answer(dialog);
        endRelationSoon(dialogHandler);
    }
}

void ZTHostAPIDialog::scheduleShownCheck(ZTHostHandler *dialogHandler)
{
    platform::RunLoop::main().perform(dialogHandler, QStringLiteral("checkDialogShown"),
        [dialogHandler] { checkDialogShown(dialogHandler); }, 3.0);
}

void ZTHostAPIDialog::checkDialogShown(ZTHostHandler *dialogHandler)
{
    ZTHostAPIDialog *dialog = dialogOf(dialogHandler);
    if (!dialog || !dialog->replyMessage() || dialog->replyMessage()->isReplySent() || dialog->isVisible()
        || platform::RunLoop::main().hasPendingRequest(dialogHandler, QStringLiteral("runModalDialogSheet")))
        return;
    platform::AlertRequest alert;
    alert.style = platform::AlertRequest::Style::Critical;
    alert.messageText = platform::Bundle::main().localizedString(QStringLiteral("ERROR_UNKNOWN_ERROR"),
        QStringLiteral("The page could not be shown."));
    alert.buttons = { { QStringLiteral("OK"), 1 } };
    platform::AlertPresenter::run(alert);
    answer(dialogOf(dialogHandler));
    endRelationSoon(dialogHandler);
}

void ZTHostAPIDialog::endRelationSoon(ZTHostHandler *dialogHandler)
{
    platform::RunLoop::main().perform(dialogHandler, QStringLiteral("releaseDialogAPI"),
        [dialogHandler] { releaseDialogAPI(dialogHandler); }, 0.01);
}

void ZTHostAPIDialog::releaseDialogAPI(ZTHostHandler *dialogHandler)
{
    QPointer<ZTHostHandler> opener = dialogHandler->_parentAPI;
    dialogHandler->_parentAPI = nullptr;
    if (opener)
        dismissModalDialog(opener);
}

void ZTHostAPIDialog::dismissModalDialog(ZTHostHandler *opener)
{
    QPointer<ZTHostAPIDialog> dialog = opener->_modalDialog;
    opener->_modalDialog = nullptr;
    if (!dialog)
        return;
    if (dialog->replyMessage() && !dialog->replyMessage()->isReplySent()) {
        dialog->replyMessage()->setError(QStringLiteral("terminated"));
        dialog->replyMessage()->sendReply();
    }
    dialog->hide();
    dialog->dismiss();
    dialog->deleteLater();
}
