/*
 * Describes the parts a page template is put together from: texts, links, picture buttons, bars,
 * groups of repeated items, the content cell, and two kinds of branch list. They derive, directly
 * or through one another, from KPPageItemDef, and most setters here just store a value, so visible
 * effects come later, when items are positioned, measured or written out. Containers own their
 * parts through shared pointers but hand out raw ones, which are good only while the part is still
 * held. Groups and level lists work from patterns: configure the pattern first, then create items
 * from it, then position them. State passes through the XML methods and copyStateFrom(), which
 * subclasses extend for their own fields.
 */
#pragma once

#include "html/template/KPPageItemDef.h"
#include "html/template/KPStringTree.h"

#include <QColor>
#include <QList>

#include <optional>
#include <utility>

// A piece of text on a page, such as a bar's title.
class KPTextDef : public KPPageItemDef
{
    Q_OBJECT
public:
    // Invokable so that QMetaObject::newInstance() can build the item from its meta-object alone.
    // Without the mark the class still compiles, but that call returns null.
    Q_INVOKABLE KPTextDef();

    const QString &text() const { return _text; }
    // With `extendToFit` the frame grows (never shrinks) to hold the text.
    void setText(const QString &text, bool extendToFit);
    bool textIsFixed() const { return _textIsFixed; }
    // Stores the flag only; the text and the frame stay as they are.
    void setTextIsFixed(bool fixed) { _textIsFixed = fixed; }
    int textAlignment() const { return _textAlignment; }
    void setTextAlignment(int alignment) { _textAlignment = alignment; }
    int horizontalTextMargin() const { return _margin; }
    void setHorizontalTextMargin(int margin) { _margin = margin; }
    const QColor &textColor() const { return _textColor; }
    void setTextColor(const QColor &color) { _textColor = color; }
    const KPTemplateFont &font() const { return _font; }
    // Nothing has to be reset here: qfont() keeps the template font its cached QFont was made from
    // and can tell by comparison that it is out of date.
    void setFont(const KPTemplateFont &font) { _font = font; }
    bool fontUnderline() const { return _underline; }
    void setFontUnderline(bool underline) { _underline = underline; }
    // This and the three getters after the size are read out of _font, so they have no setters of
    // their own; to change one, change a copy of font() and pass it to setFont().
    QString fontFace() const { return _font.family; }
    int fontSize() const { return _font.pointSize; }
    // Converted on every read to the Windows weight scale, so do not write this number back into
    // the weight of a KPTemplateFont.
    int fontWeight() const { return KPTemplateFont::windowsWeight(_font.weight); }
    bool fontItalic() const { return _font.italic; }
    // The font as Qt's; made again only when the font changed.
    const QFont &qfont() const;
    // Measures the string passed in, which need not be the item's own text, so a candidate can be
    // sized before it is set.
    QSizeF calculateTextExtent(const QString &text) const;

    // Overridden again by links and buttons because each adds fields its parent does not know. A
    // new lasting field needs handling here, in loadFromXMLElement() and in copyStateFrom(), or it
    // falls back to its default after a reload or a copy.
    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    QString _text;
    QColor _textColor = Qt::black;
    KPTemplateFont _font;
    // Held beside _font rather than in it, so setFont() leaves the underline as it was.
    bool _underline = false;
    int _textAlignment = 1;
    int _margin = 0;
    bool _textIsFixed = false;
    // Every page measures and renders the links in the font.
    mutable std::optional<std::pair<KPTemplateFont, QFont>> _qfont;
};

// A hypertext link: a text with colours for the pressed and hovered states.
class KPLinkDef : public KPTextDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPLinkDef();

    // Only the two special states are stored here; the colour of a link at rest is the inherited
    // textColor().
    const QColor &pressedTextColor() const { return _pressed; }
    void setPressedTextColor(const QColor &color) { _pressed = color; }
    const QColor &hoveredTextColor() const { return _hovered; }
    void setHoveredTextColor(const QColor &color) { _hovered = color; }

    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    // Both state colours start black, like the text colour, and do not follow it: setting only
    // textColor() to blue gives a blue link that is still black when pressed or hovered.
    QColor _pressed = Qt::black;
    QColor _hovered = Qt::black;
};

