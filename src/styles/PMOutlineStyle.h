/*
 * Reads and writes the outline settings under complete keys. These have no leading dot, so
 * PMStyle::p() returns them unchanged and any prefix of the facade is ignored: all facades on the
 * same document use the same keys. The header and row heights are not stored but worked out from
 * the font size at each call, so they follow a size change at once.
 */
#pragma once

#include "styles/PMStyle.h"

// The outline view's document-wide settings (full keys under "outline.").
class PMOutlineStyle : public PMStyle
{
public:
    const char *className() const override { return "PMOutlineStyle"; }

    bool outlineShowTextNotes() const
    {
        return boolAttribute(QStringLiteral("outline.showtextnotes"), false);
    }
    void setOutlineShowTextNotes(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("outline.showtextnotes"));
    }
    // Invalid when no colour is set, as with the other colours here, which leaves the choice of a
    // fallback to the caller.
    QColor outlineTitleRowColor() const
    {
        return colorAttribute(QStringLiteral("outline.titlerowcolor"), QColor());
    }
    void setOutlineTitleRowColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("outline.titlerowcolor"));
    }
    QColor outlineTitleRowTextColor() const
    {
        return colorAttribute(QStringLiteral("outline.titlerowtextcolor"), QColor());
    }
    void setOutlineTitleRowTextColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("outline.titlerowtextcolor"));
    }
    QColor outlineLevelColor() const
    {
        return colorAttribute(QStringLiteral("outline.levelcolor"), QColor());
    }
    void setOutlineLevelColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("outline.levelcolor"));
    }
    QColor outlineLevelTextColor() const
    {
        return colorAttribute(QStringLiteral("outline.leveltextcolor"), QColor());
    }
    void setOutlineLevelTextColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("outline.leveltextcolor"));
    }
    QColor outlineGridlineColor() const
    {
        return colorAttribute(QStringLiteral("outline.gridlinecolor"), QColor());
    }
    void setOutlineGridlineColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("outline.gridlinecolor"));
    }
    bool outlineFontBold() const
    {
        return boolAttribute(QStringLiteral("outline.font.bold"), false);
    }
    void setOutlineFontBold(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("outline.font.bold"));
    }
    // Sizes were once stored negative; the magnitude counts.
    qint64 outlineFontSize() const
    {
        // A stored -14 reads as 14, and a missing size as 11.
        return qAbs(integerAttribute(QStringLiteral("outline.font.size"), 11));
    }
    // Stores the value with its sign; outlineFontSize() drops the sign when reading.
    void setOutlineFontSize(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("outline.font.size"));
    }
    // Has one step only, at 18: a size of 17 gives 28 and 18 gives 34, the same height a row gets
    // from there on.
    float outlineHeaderHeight() const { return outlineFontSize() >= 18 ? 34 : 28; }
    float outlineRowHeight() const
    {
        // Read once so that both comparisons use the same size. The default 11 gives 20, 14 gives
        // 24 and 18 gives 34; the larger limit must be tested first.
        const qint64 size = outlineFontSize();
        return size >= 18 ? 34 : size >= 14 ? 24 : 20;
    }
};
