/*
 * Builds, reads, writes and copies a page template: a generator object owns one page, which owns
 * its bars, content area and image folder handle, and the items placed on it share a common base.
 * Children are held by shared pointers but know their owner by a plain pointer, so each swap here
 * detaches the old child and attaches the new one. Loading starts from a document's root, resolves
 * the generator by its object id and then follows object references downwards; saving follows the
 * same references. A small pool lets link items made for one page be used again on the next.
 */
#include "html/template/KPPageItemDef.h"

#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/text/FontList.h"
#include "html/render/KPHTMLExportObjects.h"
#include "html/render/KPHTMLRenderers.h"
#include "html/template/KPItemDefs.h"
#include "html/template/PersistentObjectStorage.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QDir>
#include <QFileInfo>

using namespace KPCustomXMLAttributes;
namespace TS = PersistentObjectStorage;

int KPTemplateFont::windowsWeight(int weight)
{
    return int(MacWinFontWeightConverting::windowsFontWieghtFromMac(weight));
}

// Inverse direction of windowsWeight(), used when a stored weight is read.
int KPTemplateFont::weightFromWindows(int windowsWeight)
{
    // A negative stored weight reads as the lightest, not as a weight below it.
    return int(MacWinFontWeightConverting::macFontWieghtFromWindows(qMax(0, windowsWeight)));
}

QFont KPTemplateFont::qfont() const
{
    QFont font(family);
    // Qt needs a point size above zero, so the 0 that read() stores for an unusable size becomes 1
    // here.
    font.setPointSize(qMax(1, pointSize));
    // The bounds keep the converted weight inside 100 to 900 whatever number the weight field
    // holds.
    font.setWeight(QFont::Weight(qBound(100, windowsWeight(weight), 900)));
    font.setItalic(italic);
    return font;
}

KPTemplateFont KPTemplateFont::read(const platform::XMLElement &element, const QString &weightName,
                                    const QString &italicName)
{
    KPTemplateFont font;
    font.family = stringValueForAttribute(element, QStringLiteral("m_fontFace"), QString());
    // A size beyond any font's (or not a number) would not fit an int.
    const double size = doubleValueForAttribute(element, QStringLiteral("m_iFontSize"), 0);
    // The fraction is cut, so 12.9 reads as 12. A value that is not a number fails both
    // comparisons and gives 0, which avoids an undefined conversion to int.
    font.pointSize = size > 0 && size < 10000 ? int(size) : 0;
    font.weight = weightFromWindows(intValueForAttribute(element, weightName, 0));
    font.italic = boolValueForAttribute(element, italicName, false);
    return font;
}

void KPTemplateFont::write(platform::XMLElement &element, const QString &weightName,
                           const QString &italicName, bool sizeAsReal) const
{
    setStringValueForAttribute(element, family, QStringLiteral("m_fontFace"));
    // Only the number format of the size attribute differs; read() takes either, since it parses
    // the size as a double.
    if (sizeAsReal)
        setDoubleValueForAttribute(element, pointSize, QStringLiteral("m_iFontSize"));
    else
        setIntValueForAttribute(element, pointSize, QStringLiteral("m_iFontSize"));
    setIntegerValueForAttribute(element, windowsWeight(weight), weightName);
    setBoolValueForAttribute(element, italic, italicName);
}

