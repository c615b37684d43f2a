/*
 * Saves, loads and copies the text, link, button and bar parts of a page template. A class handles
 * its own fields and passes the same element or source object on to its base class, so one XML
 * element carries the attributes of the whole inheritance chain. Pictures and bar items are
 * objects of their own, written as ids and attached to the button or bar that holds them. An
 * object therefore has to be detached or released before its holder lets go of it, and loading
 * into a used object first empties those holders.
 */
#include "foundation/KPCustomXMLAttributes.h"
#include "html/render/KPHTMLHelper.h"
#include "html/template/KPItemDefs.h"
#include "html/template/PersistentObjectStorage.h"
#include "platform/XMLElement.h"

#include <QFontMetricsF>
#include <QHash>

using namespace KPCustomXMLAttributes;
namespace TS = PersistentObjectStorage;
using KPTemplateObjects::attach;
using KPTemplateObjects::copyOf;
using KPTemplateObjects::detach;

// --- KPTextDef

KPTextDef::KPTextDef() = default;

// The frame only grows here: a frame 100 wide stays 100 for a text that needs 80 and becomes 130
// for one that needs 130. Without extendToFit the frame is left as it is.
void KPTextDef::setText(const QString &text, bool extendToFit)
{
    _text = text;
    if (!extendToFit)
        return;
    const QSizeF extent = calculateTextExtent(text);
    _frame.setWidth(qMax(_frame.width(), extent.width()));
    _frame.setHeight(qMax(_frame.height(), extent.height()));
}

const QFont &KPTextDef::qfont() const
{
    // The cached QFont is kept together with the template font it was made from and compared on
    // use. Loading and copying can therefore assign _font without clearing a cache. The returned
    // reference lasts until a call that finds the font changed.
    if (!_qfont || !(_qfont->first == _font))
        _qfont.emplace(_font, _font.qfont());
    return _qfont->second;
}

QSizeF KPTextDef::calculateTextExtent(const QString &text) const
{
    const QSizeF found = KPHTMLHelper::textExtent(qfont(), text);
    // The margin counts on both sides and 2 more are added to the width: a text 50 wide with a
    // margin of 4 needs 50 + 8 + 2 = 60. The height gets no margin.
    return {found.width() + 2.0 * _margin + 2.0, found.height()};
}

bool KPTextDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    // The attribute names here and in loadFromXMLElement() have to stay in step, since a name
    // changed on one side makes the load take its fallback value.
    setStringValueForAttribute(element, _text, QStringLiteral("m_textStr"));
    TS::setColorValue(element, _textColor, QStringLiteral("m_textColor"));
    _font.write(element, QStringLiteral("m_iFontWeight"), QStringLiteral("m_bItalic"), true);
    setBoolValueForAttribute(element, _underline, QStringLiteral("m_bUnderline"));
    setIntValueForAttribute(element, _margin, QStringLiteral("m_iHorizontalTextMargin"));
    setIntValueForAttribute(element, _textAlignment, QStringLiteral("m_textAlignment"));
    setBoolValueForAttribute(element, _textIsFixed, QStringLiteral("m_bTextIsFixed"));
    return KPPageItemDef::saveToXMLElement(element, recursive);
}

bool KPTextDef::loadFromXMLElement(const platform::XMLElement &element)
{
    _text = stringValueForAttribute(element, QStringLiteral("m_textStr"), QString());
    // Black stands in for a colour that is missing or is not a number.
    _textColor = TS::colorValue(element, QStringLiteral("m_textColor"), Qt::black);
    _font = KPTemplateFont::read(element, QStringLiteral("m_iFontWeight"), QStringLiteral("m_bItalic"));
    _underline = boolValueForAttribute(element, QStringLiteral("m_bUnderline"), false);
    _margin = intValueForAttribute(element, QStringLiteral("m_iHorizontalTextMargin"), 0);
    _textAlignment = intValueForAttribute(element, QStringLiteral("m_textAlignment"), 0);
    _textIsFixed = boolValueForAttribute(element, QStringLiteral("m_bTextIsFixed"), false);
    return KPPageItemDef::loadFromXMLElement(element);
}

void KPTextDef::copyStateFrom(const KPPersistentObject &other)
{
    // The base state is copied from any source; the text fields follow only if the source is a
    // text too. The cached QFont is left alone because qfont() notices the changed _font by
    // itself.
    KPPageItemDef::copyStateFrom(other);
    if (const auto *text = qobject_cast<const KPTextDef *>(&other)) {
        _textIsFixed = text->_textIsFixed;
        _text = text->_text;
        _textColor = text->_textColor;
        _font = text->_font;
        _underline = text->_underline;
        _textAlignment = text->_textAlignment;
        _margin = text->_margin;
    }
}