// A link drawn as a button from three state pictures.
class KPButtonDef : public KPLinkDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPButtonDef();
    ~KPButtonDef() override;

    // Null while the state's handle does not exist.
    std::optional<QString> defaultImagePath() const { return pathOf(_images[0]); }
    void setDefaultImagePath(const QString &path) { setHandlePath(_images[0], path); }
    std::optional<QString> hoveredImagePath() const { return pathOf(_images[1]); }
    void setHoveredImagePath(const QString &path) { setHandlePath(_images[1], path); }
    std::optional<QString> pressedImagePath() const { return pathOf(_images[2]); }
    void setPressedImagePath(const QString &path) { setHandlePath(_images[2], path); }

    // A picture handle lives as long as its slot in _images points to it, so taking one out of the
    // button has to clear that slot too.
    bool removeChild(KPPersistentObject *object) override;
    void removeAllChildren() override;
    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    // Keeps two cases apart: no handle gives nullopt, while a handle with an empty path gives an
    // empty string. Callers should test the optional before the text.
    static std::optional<QString> pathOf(const std::shared_ptr<KPFileHandle> &handle)
    {
        return handle ? std::optional<QString>(handle->filePath()) : std::nullopt;
    }
    // The slots are default, hovered, pressed, in that order. The getters and setters above
    // address them by number, so a change of order on one side alone would swap pictures without a
    // compile error.
    std::shared_ptr<KPFileHandle> _images[3];
};

// The top or left bar of a page: its background and its items in order,
// the title first when there is one, then the navigation item.
class KPBarDef : public KPPageItemDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPBarDef();
    ~KPBarDef() override;

    // Answers the switch alone, not whether there is a picture: it can be true while _image is
    // null and backgroundImage() is empty.
    bool hasBackgroundImage() const { return _useImage; }
    void useBackgroundImage(bool use) { _useImage = use; }
    // Empty both when there is no handle and when the handle's path is empty;
    // backgroundImageFileHandle() tells the two apart, being null only in the first case.
    QString backgroundImage() const { return _image ? _image->filePath() : QString(); }
    void setBackgroundImage(const QString &path);
    KPFileHandle *backgroundImageFileHandle() const { return _image.get(); }
    const QColor &backgroundColor() const { return _color; }
    void setBackgroundColor(const QColor &color) { _color = color; }

    qsizetype childCount() const { return _children.size(); }
    // The bar keeps ownership. The range is tested first because QList::at() requires a valid
    // index: with two children, 0 and 1 give an item, while -1 and 2 give null.
    KPPageItemDef *childItemAtIndex(qsizetype index) const
    {
        return index >= 0 && index < _children.size() ? _children.at(index).get() : nullptr;
    }
    void addChildItem(const std::shared_ptr<KPPageItemDef> &item);

    bool barCanHaveRegularLinks() const { return _regularLinks; }
    void setBarCanHaveRegularLinks(bool can) { _regularLinks = can; }
    bool barCanHaveHomeLink() const { return _homeLink; }
    void setBarCanHaveHomeLink(bool can) { _homeLink = can; }
    bool barCanHaveSiteMapLink() const { return _siteMapLink; }
    void setBarCanHaveSiteMapLink(bool can) { _siteMapLink = can; }

    void autoPositionChildItems() override;
    bool removeChild(KPPersistentObject *object) override;
    void removeAllChildren() override;
    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    bool _useImage = false;
    std::shared_ptr<KPFileHandle> _image;
    QColor _color = Qt::black;
    // Shared ownership: an item given to addChildItem() can also be held by its creator, and
    // outlives the bar if it is. A pointer from childItemAtIndex() does not keep its item alive.
    QList<std::shared_ptr<KPPageItemDef>> _children;
    // The three permissions are independent of each other. By default regular links are allowed,
    // while home and site map links have to be switched on.
    bool _regularLinks = true;
    bool _homeLink = false;
    bool _siteMapLink = false;
};

