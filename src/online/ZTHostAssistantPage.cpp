#include "online/ZTHostAssistantPage.h"

#include "online/ZTAISuggestionPanel.h"
#include "online/ZTHostAISuggestions.h"
#include "webhost/ZTHostAPIDialog.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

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
    if (key == QLatin1String("endmodal") && parentAPI())
        endDialog(value.toString());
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

void ZTHostAssistantPage::install(KPWindowServices &services)
{
    services.runAssistant = [](KPWindowController *controller, const QVariantMap &options) {
        show(controller, options);
    };
}

ZTHostAPIDialog *ZTHostAssistantPage::show(KPWindowController *controller, const QVariantMap &options)
{
    // The assistant runs as a sheet of a document window.
    QWidget *window = controller->window();
    if (!window)
        return nullptr;
    // One assistant handler for each window, made on its first run and gone
    // with the window.
    auto *panel = window->findChild<ZTAISuggestionPanel *>(QString(), Qt::FindDirectChildrenOnly);
    if (!panel)
        panel = new ZTAISuggestionPanel(new ZTWebViewHost(new ZTHostAssistantPage), window);
    auto *opener = qobject_cast<ZTHostAssistantPage *>(panel->host() ? panel->host()->handler() : nullptr);
    if (!opener)
        return nullptr;
    QPointer<KPWindowController> owner = controller;
    auto *assistant = new ZTHostAISuggestions(
        controller->documentNode(), [owner] { return owner ? owner->selection() : KPSelection::Ptr(); }, options);
    assistant->setParent(panel);
    // The last run's dialog still holds its assistant until the new dialog
    // ends it.
    if (opener->_assistant)
        opener->_assistant->deleteLater();
    opener->_assistant = assistant;
    panel->titleLabel()->setText(assistant->isSettingsRun() ? tr("AI Settings") : tr("AI Assistant"));
    return panel->initWebView();
}

void ZTHostAssistantPage::createFromParent(ZTHostHandler *parent)
{
    if (auto *opener = qobject_cast<ZTHostAssistantPage *>(parent))
        _assistant = opener->_assistant;
}
