#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class KPDocumentNode;
class QWidget;

// What a document window's toolbar may hold and holds at first: item
// identifiers by the document's kind (a style template has a toolbar of
// its own), the skill level's features, whether the assistant is offered
// and whether the screen is wide enough for the full list.
//
//     using namespace KPWindowController_Toolbar;
//     const Conditions now = Conditions::current(documentNode, window);
//     QStringList items = defaultItemIdentifiers(now);
//
// Items whose commands no pane or tool of the program answers yet are still
// listed: they show disabled.
namespace KPWindowController_Toolbar {

inline const QString toolbarIdentifier = QStringLiteral("KPToolbar");
inline const QString styleToolbarIdentifier = QStringLiteral("KPToolbarStyle");
// Screens at least this wide (points) always get the full default list.
inline constexpr double fullListScreenWidth = 1450;

struct Conditions
{
    bool styleTemplate = false;
    bool aiOffered = false;
    bool fullList = true;
    // Whether the skill level offers a feature ("Filter"); all when unset.
    std::function<bool(const QString &feature)> featureEnabled;

    bool hasFeature(const QString &feature) const
    {
        return !featureEnabled || featureEnabled(feature);
    }
    // The program's state for a document shown in a window.
    static Conditions current(const KPDocumentNode *document, const QWidget *window);
};

QString toolbarIdentifierForState(bool styleTemplate);
// The full list unless the simplified interface is on and the screen that
// shows the window (none known: the setting alone decides) is narrower than
// fullListScreenWidth.
bool usesFullList(std::optional<double> screenWidth, bool simpleUI);
QStringList defaultItemIdentifiers(const Conditions &conditions);
QStringList allowedItemIdentifiers(const Conditions &conditions);
// Every item identifier either list can hold, separators and spaces aside.
QStringList allItemIdentifiers();

// The lists, built once per set of conditions they depend on (the skill
// level's features are no part of the key: reset when they change).
class ItemListCache
{
public:
    QStringList defaultItems(const Conditions &conditions);
    QStringList allowedItems(const Conditions &conditions);
    void reset();

private:
    QHash<int, QStringList> _defaultItems;
    QHash<int, QStringList> _allowedItems;
};

} // namespace KPWindowController_Toolbar