// A bar's links or buttons, copies of one pattern item, arranged in rows.
class KPPageItemGroupDef : public KPPageItemDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPPageItemGroupDef();
    ~KPPageItemGroupDef() override;

    bool extendToRightParentEdge() const { return _extend; }
    void setExtendToRightParentEdge(bool extend) { _extend = extend; }
    // Refused (false, nothing changed) when a maximum is below its minimum.
    bool setChildPosProperties(int gapX, int gapY, int minItemWidth, int maxItemWidth,
                               int minItemHeight, int maxItemHeight, int alignment);
    // The gaps, limits and alignment have no setters of their own, because each maximum must be
    // checked against its minimum. With a width range of 50 to 100, raising the minimum to 120 is
    // accepted only if the same call also raises the maximum to at least 120.
    int childItemGapX() const { return _gapX; }
    int childItemGapY() const { return _gapY; }
    int childItemMinWidth() const { return _minW; }
    int childItemMaxWidth() const { return _maxW; }
    int childItemMinHeight() const { return _minH; }
    int childItemMaxHeight() const { return _maxH; }
    int childItemAlignment() const { return _alignment; }
    bool makeAllChildItemsSameWidth() const { return _sameWidth; }
    void setMakeAllChildItemsSameWidth(bool same) { _sameWidth = same; }

    // Borrowed from the group, and null while no pattern is set. New items are copied from it, so
    // adjust its look before calling createNewChildItem().
    KPPageItemDef *childItemDefinitionObject() const { return _childDef.get(); }
    // Must come before the first createNewChildItem(), which has nothing to copy until then.
    bool setChildItemDefinitionObject(const std::shared_ptr<KPPageItemDef> &item);
    // Appends a copy of the pattern for the branch; false without a pattern.
    bool createNewChildItem(const QString &linkId, const QString &text);
    void clearChildItems();
    // Counts the created items only. The pattern is kept apart in _childDef and is not reachable
    // through childItemAtIndex().
    qsizetype childItemCount() const { return _items.size(); }
    // Null outside 0 to childItemCount() - 1, so an empty group gives null even for index 0.
    KPPageItemDef *childItemAtIndex(qsizetype index) const
    {
        return index >= 0 && index < _items.size() ? _items.at(index).get() : nullptr;
    }

    void autoPositionChildItems() override;
    // The object can be the pattern or one of the created items, which are held in different
    // members, so both places matter.
    bool removeChild(KPPersistentObject *object) override;
    void removeAllChildren() override;
    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    void arrangeSameWidth(int width);
    void arrangeFlow(int width);
    void boundLengths();

    bool _extend = false;
    // All zero is a valid starting state, since a maximum equal to its minimum passes the check in
    // setChildPosProperties().
    int _gapX = 0, _gapY = 0, _minW = 0, _maxW = 0, _minH = 0, _maxH = 0;
    int _alignment = 0;
    bool _sameWidth = true;
    std::shared_ptr<KPPageItemDef> _childDef;
    QList<std::shared_ptr<KPPageItemDef>> _items;
    KPTemplateObjects::PageItemPool _pool;
};

// One entry of the where-am-I line: a branch's title and its id.
struct KPWhereAmILocatorLink
{
    QString text;
    QString linkId;
};

// The cell that receives a branch's content on every page.
class KPContentAreaDef : public KPPageItemDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPContentAreaDef();
    ~KPContentAreaDef() override;

    const QColor &backgroundColor() const { return _color; }
    void setBackgroundColor(const QColor &color) { _color = color; }
    // A getter here, unlike on KPBarDef, where useBackgroundImage() takes an argument and sets the
    // switch.
    bool useBackgroundImage() const { return _useImage; }
    void setUseBackgroundImage(bool use) { _useImage = use; }
    QString backgroundImage() const { return _image ? _image->filePath() : QString(); }
    void setBackgroundImage(const QString &path);
    int backgroundImagePlacement() const { return _placement; }
    void setBackgroundImagePlacement(int placement) { _placement = placement; }
    bool placeBranchConnectionsOnButtons() const { return _connectionsOnButtons; }
    void setPlaceBranchConnectionsOnButtons(bool on) { _connectionsOnButtons = on; }
    bool placeSoundOnButtons() const { return _soundOnButtons; }
    void setPlaceSoundOnButtons(bool on) { _soundOnButtons = on; }
    bool placeTextDocumentsOnButtons() const { return _documentsOnButtons; }
    void setPlaceTextDocumentsOnButtons(bool on) { _documentsOnButtons = on; }
    // Null until set or read: the options then answer the first style.
    const std::optional<QString> &btnFile() const { return _btnFile; }
    // Always leaves a value behind, even for an empty string, so this setter cannot bring back the
    // null state in which the first style is answered.
    void setBtnFile(const QString &file) { _btnFile = file; }
    bool showWhereAmILocator() const { return _showLocator; }
    void setShowWhereAmILocator(bool show) { _showLocator = show; }
    bool centerAlignWhereAmILocator() const { return _centerLocator; }
    void setCenterAlignWhereAmILocator(bool center) { _centerLocator = center; }
    int whereAmILocatorOffsetX() const { return _locatorX; }
    void setWhereAmILocatorOffsetX(int x) { _locatorX = x; }
    int whereAmILocatorOffsetY() const { return _locatorY; }
    void setWhereAmILocatorOffsetY(int y) { _locatorY = y; }
    const QString &whereAmILocatorSeperatorText() const { return _separator; }
    void setWhereAmILocatorSeperatorText(const QString &text) { _separator = text; }
    // Hands out the list itself, not a copy: callers fill or clear it in place, and there is no
    // separate setter. The reference must not be used after the area is gone.
    QList<KPWhereAmILocatorLink> &getWhereAmILocatorLinks() { return _locatorLinks; }
    int getContentTopMargin() const { return _topMargin; }
    void setContentTopMargin(int margin) { _topMargin = margin; }
    // Made (a "CLinkDef" owned by the area) on first use.
    KPLinkDef *linkDefinitionObject();

    bool removeChild(KPPersistentObject *object) override;
    void removeAllChildren() override;
    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    QColor _color = Qt::white;
    bool _useImage = false;
    std::shared_ptr<KPFileHandle> _image;
    int _placement = 0;
    bool _connectionsOnButtons = false;
    bool _soundOnButtons = false;
    bool _documentsOnButtons = false;
    std::optional<QString> _btnFile;
    bool _showLocator = false;
    bool _centerLocator = false;
    int _locatorX = 0;
    int _locatorY = 0;
    // The spaces belong to the separator, so "Home" and "News" joined with it read "Home : News".
    QString _separator = QStringLiteral(" : ");
    int _topMargin = 20;
    // Can be null. Test this member to find out whether a pattern exists, since asking
    // linkDefinitionObject() would create one.
    std::shared_ptr<KPLinkDef> _linkDef;
    QList<KPWhereAmILocatorLink> _locatorLinks;
};

