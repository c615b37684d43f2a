/*
 * Holds the state of three kinds of template item: colours, flags, offsets and fonts, plus child
 * objects such as links and image file handles. Each class can write itself to an XML element,
 * read itself back and copy from another object, and leaves the inherited part to KPPageItemDef.
 * Children are attached to their owner when they are loaded and detached before they are let go.
 * The level list goes further: it turns a string tree into link entries, copied from one pattern
 * link per level, and keeps those patterns in step with its fonts and colours.
 */
#include "foundation/KPCustomXMLAttributes.h"
#include "html/template/KPItemDefs.h"
#include "html/template/PersistentObjectStorage.h"
#include "platform/Assertion.h"
#include "platform/XMLElement.h"

using namespace KPCustomXMLAttributes;
namespace TS = PersistentObjectStorage;
using KPTemplateObjects::attach;
using KPTemplateObjects::copyOf;
using KPTemplateObjects::detach;

// --- KPContentAreaDef

KPContentAreaDef::KPContentAreaDef() = default;

KPContentAreaDef::~KPContentAreaDef()
{
    // The qualified call names this class's own cleanup, the one a virtual call in a destructor
    // would reach anyway. A subclass with children of its own has to let them go in its own
    // destructor.
    KPContentAreaDef::removeAllChildren();
}

void KPContentAreaDef::setBackgroundImage(const QString &path)
{
    // The flag follows the path here, so an empty path switches the picture off; loading and
    // copying can still leave a path with the flag off.
    _useImage = !path.isEmpty();
    setHandlePath(_image, path);
}

KPLinkDef *KPContentAreaDef::linkDefinitionObject()
{
    // Made on first use and kept here, so the caller must not delete it. When create() gives
    // nothing the result is null and the next call tries again.
    if (!_linkDef)
        _linkDef = KPTemplateObjects::create<KPLinkDef>(this, QStringLiteral("CLinkDef"));
    return _linkDef.get();
}

bool KPContentAreaDef::removeChild(KPPersistentObject *object)
{
    if (!object)
        return false;
    if (object == _linkDef.get()) {
        // Detached first: reset() may drop the last reference, and the raw pointer would then be
        // dangling.
        detach(this, object);
        _linkDef.reset();
        return true;
    }
    if (object == _image.get()) {
        releaseHandle(_image);
        return true;
    }
    return KPPageItemDef::removeChild(object);
}

// Lets go of this class's own children only; the base version is not called and the plain settings
// stay, so _useImage may be true with no picture left.
void KPContentAreaDef::removeAllChildren()
{
    detach(this, _linkDef.get());
    _linkDef.reset();
    releaseHandle(_image);
}

// The attribute names are the stored format and are repeated in loadFromXMLElement(), odd
// spellings included; a name changed in one place only is no longer found when read back.
bool KPContentAreaDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    TS::setColorValue(element, _color, QStringLiteral("m_bckgColor"));
    setBoolValueForAttribute(element, _useImage, QStringLiteral("m_bUseBckgImage"));
    TS::saveObjectRef(element, _image.get(), QStringLiteral("m_pBckgImageFile"), true);
    setIntValueForAttribute(element, _placement, QStringLiteral("m_bckgImagePlacement"));
    setBoolValueForAttribute(element, _connectionsOnButtons, QStringLiteral("m_bPlaceBranchConnectionsOnButtons"));
    setBoolValueForAttribute(element, _soundOnButtons, QStringLiteral("m_bPlaceSoundOnButtons"));
    setBoolValueForAttribute(element, _documentsOnButtons, QStringLiteral("m_bPlaceTextDocumentsOnButtons"));
    if (_btnFile)
        setStringValueForAttribute(element, *_btnFile, QStringLiteral("m_btnFile"));
    setBoolValueForAttribute(element, _showLocator, QStringLiteral("m_bShowWhereAmILocator"));
    setBoolValueForAttribute(element, _centerLocator, QStringLiteral("m_bCenterAlignWhereAmILocator"));
    setIntValueForAttribute(element, _locatorX, QStringLiteral("m_iWhereAmILocatorOffsetX"));
    setIntValueForAttribute(element, _locatorY, QStringLiteral("m_iWhereAmILocatorOffsetY"));
    TS::saveObjectRef(element, _linkDef.get(), QStringLiteral("m_pLinkDef"), true);
    setStringValueForAttribute(element, _separator, QStringLiteral("m_whereAmILocatorSeperatorText"));
    setIntValueForAttribute(element, _topMargin, QStringLiteral("m_iContentTopMargin"));
    return KPPageItemDef::saveToXMLElement(element, recursive);
}

