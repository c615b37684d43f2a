#pragma once

#include <QJsonObject>

class QMenu;

// The menus of ready-made assistant commands, from the resource
// "aicommands.json": the user's language's copy gives the entries, the
// base copy ("Base.lproj") their order, by keys "<sort prefix>-<name>"
// sorted as plain strings. An entry with "command" is an item that sends
// "performAISuggestion" with the entry as the item's data; one with a
// "prompt" but no "command" is a submenu of its other keys; "separator"
// is a line. The menu item tagged 3010 shows only while the signed-in
// account allows the assistant; with no online service, never.
namespace KPAssistantMenus {
// Fills a menu that has at most one item; a menu with more is left as it is.
void addAISuggestions2Menu(QMenu *menu);
void initAIMenu(QMenu *menu, const QJsonObject &data, const QJsonObject &order);
// Finds the item tagged 3010 in the menu, fills its submenu and shows it
// only when the account allows the assistant.
void initAISuggestionsMenu(QMenu *menu);
}
