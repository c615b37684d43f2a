#pragma once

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

class KPHTMLPageItemGroup : public KPPageItemGroupDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLPageItemGroup() = default;
};

class KPHTMLText : public KPTextDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLText() = default;
};

class KPHTMLLink : public KPLinkDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLLink() = default;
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
