/*
 * Builds a small media catalog on disk for tests and opens a KPMCStorage on it. The CatalogTree
 * constructor writes every picture and property list into a temporary directory, using the free
 * helpers, before a test can ask for folders() or storage(). Records are linked by id: a record's
 * Parent names the key of another record, which may stand in kpmcroot.plist while the child stands
 * in a container's content.plist. The files go away with the CatalogTree, so it has to outlive
 * whatever still reads them.
 */
#pragma once

#include "media/KPMCStorage.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mediatest {

// A failed write marks the test as failed but returns from this helper alone; the caller runs on.
// The return type must stay void, because ASSERT_TRUE returns without a value. For the same reason
// the assertion sits here and not in the CatalogTree constructor.
inline void writePlist(const QString &path, const QVariant &value)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(platform::PropertyList::writeFile(value, path)) << path.toStdString();
}

// A root value that is not a map comes back as an empty map, so an empty result does not prove
// that the file held an empty map.
inline QVariantMap readPlist(const QString &path)
{
    return platform::PropertyList::readFile(path).toMap();
}

inline QVariantList readList(const QString &path)
{
    return platform::PropertyList::readFile(path).toList();
}

// The suffix of the path picks the image format, as QImage::save is given none. The path is handed
// back so that the call can stand inside another expression.
inline QString writePicture(
    const QString &path, QSize size = QSize(40, 30), QColor color = Qt::darkGreen)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    image.save(path);
    return path;
}

// The Parent key is left out when the parent is empty, so a root record has no such key rather
// than an empty one.
inline QVariantMap record(const QString &type, const QString &parent, const QVariantMap &attributes)
{
    QVariantMap map { { QStringLiteral("Type"), type },
        { QStringLiteral("Attributes"), attributes } };
    if (!parent.isEmpty())
        map.insert(QStringLiteral("Parent"), parent);
    return map;
}

