/*
 * Narrows the template library's categories by a set of group names and its templates by search
 * words. The category list is built on demand and kept until the group filter changes or the
 * library reports a change. Both paths end in a notification, after which observers ask for the
 * categories again. Category indexes refer to this narrowed list, not the library's own, so they
 * hold only until the next change.
 */
#include "app/KPTemplateFilter.h"

#include "app/KPTemplateItem.h"
#include "app/KPTemplateStorage.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"

#include <QRegularExpression>
#include <algorithm>

const QString KPTemplateFilter::didChangeNotification
    = QStringLiteral("KPTemplateFilterDidChangeNotification");

KPTemplateFilter::KPTemplateFilter(KPTemplateStorage &storage, QObject *parent)
    : QObject(parent)
    , _storage(storage)
{
    // The kept list holds folders from the library's earlier state, so a change there must drop it
    // before observers are told.
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPTemplateStorage::stateDidChangeNotification, &_storage,
        [this](const platform::Notification &) { refresh(); });
}

KPTemplateFilter::~KPTemplateFilter()
{
    // The registered callback captures this object, so it must not outlive it.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void KPTemplateFilter::setGroups(const QSet<QString> &names, bool only)
{
    if (names != _filterSet)
        _filteredCategories.reset();
    _filterSet = names;
    if (only != _only)
        _filteredCategories.reset();
    _only = only;
    // Posted even when neither the names nor the mode changed.
    changed();
}

void KPTemplateFilter::reset()
{
    _filterSet.clear();
    _filteredCategories.reset();
    changed();
}

void KPTemplateFilter::refresh()
{
    _filteredCategories.reset();
    changed();
}

void KPTemplateFilter::changed()
{
    platform::NotificationCenter::defaultCenter().post({ didChangeNotification, this, {} });
}

QList<KPTemplateFolder::Ptr> KPTemplateFilter::categories()
{
    // An empty set means no filtering in either mode, so the library's own list, with its own
    // "All", is returned and nothing is kept.
    if (_filterSet.isEmpty())
        return _storage.categories();
    if (_filteredCategories)
        return *_filteredCategories;
    QList<KPTemplateFolder::Ptr> list;
    const KPTemplateFolder::Ptr libraryAll = _storage.categoryAll();
    const QList<KPTemplateFolder::Ptr> all = _storage.categories();
    for (const KPTemplateFolder::Ptr &category : all) {
        if (_only) {
            // The library's "All" appears here only if it is named.
            if (_filterSet.contains(category->name()))
                list.append(category);
        } else if (category != libraryAll && !_filterSet.contains(category->name())) {
            list.append(category);
        }
    }
    // The library's "All" would still cover the excluded groups, so a new one is built over the
    // remaining list. With A, B and C and B excluded, the result is All, A, C, and index 1 is A.
    // Excluding the "All" name itself leaves it out.
    if (!_only && !_filterSet.contains(KPTemplateStorage::categoryAllName)) {
        auto mine = std::make_shared<KPTemplateFolder>(
            &_storage, KPTemplateStorage::categoryAllName, list);
        mine->setTitle(
            platform::Bundle::main().localizedString(KPTemplateStorage::categoryAllName));
        mine->setMarker(true);
        list.prepend(mine);
    }
    _filteredCategories = list;
    return list;
}

KPTemplateFolder::Ptr KPTemplateFilter::categoryAtIndex(qsizetype index)
{
    const QList<KPTemplateFolder::Ptr> list = categories();
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

KPTemplateFolder::Ptr KPTemplateFilter::categoryByName(const QString &name)
{
    const QList<KPTemplateFolder::Ptr> list = categories();
    for (const KPTemplateFolder::Ptr &category : list) {
        if (category->name() == name)
            return category;
    }
    return nullptr;
}

KPTemplateFolder::Ptr KPTemplateFilter::categoryAll()
{
    return categoryByName(KPTemplateStorage::categoryAllName);
}

QStringList KPTemplateFilter::searchWords() const
{
    // Every blank but a line end: a word typed after an em space is a word too.
    static const QRegularExpression separators(QStringLiteral("[\\h:/\\\\,.;]+"));
    return _stringFilter.split(separators, Qt::SkipEmptyParts);
}

bool KPTemplateFilter::matches(const KPTemplateItem &item) const
{
    const QVariant fileName = item.attribute(QStringLiteral("FileName"));
    if (!fileName.isValid())
        return false;
    const QString name = fileName.toString();
    const QStringList words = searchWords();
    // With no words this is true for any item that has a file name.
    return std::all_of(words.cbegin(), words.cend(),
        [&name](const QString &word) { return name.contains(word, Qt::CaseInsensitive); });
}

QList<KPTemplateItem *> KPTemplateFilter::itemsForCategoryIndexes(const QList<qsizetype> &chosen,
    QList<std::pair<qsizetype, qsizetype>> *ranges, QList<qsizetype> *indexes)
{
    QList<KPTemplateItem *> items
        = KPTemplateStorage::itemsForCategoryIndexes(categories(), chosen, ranges, indexes);
    // Without words the check is skipped, so templates lacking a "FileName" stay in; any word
    // drops them.
    if (!searchWords().isEmpty())
        items.removeIf([this](KPTemplateItem *item) { return !matches(*item); });
    return items;
}
