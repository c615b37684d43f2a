#pragma once

#include <QJsonObject>
#include <QString>

class QMenu;

// The menus of ready-made assistant commands, from the resource
// "aicommands.json": the user's language's copy gives the entries, the
// base copy ("Base.lproj") their order, by keys "<sort prefix>-<name>"
// sorted as plain strings. An entry with "command" is an item that sends
// "performAISuggestion" with the entry as the item's data; one with a
// "prompt" but no "command" is a submenu of its other keys; "separator"
// is a line. The menu item tagged 3010 is enabled only while the assistant
// can be opened (an account that includes it, or the user's own key with a
// configured chat service); otherwise it is disabled and its tool tip says why.
namespace KPAssistantMenus {
// Fills a menu that has at most one item; a menu with more is left as it is.
void addAISuggestions2Menu(QMenu *menu);
void initAIMenu(QMenu *menu, const QJsonObject &data, const QJsonObject &order);
// Finds the item tagged 3010 in the menu, fills its submenu and shows it
// only when the account allows the assistant.
void initAISuggestionsMenu(QMenu *menu);
// The entries of the user's language's copy ("en" where there is none).
QJsonObject localizedCommands();

// Why the assistant cannot be opened now (the skill level, its switch, the
// account or the chat service's address); empty when it can.
QString unavailableReason();
inline bool isAvailable() { return unavailableReason().isEmpty(); }
// What is said when nothing that could offer the assistant is set up.
QString notConfiguredReason();
}