bool KPContentAreaDef::loadFromXMLElement(const platform::XMLElement &element)
{
    // The old children have to be detached while their pointers are still held; the assignments
    // below would drop them without that.
    removeAllChildren();
    _color = TS::colorValue(element, QStringLiteral("m_bckgColor"), Qt::black);
    _useImage = boolValueForAttribute(element, QStringLiteral("m_bUseBckgImage"), false);
    _image = TS::loadObjectRefAs<KPFileHandle>(element, QStringLiteral("m_pBckgImageFile"), pom());
    // loadObjectRefAs() gets the manager but not this object, so the tie to the owner is made
    // here.
    attach(this, _image.get());
    _placement = intValueForAttribute(element, QStringLiteral("m_bckgImagePlacement"), 0);
    _connectionsOnButtons = boolValueForAttribute(element, QStringLiteral("m_bPlaceBranchConnectionsOnButtons"), false);
    _soundOnButtons = boolValueForAttribute(element, QStringLiteral("m_bPlaceSoundOnButtons"), false);
    _documentsOnButtons = boolValueForAttribute(element, QStringLiteral("m_bPlaceTextDocumentsOnButtons"), false);
    _btnFile = stringValueForAttribute(element, QStringLiteral("m_btnFile"), QString());
    _showLocator = boolValueForAttribute(element, QStringLiteral("m_bShowWhereAmILocator"), false);
    _centerLocator = boolValueForAttribute(element, QStringLiteral("m_bCenterAlignWhereAmILocator"), false);
    _locatorX = intValueForAttribute(element, QStringLiteral("m_iWhereAmILocatorOffsetX"), 0);
    _locatorY = intValueForAttribute(element, QStringLiteral("m_iWhereAmILocatorOffsetY"), 0);
    _linkDef = TS::loadObjectRefAs<KPLinkDef>(element, QStringLiteral("m_pLinkDef"), pom());
    attach(this, _linkDef.get());
    _separator = stringValueForAttribute(element, QStringLiteral("m_whereAmILocatorSeperatorText"), QString());
    _topMargin = intValueForAttribute(element, QStringLiteral("m_iContentTopMargin"), 0);
    return KPPageItemDef::loadFromXMLElement(element);
}

void KPContentAreaDef::copyStateFrom(const KPPersistentObject &other)
{
    // The base takes its share first; an object of another class gives that share and nothing
    // more.
    KPPageItemDef::copyStateFrom(other);
    const auto *area = qobject_cast<const KPContentAreaDef *>(&other);
    if (!area)
        return;
    _color = area->_color;
    setBackgroundImage(area->backgroundImage());
    // Must come after setBackgroundImage(), which has set the flag from the path: for "a.png" with
    // the flag off it gives true, and this line brings back false.
    _useImage = area->_useImage;
    _placement = area->_placement;
    _connectionsOnButtons = area->_connectionsOnButtons;
    _soundOnButtons = area->_soundOnButtons;
    _documentsOnButtons = area->_documentsOnButtons;
    _showLocator = area->_showLocator;
    _centerLocator = area->_centerLocator;
    _locatorX = area->_locatorX;
    _locatorY = area->_locatorY;
    _separator = area->_separator;
    _topMargin = area->_topMargin;
    detach(this, _linkDef.get());
    _linkDef = copyOf(area->_linkDef, this);
}

// --- KPTreeListDef

KPTreeListDef::KPTreeListDef()
{
    _frame = QRectF(0, 0, 300, 600);
}

