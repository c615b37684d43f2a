/*
 * Works out the page address of an online reference source and turns the reference object such a
 * page returns into a source node. Settings are read through a function passed in, so nothing is
 * remembered between calls. A reference has its type mapped to a source kind and its values
 * reshaped into strings and person lists; KPBibliographySourceNode::sourceWithTypeAttributes()
 * then stores the names it knows and drops the rest.
 */
#include "bibliography/KPBibliographyReferencing.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPPersonItem.h"
#include "foundation/text/XQueryComponents.h"

namespace KPBibliographyReferencing {

const QString baseSettingKey = QStringLiteral("KPBibliographyOnlineReferencingURL");

QString sourceSettingKey(const QString &sourceName)
{
    return QStringLiteral("KPBibliographyOnlineReferencing") + sourceName;
}

QUrl homeURL(const QString &sourceName, const std::function<QString(const QString &)> &setting)
{
    if (sourceName.isEmpty() || !setting)
        return {};
    // Trimmed first, so a setting of nothing but spaces counts as unset and the base is tried.
    QString address = setting(sourceSettingKey(sourceName)).trimmed();
    if (address.isEmpty()) {
        const QString base = setting(baseSettingKey).trimmed();
        if (base.isEmpty())
            return {};
        // Joined without a separator: a base ending in "/pages/" gives "/pages/Zotero", one ending
        // in "/pages" gives "/pagesZotero".
        address = base + sourceName;
    }
    const QUrl url(address, QUrl::StrictMode);
    // A bare word parses as a valid relative URL, so a scheme and a host are required too.
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() ? url : QUrl();
}

bool opensInBrowser(const QUrl &requested)
{
    // QUrl keeps the scheme in lower case, so "HTTPS" passes as well. The fragment is handed over
    // with its escapes intact, leaving an escaped "&" distinct from a separator.
    return requested.scheme() == u"https"
        && !XQueryComponents::dictionaryFromQueryComponents(requested.fragment(QUrl::FullyEncoded))
                .contains(QStringLiteral("action"));
}

namespace {

// Persons from a list of name objects (anything else in it is skipped) or
// from one name written out.
KPPersonList personsFrom(const QVariant &value)
{
    KPPersonList persons;
    if (value.typeId() == QMetaType::QString) {
        if (const QString text = value.toString().trimmed(); !text.isEmpty())
            persons.append(KPPersonItem::personWithString(text));
        return persons;
    }
    for (const QVariant &person : value.toList()) {
        if (person.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap names = person.toMap();
        persons.append(KPPersonItem::personWithNames(names.value(QStringLiteral("firstname")).toString(),
            names.value(QStringLiteral("lastname")).toString(), names.value(QStringLiteral("middlename")).toString()));
    }
    return persons;
}

} // namespace

std::shared_ptr<KPBibliographySourceNode> sourceNodeFromAttributes(const QVariantMap &reference)
{
    static const QHash<QString, QString> kinds {
        { QStringLiteral("book"), KPBibliographyTypeBook },
        { QStringLiteral("book_section"), KPBibliographyTypeBook },
        { QStringLiteral("journal"), KPBibliographyTypeJournalArticle },
        { QStringLiteral("web_page"), KPBibliographyTypeInternetSite },
    };
    const QString kind = kinds.value(reference.value(QStringLiteral("type")).toString());
    // A missing "type" reads as an empty string, which is not in the table either.
    if (kind.isEmpty())
        return nullptr;
    QVariantMap attributes;
    for (auto it = reference.constBegin(); it != reference.constEnd(); ++it) {
        if (it.key() == u"type")
            continue;
        const QVariant &value = it.value();
        const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
            || value.typeId() == QMetaType::LongLong;
        // Whole numbers read from JSON as doubles; "2001", not "2001.0".
        attributes.insert(it.key(), number ? QString::number(value.toDouble(), 'g', 17) : value);
    }
    // The first website replaces a "url" sent beside it; an empty list leaves that one in place.
    // The copied "websites" entry itself is dropped later, as it is no attribute name.
    const QVariant websites = reference.value(QStringLiteral("websites"));
    if (websites.typeId() == QMetaType::QVariantList) {
        const QVariantList list = websites.toList();
        if (!list.isEmpty())
            attributes.insert(KPB_url, list.first().toString());
    } else if (websites.isValid()) {
        attributes.insert(KPB_url, websites.toString());
    }
    // Authors come only as name objects.
    attributes.remove(KPB_Author);
    if (const KPPersonList authors = personsFrom(reference.value(QStringLiteral("authors")).toList());
        !authors.isEmpty())
        attributes.insert(KPB_Author, QVariant::fromValue(authors));
    // The other person lists are taken as sent; a page that sends one as a
    // single name must not lose it to an empty list.
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        // sourceWithTypeAttributes() reads these values as KPPersonList and would take a plain
        // string for an empty list. Assigning through the iterator keeps the keys, so the loop
        // stays valid.
        if (it.key() == KPB_Author || KPBibliographySourceNode::typeForAttributeName(it.key()) != 1
            || it.value().metaType() == QMetaType::fromType<KPPersonList>())
            continue;
        it.value() = QVariant::fromValue(personsFrom(it.value()));
    }
    return KPBibliographySourceNode::sourceWithTypeAttributes(kind, attributes);
}

} // namespace KPBibliographyReferencing