namespace KPTemplateObjects {

void registerClasses()
{
    // The initialiser of a function-local static runs once, even with several threads, so repeated
    // calls cost nothing and register nothing twice.
    static const bool registered = [] {
        for (const QMetaObject *type :
             {&KPFileHandle::staticMetaObject, &KPPageDefinitionGenerator::staticMetaObject,
              &KPHTMLPage::staticMetaObject, &KPHTMLBar::staticMetaObject,
              &KPHTMLPageItemGroup::staticMetaObject, &KPHTMLText::staticMetaObject,
              &KPHTMLLink::staticMetaObject, &KPHTMLButton::staticMetaObject,
              &KPHTMLContentArea::staticMetaObject, &KPHTMLTreeList::staticMetaObject,
              &KPHTMLLevelList::staticMetaObject, &KPExportObjectStruct::staticMetaObject,
              &KPHTMLExportPageContainer::staticMetaObject, &KPHTMLExportRow::staticMetaObject})
            KPPersistentObjectManager::registerClass(*type);
        return true;
    }();
    (void)registered;
}

// Sets only the back pointer. Keeping the child alive is the caller's part, through the shared
// pointer it stores.
void attach(KPPersistentObject *owner, KPPersistentObject *child)
{
    if (child)
        child->setOwner(owner);
}

void detach(KPPersistentObject *owner, KPPersistentObject *child)
{
    // A child that has meanwhile been given to another owner keeps that owner.
    if (child && child->owner() == owner)
        child->setOwner(nullptr);
}

void dropPageItem(KPPersistentObject *owner, KPPersistentObject *item)
{
    if (!item)
        return;
    detach(owner, item);
    // The id lookup makes sure the manager really holds this very object. An item already taken
    // out, or one whose id now belongs to another object, leaves the manager untouched.
    if (auto *pom = item->pom(); pom && pom->getObjectById(item->objectId()) == item)
        pom->removeObject(item);
}

// Looks for a kept item from the newest back and falls back to a fresh copy when none fits. A null
// pattern gives null.
std::shared_ptr<KPPageItemDef> PageItemPool::copyItem(const std::shared_ptr<KPPageItemDef> &pattern, KPPersistentObject *owner)
{
    if (!pattern)
        return {};
    const QMetaObject *kind = pattern->metaObject();
    for (qsizetype i = _kept.size() - 1; i >= 0; --i) {
        // The class must match exactly: copying a pattern into an item of a base or derived class
        // would give an item that behaves differently from the pattern.
        if (_kept.at(i)->metaObject() != kind)
            continue;
        // Taking the item out of the list before it is made over means it cannot be handed out
        // twice.
        auto item = _kept.takeAt(i);
        item->copyAgainFrom(*pattern);
        attach(owner, item.get());
        return item;
    }
    return KPTemplateObjects::copyOf(pattern, owner);
}

void PageItemPool::keep(KPPersistentObject *owner, const std::shared_ptr<KPPageItemDef> &item)
{
    dropPageItem(owner, item.get());
    // The owner test comes after the drop, which clears the owner only if it was the one given. An
    // item still owned by something else is in use there and must not enter the pool.
    if (item && qobject_cast<KPLinkDef *>(item.get()) && item->owner() == nullptr)
        _kept.append(item);
}

} // namespace KPTemplateObjects

using KPTemplateObjects::attach;
using KPTemplateObjects::copyOf;
using KPTemplateObjects::detach;

// --- KPPageItemDef

KPPageItemDef::KPPageItemDef() : _linkId(nullObjectId()) {}

// Adds the item's own corner and then that of each owning item. A rectangle at (5, 5) in an item
// at (10, 20), inside a bar at (0, 80), ends at (15, 105). The walk stops at the first owner that
// is not a page item, normally the page, whose origin is the global one.
QRectF KPPageItemDef::localToGlobal(const QRectF &rect) const
{
    QRectF result = rect.translated(_frame.topLeft());
    for (auto *owner = qobject_cast<const KPPageItemDef *>(this->owner()); owner;
         owner = qobject_cast<const KPPageItemDef *>(owner->owner()))
        result.translate(owner->_frame.topLeft());
    return result;
}

// Climbs through the owning items until it meets the page. An item not attached to a page gets an
// empty string.
QString KPPageItemDef::imageRootFolder() const
{
    if (const auto *item = qobject_cast<const KPPageItemDef *>(owner()))
        return item->imageRootFolder();
    // The const pointer selects the const overload, so asking for the folder does not create a
    // handle on the page.
    if (const auto *page = qobject_cast<const KPPageDef *>(owner()))
        return page->imageRootFolder();
    return {};
}

QString KPPageItemDef::getAbsoluteFilePath(const QString &path) const
{
    // A path that exists as given wins over one in the image folder; a relative one is tested
    // against the working directory.
    if (!path.isEmpty() && QFileInfo::exists(path))
        return path;
    // The result is not tested for existence. QDir leaves an absolute path as it is, so only
    // relative ones are joined to the folder.
    return QDir(imageRootFolder()).filePath(path);
}

// The handle is made on first use and changed in place afterwards. If it cannot be made, the path
// is dropped and the handle stays null.
void KPPageItemDef::setHandlePath(std::shared_ptr<KPFileHandle> &handle, const QString &path)
{
    if (!handle)
        handle = KPTemplateObjects::create<KPFileHandle>(this, QStringLiteral("CFileHandle"));
    if (handle)
        handle->setFilePath(path);
}

