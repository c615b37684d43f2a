/*
 * Declares the typed accessors for objects that are not branches themselves: comments, pictures
 * and the connections between branches. The values live in the stored properties; the facades hold
 * only sub-styles they have made, which is why the setters are const. Keys that begin with a dot
 * depend on the facade's prefix, while the others are complete. Picture and connection facades
 * each lead to a PMFloatingStyle for the settings they have in common.
 */
#pragma once

#include "styles/PMBorderStyle.h"
#include "styles/PMFillStyle.h"
#include "styles/PMShadowStyle.h"

#include <QSizeF>

// The common look of comments, pictures and connections: the connector line
// to the attached branch, a comment's frame, fill, text and size, and where a
// floating comment or picture sits. Its prefix follows the node:
// "branchpicture", "floatingpicture", "floatingtext" or "branchrelation".
class PMFloatingStyle : public PMStyle
{
public:
    const char *className() const override { return "PMFloatingStyle"; }

    // Returns a reference to a member of this facade, made on the first call. A caller that needs
    // the sub-style for longer than the facade lives must copy the pointer.
    const std::shared_ptr<PMFillStyle> &textshapeFillStyle() const;
    const std::shared_ptr<PMShadowStyle> &textshapeShadowStyle() const;
    const std::shared_ptr<PMBorderStyle> &textshapeBorderStyle() const;
    // Has to cover each sub-style member below; one left out would miss the reload.
    void reload() override;

    QColor floatingLineColor() const;
    void setFloatingLineColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral(".linecolor"));
    }
    // The key depends on the prefix: under "branchrelation" it is the same
    // "branchrelation.linewidth" that PMConnectionStyle::connectionLineWidth() reads.
    float floatingLineWidth() const { return floatAttribute(QStringLiteral(".linewidth"), 1); }
    void setFloatingLineWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".linewidth"));
    }
    QColor floatingFrameColor() const;
    void setFloatingFrameColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("floating.frame.fgcolor"));
    }
    QColor floatingFrameBackgroundColor() const;
    void setFloatingFrameBackgroundColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("floating.frame.bgcolor"));
    }
    QColor floatingFrameBackgroundAltColor() const;
    void setFloatingFrameBackgroundAltColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("floating.frame.bgcolor2"));
    }
    // A complete key, so the width does not change with the prefix.
    float floatingFrameWidth() const
    {
        return floatAttribute(QStringLiteral("floating.frame.width"), 1);
    }
    void setFloatingFrameWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("floating.frame.width"));
    }
    float commentTextWidth() const
    {
        return floatAttribute(QStringLiteral("floatingtext.width"), 40);
    }
    void setCommentTextWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("floatingtext.width"));
    }
    float commentTextHeight() const
    {
        return floatAttribute(QStringLiteral("floatingtext.height"), 22);
    }
    void setCommentTextHeight(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("floatingtext.height"));
    }
    // Put together from two separate keys, so either side can be stored while the other still has
    // its fallback.
    QSizeF commentTextSize() const { return { commentTextWidth(), commentTextHeight() }; }
    void setCommentTextSize(QSizeF value) const;
    // Free objects keep their position, attached ones their offset from the branch.
    QPointF floatingTargetOffset() const;
    // The keys that place is stored under, x first: the exchange dialect
    // writes and reads the stored values themselves.
    std::pair<QString, QString> placeKeys() const
    {
        // Worked out anew on each call because the keys change with attachment: a free comment has
        // "floatingtext.x", an attached one "floatingtext.parentoffsetx". Don't keep them across a
        // change of target.
        const Placement place = placement();
        return { place.xKey, place.yKey };
    }
    void setFloatingTargetOffset(QPointF value) const;
    // The fill accessors from here on pass through to the sub-style, so even a read makes it if it
    // does not exist yet.
    qint64 floatingFillType() const { return textshapeFillStyle()->fillKind(); }
    // Can change the pattern as well: choosing kind 2 while mode 5 is stored sets the mode to 0.
    void setFloatingFillType(qint64 value) const { textshapeFillStyle()->setFillKind(value); }
    qint64 floatingFillPattern() const { return textshapeFillStyle()->fillMode(); }
    void setFloatingFillPattern(qint64 value) const { textshapeFillStyle()->setFillMode(value); }
    // Angle and pattern are two views of one stored mode. Setting the angle to 90 makes the
    // pattern 1, and setting the pattern to 2 makes the angle 135.
    float floatingFrameFillAngle() const { return textshapeFillStyle()->fillAngle(); }
    void setFloatingFrameFillAngle(float value) const { textshapeFillStyle()->setFillAngle(value); }
    // The defaults are empty, so what is not stored stays unset; connectionTextAttributes()
    // supplies a font and an alignment instead.
    PMTextAttributes floatingTextAttributes() const
    {
        return textStyleAttribute(QStringLiteral("floatingtext"), {});
    }
    void setFloatingTextAttributes(const PMTextAttributes &value) const
    {
        setTextStyleForAttribute(value, QStringLiteral("floatingtext"));
    }
    // Null when no font is stored, which lets a caller tell an unset font from a chosen one.
    std::optional<QFont> floatingTextFont() const
    {
        return fontAttribute(QStringLiteral("floatingtext.font"), std::nullopt);
    }
    // The font a floating text is drawn in: its own, else the application's.
    QFont shownTextFont() const { return floatingTextFont().value_or(QFont()); }
    void setFloatingTextFont(const std::optional<QFont> &value) const
    {
        setFontForAttribute(value, QStringLiteral("floatingtext.font"));
    }
    QColor floatingTextColor() const;
    void setFloatingTextColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("floatingtext.font.color"));
    }
    QColor floatingTextBackgroundColor() const;
    void setFloatingTextBackgroundColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("floatingtext.bgcolor"));
    }
    PMTextAlignment floatingTextAlignment() const
    {
        return alignmentAttribute(
            QStringLiteral("floatingtext.stringalignment"), PMTextAlignment::Center);
    }
    void setFloatingTextAlignment(PMTextAlignment value) const
    {
        setAlignmentForAttribute(value, QStringLiteral("floatingtext.stringalignment"));
    }
    // Kept beside the shape's fill, shadow and border under "floatingtextshape", although it
    // concerns the text's icon. Icons show until a false is stored.
    bool floatingTextIconShow() const
    {
        return boolAttribute(QStringLiteral("floatingtextshape.showicon"), true);
    }
    void setFloatingTextIconShow(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("floatingtextshape.showicon"));
    }

