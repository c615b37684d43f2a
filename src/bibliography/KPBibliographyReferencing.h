#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class KPBibliographySourceNode;

// What the reference managers' pages ("Zotero", "Mendeley") need that is no
// widget: where a page lives and how a reference it hands back becomes a
// source.
namespace KPBibliographyReferencing {

// The page address of a source name: the setting of the source's own key
// ("KPBibliographyOnlineReferencing" + name) as it is, else the common base
// ("KPBibliographyOnlineReferencingURL") followed by the name. No address is
// built in and no client key or account id goes into it: without a setting
// the address is empty.
QUrl homeURL(const QString &sourceName, const std::function<QString(const QString &)> &setting);
QString sourceSettingKey(const QString &sourceName);
extern const QString baseSettingKey;

// Whether a link the page asks to open in a new window goes to the user's
// browser: only an https address whose fragment names no "action" (the
// page's own commands ride in the fragment, "#action=open" among them).
bool opensInBrowser(const QUrl &requested);

// A new source of a reference object, or null when its "type" is missing or
// has no kind here ("book" and "book_section", "journal", "web_page").
std::shared_ptr<KPBibliographySourceNode> sourceNodeFromAttributes(const QVariantMap &reference);

} // namespace KPBibliographyReferencing