void KPPageItemDef::releaseHandle(std::shared_ptr<KPFileHandle> &handle)
{
    // Detaching comes before the reset because the handle may live on in another shared pointer
    // and would otherwise still point to this item.
    detach(this, handle.get());
    handle.reset();
}

bool KPPageItemDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    // Positions and sizes are stored as whole numbers with the fraction cut, so an x of 10.7 comes
    // back as 10. The link id is not written here.
    setIntValueForAttribute(element, qint32(_frame.x()), QStringLiteral("m_iPosX"));
    setIntValueForAttribute(element, qint32(_frame.y()), QStringLiteral("m_iPosY"));
    setIntValueForAttribute(element, qint32(_frame.width()), QStringLiteral("m_iWidth"));
    setIntValueForAttribute(element, qint32(_frame.height()), QStringLiteral("m_iHeight"));
    setBoolValueForAttribute(element, _visible, QStringLiteral("m_bIsVisible"));
    return KPPersistentObject::saveToXMLElement(element, recursive);
}

bool KPPageItemDef::loadFromXMLElement(const platform::XMLElement &element)
{
    _frame = QRectF(intValueForAttribute(element, QStringLiteral("m_iPosX"), 0),
                    intValueForAttribute(element, QStringLiteral("m_iPosY"), 0),
                    intValueForAttribute(element, QStringLiteral("m_iWidth"), 0),
                    intValueForAttribute(element, QStringLiteral("m_iHeight"), 0));
    _visible = boolValueForAttribute(element, QStringLiteral("m_bIsVisible"), true);
    return KPPersistentObject::loadFromXMLElement(element);
}

// An object of another class is ignored and leaves this item unchanged. The link id is copied here
// although saving leaves it out, so a copy carries more than a reloaded item.
void KPPageItemDef::copyStateFrom(const KPPersistentObject &other)
{
    if (const auto *item = qobject_cast<const KPPageItemDef *>(&other)) {
        _frame = item->_frame;
        _visible = item->_visible;
        _linkId = item->_linkId;
    }
}

// --- KPPageDef

KPPageDef::KPPageDef() = default;

KPPageDef::~KPPageDef()
{
    // The qualified call names the version that runs, as virtual dispatch in a destructor does not
    // reach derived classes. Parts held elsewhere lose their pointer to this page before it goes.
    KPPageDef::removeAllChildren();
}

// The one way a part of the page is exchanged. The old part is detached while the slot still keeps
// it alive, then the new one is stored and attached. An empty `part` simply clears the slot.
template<class T>
void KPPageDef::replacePart(std::shared_ptr<T> &slot, std::shared_ptr<T> part)
{
    detach(this, slot.get());
    slot = std::move(part);
    attach(this, slot.get());
}

KPBarDef *KPPageDef::createNewTopBarDef()
{
    // The new bar replaces an earlier one, so pointers obtained from topBar() before this call may
    // dangle. The result is null when no bar could be made.
    replacePart(_topBar, KPTemplateObjects::create<KPBarDef>(this, QStringLiteral("CBarDef")));
    return _topBar.get();
}

KPBarDef *KPPageDef::createNewLeftBarDef()
{
    replacePart(_leftBar, KPTemplateObjects::create<KPBarDef>(this, QStringLiteral("CBarDef")));
    return _leftBar.get();
}

KPContentAreaDef *KPPageDef::createNewContentAreaDef()
{
    replacePart(_contentArea,
                KPTemplateObjects::create<KPContentAreaDef>(this, QStringLiteral("CContentAreaDef")));
    return _contentArea.get();
}

// Works from the top bar to the left bar to the content area, because each later part takes its
// position from the frames of the earlier ones. With a top bar at y 0 and 80 high, the left bar
// starts at y 80.
void KPPageDef::autoPositionChildItems()
{
    if (_topBar) {
        QRectF frame = _topBar->frame();
        frame.setWidth(width());
        _topBar->setFrame(frame);
        _topBar->autoPositionChildItems();
    }
    if (_leftBar) {
        _leftBar->autoPositionChildItems();
        if (_topBar) {
            QRectF frame = _leftBar->frame();
            frame.moveTop(_topBar->frame().y() + _topBar->frame().height());
            _leftBar->setFrame(frame);
        }
    }
    if (_contentArea) {
        QRectF frame(0, 0, width(), height());
        if (_topBar)
            frame.moveTop(_topBar->frame().y() + _topBar->frame().height());
        // With a left bar present its corner decides, overriding the top edge set just above. That
        // corner already accounts for the top bar, since the left bar was moved first.
        if (_leftBar)
            frame.moveTopLeft(_leftBar->frame().topLeft());
        _contentArea->setFrame(frame);
    }
}

