/*
 * Chooses the key prefix for comments, pictures and connections and turns their stored geometry
 * into the coordinates callers use, and back. The prefix is settled in postInit(), before keys
 * that begin with a dot are read. Sub-styles are made when first asked for and then kept, and
 * reload() passes on to them before the facade reloads itself. Positions go through placement(),
 * which picks the keys and the size that both the getter and the setter need.
 */
#include "styles/PMFloatingStyle.h"

#include "styles/PMStyleDefaults.h"
#include "styles/PMStyleNode.h"

#include "platform/Assertion.h"
#include "properties/PMContext.h"
#include "properties/PMContextNode.h"

#include <algorithm>
#include <cmath>

namespace {
namespace pmfloatingstyle {

    // A null node and a node without a parent both give false.
    bool parentIsBranch(PMContextNode *node)
    {
        PMContextNode *parent = node ? node->contextParentNode() : nullptr;
        return parent && parent->isBranch();
    }

    // A node that is no PMStyleNode counts as not floating.
    bool isFloating(PMContextNode *node)
    {
        PMStyleNode *styled = PMStyleNode::of(node);
        return styled && styled->styleIsFloating();
    }

} // namespace pmfloatingstyle
} // namespace

// A prefix the maker has already set is kept; only an empty one is derived from the node's kind.
// The base class runs last, so it sees the final prefix.
void PMFloatingStyle::postInit()
{
    if (prefix().isEmpty()) {
        switch (PMStyleNode::kindOf(node())) {
        case PMStyleNode::Kind::Picture:
            // The parent is tested first because a picture on a branch need not be floating; the
            // assertion below is for the other pictures only.
            if (pmfloatingstyle::parentIsBranch(node())) {
                setPrefix(QStringLiteral("branchpicture"));
                break;
            }
            if (!pmfloatingstyle::isFloating(node()))
                platform::failedParameterAssertion("_node.isFloating", __FILE__, __LINE__);
            setPrefix(QStringLiteral("floatingpicture"));
            break;
        case PMStyleNode::Kind::Comment:
            if (!pmfloatingstyle::isFloating(node()))
                platform::failedParameterAssertion("_node.isFloating", __FILE__, __LINE__);
            setPrefix(QStringLiteral("floatingtext"));
            break;
        case PMStyleNode::Kind::Connection:
            setPrefix(QStringLiteral("branchrelation"));
            break;
        // No prefix can be derived for other kinds of node, so a facade over one has to be given
        // its prefix.
        default:
            platform::failedParameterAssertion("self.prefix != nil", __FILE__, __LINE__);
        }
    }
    PMStyle::postInit();
}

// Fill, shadow and border share the prefix "floatingtextshape", whatever prefix this facade has
// itself. The kind is thus kept under "floatingtextshape.filltype".
const std::shared_ptr<PMFillStyle> &PMFloatingStyle::textshapeFillStyle() const
{
    return subStyleOnce(_frameFillStyle, QStringLiteral("floatingtextshape"));
}

const std::shared_ptr<PMShadowStyle> &PMFloatingStyle::textshapeShadowStyle() const
{
    return subStyleOnce(_shadowStyle, QStringLiteral("floatingtextshape"));
}

const std::shared_ptr<PMBorderStyle> &PMFloatingStyle::textshapeBorderStyle() const
{
    return subStyleOnce(_borderStyle, QStringLiteral("floatingtextshape"));
}

void PMFloatingStyle::reload()
{
    // A sub-style nobody has asked for yet is still a null pointer in this list.
    reloadAll({ _frameFillStyle.get(), _shadowStyle.get(), _borderStyle.get() });
    PMStyle::reload();
}

// The leading dot makes the key depend on the prefix: a floating picture reads
// "floatingpicture.linecolor", a comment "floatingtext.linecolor".
QColor PMFloatingStyle::floatingLineColor() const
{
    return colorAttribute(QStringLiteral(".linecolor"), PMStyleDefaults::grey());
}

// The frame keys are written out in full, so unlike the line colour they are the same under every
// prefix.
QColor PMFloatingStyle::floatingFrameColor() const
{
    return colorAttribute(QStringLiteral("floating.frame.fgcolor"), PMStyleDefaults::black());
}

QColor PMFloatingStyle::floatingFrameBackgroundColor() const
{
    return colorAttribute(QStringLiteral("floating.frame.bgcolor"), PMStyleDefaults::clear());
}

QColor PMFloatingStyle::floatingFrameBackgroundAltColor() const
{
    return colorAttribute(QStringLiteral("floating.frame.bgcolor2"), PMStyleDefaults::clear());
}

void PMFloatingStyle::setCommentTextSize(QSizeF value) const
{
    setCommentTextWidth(float(value.width()));
    setCommentTextHeight(float(value.height()));
}

QColor PMFloatingStyle::floatingTextColor() const
{
    return colorAttribute(QStringLiteral("floatingtext.font.color"), PMStyleDefaults::black());
}