// A catalog in a temporary tree, as the program's XDG folders hold one:
//
//   factory/kpmcroot.plist        Clip (factory area), User (the user's area),
//                                 Recent, Favorites, Search
//   factory/mmc/A.kpmc            category "Animals" (Dog, Cat; "Dogs" below it
//                                 with Puppy), "Plants" (Tree)
//   factory/mmc/B.kpmc            category "More" with a second Dog.png
//   user/                         the user's part, empty at first
class CatalogTree
{
public:
    CatalogTree()
    {
        const QString factory = dir.filePath(QStringLiteral("factory"));
        auto smart = [](const QString &name, int order) {
            return record(QStringLiteral("SmartSection"), {},
                { { QStringLiteral("Name"), name }, { QStringLiteral("Order"), order } });
        };
        QVariantMap user = record(QStringLiteral("Section"), {},
            { { QStringLiteral("Name"), QStringLiteral("User") }, { QStringLiteral("Order"), 1 } });
        // UserItem stands beside Type and Attributes in the record, not among the attributes, so
        // it is added after record() has built the map.
        user.insert(QStringLiteral("UserItem"), true);
        // The keys under Root Items are the ids that other records refer to: "CLIP" here is the
        // Parent of ANIMALS, PLANTS and MORE below. The values under Default Roots name such keys
        // too.
        writePlist(factory + QStringLiteral("/kpmcroot.plist"),
            QVariantMap {
                { QStringLiteral("Root Items"),
                    QVariantMap { { QStringLiteral("CLIP"),
                                      record(QStringLiteral("Section"), {},
                                          { { QStringLiteral("Name"), QStringLiteral("Clip") },
                                              { QStringLiteral("Order"), 0 } }) },
                        { QStringLiteral("USER"), user },
                        { QStringLiteral("RECENT"), smart(QStringLiteral("Recent"), 2) },
                        { QStringLiteral("FAVORITES"), smart(QStringLiteral("Favorites"), 3) },
                        { QStringLiteral("SEARCH"), smart(QStringLiteral("Search"), 4) } } },
                { QStringLiteral("Default Roots"),
                    QVariantMap { { QStringLiteral("RECENT"), QStringLiteral("RECENT") },
                        { QStringLiteral("FAVORITES"), QStringLiteral("FAVORITES") },
                        { QStringLiteral("SEARCH"), QStringLiteral("SEARCH") } } } });
        const QString a = factory + QStringLiteral("/mmc/A.kpmc");
        // The one picture larger than the default 40 × 30, for tests that need a source of some
        // size.
        writePicture(a + QStringLiteral("/Animals/Dog.png"), QSize(800, 600));
        writePicture(a + QStringLiteral("/Animals/Cat.png"));
        writePicture(a + QStringLiteral("/Animals/Puppy.png"));
        writePicture(a + QStringLiteral("/Plants/Tree.png"));
        auto image = [](const QString &name, const QString &parent, const QString &file, int order,
                         const QString &keywords = {}) {
            // The MMC path is made from the name, not from the file. DOG2 therefore gets a path
            // ending in Dog2.png although its file is Other/Dog.png, and Tree gets one in the
            // Animals folder.
            QVariantMap attributes { { QStringLiteral("Name"), name },
                { QStringLiteral("FileName"), file },
                { QStringLiteral("MMC"),
                    QString(QStringLiteral("Clipart\\01.Clipart\\03.Animals\\") + name
                        + QStringLiteral(".png")) } };
            // Zero is a real position, which Cat uses, so a negative number stands for a record
            // without an Order.
            if (order >= 0)
                attributes.insert(QStringLiteral("Order"), order);
            if (!keywords.isEmpty())
                attributes.insert(QStringLiteral("Keywords"), keywords);
            return record(QStringLiteral("Image"), parent, attributes);
        };
        // File names are relative to the container. Puppy's file lies in the Animals folder while
        // its Parent is DOGS, so the folder a picture lies in and its category can differ. Cat has
        // order 0 and Dog order 1, the reverse of the order in which they are written here.
        writePlist(a + QStringLiteral("/content.plist"),
            QVariantMap { { QStringLiteral("ANIMALS"),
                              record(QStringLiteral("Section"), QStringLiteral("CLIP"),
                                  { { QStringLiteral("Name"), QStringLiteral("Animals") },
                                      { QStringLiteral("Order"), 0 } }) },
                { QStringLiteral("PLANTS"),
                    record(QStringLiteral("Section"), QStringLiteral("CLIP"),
                        { { QStringLiteral("Name"), QStringLiteral("Plants") },
                            { QStringLiteral("Order"), 1 } }) },
                { QStringLiteral("DOGS"),
                    record(QStringLiteral("Section"), QStringLiteral("ANIMALS"),
                        { { QStringLiteral("Name"), QStringLiteral("Dogs") } }) },
                { QStringLiteral("DOG"),
                    image(QStringLiteral("Dog"), QStringLiteral("ANIMALS"),
                        QStringLiteral("Animals/Dog.png"), 1, QStringLiteral("pet hound")) },
                { QStringLiteral("CAT"),
                    image(QStringLiteral("Cat"), QStringLiteral("ANIMALS"),
                        QStringLiteral("Animals/Cat.png"), 0, QStringLiteral("pet")) },
                { QStringLiteral("PUPPY"),
                    image(QStringLiteral("Puppy"), QStringLiteral("DOGS"),
                        QStringLiteral("Animals/Puppy.png"), -1) },
                { QStringLiteral("TREE"),
                    image(QStringLiteral("Tree"), QStringLiteral("PLANTS"),
                        QStringLiteral("Plants/Tree.png"), -1) } });
        // Keyed by the same id as content.plist and holding just the changed attribute: the
        // English name of CAT is "Kitten", its base name "Cat".
        writePlist(a + QStringLiteral("/en.lproj/attributes.plist"),
            QVariantMap { { QStringLiteral("CAT"),
                QVariantMap { { QStringLiteral("Name"), QStringLiteral("Kitten") } } } });
        const QString b = factory + QStringLiteral("/mmc/B.kpmc");
        // Same file name as in A.kpmc, but another container, folder and id, so a lookup by bare
        // file name meets two candidates.
        writePicture(b + QStringLiteral("/Other/Dog.png"));
        writePlist(b + QStringLiteral("/content.plist"),
            QVariantMap { { QStringLiteral("MORE"),
                              record(QStringLiteral("Section"), QStringLiteral("CLIP"),
                                  { { QStringLiteral("Name"), QStringLiteral("More") },
                                      { QStringLiteral("Order"), 2 } }) },
                { QStringLiteral("DOG2"),
                    image(QStringLiteral("Dog2"), QStringLiteral("MORE"),
                        QStringLiteral("Other/Dog.png"), 0) } });
    }

    // The user and cache folders are named here but not created by this class. The file type list
    // is the real one from the source tree; ZT_SOURCE_DIR must be a string literal, since it is
    // joined to the rest at compile time.
    KPMCStorage::Folders folders() const
    {
        KPMCStorage::Folders folders;
        folders.factory = dir.filePath(QStringLiteral("factory"));
        folders.user = dir.filePath(QStringLiteral("user"));
        folders.cache = dir.filePath(QStringLiteral("cache"));
        folders.fileTypes = QStringLiteral(ZT_SOURCE_DIR "/resources/RefFileTypes.plist");
        return folders;
    }
    // Each call makes a new storage over the same folders, so a test can open a second one to see
    // what the first left on disk.
    std::unique_ptr<KPMCStorage> storage() const
    {
        return std::make_unique<KPMCStorage>(folders());
    }
    QString userFile(const QString &name) const
    {
        return dir.filePath(QStringLiteral("user/") + name);
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    // Initialised before the constructor body runs, which already needs its path. Its destructor
    // removes the whole tree.
    QTemporaryDir dir;
};

// Keeps the order and any duplicates of the items, so a test can compare the sequence as well as
// the content.
inline QStringList names(const QList<KPMCItem::Ptr> &items)
{
    QStringList list;
    for (const KPMCItem::Ptr &item : items)
        list << item->name();
    return list;
}

} // namespace mediatest