// A left bar's expandable tree of the exported branches.
class KPTreeListDef : public KPPageItemDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPTreeListDef();
    ~KPTreeListDef() override;

    const QColor &textColor() const { return _text; }
    void setTextColor(const QColor &color) { _text = color; }
    const QColor &pressedTextColor() const { return _pressed; }
    void setPressedTextColor(const QColor &color) { _pressed = color; }
    const QColor &hoveredTextColor() const { return _hovered; }
    void setHoveredTextColor(const QColor &color) { _hovered = color; }
    const QColor &lineColor() const { return _line; }
    void setLineColor(const QColor &color) { _line = color; }
    // The tree is not a KPTextDef and keeps its own font, underline and colours, so a change to
    // text handling there does not reach it.
    const KPTemplateFont &font() const { return _font; }
    void setFont(const KPTemplateFont &font) { _font = font; }
    QString fontFace() const { return _font.family; }
    int fontSize() const { return _font.pointSize; }
    int fontWeight() const { return KPTemplateFont::windowsWeight(_font.weight); }
    bool fontItalic() const { return _font.italic; }
    bool fontUnderline() const { return _underline; }
    void setFontUnderline(bool underline) { _underline = underline; }
    bool useIcons() const { return _useIcons; }
    void setUseIcons(bool use) { _useIcons = use; }
    // Nullopt without an icon handle. This is independent of useIcons(), which may be on while no
    // file is named.
    std::optional<QString> iconFile() const
    {
        return _icon ? std::optional<QString>(_icon->filePath()) : std::nullopt;
    }
    void setIconFile(const QString &path);
    bool useLines() const { return _useLines; }
    void setUseLines(bool use) { _useLines = use; }
    bool useExpandButtons() const { return _useExpand; }
    void setUseExpandButtons(bool use) { _useExpand = use; }
    int maxLevels() const { return _maxLevels; }
    void setMaxLevels(int levels) { _maxLevels = levels; }
    const KPStringTree::Ptr &treeStrings() const { return _tree; }
    void setTreeStrings(const KPStringTree::Ptr &tree) { _tree = tree; }

    bool removeChild(KPPersistentObject *object) override;
    void removeAllChildren() override;
    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    int _maxLevels = 3;
    QColor _text = Qt::black, _pressed = Qt::black, _hovered = Qt::black, _line = Qt::black;
    KPTemplateFont _font;
    bool _underline = false;
    bool _useIcons = false;
    std::shared_ptr<KPFileHandle> _icon;
    bool _useLines = true;
    bool _useExpand = false;
    KPStringTree::Ptr _tree;
};

