/*
 * Tests how the assistant menus are built from JSON and attached to an edit menu. One test passes
 * a set of entries and a separate order to initAIMenu and reads back the titles; the other runs
 * initAISuggestionsMenu twice on the same menu to see that the second run adds nothing.
 */
#include "app/KPAssistantMenus.h"
#include "app/KPOnlineService.h"

#include <QAction>
#include <QJsonDocument>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object, so a typo in a test's JSON shows up as missing
// menu entries, not as a parse error.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QStringList titles(const QMenu &menu)
{
    QStringList shown;
    for (const QAction *item : menu.actions())
        shown << (item->isSeparator() ? QStringLiteral("--") : item->text());
    return shown;
}

TEST(AssistantMenusTest, EntriesFollowTheBaseOrder)
{
    QMenu menu;
    KPAssistantMenus::initAIMenu(&menu,
        json(R"({"a": {"prompt": "A", "command": 1}, "b": {"prompt": "B", "command": 1},
                 "unordered": {"prompt": "U", "command": 1}, "empty": {"prompt": "", "command": 1},
                 "line": {"separator": 1}, "sub": {"prompt": "Sub", "x": {"prompt": "X", "command": 1},
                 "y": {"prompt": "Y", "command": 1}}, "text": "not an entry"})"),
        json(R"({"02-b": {}, "01-a": {}, "03-line": {}, "04-empty": {}, "05-missing": {},
                 "06-sub": {"2-x": {}, "1-y": {}}, "07-text": {}})"));
    // The number before the dash sets the place, in submenus too, where "1-y" comes before "2-x".
    // Left out are the entry without a place, the one with an empty prompt, the place without an
    // entry and the entry that is not an object.
    EXPECT_EQ(titles(menu), QStringList({ "A", "B", "--", "Sub" }));
    QMenu *sub = menu.actions().value(3)->menu();
    ASSERT_TRUE(sub);
    EXPECT_EQ(titles(*sub), QStringList({ "Y", "X" }));
    EXPECT_EQ(menu.actions().value(0)->objectName(), QStringLiteral("performAISuggestion"));
    EXPECT_EQ(menu.actions().value(0)->data().toMap().value(QStringLiteral("prompt")).toString(),
        QStringLiteral("A"));
}

// Without anything that offers the assistant the item stays in sight,
// disabled, and says why.
TEST(AssistantMenusTest, TheMenuIsFilledOnceAndEnabledOnlyWhenTheAssistantCanOpen)
{
    QMenu edit;
    QAction *assistant = edit.addAction(QStringLiteral("Assistant"));
    assistant->setProperty("tag", 3010);
    KPAssistantMenus::initAISuggestionsMenu(&edit);
    EXPECT_TRUE(assistant->isVisible());
    EXPECT_FALSE(assistant->isEnabled());
    EXPECT_EQ(assistant->toolTip(), KPAssistantMenus::notConfiguredReason());
    ASSERT_TRUE(assistant->menu());
    const qsizetype filled = assistant->menu()->actions().size();
    EXPECT_GT(filled, 1);
    // Filled already: not again.
    KPAssistantMenus::initAISuggestionsMenu(&edit);
    EXPECT_EQ(assistant->menu()->actions().size(), filled);
}

} // namespace