KPTreeListDef::~KPTreeListDef()
{
    KPTreeListDef::removeAllChildren();
}

void KPTreeListDef::setIconFile(const QString &path)
{
    _useIcons = !path.isEmpty();
    setHandlePath(_icon, path);
}

bool KPTreeListDef::removeChild(KPPersistentObject *object)
{
    // Without the null test a null object would match an icon that is not set and be reported as
    // removed.
    if (object && object == _icon.get()) {
        releaseHandle(_icon);
        return true;
    }
    return KPPageItemDef::removeChild(object);
}

void KPTreeListDef::removeAllChildren()
{
    releaseHandle(_icon);
}

bool KPTreeListDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    if (_tree)
        TS::saveStringTree(element, *_tree, QStringLiteral("m_stringTree"));
    setIntValueForAttribute(element, _maxLevels, QStringLiteral("m_iMaxLevels"));
    TS::setColorValue(element, _text, QStringLiteral("m_textColor"));
    TS::setColorValue(element, _pressed, QStringLiteral("m_pressedTextColor"));
    TS::setColorValue(element, _hovered, QStringLiteral("m_hoveredTextColor"));
    _font.write(element, QStringLiteral("m_iFontWeight"), QStringLiteral("m_bItalic"), true);
    setBoolValueForAttribute(element, _underline, QStringLiteral("m_bUnderline"));
    setBoolValueForAttribute(element, _useIcons, QStringLiteral("m_bUseIcons"));
    TS::saveObjectRef(element, _icon.get(), QStringLiteral("m_pIconFile"), true);
    setBoolValueForAttribute(element, _useLines, QStringLiteral("m_bUseLines"));
    TS::setColorValue(element, _line, QStringLiteral("m_lineColor"));
    setBoolValueForAttribute(element, _useExpand, QStringLiteral("m_bUseExpandButtons"));
    return KPPageItemDef::saveToXMLElement(element, recursive);
}

bool KPTreeListDef::loadFromXMLElement(const platform::XMLElement &element)
{
    _tree = TS::loadStringTree(element, QStringLiteral("m_stringTree"));
    _maxLevels = intValueForAttribute(element, QStringLiteral("m_iMaxLevels"), 0);
    _text = TS::colorValue(element, QStringLiteral("m_textColor"), Qt::black);
    _pressed = TS::colorValue(element, QStringLiteral("m_pressedTextColor"), Qt::black);
    _hovered = TS::colorValue(element, QStringLiteral("m_hoveredTextColor"), Qt::black);
    _font = KPTemplateFont::read(element, QStringLiteral("m_iFontWeight"), QStringLiteral("m_bItalic"));
    _underline = boolValueForAttribute(element, QStringLiteral("m_bUnderline"), false);
    _useIcons = boolValueForAttribute(element, QStringLiteral("m_bUseIcons"), false);
    releaseHandle(_icon);
    _icon = TS::loadObjectRefAs<KPFileHandle>(element, QStringLiteral("m_pIconFile"), pom());
    attach(this, _icon.get());
    _useLines = boolValueForAttribute(element, QStringLiteral("m_bUseLines"), false);
    _line = TS::colorValue(element, QStringLiteral("m_lineColor"), Qt::black);
    _useExpand = boolValueForAttribute(element, QStringLiteral("m_bUseExpandButtons"), false);
    return KPPageItemDef::loadFromXMLElement(element);
}

// The icon flag of the other list is not taken over: with an icon path and the flag off there, the
// copy gets icons on, unlike the picture of a content area. When the other list has no icon, a
// handle already held here stays but is switched off.
void KPTreeListDef::copyStateFrom(const KPPersistentObject &other)
{
    KPPageItemDef::copyStateFrom(other);
    const auto *list = qobject_cast<const KPTreeListDef *>(&other);
    if (!list)
        return;
    _maxLevels = list->_maxLevels;
    _text = list->_text;
    _pressed = list->_pressed;
    _hovered = list->_hovered;
    _font = list->_font;
    _underline = list->_underline;
    // The path decides the flag: a copy shows icons exactly when it has a
    // file to show (without one it needs no empty handle either).
    if (list->_icon)
        setIconFile(list->_icon->filePath());
    else
        _useIcons = false;
    _useLines = list->_useLines;
    _line = list->_line;
    _useExpand = list->_useExpand;
}