QColor PMFloatingStyle::floatingTextBackgroundColor() const
{
    return colorAttribute(QStringLiteral("floatingtext.bgcolor"), PMStyleDefaults::black());
}

// Decides where a position is stored. An object without a target, or whose target is the document
// node, is free and uses ".x" and ".y"; an attached one uses ".parentoffsetx" and
// ".parentoffsety". The base follows the node's kind, not prefix().
PMFloatingStyle::Placement PMFloatingStyle::placement() const
{
    PMStyleNode *styled = PMStyleNode::of(node());
    PMContextNode *target = styled ? styled->styleFloatingTarget() : nullptr;
    // Without a context the target can't be compared with the document node, so an object that has
    // one counts as attached.
    const bool free = !target || (context() && target == context()->documentNode());
    const bool picture = PMStyleNode::kindOf(node()) == PMStyleNode::Kind::Picture;
    const QString base
        = picture ? QStringLiteral("floatingpicture") : QStringLiteral("floatingtext");
    // The picture facade is asked because its size may have to be worked out from the image when
    // none is stored.
    const QSizeF size = picture ? subStyle<PMPictureStyle>(std::nullopt)->pictureSize()
                                : QSizeF(floatAttribute(QStringLiteral("floatingtext.width"), 40),
                                    floatAttribute(QStringLiteral("floatingtext.height"), 24));
    if (free)
        return { base + QStringLiteral(".x"), base + QStringLiteral(".y"), size };
    return { base + QStringLiteral(".parentoffsetx"), base + QStringLiteral(".parentoffsety"),
        size };
}

// The whole rectangle is converted and its corner taken afterwards, which is why placement() also
// returns the size. An object with no stored place starts from 24, 24.
QPointF PMFloatingStyle::floatingTargetOffset() const
{
    const Placement place = placement();
    const QPointF stored(floatAttribute(place.xKey, 24), floatAttribute(place.yKey, 24));
    return convertFromZTRect(QRectF(stored, place.size)).topLeft();
}

// Writes only the pair of keys in use now; values under the other pair stay as they were when an
// object is attached or freed.
void PMFloatingStyle::setFloatingTargetOffset(QPointF value) const
{
    const Placement place = placement();
    // Rounds down before the conversion, also below zero: 10.7 becomes 10 and -3.2 becomes -4.
    const QPointF floored(std::floor(value.x()), std::floor(value.y()));
    const QPointF stored = convertFromKPRect(QRectF(floored, place.size)).topLeft();
    setFloatForAttribute(float(stored.x()), place.xKey);
    setFloatForAttribute(float(stored.y()), place.yKey);
}

// Pictures ------------------------------------------------------------------------

void PMPictureStyle::postInit()
{
    // Replaces whatever prefix was passed in, unlike PMFloatingStyle, which keeps one. The key
    // ".width" is therefore always that of a branch picture or a floating picture.
    setPrefix(PMStyleNode::kindOf(node()) == PMStyleNode::Kind::Picture
                && pmfloatingstyle::parentIsBranch(node())
            ? QStringLiteral("branchpicture")
            : QStringLiteral("floatingpicture"));
    PMStyle::postInit();
}

const std::shared_ptr<PMFloatingStyle> &PMPictureStyle::floatingStyle() const
{
    return subStyleOnce(_floatingStyle, std::nullopt);
}

void PMPictureStyle::reload()
{
    reloadAll({ _floatingStyle.get() });
    PMStyle::reload();
}

QSizeF PMPictureStyle::pictureSize() const
{
    const float width = floatAttribute(QStringLiteral(".width"), 0);
    const float height = floatAttribute(QStringLiteral(".height"), 0);
    // One side other than zero is enough to count as stored, and the other is then returned as it
    // is, even if 0.
    if (width != 0 || height != 0)
        return { width, height };
    PMStyleNode *styled = PMStyleNode::of(pictureNode());
    // A default QSizeF is -1 by -1, so a node without an image size ends in the check below.
    const QSizeF image = styled ? styled->styleImageSize() : QSizeF();
    // An image without extent has no scale to keep.
    if (image.width() <= 0 || image.height() <= 0)
        return { 0, 0 };
    // The mean of the two factors that would bring each side to 128. For 256 by 128 they are 0.5
    // and 1, so k is 0.75 and the result 192 by 96.
    const double k = (128 / image.width() + 128 / image.height()) / 2;
    return { std::ceil(image.width() * k), std::ceil(image.height() * k) };
}

void PMPictureStyle::setPictureSize(QSizeF value) const
{
    setFloatForAttribute(float(value.width()), QStringLiteral(".width"));
    setFloatForAttribute(float(value.height()), QStringLiteral(".height"));
}

