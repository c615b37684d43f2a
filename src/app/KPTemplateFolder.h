#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class KPTemplateItem;
class KPTemplateStorage;

// A category of templates: the paths of its templates in display order, or,
// for "All", the categories it stands for. Items are looked up in the
// library that made the category.
class KPTemplateFolder
{
public:
    using Ptr = std::shared_ptr<KPTemplateFolder>;

    KPTemplateFolder(
        const KPTemplateStorage *storage, const QString &name, const QStringList &paths)
        : _storage(storage)
        , _items(paths)
        , _name(name)
    {
    }
    KPTemplateFolder(
        const KPTemplateStorage *storage, const QString &name, const QList<Ptr> &folders)
        : _storage(storage)
        , _folders(folders)
        , _name(name)
    {
    }

    QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    // Falls back to the name.
    QString title() const { return _title.isEmpty() ? _name : _title; }
    void setTitle(const QString &title) { _title = title; }
    bool marker() const { return _marker; }
    void setMarker(bool marker) { _marker = marker; }
    QStringList paths() const { return _items; }
    void setPathes(const QStringList &paths) { _items = paths; }
    qsizetype numberOfItems() const { return _items.size(); }
    // Null when the index is out of range or the path has no item.
    KPTemplateItem *itemAtIndex(qsizetype index) const;
    // Paths without an item are left out.
    QList<KPTemplateItem *> items() const;
    QList<Ptr> folders() const { return _folders; }

private:
    const KPTemplateStorage *_storage;
    QStringList _items;
    QList<Ptr> _folders;
    QString _title;
    QString _name;
    bool _marker = false;
};