// --- KPLevelListDef

KPLevelListDef::KPLevelListDef()
{
    _frame = QRectF(0, 0, 300, 600);
    _fonts[0].weight = 11;
}

KPLevelListDef::~KPLevelListDef()
{
    KPLevelListDef::removeAllChildren();
}

// A wrong level from a caller is an error here and not clamped, since the result is used straight
// as an array index. createNewChildItemWithLevel() clamps instead.
int KPLevelListDef::checkedLevel(int level)
{
    if (level < 0 || level >= kLevels)
        platform::raiseInternalInconsistency(QStringLiteral("Incorrect level."));
    return level;
}

// This and the setters below pass the change on to the patterns at once. Entries already in the
// list are copies and keep their look until setTreeStrings() makes the list anew.
void KPLevelListDef::setTextColor(const QColor &color)
{
    _text = color;
    updateChildItemDefinitions();
}

void KPLevelListDef::setPressedTextColor(const QColor &color)
{
    _pressed = color;
    updateChildItemDefinitions();
}

void KPLevelListDef::setHoveredTextColor(const QColor &color)
{
    _hovered = color;
    updateChildItemDefinitions();
}

void KPLevelListDef::setFont(const KPTemplateFont &font, int level)
{
    _fonts[checkedLevel(level)] = font;
    updateChildItemDefinitions();
}

const KPTemplateFont &KPLevelListDef::fontForLevel(int level) const
{
    return _fonts[checkedLevel(level)];
}

void KPLevelListDef::setFontUnderline(bool underline, int level)
{
    _underlines[checkedLevel(level)] = underline;
    updateChildItemDefinitions();
}

bool KPLevelListDef::fontUnderlineForLevel(int level) const
{
    return _underlines[checkedLevel(level)];
}

KPLinkDef *KPLevelListDef::linkDefinitionForLevel(int level)
{
    level = checkedLevel(level);
    // One missing pattern leads to an update of them all. The result is still null when the list
    // has no manager or the pattern could not be created.
    if (!_linkDefs[level])
        updateChildItemDefinitions();
    return _linkDefs[level].get();
}

// Overwrites font, colours and underline of each pattern, so changes made to those directly on a
// pattern last only until the next call.
void KPLevelListDef::updateChildItemDefinitions()
{
    // A list made by the class table before it joins a manager has no
    // manager to make its patterns with yet; reading makes them.
    if (!pom())
        return;
    for (int level = 0; level < kLevels; ++level) {
        auto &definition = _linkDefs[level];
        if (!definition) {
            definition = KPTemplateObjects::create<KPLinkDef>(this, QStringLiteral("CLinkDef"));
            if (!definition)
                continue;
            // Set only at creation, so an alignment given to a pattern later is not undone by the
            // next update.
            definition->setTextAlignment(0);
        }
        definition->setFont(_fonts[level]);
        definition->setTextColor(_text);
        definition->setPressedTextColor(_pressed);
        definition->setHoveredTextColor(_hovered);
        definition->setFontUnderline(_underlines[level]);
    }
}

// Replaces the whole list; a null tree just empties it. The root's own text makes no entry, only
// its children and what is below them.
void KPLevelListDef::setTreeStrings(const KPStringTree::Ptr &tree)
{
    clearChildItems();
    if (tree)
        populateLevelList(*tree, 0);
}

// Goes depth first, so a parent comes right before its children: A with child A1, then B, gives A,
// A1, B at levels 0, 1, 0. Branches deeper than kLevels are dropped; _maxLevels plays no part
// here.
void KPLevelListDef::populateLevelList(const KPStringTree &tree, int level)
{
    if (level >= kLevels)
        return;
    for (const auto &child : tree.children()) {
        createNewChildItemWithLevel(level, child->linkId(), child->string());
        populateLevelList(*child, level + 1);
    }
}

