#pragma once

#include "app/KPTemplateFolder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

class KPTemplateItem;
class QImage;

// The template library: the templates of the packs "ZTDefault.pack" and
// "ZTTemplates.pack" in the resource folder and of the user templates
// folder, filed in categories. The first category is "All", which stands
// for the others; the next, the default pack's "Blank", holds one base
// template per layout.
//
//     KPTemplateStorage &library = KPTemplateStorage::sharedStorage();
//     if (KPTemplateItem *base = library.baseTemplateForLayout(0))
//         open(base->filePath());
//
// Main thread only.
class KPTemplateStorage
{
public:
    static const QString
        stateDidChangeNotification; // "KPTemplateStorageStateDidChangeNotification"
    static const QString categoryAllName; // "All"
    static const QString categoryBlankName; // "Blank"
    static const QString categoryUsersName; // "User templates"

    // Loads the packs of resourceFolder and the user's templates of
    // userFolder (made on demand when empty: the preferences' folder).
    explicit KPTemplateStorage(const QString &resourceFolder, const QString &userFolder = {});
    ~KPTemplateStorage();
    Q_DISABLE_COPY_MOVE(KPTemplateStorage)

    // Made on first use from the program's resources.
    static KPTemplateStorage &sharedStorage();
    // The extension, in any case, is kpp, kpd, ztd, ztdx or zttx.
    static bool isSupportedType(const QString &path);

    QList<KPTemplateFolder::Ptr> categories() const { return _categories; }
    KPTemplateFolder::Ptr categoryAtIndex(qsizetype index) const;
    KPTemplateFolder::Ptr categoryByName(const QString &name) const;
    KPTemplateFolder::Ptr categoryAll() const { return categoryByName(categoryAllName); }
    KPTemplateItem *itemAtPath(const QString &path) const;

    // The templates of the categories chosen by index, each once; choosing
    // "All" alone stands for its categories. ranges receives one range
    // (start, length) per category walked, indexes the indexes used.
    QList<KPTemplateItem *> itemsForCategoryIndexes(const QList<qsizetype> &chosen,
        QList<std::pair<qsizetype, qsizetype>> *ranges = nullptr,
        QList<qsizetype> *indexes = nullptr) const
    {
        return itemsForCategoryIndexes(_categories, chosen, ranges, indexes);
    }
    // The same over any list of categories (a filter's).
    static QList<KPTemplateItem *> itemsForCategoryIndexes(
        const QList<KPTemplateFolder::Ptr> &categories, const QList<qsizetype> &chosen,
        QList<std::pair<qsizetype, qsizetype>> *ranges, QList<qsizetype> *indexes);

    QList<KPTemplateItem *> baseTemplates() const;
    // Null when no base template names that layout.
    KPTemplateItem *baseTemplateForLayout(qint32 layoutTag) const;
    // The template the setting "KPDefaultTemplateKey" names, else the first
    // base template.
    KPTemplateItem *defaultTemplateItem() const;

    bool isDynamicFolder(const KPTemplateFolder::Ptr &folder) const
    {
        return _dynamics.contains(folder);
    }
    // Rescans the user's templates and tells the library's observers.
    void updateDynamicItems();
    // A picture beside the file (png, jpg), else the package's preview
    // entry, else the generic document picture.
    static QImage previewImageForPath(const QString &path);

private:
    void load();
    void loadPack(const QString &packFolder);
    void buildCategoryAll();
    KPTemplateItem *fileUserTemplate(const QString &path);
    QString userFolder() const;

    QString _resourceFolder;
    QString _userFolder;
    QHash<QString, std::shared_ptr<KPTemplateItem>> _items;
    QList<KPTemplateFolder::Ptr> _categories;
    QList<KPTemplateFolder::Ptr> _dynamics;
};