// --- KPLinkDef

KPLinkDef::KPLinkDef()
{
    // This is just the starting state: loading or copying through KPTextDef replaces the underline
    // with the one of its source.
    setFontUnderline(true);
}

bool KPLinkDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    TS::setColorValue(element, _pressed, QStringLiteral("m_pressedTextColor"));
    TS::setColorValue(element, _hovered, QStringLiteral("m_hoveredTextColor"));
    return KPTextDef::saveToXMLElement(element, recursive);
}

bool KPLinkDef::loadFromXMLElement(const platform::XMLElement &element)
{
    // Both colours are read before the base class loads the text colour from the same element. The
    // three are independent, so a link that lacks one of them still keeps the others.
    _pressed = TS::colorValue(element, QStringLiteral("m_pressedTextColor"), Qt::black);
    _hovered = TS::colorValue(element, QStringLiteral("m_hoveredTextColor"), Qt::black);
    return KPTextDef::loadFromXMLElement(element);
}

void KPLinkDef::copyStateFrom(const KPPersistentObject &other)
{
    KPTextDef::copyStateFrom(other);
    if (const auto *link = qobject_cast<const KPLinkDef *>(&other)) {
        _pressed = link->_pressed;
        _hovered = link->_hovered;
    }
}

// --- KPButtonDef

namespace {
// The position in this table is the index into _images, for saving and loading alike. Reordering
// the names would put the pictures of stored templates into other states.
const QString kButtonImageNames[3] = {QStringLiteral("m_pDefaultImageFile"),
                                      QStringLiteral("m_pHoveredImageFile"),
                                      QStringLiteral("m_pPressedImageFile")};
}

KPButtonDef::KPButtonDef() = default;

KPButtonDef::~KPButtonDef()
{
    // The qualified name states that this class's version runs, which is what a virtual call
    // inside a destructor does anyway. The picture handles are released while the button still
    // exists as their holder.
    KPButtonDef::removeAllChildren();
}

bool KPButtonDef::removeChild(KPPersistentObject *object)
{
    for (auto &image : _images) {
        // The null test matters because a state without a picture holds a null pointer: without
        // it, a null argument would match the first empty slot and be reported as removed.
        if (object && image.get() == object) {
            releaseHandle(image);
            return true;
        }
    }
    return KPLinkDef::removeChild(object);
}

void KPButtonDef::removeAllChildren()
{
    for (auto &image : _images)
        releaseHandle(image);
}

bool KPButtonDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    // The pictures are stored with true instead of the caller's recursive, so their elements go
    // into the document even when the button itself is saved without its references.
    for (int i = 0; i < 3; ++i)
        TS::saveObjectRef(element, _images[i].get(), kButtonImageNames[i], true);
    return KPLinkDef::saveToXMLElement(element, recursive);
}

bool KPButtonDef::loadFromXMLElement(const platform::XMLElement &element)
{
    for (int i = 0; i < 3; ++i) {
        // The old handle is released before the slot is overwritten, so a second load does not
        // leave the earlier picture attached to this button. An id that leads to an object of
        // another type gives an empty slot.
        releaseHandle(_images[i]);
        _images[i] = TS::loadObjectRefAs<KPFileHandle>(element, kButtonImageNames[i], pom());
        attach(this, _images[i].get());
    }
    return KPLinkDef::loadFromXMLElement(element);
}

void KPButtonDef::copyStateFrom(const KPPersistentObject &other)
{
    KPLinkDef::copyStateFrom(other);
    if (const auto *button = qobject_cast<const KPButtonDef *>(&other)) {
        for (int i = 0; i < 3; ++i) {
            // The file path is passed on rather than the handle, so the two buttons do not share
            // one attached object. A state that is empty in the source is emptied here as well.
            if (button->_images[i])
                setHandlePath(_images[i], button->_images[i]->filePath());
            else
                releaseHandle(_images[i]);
        }
    }
}

// --- KPBarDef

KPBarDef::KPBarDef() = default;

KPBarDef::~KPBarDef()
{
    KPBarDef::removeAllChildren();
}

void KPBarDef::setBackgroundImage(const QString &path)
{
    // The use of a picture follows from the path: an empty path switches it off.
    // loadFromXMLElement() does not come through here and reads the switch from its own attribute.
    _useImage = !path.isEmpty();
    setHandlePath(_image, path);
}