protected:
    // Needs the node in place, since an empty prefix is derived from the node's kind.
    void postInit() override;

private:
    // The answer of placement(): the two keys for the object's present state and the size the
    // coordinate conversion needs. Both accessors of the offset use it, so they can't disagree
    // about the keys.
    struct Placement
    {
        QString xKey, yKey;
        QSizeF size;
    };
    Placement placement() const;

    // Mutable because the const getters fill them on first use; until then they are null.
    mutable std::shared_ptr<PMFillStyle> _frameFillStyle;
    mutable std::shared_ptr<PMShadowStyle> _shadowStyle;
    mutable std::shared_ptr<PMBorderStyle> _borderStyle;
};

// A picture's size, aspect, opacity and rotation, under "branchpicture" for
// a picture on a branch, else "floatingpicture".
class PMPictureStyle : public PMStyle
{
public:
    const char *className() const override { return "PMPictureStyle"; }

    // The floating settings of the same picture, such as its connector line and its position.
    const std::shared_ptr<PMFloatingStyle> &floatingStyle() const;
    void reload() override;

    // The stored size; without one, the image's size scaled towards 128 points.
    QSizeF pictureSize() const;
    // Writes both sides unchecked. Storing 0 by 0 makes pictureSize() work the size out from the
    // image again.
    void setPictureSize(QSizeF value) const;
    // Runs the whole of pictureSize(), so without a stored size it gives the width derived from
    // the image, not 0.
    float pictureSizeWidth() const { return float(pictureSize().width()); }
    // Keeps the aspect when asked to.
    void setPictureSizeWidth(float value) const;
    float pictureSizeHeight() const { return float(pictureSize().height()); }
    void setPictureSizeHeight(float value) const;
    // True unless a false is stored, so setting one side of a picture normally changes the other
    // too.
    bool pictureKeepAspect() const { return boolAttribute(QStringLiteral(".keepaspect"), true); }
    void setPictureKeepAspect(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral(".keepaspect"));
    }
    // A fraction, stored in percent.
    float pictureOpacity() const { return floatAttribute(QStringLiteral(".opacity"), 100) * 0.01f; }
    void setPictureOpacity(float value) const;
    // Bits 0 and 1 quarter turns, bit 2 flipped.
    qint64 pictureRotateFlip() const
    {
        // A value of 5 is 4 + 1: flipped, with one quarter turn. Absent means neither.
        return integerAttribute(QStringLiteral(".rotatefliptype"), 0);
    }
    // Writes the code alone and leaves the size; use setPictureRotate() when width and height must
    // follow the turn.
    void setPictureRotateFlip(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral(".rotatefliptype"));
    }
    // Whole degrees, to quarter turns; an odd change of turns swaps width and height.
    void setPictureRotate(qint64 degrees) const;

