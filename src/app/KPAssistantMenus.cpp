/*
 * Builds the assistant's menus from two JSON resources and keeps their entry up to date. The order
 * object drives the walk and the localized data supplies texts and commands, level by level
 * through recursion. initAISuggestionsMenu() fills the submenu only while it is nearly empty, but
 * works out afresh on each call whether the assistant is available.
 */
#include "app/KPAssistantMenus.h"

#include "app/KPOnlineService.h"
#include "app/QNProfileManager.h"
#include "platform/Bundle.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QMenu>

namespace {
namespace assistantmenusdetail {

    // A missing file, broken JSON and a top level that is not an object all give an empty object,
    // so callers need one test only.
    QJsonObject readCommands(const QString &localization)
    {
        QFile file(platform::Bundle::main().resourcePath() + QLatin1Char('/') + localization
            + QStringLiteral(".lproj/aicommands.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonDocument document = QJsonDocument::fromJson(file.read(1024 * 1024));
        return document.isObject() ? document.object() : QJsonObject();
    }

    bool readable(const QString &localization)
    {
        return QFile::exists(platform::Bundle::main().resourcePath() + QLatin1Char('/') + localization
            + QStringLiteral(".lproj/aicommands.json"));
    }

} // namespace assistantmenusdetail
} // namespace

using namespace assistantmenusdetail;

void KPAssistantMenus::initAIMenu(QMenu *menu, const QJsonObject &data, const QJsonObject &order)
{
    QStringList keys = order.keys();
    // Compared as text, "10-x" comes before "2-y", so numeric prefixes need equal width to sort by
    // value.
    std::sort(keys.begin(), keys.end());
    QList<QAction *> made;
    for (const QString &key : keys) {
        const qsizetype hyphen = key.indexOf(QLatin1Char('-'));
        // Cut at the first hyphen only: "010-fix-style" names the entry "fix-style". A key without
        // a hyphen is the name itself.
        const QString name = hyphen < 0 ? key : key.mid(hyphen + 1);
        // Only names present in both objects appear. An entry that the order does not list is left
        // out, as is a listed name without an object.
        if (!data.contains(name) || !data.value(name).isObject())
            continue;
        const QJsonObject entry = data.value(name).toObject();
        if (entry.contains(QStringLiteral("separator"))) {
            auto *line = new QAction(menu);
            line->setSeparator(true);
            made << line;
            continue;
        }
        const QString prompt = entry.value(QStringLiteral("prompt")).toString();
        if (prompt.isEmpty())
            continue;
        if (entry.contains(QStringLiteral("command"))) {
            auto *item = new QAction(prompt, menu);
            item->setObjectName(QStringLiteral("performAISuggestion"));
            item->setData(entry.toVariantMap());
            made << item;
        } else {
            auto *submenu = new QMenu(prompt, menu);
            // The entry becomes the data of the next level, and its order is looked up under the
            // full key, prefix included. If that is not an object, the submenu stays empty.
            initAIMenu(submenu, entry, order.value(key).toObject());
            made << submenu->menuAction();
        }
    }
    // New items go above those already in the menu; in an empty menu the null action makes
    // insertActions() append.
    QAction *first = menu->actions().value(0);
    menu->insertActions(first, made);
}

QJsonObject KPAssistantMenus::localizedCommands()
{
    // "pt_BR" becomes "pt", so regional variants share one resource folder.
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    return readCommands(readable(language) ? language : QStringLiteral("en"));
}

void KPAssistantMenus::addAISuggestions2Menu(QMenu *menu)
{
    // A single item counts as a placeholder and is cleared below. If the resources cannot be read
    // the menu stays empty, and a later call tries again.
    if (!menu || menu->actions().size() > 1)
        return;
    menu->clear();
    const QJsonObject data = localizedCommands();
    const QJsonObject order = readCommands(QStringLiteral("Base"));
    if (data.isEmpty() || order.isEmpty())
        return;
    initAIMenu(menu, data, order);
}

void KPAssistantMenus::initAISuggestionsMenu(QMenu *menu)
{
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        if (item->property("tag").toInt() != 3010)
            continue;
        // The new menu gets a parent because QAction::setMenu() does not take ownership.
        if (!item->menu())
            item->setMenu(new QMenu(item->text(), menu));
        if (item->menu()->actions().size() <= 1)
            addAISuggestions2Menu(item->menu());
        const QString reason = unavailableReason();
        item->setVisible(true);
        item->setEnabled(reason.isEmpty());
        item->setToolTip(reason);
        item->setStatusTip(reason);
        item->menu()->setToolTipsVisible(true);
        return;
    }
}

QString KPAssistantMenus::notConfiguredReason()
{
    return QCoreApplication::translate("KPAssistantMenus",
        "The assistant is not configured: sign in to an account that includes it, or set a chat "
        "service's address and your own key in the settings.");
}

QString KPAssistantMenus::unavailableReason()
{
    // The skill level is asked first, so its reason takes precedence over one from the online
    // service.
    if (QNProfileManager::sharedManager().isFeatureDisabled(QStringLiteral("AI")))
        return QCoreApplication::translate("KPAssistantMenus", "The assistant is not offered at this skill level.");
    const KPOnlineService *online = KPOnlineService::shared();
    return online ? online->assistantUnavailableReason() : notConfiguredReason();
}
