#pragma once

#include "package/KPFileHandle.h"
#include "package/KPPersistentObject.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <memory>

class KPPersistentObjectManager;
class KPBarDef;
class KPContentAreaDef;
class KPPageItemDef;

namespace platform {
class XMLDocument;
}

// The font of a template item as stored: family, whole points, a weight on
// the font manager's scale 0 to 15 and the italic trait.
struct KPTemplateFont
{
    QString family = QStringLiteral("Arial");
    int pointSize = 14;
    int weight = 5;
    bool italic = false;

    bool operator==(const KPTemplateFont &) const = default;
    QFont qfont() const;
    // The stored weight scale: 100 to 900.
    static int windowsWeight(int weight);
    static int weightFromWindows(int windowsWeight);
    // Reads "m_fontFace", "m_iFontSize" and the weight and italic attributes named.
    static KPTemplateFont read(const platform::XMLElement &element, const QString &weightName,
                               const QString &italicName);
    void write(platform::XMLElement &element, const QString &weightName, const QString &italicName,
               bool sizeAsReal) const;
};

namespace KPTemplateObjects {
// Registers the template and renderer classes with the object manager.
void registerClasses();
// Makes `owner` the object's owner; clears it again if it is the owner.
void attach(KPPersistentObject *owner, KPPersistentObject *child);
void detach(KPPersistentObject *owner, KPPersistentObject *child);
// Detaches an item made for one page and takes it out of its manager, so
// that a run of many pages does not keep every page's items.
void dropPageItem(KPPersistentObject *owner, KPPersistentObject *item);
template<class T>
std::shared_ptr<T> copyOf(const std::shared_ptr<T> &object, KPPersistentObject *owner)
{
    if (!object)
        return {};
    auto copy = std::dynamic_pointer_cast<T>(object->copy());
    attach(owner, copy.get());
    return copy;
}
// The items a container makes for one page, kept for the next: a run of
// many pages would otherwise make, register and drop an object per link on
// every page. Kept items are out of the manager, as dropped ones are, and
// only links are kept, whose copied state is all they hold.
class PageItemPool
{
public:
    // A copy of `pattern` owned by `owner`: a kept item of its class made
    // over, or a new copy.
    template<class T>
    std::shared_ptr<T> copyOf(const std::shared_ptr<T> &pattern, KPPersistentObject *owner)
    {
        return std::static_pointer_cast<T>(copyItem(pattern, owner));
    }
    // Drops the item made for a page and keeps it when it can be made over.
    void keep(KPPersistentObject *owner, const std::shared_ptr<KPPageItemDef> &item);
    void clear() { _kept.clear(); }

private:
    std::shared_ptr<KPPageItemDef> copyItem(const std::shared_ptr<KPPageItemDef> &pattern, KPPersistentObject *owner);

    QList<std::shared_ptr<KPPageItemDef>> _kept;
};
// A new object of the label, owned by `owner`, or null when the manager
// cannot make one of the class T.
template<class T>
std::shared_ptr<T> create(KPPersistentObject *owner, const QString &label)
{
    auto object = std::dynamic_pointer_cast<T>(owner->createDefWithType(label));
    if (!object)
        qWarning("cannot make a %s for the template", qPrintable(label));
    return object;
}
} // namespace KPTemplateObjects

// The base of every item placed on a template page.
class KPPageItemDef : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPPageItemDef();

    const QRectF &frame() const { return _frame; }
    virtual void setFrame(const QRectF &frame) { _frame = frame; }
    bool isVisible() const { return _visible; }
    void setIsVisible(bool visible) { _visible = visible; }
    const QString &linkId() const { return _linkId; }
    void setLinkId(const QString &linkId) { _linkId = linkId; }

    QRectF globalRect() const { return localToGlobal(_frame.translated(-_frame.topLeft())); }
    QRectF localToGlobal(const QRectF &rect) const;
    virtual void autoPositionChildItems() {}
    QString imageRootFolder() const;
    QString getAbsoluteFilePath(const QString &path) const;
    // Makes this item a copy of `pattern` once more, keeping the object;
    // renderers forget what they kept from their last rendering.
    virtual void copyAgainFrom(const KPPageItemDef &pattern) { copyStateFrom(pattern); }

    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;
    // Writes a file handle's path into `handle`, making it first.
    void setHandlePath(std::shared_ptr<KPFileHandle> &handle, const QString &path);
    void releaseHandle(std::shared_ptr<KPFileHandle> &handle);
    QRectF _frame;