// Creates the handle when there is none, which the const overload does not do;
// setImageRootFolder() relies on this.
QString KPPageDef::imageRootFolder()
{
    if (!_imageFolder)
        _imageFolder = KPTemplateObjects::create<KPFileHandle>(this, QStringLiteral("CFileHandle"));
    return _imageFolder ? _imageFolder->filePath() : QString();
}

QString KPPageDef::imageRootFolder() const
{
    return _imageFolder ? _imageFolder->filePath() : QString();
}

void KPPageDef::setImageRootFolder(const QString &path)
{
    // Called only for its side effect of making the handle; the returned path is not needed.
    imageRootFolder();
    if (_imageFolder)
        _imageFolder->setFilePath(path);
}

bool KPPageDef::removeChild(KPPersistentObject *object)
{
    if (!object)
        return false;
    // Both bars have the same type and can share a loop; the other two slots need their own tests.
    // Objects that are none of the four parts go to the base class.
    for (auto *slot : {&_topBar, &_leftBar}) {
        if (slot->get() == object) {
            replacePart(*slot, {});
            return true;
        }
    }
    if (_contentArea.get() == object) {
        replacePart(_contentArea, {});
        return true;
    }
    if (_imageFolder.get() == object) {
        replacePart(_imageFolder, {});
        return true;
    }
    return KPPersistentObject::removeChild(object);
}

void KPPageDef::removeAllChildren()
{
    replacePart(_topBar, {});
    replacePart(_leftBar, {});
    replacePart(_contentArea, {});
    replacePart(_imageFolder, {});
}

bool KPPageDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    setIntValueForAttribute(element, width(), QStringLiteral("m_iWidth"));
    setIntValueForAttribute(element, height(), QStringLiteral("m_iHeight"));
    setStringValueForAttribute(element, _siteDescription, QStringLiteral("m_siteDescriptionMetaData"));
    setStringValueForAttribute(element, _siteKeywords, QStringLiteral("m_siteKeywordsMetaData"));
    setBoolValueForAttribute(element, _showHome, QStringLiteral("m_bShowHomeButton"));
    setBoolValueForAttribute(element, _showSiteMap, QStringLiteral("m_bShowSiteMapButton"));
    setBoolValueForAttribute(element, _showBack, QStringLiteral("ShowBackButton"));
    // The folder handle is written even without `recursive`, unlike the bars and the content area
    // below.
    TS::saveObjectRef(element, _imageFolder.get(), QStringLiteral("ImageFolderPath"), true);
    if (recursive) {
        TS::saveObjectRef(element, _topBar.get(), QStringLiteral("m_pTopBar"), true);
        TS::saveObjectRef(element, _leftBar.get(), QStringLiteral("m_pLeftBar"), true);
        TS::saveObjectRef(element, _contentArea.get(), QStringLiteral("m_pContentArea"), true);
    }
    return KPPersistentObject::saveToXMLElement(element, recursive);
}

