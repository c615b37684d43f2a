#pragma once

#include "html/render/KPHTMLHelper.h"
#include "html/template/KPItemDefs.h"

// The classes a template is read as: each keeps its definition's members
// and rules; the page output joins them as it is built.
class KPHTMLPage : public KPPageDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLPage() = default;
};

class KPHTMLBar : public KPBarDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLBar() = default;
};

// Its links (buttons are drawn by their own renderer) share one class name
// that is new at every rendering.
class KPHTMLPageItemGroup : public KPPageItemGroupDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLPageItemGroup() = default;

    QString getHTMLAsString(const KPHTMLRenderContext &context);
    const QString &getStyleBlocksAsString() const { return _styleBlocks; }
    QPointF correctionOffset() const;

private:
    QString _styleBlocks;
};

class KPHTMLText : public KPTextDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLText() = default;

    QString getHTMLAsString(const KPHTMLRenderContext &context) const;
    QString getStyleBlocksAsString() const { return {}; }
};

class KPHTMLLink : public KPLinkDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLLink() = default;

    // The CSS class the container gives; the style blocks follow it.
    void usePredefinedStyle(const QString &styleId);
    void setLinkXGap(int xGap, int yGap)
    {
        _xGap = xGap;
        _yGap = yGap;
    }
    void setLeftMargin(int margin) { _leftMargin = margin; }
    void setForceInline(bool force) { _forceInline = force; }
    QString getHTMLAsString(const KPHTMLRenderContext &context);
    const QString &getStyleBlocksAsString();

private:
    QString generateStyleBlocks(const QString &styleId) const;

    int _xGap = 0;
    int _yGap = 0;
    int _leftMargin = 0;
    bool _forceInline = false;
    QString _styleIDToUse;
    QString _styleBlocks;
};

class KPHTMLButton : public KPButtonDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLButton() = default;
};

class KPHTMLContentArea : public KPContentAreaDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLContentArea() = default;
};

class KPHTMLTreeList : public KPTreeListDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLTreeList() = default;
};

class KPHTMLLevelList : public KPLevelListDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLLevelList() = default;
};