private:
    bool _visible = true;
    QString _linkId;
};

// The one page of a template: its size, its bars, its content area and
// the folder its images are found in.
class KPPageDef : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPPageDef();
    ~KPPageDef() override;

    QSizeF pageSize() const { return _pageSize; }
    void setPageSize(const QSizeF &size) { _pageSize = size; }
    int width() const { return int(_pageSize.width()); }
    int height() const { return int(_pageSize.height()); }

    KPBarDef *topBar() const { return _topBar.get(); }
    KPBarDef *leftBar() const { return _leftBar.get(); }
    KPContentAreaDef *contentArea() const { return _contentArea.get(); }
    KPBarDef *createNewTopBarDef();
    KPBarDef *createNewLeftBarDef();
    KPContentAreaDef *createNewContentAreaDef();

    void autoPositionChildItems();
    QString imageRootFolder();
    QString imageRootFolder() const;
    void setImageRootFolder(const QString &path);
    const QString &siteDescriptionMetaData() const { return _siteDescription; }
    void setSiteDescriptionMetaData(const QString &text) { _siteDescription = text; }
    const QString &siteKeywordsMetaData() const { return _siteKeywords; }
    void setSiteKeywordsMetaData(const QString &text) { _siteKeywords = text; }
    bool showHomeButton() const { return _showHome; }
    void setShowHomeButton(bool show) { _showHome = show; }
    bool showSiteMapButton() const { return _showSiteMap; }
    void setShowSiteMapButton(bool show) { _showSiteMap = show; }
    bool showBackButton() const { return _showBack; }
    void setShowBackButton(bool show) { _showBack = show; }

    bool removeChild(KPPersistentObject *object) override;
    void removeAllChildren() override;
    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    template<class T>
    void replacePart(std::shared_ptr<T> &slot, std::shared_ptr<T> part);

    QSizeF _pageSize {640, 480};
    std::shared_ptr<KPBarDef> _topBar;
    std::shared_ptr<KPBarDef> _leftBar;
    std::shared_ptr<KPContentAreaDef> _contentArea;
    std::shared_ptr<KPFileHandle> _imageFolder;
    QString _siteDescription;
    QString _siteKeywords;
    bool _showHome = false;
    bool _showSiteMap = false;
    bool _showBack = true;
};

// The root object of a template definition document.
class KPPageDefinitionGenerator : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPPageDefinitionGenerator();
    ~KPPageDefinitionGenerator() override;

    // Reads a template; null for a document without a generator or one
    // refused for endless references. `pom` must use the HTML export factory.
    static std::shared_ptr<KPPageDefinitionGenerator> loadFromXMLDocument(
        const platform::XMLDocument &document, KPPersistentObjectManager &pom);
    // A new document holding the whole template.
    std::shared_ptr<platform::XMLDocument> saveToXMLDocument() const;

    KPPageDef *page() const { return _pageDef.get(); }
    KPBarDef *topBar() const;
    KPBarDef *leftBar() const;
    KPContentAreaDef *contentArea() const;
    KPPageDef *createNewPageDef();

    QString imageRootFolder() const;
    void setImageRootFolder(const QString &path);
    QString makeFullImagePath(const QString &path) const;
    // 0 link groups (or anything else), 1/2 level list, 3/4 tree list; the
    // even value when the top bar also carries links.
    int determineTemplateType() const;
    std::shared_ptr<KPPageDefinitionGenerator> copyGenerator() const
    {
        return std::dynamic_pointer_cast<KPPageDefinitionGenerator>(copy());
    }

    bool removeChild(KPPersistentObject *object) override;
    void removeAllChildren() override;
    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    std::shared_ptr<KPPageDef> _pageDef;
};