bool KPLevelListDef::createNewChildItemWithLevel(int level, const QString &linkId, const QString &text)
{
    // Clamped, so -1 lands on level 0 and kLevels on the last level.
    level = qBound(0, level, kLevels - 1);
    if (!_linkDefs[level])
        updateChildItemDefinitions();
    if (!_linkDefs[level]) {
        qWarning("No definition item exists.");
        return false;
    }
    auto entry = _pool.copyOf(_linkDefs[level], this);
    if (!entry)
        return false;
    entry->setLinkId(linkId);
    entry->setText(text, true);
    // _levels runs parallel to _entries: entry i has level i, and both must grow and shrink
    // together.
    _entries.append(entry);
    _levels.append(level);
    return true;
}

void KPLevelListDef::clearChildItems()
{
    // The member is emptied before the hand-over, so code called from keep() that reaches
    // removeChild() cannot change the list being walked.
    const auto entries = std::exchange(_entries, {});
    _levels.clear();
    for (const auto &entry : entries)
        _pool.keep(this, entry);
}

// With an indent of 20 and a spacing of 18, entry 3 at level 2 gets x = 40, y = 54 and a height of
// 18; the position of _frame itself is not added. Creating or removing entries does not do this,
// so it has to be called afterwards.
void KPLevelListDef::autoPositionChildItems()
{
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        const int level = _levels.value(i);
        _entries.at(i)->setFrame(QRectF(level * _indent, double(i) * _spacing, _frame.width(), _spacing));
    }
}

bool KPLevelListDef::removeChild(KPPersistentObject *object)
{
    // A pattern not made yet is null too and would otherwise match a null object.
    if (!object)
        return false;
    for (auto &definition : _linkDefs) {
        if (definition.get() == object) {
            detach(this, object);
            definition.reset();
            return true;
        }
    }
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        if (_entries.at(i).get() == object) {
            detach(this, object);
            _entries.removeAt(i);
            // With levels 0, 1, 0 and entry 1 removed, leaving this out would give the last entry
            // level 1 instead of 0.
            _levels.removeAt(i);
            return true;
        }
    }
    return false;
}

void KPLevelListDef::removeAllChildren()
{
    // The manager calls this while it goes through its objects, so nothing
    // may leave it here: the entries are only let go.
    for (auto &definition : _linkDefs) {
        detach(this, definition.get());
        definition.reset();
    }
    _pool.clear();
    for (const auto &entry : std::exchange(_entries, {}))
        detach(this, entry.get());
    _levels.clear();
}

namespace {
QString levelName(const char *stem, int index)
{
    // Gives "m_bItalic_2" for the stem "m_bItalic_" and index 2; saving and loading both build
    // their numbered names with it.
    return QLatin1String(stem) + QString::number(index);
}
} // namespace

// The patterns are not written: loading makes them again from the fonts, colours and underlines,
// so an alignment changed on a pattern is not stored.
bool KPLevelListDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    setIntValueForAttribute(element, _maxLevels, QStringLiteral("m_iMaxLevels"));
    setIntValueForAttribute(element, _indent, QStringLiteral("m_iIndentPerLevel"));
    setIntValueForAttribute(element, _spacing, QStringLiteral("m_iVerticalLineSpacing"));
    TS::setColorValue(element, _text, QStringLiteral("m_textColor"));
    TS::setColorValue(element, _pressed, QStringLiteral("m_pressedTextColor"));
    TS::setColorValue(element, _hovered, QStringLiteral("m_hoveredTextColor"));
    // Level 0 goes through write() and the others store a weight converted by windowsWeight(), yet
    // loading takes all of them through read(), which has to understand both forms.
    _fonts[0].write(element, levelName("m_iFontWeight_", 0), levelName("m_bItalic_", 0), false);
    for (int level = 1; level < kLevels; ++level) {
        setIntegerValueForAttribute(element, KPTemplateFont::windowsWeight(_fonts[level].weight),
                                    levelName("m_iFontWeight_", level));
        setBoolValueForAttribute(element, _fonts[level].italic, levelName("m_bItalic_", level));
    }
    for (int level = 0; level < kLevels; ++level)
        setBoolValueForAttribute(element, _underlines[level], levelName("m_bUnderline_", level));
    QList<TS::ObjectPtr> entries(_entries.cbegin(), _entries.cend());
    TS::saveArray(element, entries, QStringLiteral("m_childItemsList"), true);
    setIntValueForAttribute(element, qint32(_levels.size()), QStringLiteral("m_childItemLevels_count"));
    for (qsizetype i = 0; i < _levels.size(); ++i)
        setIntValueForAttribute(element, _levels.at(i), levelName("m_childItemLevels_", int(i)));
    return KPPageItemDef::saveToXMLElement(element, recursive);
}