bool KPPageDef::loadFromXMLElement(const platform::XMLElement &element)
{
    const int pageWidth = intValueForAttribute(element, QStringLiteral("m_iWidth"), 0);
    int pageHeight = intValueForAttribute(element, QStringLiteral("m_iHeight"), 0);
    // A template without a height gets a 4:3 page: a width of 800 gives a height of 600.
    if (pageHeight == 0)
        pageHeight = int(qint64(pageWidth) * 3 / 4); // any width fits once widened
    _pageSize = QSizeF(pageWidth, pageHeight);
    _siteDescription = stringValueForAttribute(element, QStringLiteral("m_siteDescriptionMetaData"), {});
    _siteKeywords = stringValueForAttribute(element, QStringLiteral("m_siteKeywordsMetaData"), {});
    _showHome = boolValueForAttribute(element, QStringLiteral("m_bShowHomeButton"), false);
    _showSiteMap = boolValueForAttribute(element, QStringLiteral("m_bShowSiteMapButton"), false);
    // A missing attribute reads as false here, whereas a newly made page starts with the back
    // button shown.
    _showBack = boolValueForAttribute(element, QStringLiteral("ShowBackButton"), false);
    // Clearing first keeps a second load into the same page from retaining the folder of the
    // first.
    replacePart(_imageFolder, {});
    if (element.hasAttribute(QStringLiteral("ImageFolderPath")))
        replacePart(_imageFolder, TS::loadObjectRefAs<KPFileHandle>(element, QStringLiteral("ImageFolderPath"), pom()));
    // The folder may also be stored as a plain string. It is applied after the handle and
    // overwrites the handle's path, so it wins when both are present.
    const QString plainFolder = stringValueForAttribute(element, QStringLiteral("m_imageFolderPath"), {});
    if (!plainFolder.isEmpty())
        setImageRootFolder(plainFolder);
    // A reference that yields no bar leaves the slot empty, so loading also removes parts the page
    // had before.
    replacePart(_topBar, TS::loadObjectRefAs<KPBarDef>(element, QStringLiteral("m_pTopBar"), pom()));
    replacePart(_leftBar, TS::loadObjectRefAs<KPBarDef>(element, QStringLiteral("m_pLeftBar"), pom()));
    replacePart(_contentArea,
                TS::loadObjectRefAs<KPContentAreaDef>(element, QStringLiteral("m_pContentArea"), pom()));
    return KPPersistentObject::loadFromXMLElement(element);
}

void KPPageDef::copyStateFrom(const KPPersistentObject &other)
{
    const auto *page = qobject_cast<const KPPageDef *>(&other);
    if (!page)
        return;
    _pageSize = page->_pageSize;
    // The parts are copied deeply with this page as owner, so changes to the copy do not reach the
    // original.
    replacePart(_topBar, copyOf(page->_topBar, this));
    replacePart(_leftBar, copyOf(page->_leftBar, this));
    replacePart(_contentArea, copyOf(page->_contentArea, this));
    // Only the path is taken over, written into this page's own handle, so the two pages do not
    // share one.
    if (page->_imageFolder)
        setImageRootFolder(page->_imageFolder->filePath());
    _siteDescription = page->_siteDescription;
    _siteKeywords = page->_siteKeywords;
    _showHome = page->_showHome;
    _showSiteMap = page->_showSiteMap;
    _showBack = page->_showBack;
}

// --- KPPageDefinitionGenerator

KPPageDefinitionGenerator::KPPageDefinitionGenerator() = default;

KPPageDefinitionGenerator::~KPPageDefinitionGenerator()
{
    // The page can outlive the generator through another shared pointer and must not keep a
    // pointer to it.
    detach(this, _pageDef.get());
}

std::shared_ptr<KPPageDefinitionGenerator> KPPageDefinitionGenerator::loadFromXMLDocument(
    const platform::XMLDocument &document, KPPersistentObjectManager &pom)
{
    // The classes must be registered before the read below, which makes objects from the labels in
    // the document.
    KPTemplateObjects::registerClasses();
    const auto root = document.rootElement();
    if (!root || root->name() != QLatin1String("Document"))
        return {};
    const auto generators = root->elementsForName(QStringLiteral("CPageDefinitionGenerator"));
    if (generators.isEmpty())
        return {};
    // When a document holds several generators, the last one counts.
    const auto &element = generators.last();
    // The scope has to exist before the first object is read, because it records the objects
    // registered during the read and whether the read was refused.
    const TS::ReadScope scope(document);
    auto object = TS::persistentObjectForObjectId(
        document, element->attributeValue(QStringLiteral("OId")).value_or(QString()), pom);
    auto generator = std::dynamic_pointer_cast<KPPageDefinitionGenerator>(object);
    // A failed read takes its registered objects out of the manager again, so that a caller can go
    // on using the manager without remnants of this document.
    if (scope.refused() || !generator) {
        for (auto *made : scope.registeredObjects())
            pom.removeObject(made);
        return {};
    }
    return generator;
}

std::shared_ptr<platform::XMLDocument> KPPageDefinitionGenerator::saveToXMLDocument() const
{
    auto document = platform::XMLDocument::createWithRootElement(
        platform::XMLElement::create(QStringLiteral("Document")));
    // The generator needs a manager to store its objects; without one, or when storing fails, the
    // result is null rather than a partial document.
    if (!pom() || !TS::storePersistentObject(*document, *this, *pom(), true))
        return {};
    return document;
}

