#include "online/ZTHostSkillLevel.h"

#include "app/KPSkillLevel.h"
#include "online/KPAccount.h"
#include "online/KPOnlineSettings.h"
#include "webhost/ZTHostAPIDialog.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"

#include <QDialog>
#include <QVBoxLayout>

ZTHostSkillLevel::ZTHostSkillLevel()
{
    setName(QStringLiteral("SkillLevel"));
    bindFunction(QStringLiteral("getDialogData"),
        [this](ZTHostMsg &) { return dataForKey(QStringLiteral("features")); });
    bindFunction(QStringLiteral("closeDialog"), { { QStringLiteral("response") } },
        [this](ZTHostMsg &, const QVariantList &args) {
            closeDialog(args.at(0));
            return QVariant();
        });
    // This handler has no dialog of its own: the page's size is the panel's.
    bindFunction(QStringLiteral("showDialog"),
        { { QStringLiteral("width"), ZTHostParam::Integer },
            { QStringLiteral("height"), ZTHostParam::Integer } },
        [this](ZTHostMsg &, const QVariantList &args) {
            resizeContent(QSize(int(std::clamp<qint64>(args.at(0).toLongLong(), 0, 8192)),
                int(std::clamp<qint64>(args.at(1).toLongLong(), 0, 8192))));
            return QVariant();
        });
}

void ZTHostSkillLevel::install()
{
    KPSkillLevel::setPageRunner(&ZTHostSkillLevel::runPage);
}

void ZTHostSkillLevel::uninstall()
{
    KPSkillLevel::setPageRunner({});
}

bool ZTHostSkillLevel::runPage(QWidget *parent)
{
    auto *handler = new ZTHostSkillLevel;
    auto *host = new ZTWebViewHost(handler);
    host->view()->setBypassEscapeKey(true);
    handler->makePanel(parent, host->webView());
    QPointer<QDialog> panel = handler->panel();
    host->setParent(panel);
    const bool loaded = host->load(URL());
    if (loaded)
        panel->exec();
    // The page is still on the stack of the loop that just ended (its
    // answer ended it): the panel, its host and the web view go once the
    // application's loop runs again, never under the engine's feet.
    host->destroy();
    if (panel) {
        panel->hide();
        panel->deleteLater();
    }
    return loaded;
}

QUrl ZTHostSkillLevel::URL()
{
    // The bundle's page alone: the level page has query items of its own.
    QUrl index = ZTWebViewHost::urlForView(QStringLiteral("zentalydialogs"));
    index.setQuery(QString());
    const KPAccount *account = KPAccount::info();
    return KPSkillLevel::pageURL(index, ZTWebViewHost::language(),
        KPOnlineSettings::pageTheme() == QLatin1String("dark"),
        account ? account->webRev : QString());
}

QVariant ZTHostSkillLevel::dataForKey(const QString &key)
{
    if (key == QLatin1String("features") || key == QLatin1String("profiles"))
        return KPSkillLevel::dialogData();
    return ZTHostHandler::dataForKey(key);
}

void ZTHostSkillLevel::setDataForKey(const QVariant &value, const QString &key)
{
    if (key == QLatin1String("endmodal")) {
        // A number is no set of switches: the level stays as it is.
        closeDialog(1);
    } else if (key == QLatin1String("Resize")) {
        resizeContent(KPSkillLevel::resizeValue(value.toString()));
    } else {
        ZTHostHandler::setDataForKey(value, key);
    }
}

void ZTHostSkillLevel::makePanel(QWidget *parent, QWidget *pageWidget)
{
    auto *panel = new QDialog(parent);
    // The level changes what every window offers, so no window may go on
    // working while it is being chosen.
    panel->setWindowModality(Qt::ApplicationModal);
    panel->setWindowTitle(tr("Skill Level"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    if (pageWidget)
        layout->addWidget(pageWidget);
    panel->setMinimumSize(ZTHostAPIDialog::MinimumWidth, ZTHostAPIDialog::MinimumHeight);
    panel->resize(PanelWidth, PanelHeight);
    _panel = panel;
    _pageWidget = pageWidget;
}

void ZTHostSkillLevel::closeDialog(const QVariant &response)
{
    KPSkillLevel::applyResponse(response);
    const bool answered = response.isValid() && !response.isNull();
    if (_panel)
        _panel->done(answered ? 1 : 0);
}

void ZTHostSkillLevel::resizeContent(const QSize &size)
{
    if (!_panel)
        return;
    const QRect frame = KPSkillLevel::resizedFrame(_panel->geometry(), size, _panel->minimumSize());
    _panel->setGeometry(frame);
}
