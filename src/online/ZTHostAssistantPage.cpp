#include "online/ZTHostAssistantPage.h"

#include "online/ZTHostAISuggestions.h"
#include "webhost/ZTHostAPIDialog.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"
#include "window/KPAssistantRunner.h"
#include "window/KPWindowController.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QMainWindow>
#include <QVBoxLayout>

#include <QJsonObject>

ZTHostAssistantPage::ZTHostAssistantPage(ZTHostAISuggestions *assistant)
    : _assistant(assistant)
{
    setName(QStringLiteral("AI"));
    bindFunction(QStringLiteral("saveState"), { { QStringLiteral("name") } },
        [this](ZTHostMsg &, const QVariantList &args) {
            if (_assistant)
                _assistant->saveState(args.at(0).toString());
            return QVariant();
        });
    bindFunction(QStringLiteral("postChatCompletion"), { { QStringLiteral("request") } },
        [this](ZTHostMsg &msg, const QVariantList &args) {
            if (!_assistant || args.at(0).typeId() != QMetaType::QVariantMap) {
                msg.setError(QStringLiteral("the request is no object"));
                return QVariant();
            }
            msg.setAsyncMsg(true);
            ZTHostMsgPtr pending = msg.shared();
            _assistant->postChatCompletion(QJsonObject::fromVariantMap(args.at(0).toMap()),
                [pending](const QJsonObject &reply, const QString &error) {
                    if (error.isEmpty())
                        pending->setResult(reply.toVariantMap());
                    else
                        pending->setError(error);
                    pending->sendReply();
                });
            return QVariant();
        });
}

QVariant ZTHostAssistantPage::dataForKey(const QString &key)
{
    if (!_assistant)
        return QString();
    return _assistant->dataForKey(key);
}

void ZTHostAssistantPage::setDataForKey(const QVariant &value, const QString &key)
{
    if (_assistant)
        _assistant->setData(key, value.toString());
}

bool ZTHostAssistantPage::configureOpenPanel(QFileDialog *dialog)
{
    if (!_assistant || !_assistant->uploadsAllowed())
        return false;
    const QStringList types = _assistant->supportedUploadTypes();
    // The switch needs a dialog of our own drawing to sit in.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    auto *all = new QCheckBox(tr("Show All Types"), dialog);
    all->setObjectName(QStringLiteral("showAllTypes"));
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(all, grid->rowCount(), 0, 1, grid->columnCount());
    toggleFileFilter(dialog, types, false);
    connect(all, &QCheckBox::toggled, dialog, [dialog, types](bool on) { toggleFileFilter(dialog, types, on); });
    return true;
}

void ZTHostAssistantPage::toggleFileFilter(QFileDialog *dialog, const QStringList &types, bool all)
{
    if (all) {
        dialog->setNameFilters({ tr("All files (*)") });
        return;
    }
    QStringList patterns;
    for (const QString &type : types)
        patterns << QStringLiteral("*.") + type;
    dialog->setNameFilters({ tr("Files the assistant takes (%1)").arg(patterns.join(QLatin1Char(' '))) });
}

void ZTHostAssistantPage::install()
{
    KPAssistantRunner::install([](KPWindowController *controller, const QVariantMap &options) {
        show(controller, options);
    });
}

void ZTHostAssistantPage::uninstall()
{
    KPAssistantRunner::install({});
}

QDialog *ZTHostAssistantPage::show(KPWindowController *controller, const QVariantMap &options)
{
    auto *dialog = new QDialog(controller->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumSize(ZTHostAPIDialog::MinimumWidth, ZTHostAPIDialog::MinimumHeight);
    QPointer<KPWindowController> window = controller;
    auto *assistant = new ZTHostAISuggestions(
        controller->documentNode(),
        [window] { return window ? window->selection() : KPSelection::Ptr(); }, options);
    dialog->setWindowTitle(assistant->isSettingsRun() ? tr("AI Settings") : tr("AI Assistant"));
    assistant->setParent(dialog);
    auto *host = new ZTWebViewHost(new ZTHostAssistantPage(assistant), dialog);
    // Escape reaches the page's host as "endmodal", which ends the dialog.
    host->view()->setBypassEscapeKey(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host->webView());
    dialog->resize(480, 360);
    // Queued: the page's call that ended it is still running.
    QObject::connect(
        assistant, &ZTHostAISuggestions::finished, dialog, &QDialog::close, Qt::QueuedConnection);
    QObject::connect(dialog, &QDialog::finished, host, [host] { host->destroy(); });
    if (!host->load(ZTWebViewHost::urlForView(QStringLiteral("zentalydialogs"),
            { { QStringLiteral("component"), QStringLiteral("aiDialog") } }))) {
        host->destroy();
        dialog->deleteLater();
        return nullptr;
    }
    dialog->open();
    return dialog;
}