KPBarDef *KPPageDefinitionGenerator::topBar() const
{
    return _pageDef ? _pageDef->topBar() : nullptr;
}

KPBarDef *KPPageDefinitionGenerator::leftBar() const
{
    return _pageDef ? _pageDef->leftBar() : nullptr;
}

KPContentAreaDef *KPPageDefinitionGenerator::contentArea() const
{
    return _pageDef ? _pageDef->contentArea() : nullptr;
}

// Replaces the current page together with its bars and content area, so these have to be created
// again on the new page.
KPPageDef *KPPageDefinitionGenerator::createNewPageDef()
{
    detach(this, _pageDef.get());
    _pageDef = KPTemplateObjects::create<KPPageDef>(this, QStringLiteral("CPageDef"));
    return _pageDef.get();
}

QString KPPageDefinitionGenerator::imageRootFolder() const
{
    return _pageDef ? _pageDef->imageRootFolder() : QString();
}

void KPPageDefinitionGenerator::setImageRootFolder(const QString &path)
{
    // Without a page there is nowhere to keep the folder, and the call has no effect.
    if (_pageDef)
        _pageDef->setImageRootFolder(path);
}

// Unlike getAbsoluteFilePath() on an item, this tests the joined path too and returns the path
// unchanged when no such file exists.
QString KPPageDefinitionGenerator::makeFullImagePath(const QString &path) const
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString joined = QDir(imageRootFolder()).filePath(path);
    return QFileInfo::exists(joined) ? joined : path;
}

int KPPageDefinitionGenerator::determineTemplateType() const
{
    const KPBarDef *left = leftBar();
    // The kind of template is read from the second item of the left bar, not from a stored value,
    // so reordering that bar's items changes the answer.
    const KPPageItemDef *navigation = left ? left->childItemAtIndex(1) : nullptr;
    const bool levelList = qobject_cast<const KPLevelListDef *>(navigation);
    const bool treeList = qobject_cast<const KPTreeListDef *>(navigation);
    if (!levelList && !treeList)
        return 0;
    const KPBarDef *top = topBar();
    // The top bar counts as carrying links only if its second item is a group and the bar admits
    // at least one kind of link. The count is tested before that item is asked for.
    const bool topLinks = top && top->childCount() >= 2
                          && qobject_cast<const KPPageItemGroupDef *>(top->childItemAtIndex(1))
                          && (top->barCanHaveRegularLinks() || top->barCanHaveHomeLink()
                              || top->barCanHaveSiteMapLink());
    // A tree list with links in the top bar gives 3 + 1 = 4; a level list without them gives 1.
    return (levelList ? 1 : 3) + (topLinks ? 1 : 0);
}

bool KPPageDefinitionGenerator::removeChild(KPPersistentObject *object)
{
    if (object && object == _pageDef.get()) {
        // Detaching precedes the reset, which may destroy the object that `object` points to.
        detach(this, object);
        _pageDef.reset();
        return true;
    }
    return KPPersistentObject::removeChild(object);
}

void KPPageDefinitionGenerator::removeAllChildren()
{
    removeChild(_pageDef.get());
}

bool KPPageDefinitionGenerator::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    // Without `recursive` the page reference is left out and only the generator's own data is
    // written.
    if (recursive)
        TS::saveObjectRef(element, _pageDef.get(), QStringLiteral("m_pPageDef"), true);
    return KPPersistentObject::saveToXMLElement(element, recursive);
}

bool KPPageDefinitionGenerator::loadFromXMLElement(const platform::XMLElement &element)
{
    // The old page is let go before reading, so a document without a page leaves the generator
    // with none.
    detach(this, _pageDef.get());
    _pageDef = TS::loadObjectRefAs<KPPageDef>(element, QStringLiteral("m_pPageDef"), pom());
    attach(this, _pageDef.get());
    return KPPersistentObject::loadFromXMLElement(element);
}

void KPPageDefinitionGenerator::copyStateFrom(const KPPersistentObject &other)
{
    if (const auto *generator = qobject_cast<const KPPageDefinitionGenerator *>(&other)) {
        detach(this, _pageDef.get());
        // The copy gets its own page, owned by this generator; a source without a page clears the
        // one here.
        _pageDef = copyOf(generator->_pageDef, this);
    }
}
