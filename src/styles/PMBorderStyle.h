/*
 * Gives typed access to border attributes, where a getter and its setter meet only through the
 * same relative key. The class adds no fields of its own, so its setters can be const: they pass
 * the value on to the base class. The leading dot in a key joins it to the prefix, which lets one
 * class serve several kinds of shape.
 */
#pragma once

#include "styles/PMStyle.h"

// The border and inner border of a shape, under the prefix of the facade it
// was made from.
class PMBorderStyle : public PMStyle
{
public:
    const char *className() const override { return "PMBorderStyle"; }

    // The fallback is 1 here and for both widths, while dash type and corner sizes fall back to 0.
    qint64 borderType() const { return integerAttribute(QStringLiteral(".border.type"), 1); }
    void setBorderType(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral(".border.type"));
    }
    float borderWidth() const { return floatAttribute(QStringLiteral(".border.width"), 1); }
    void setBorderWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".border.width"));
    }
    QColor borderColor() const;
    void setBorderColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral(".border.color"));
    }
    qint64 borderDashtype() const
    {
        return integerAttribute(QStringLiteral(".border.dashtype"), 0);
    }
    void setBorderDashtype(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral(".border.dashtype"));
    }
    // Corner width and height are separate values; callers that want one roundness must combine
    // them.
    float borderCornerWidth() const
    {
        return floatAttribute(QStringLiteral(".border.cornerwidth"), 0);
    }
    void setBorderCornerWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".border.cornerwidth"));
    }
    float borderCornerHeight() const
    {
        return floatAttribute(QStringLiteral(".border.cornerheight"), 0);
    }
    void setBorderCornerHeight(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".border.cornerheight"));
    }
    float innerBorderWidth() const
    {
        return floatAttribute(QStringLiteral(".innerborder.width"), 1);
    }
    void setInnerBorderWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".innerborder.width"));
    }
    QColor innerBorderColor() const;
    void setInnerBorderColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral(".innerborder.color"));
    }
};