// A left bar's list of the branches around the page in up to three
// indented levels, each level with its own font and link pattern.
class KPLevelListDef : public KPPageItemDef
{
    Q_OBJECT
public:
    // Sizes the three per-level arrays below. Raising it to 4 would add a level with a default
    // font, no underline and no pattern yet, as the shorter initialiser of _underlines leaves the
    // rest false.
    static constexpr int kLevels = 3;

    Q_INVOKABLE KPLevelListDef();
    ~KPLevelListDef() override;

    const QColor &textColor() const { return _text; }
    // One colour serves all levels, whereas font and underline are chosen per level. The level
    // patterns are links with colours of their own, so patterns already made have to be brought
    // into line when this changes.
    void setTextColor(const QColor &color);
    const QColor &pressedTextColor() const { return _pressed; }
    void setPressedTextColor(const QColor &color);
    const QColor &hoveredTextColor() const { return _hovered; }
    void setHoveredTextColor(const QColor &color);
    void setFont(const KPTemplateFont &font, int level);
    // Returned by reference; take a copy if the old font is still needed after a call to
    // setFont().
    const KPTemplateFont &fontForLevel(int level) const;
    // This and the other per-level font getters go through fontForLevel(), so how a level number
    // is treated is decided in one place.
    QString fontFaceForLevel(int level) const { return fontForLevel(level).family; }
    int fontSizeForLevel(int level) const { return fontForLevel(level).pointSize; }
    int fontWeightForLevel(int level) const { return KPTemplateFont::windowsWeight(fontForLevel(level).weight); }
    bool fontItalicForLevel(int level) const { return fontForLevel(level).italic; }
    void setFontUnderline(bool underline, int level);
    bool fontUnderlineForLevel(int level) const;
    int maxLevels() const { return _maxLevels; }
    // Entries already created are not added to or dropped here, so set this before
    // setTreeStrings(). A value above kLevels brings no further fonts or patterns, as those arrays
    // have a fixed size.
    void setMaxLevels(int levels) { _maxLevels = levels; }
    int indentPerLevel() const { return _indent; }
    // Moves nothing by itself, and neither does the line spacing: entries already placed stay put
    // until they are positioned again.
    void setIndentPerLevel(int indent) { _indent = indent; }
    int verticalLineSpacing() const { return _spacing; }
    void setVerticalLineSpacing(int spacing) { _spacing = spacing; }

    // The level's link pattern, made on first use.
    KPLinkDef *linkDefinitionForLevel(int level);
    // Unlike KPTreeListDef, the list has no member to keep the tree in, so its branches are turned
    // into entries during the call. A tree that changes later has to be passed again.
    void setTreeStrings(const KPStringTree::Ptr &tree);
    bool createNewChildItemWithLevel(int level, const QString &linkId, const QString &text);
    void clearChildItems();
    qsizetype childCount() const { return _entries.size(); }
    KPLinkDef *childItemAtIndex(qsizetype index) const
    {
        return index >= 0 && index < _entries.size() ? _entries.at(index).get() : nullptr;
    }
    // QList::value() gives 0 for an index out of range, which looks just like an entry of level 0:
    // with three entries, index 7 also answers 0. Compare the index with childCount() first.
    int childItemLevelAtIndex(qsizetype index) const { return _levels.value(index); }

    void autoPositionChildItems() override;
    // If the object is an entry, its number in _levels has to go with it, or the levels of all
    // later entries shift.
    bool removeChild(KPPersistentObject *object) override;
    void removeAllChildren() override;
    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;
    void populateLevelList(const KPStringTree &tree, int level);
    void updateChildItemDefinitions();

private:
    // The level arrays are plain C arrays that do no bounds checking, so a caller's level belongs
    // through here before it is used as a subscript.
    static int checkedLevel(int level);

    int _maxLevels = 3;
    int _indent = 10;
    int _spacing = 20;
    QColor _text = Qt::black, _pressed = Qt::black, _hovered = Qt::black;
    KPTemplateFont _fonts[kLevels];
    bool _underlines[kLevels] = {false, false, false};
    std::shared_ptr<KPLinkDef> _linkDefs[kLevels];
    QList<std::shared_ptr<KPLinkDef>> _entries;
    // Runs parallel to _entries, one level per entry at the same index, so both lists must grow,
    // shrink and be cleared together. With levels 0, 1, 2, dropping only the middle entry would
    // leave the last one at index 1 and make it report level 1 instead of 2.
    QList<int> _levels;
    KPTemplateObjects::PageItemPool _pool;
};