protected:
    // Sets the prefix from the node in each case, so a PMPictureStyle can be made without one.
    void postInit() override;

private:
    mutable std::shared_ptr<PMFloatingStyle> _floatingStyle;
};

// A connection between two branches: colours, line, arrow caps, the two
// control points of its curve and its label (keys under "branchrelation").
class PMConnectionStyle : public PMStyle
{
public:
    const char *className() const override { return "PMConnectionStyle"; }

    // Made under "branchrelation", so its keys with a leading dot land among the connection's own.
    const std::shared_ptr<PMFloatingStyle> &floatingStyle() const;
    void reload() override;

    // The colour has the key "branchrelation.color", not the "branchrelation.linecolor" that
    // floatingStyle() uses; setting one does not set the other.
    QColor connectionColor() const;
    void setConnectionColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("branchrelation.color"));
    }
    QColor connectionHoverColor() const;
    void setConnectionHoverColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("branchrelation.selcolor"));
    }
    float connectionLineWidth() const
    {
        return floatAttribute(QStringLiteral("branchrelation.linewidth"), 1);
    }
    void setConnectionLineWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branchrelation.linewidth"));
    }
    qint64 connectionLineDash() const
    {
        return integerAttribute(QStringLiteral("branchrelation.dashstyle"), 0);
    }
    void setConnectionLineDash(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("branchrelation.dashstyle"));
    }
    // Off until switched on. The label's text settings can be stored all the same and are not
    // touched by the switch.
    bool connectionLabelActive() const
    {
        return boolAttribute(QStringLiteral("branchrelation.showlabel"), false);
    }
    void setConnectionLabelActive(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("branchrelation.showlabel"));
    }
    // The fallback is 4 here and 1 at the end, so a connection that stores no caps has two
    // different ends.
    qint64 connectionArrowTypeStart() const
    {
        return integerAttribute(QStringLiteral("branchrelation.startcap"), 4);
    }
    void setConnectionArrowTypeStart(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("branchrelation.startcap"));
    }
    qint64 connectionArrowTypeEnd() const
    {
        return integerAttribute(QStringLiteral("branchrelation.endcap"), 1);
    }
    void setConnectionArrowTypeEnd(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("branchrelation.endcap"));
    }
    // The first control point is kept under the keys numbered 2, the second
    // under those numbered 1.
    QPointF connectionOffset1() const { return controlPoint(2); }
    // The point does not always read back exactly, since the setter rounds the converted
    // coordinates down.
    void setConnectionOffset1(QPointF value) const { setControlPoint(2, value); }
    QPointF connectionOffset2() const { return controlPoint(1); }
    void setConnectionOffset2(QPointF value) const { setControlPoint(1, value); }
    PMTextAttributes connectionTextAttributes() const;
    void setConnectionTextAttributes(const PMTextAttributes &value) const
    {
        setTextStyleForAttribute(value, QStringLiteral("branchrelation"));
    }
    // Never null for want of a stored font, as a fallback is passed; floatingTextFont() passes
    // none.
    std::optional<QFont> connectionTextFont() const;
    void setConnectionTextFont(const std::optional<QFont> &value) const
    {
        setFontForAttribute(value, QStringLiteral("branchrelation.font"));
    }
    QColor connectionTextColor() const;
    void setConnectionTextColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("branchrelation.font.color"));
    }
    QColor connectionTextBackgroundColor() const;
    void setConnectionTextBackgroundColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("branchrelation.bgcolor"));
    }
    PMTextAlignment connectionTextAlignment() const
    {
        return alignmentAttribute(
            QStringLiteral("branchrelation.stringalignment"), PMTextAlignment::Center);
    }
    void setConnectionTextAlignment(PMTextAlignment value) const
    {
        setAlignmentForAttribute(value, QStringLiteral("branchrelation.stringalignment"));
    }

private:
    // Takes the number used in the key, not the order of the point. The accessors above pass only
    // 1 and 2, and getter and setter of a point must pass the same one.
    QPointF controlPoint(int number) const;
    void setControlPoint(int number, QPointF value) const;

    // Null until floatingStyle() is first called; reload() reaches the floating style through this
    // pointer.
    mutable std::shared_ptr<PMFloatingStyle> _floatingStyle;
};