// With the aspect kept, 200 by 100 set to width 100 becomes 100 by 50. A current width of 0 has no
// ratio to keep and would divide by zero, so the height then stays. Both sides are written, which
// turns a size derived from the image into a stored one.
void PMPictureStyle::setPictureSizeWidth(float value) const
{
    const QSizeF current = pictureSize();
    if (pictureKeepAspect() && current.width() != 0)
        setPictureSize({ value, current.height() * value / current.width() });
    else
        setPictureSize({ value, current.height() });
}

void PMPictureStyle::setPictureSizeHeight(float value) const
{
    const QSizeF current = pictureSize();
    if (pictureKeepAspect() && current.height() != 0)
        setPictureSize({ current.width() * value / current.height(), value });
    else
        setPictureSize({ current.width(), value });
}

// Scales before it clamps: 0.5 is stored as 50, and 1.5 as 100.
void PMPictureStyle::setPictureOpacity(float value) const
{
    setFloatForAttribute(std::clamp(value * 100, 0.0f, 100.0f), QStringLiteral(".opacity"));
}

void PMPictureStyle::setPictureRotate(qint64 degrees) const
{
    const qint64 current = pictureRotateFlip();
    // Each range rounds up to its quarter turn, so 91 gives 2 turns; 0 and 360 give none.
    const qint64 turns = degrees >= 1 && degrees <= 90 ? 1
        : degrees >= 91 && degrees <= 180              ? 2
        : degrees >= 181 && degrees <= 270             ? 3
                                                       : 0;
    // Bit 2 is carried over, so a flipped picture stays flipped: 4 turned by 90 degrees becomes 5.
    const qint64 code = (current & 4) + turns;
    // Only the parity matters: from 0 to 1 turn 200 by 100 becomes 100 by 200, while from 1 to 3
    // the picture keeps its size.
    if ((code & 1) != (current & 1)) {
        const QSizeF size = pictureSize();
        setPictureSize(size.transposed());
    }
    setPictureRotateFlip(code);
}

// Connections -------------------------------------------------------------------------

const std::shared_ptr<PMFloatingStyle> &PMConnectionStyle::floatingStyle() const
{
    // The prefix is given here, so PMFloatingStyle::postInit() has none to derive from the node.
    return subStyleOnce(_floatingStyle, QStringLiteral("branchrelation"));
}

void PMConnectionStyle::reload()
{
    reloadAll({ _floatingStyle.get() });
    PMStyle::reload();
}

// The hover colour falls back to the same blue, so hovering changes no colour until one of the two
// is set.
QColor PMConnectionStyle::connectionColor() const
{
    return colorAttribute(QStringLiteral("branchrelation.color"), PMStyleDefaults::blue());
}

QColor PMConnectionStyle::connectionHoverColor() const
{
    return colorAttribute(QStringLiteral("branchrelation.selcolor"), PMStyleDefaults::blue());
}

// The number becomes part of the key: 2 reads "branchrelation.ctrloffset2_x" and
// "branchrelation.ctrloffset2_y". The fallback 50, 50 is in stored coordinates and is converted
// like a stored point.
QPointF PMConnectionStyle::controlPoint(int number) const
{
    const float x = floatAttribute(QStringLiteral("branchrelation.ctrloffset%1_x").arg(number), 50);
    const float y = floatAttribute(QStringLiteral("branchrelation.ctrloffset%1_y").arg(number), 50);
    return convertFromZTPoint(QPointF(x, y));
}

// Rounds down after the conversion, so the stored numbers are whole; setFloatingTargetOffset()
// rounds before it instead.
void PMConnectionStyle::setControlPoint(int number, QPointF value) const
{
    const QPointF stored = convertFromKPPoint(value);
    setFloatForAttribute(
        float(std::floor(stored.x())), QStringLiteral("branchrelation.ctrloffset%1_x").arg(number));
    setFloatForAttribute(
        float(std::floor(stored.y())), QStringLiteral("branchrelation.ctrloffset%1_y").arg(number));
}

PMTextAttributes PMConnectionStyle::connectionTextAttributes() const
{
    // Built on the first call and then shared, so the font is not made during static
    // initialisation.
    static const PMTextAttributes defaults { PMStyleDefaults::helvetica(13),
        PMTextAlignment::Center, std::nullopt, std::nullopt, false, false };
    return textStyleAttribute(QStringLiteral("branchrelation"), defaults);
}

// Repeats the 13 point fallback of connectionTextAttributes(), so that the font read alone and the
// font read with the other attributes agree.
std::optional<QFont> PMConnectionStyle::connectionTextFont() const
{
    return fontAttribute(QStringLiteral("branchrelation.font"), PMStyleDefaults::helvetica(13));
}

QColor PMConnectionStyle::connectionTextColor() const
{
    return colorAttribute(QStringLiteral("branchrelation.font.color"), PMStyleDefaults::black());
}

QColor PMConnectionStyle::connectionTextBackgroundColor() const
{
    return colorAttribute(QStringLiteral("branchrelation.bgcolor"), PMStyleDefaults::white());
}