bool KPLevelListDef::loadFromXMLElement(const platform::XMLElement &element)
{
    removeAllChildren();
    _maxLevels = intValueForAttribute(element, QStringLiteral("m_iMaxLevels"), 0);
    _indent = intValueForAttribute(element, QStringLiteral("m_iIndentPerLevel"), 0);
    _spacing = intValueForAttribute(element, QStringLiteral("m_iVerticalLineSpacing"), 0);
    _text = TS::colorValue(element, QStringLiteral("m_textColor"), Qt::black);
    _pressed = TS::colorValue(element, QStringLiteral("m_pressedTextColor"), Qt::black);
    _hovered = TS::colorValue(element, QStringLiteral("m_hoveredTextColor"), Qt::black);
    for (int level = 0; level < kLevels; ++level) {
        _fonts[level] = KPTemplateFont::read(element, levelName("m_iFontWeight_", level),
                                             levelName("m_bItalic_", level));
        _underlines[level] = boolValueForAttribute(element, levelName("m_bUnderline_", level), false);
    }
    for (const auto &object : TS::loadArray(element, QStringLiteral("m_childItemsList"), pom())) {
        if (auto entry = std::dynamic_pointer_cast<KPLinkDef>(object)) {
            attach(this, entry.get());
            _entries.append(entry);
        }
    }
    // The stored levels are fitted to the entries read: one per entry, in
    // range, whatever count the element claims.
    const int stored = intValueForAttribute(element, QStringLiteral("m_childItemLevels_count"), 0);
    // With three entries, a count of 2 and stored levels 1 and 1000, the result is 1, kLevels - 1
    // and 0.
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        const int level = i < stored ? intValueForAttribute(element, levelName("m_childItemLevels_", int(i)), 0) : 0;
        _levels.append(qBound(0, level, kLevels - 1));
    }
    const bool loaded = KPPageItemDef::loadFromXMLElement(element);
    // removeAllChildren() dropped the patterns, so they are made again here, after the fonts and
    // colours they take are read, and even when the base reports a failure.
    updateChildItemDefinitions();
    return loaded;
}

void KPLevelListDef::copyStateFrom(const KPPersistentObject &other)
{
    KPPageItemDef::copyStateFrom(other);
    const auto *list = qobject_cast<const KPLevelListDef *>(&other);
    if (!list)
        return;
    removeAllChildren();
    _maxLevels = list->_maxLevels;
    _indent = list->_indent;
    _spacing = list->_spacing;
    _text = list->_text;
    _pressed = list->_pressed;
    _hovered = list->_hovered;
    for (int level = 0; level < kLevels; ++level) {
        _fonts[level] = list->_fonts[level];
        _underlines[level] = list->_underlines[level];
        // Copied and not just made again, so that what only the pattern holds, such as its
        // alignment, can come along.
        _linkDefs[level] = copyOf(list->_linkDefs[level], this);
    }
    for (qsizetype i = 0; i < list->_entries.size(); ++i) {
        // An entry that cannot be copied gets no level either, which keeps the two lists parallel.
        if (auto entry = copyOf(list->_entries.at(i), this)) {
            _entries.append(entry);
            _levels.append(list->_levels.value(i));
        }
    }
    updateChildItemDefinitions();
}
