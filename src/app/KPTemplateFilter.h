#pragma once

#include "app/KPTemplateFolder.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class KPTemplateItem;
class KPTemplateStorage;

// What a start-screen source shows of the template library: its categories
// less those excluded (with an "All" of its own), or only those named, and
// the templates of a choice of categories narrowed by the search words.
// Follows the library's changes. Main thread only.
class KPTemplateFilter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPTemplateFilter)

public:
    static const QString didChangeNotification; // "KPTemplateFilterDidChangeNotification"

    explicit KPTemplateFilter(KPTemplateStorage &storage, QObject *parent = nullptr);
    ~KPTemplateFilter() override;

    void setExcludeGroups(const QSet<QString> &names) { setGroups(names, false); }
    void setOnlyGroups(const QSet<QString> &names) { setGroups(names, true); }
    void reset();
    void refresh();
    QString stringFilter() const { return _stringFilter; }
    void setStringFilter(const QString &text) { _stringFilter = text; }

    QList<KPTemplateFolder::Ptr> categories();
    KPTemplateFolder::Ptr categoryAtIndex(qsizetype index);
    KPTemplateFolder::Ptr categoryByName(const QString &name);
    KPTemplateFolder::Ptr categoryAll();
    // The search words (split at blanks, tabs and : / \ , . ;); none when
    // the text holds no word.
    QStringList searchWords() const;
    // Whether the template's "FileName" holds every search word, in any case.
    bool matches(const KPTemplateItem &item) const;
    // The templates of the chosen categories, each once, then narrowed by
    // the search words; ranges count the templates before the narrowing.
    QList<KPTemplateItem *> itemsForCategoryIndexes(const QList<qsizetype> &chosen,
        QList<std::pair<qsizetype, qsizetype>> *ranges = nullptr,
        QList<qsizetype> *indexes = nullptr);

    KPTemplateStorage &storage() const { return _storage; }

private:
    void setGroups(const QSet<QString> &names, bool only);
    void changed();

    KPTemplateStorage &_storage;
    QSet<QString> _filterSet;
    bool _only = false;
    std::optional<QList<KPTemplateFolder::Ptr>> _filteredCategories;
    QString _stringFilter;
};