void KPBarDef::addChildItem(const std::shared_ptr<KPPageItemDef> &item)
{
    // Null items are dropped quietly, which lets loadFromXMLElement() pass in the result of a
    // failed cast without testing it.
    if (!item)
        return;
    _children.append(item);
    attach(this, item.get());
}

void KPBarDef::autoPositionChildItems()
{
    // The bar does not move its items; it asks each of them to arrange its own children.
    // std::as_const keeps the loop from detaching the shared list.
    for (const auto &child : std::as_const(_children))
        child->autoPositionChildItems();
}

bool KPBarDef::removeChild(KPPersistentObject *object)
{
    if (!object)
        return false;
    for (qsizetype i = 0; i < _children.size(); ++i) {
        if (_children.at(i).get() == object) {
            // Detaching comes first because the list may hold the last reference, and removeAt()
            // would then destroy the object. Returning at once also avoids going on with an index
            // that no longer fits the list.
            detach(this, object);
            _children.removeAt(i);
            return true;
        }
    }
    if (_image.get() == object) {
        releaseHandle(_image);
        return true;
    }
    return KPPageItemDef::removeChild(object);
}

void KPBarDef::removeAllChildren()
{
    // As in removeChild(), the items are detached while the list still keeps them alive.
    for (const auto &child : std::as_const(_children))
        detach(this, child.get());
    _children.clear();
    releaseHandle(_image);
}

bool KPBarDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    setBoolValueForAttribute(element, _useImage, QStringLiteral("m_bUseBckgImage"));
    // The id of the picture, like those of the items below, is written in any case; recursive
    // decides whether the objects' own elements are stored too.
    TS::saveObjectRef(element, _image.get(), QStringLiteral("m_pBckgImageFile"), recursive);
    TS::setColorValue(element, _color, QStringLiteral("m_bckgColor"));
    // saveArray() takes pointers to the common base class, so the list is converted first; the
    // objects themselves are shared, not copied.
    QList<TS::ObjectPtr> children(_children.cbegin(), _children.cend());
    TS::saveArray(element, children, QStringLiteral("m_childItemsList"), recursive);
    setBoolValueForAttribute(element, _regularLinks, QStringLiteral("m_bBarCanHaveRegularLinks"));
    setBoolValueForAttribute(element, _homeLink, QStringLiteral("m_bBarCanHaveHomeLink"));
    setBoolValueForAttribute(element, _siteMapLink, QStringLiteral("m_bBarCanHaveSiteMapLink"));
    return KPPageItemDef::saveToXMLElement(element, recursive);
}

bool KPBarDef::loadFromXMLElement(const platform::XMLElement &element)
{
    // addChildItem() appends, so without this a second load would add the stored items to the ones
    // already there.
    removeAllChildren();
    _useImage = boolValueForAttribute(element, QStringLiteral("m_bUseBckgImage"), false);
    _image = TS::loadObjectRefAs<KPFileHandle>(element, QStringLiteral("m_pBckgImageFile"), pom());
    attach(this, _image.get());
    _color = TS::colorValue(element, QStringLiteral("m_bckgColor"), Qt::black);
    // Ids that resolve to nothing are left out by loadArray(), and objects that are not page items
    // become null in the cast and are dropped by addChildItem(). The rest keep their stored order.
    for (const auto &object : TS::loadArray(element, QStringLiteral("m_childItemsList"), pom()))
        addChildItem(std::dynamic_pointer_cast<KPPageItemDef>(object));
    _regularLinks = boolValueForAttribute(element, QStringLiteral("m_bBarCanHaveRegularLinks"), false);
    _homeLink = boolValueForAttribute(element, QStringLiteral("m_bBarCanHaveHomeLink"), false);
    _siteMapLink = boolValueForAttribute(element, QStringLiteral("m_bBarCanHaveSiteMapLink"), false);
    return KPPageItemDef::loadFromXMLElement(element);
}

void KPBarDef::copyStateFrom(const KPPersistentObject &other)
{
    KPPageItemDef::copyStateFrom(other);
    const auto *bar = qobject_cast<const KPBarDef *>(&other);
    if (!bar)
        return;
    _color = bar->_color;
    setBackgroundImage(bar->backgroundImage());
    _regularLinks = bar->_regularLinks;
    _homeLink = bar->_homeLink;
    _siteMapLink = bar->_siteMapLink;
    // The items go through copyOf() with this bar as their new holder, so the source bar's list
    // stays as it is.
    for (const auto &child : bar->_children)
        addChildItem(copyOf(child, this));
}
