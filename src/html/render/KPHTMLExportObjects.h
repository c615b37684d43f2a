#pragma once

#include "package/KPPersistentObject.h"

#include <QPointer>
#include <QRect>

// One object placed on an exported page: held directly, or found again
// through the object manager by the id it was given.
class KPExportObjectStruct : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPExportObjectStruct() = default;

    // The held object; one given only by id is looked up and kept.
    KPPersistentObject *getObject();
    void setObject(KPPersistentObject *object);
    void setObjectGuid(const QString &objectId) { _objectGuid = objectId; }
    const QString &objectGuid() const { return _objectGuid; }
    // The held object's "getName", or nothing when it has none.
    QString getName();
    const QString &getPreviewText() const { return _previewText; }
    const QString &getAditionalText() const { return _aditionalText; }
    bool isIncludedInExport() const { return _includedInExport; }
    void setIncludedInExport(bool included) { _includedInExport = included; }

private:
    QPointer<KPPersistentObject> _object;
    bool _includedInExport = true;
    QString _previewText;
    QString _aditionalText;
    QString _objectGuid;
};

// The page being rendered: the tree list finds the current page by its id.
class KPHTMLExportPageContainer : public KPExportObjectStruct
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLExportPageContainer() = default;

    const QString &pageId() const { return _pageId; }
    void setPageId(const QString &pageId) { _pageId = pageId; }
    // The content area lays its links out itself; the name is not kept.
    void setContentAreaHyperlinkStyleIdentifier(const QString &) {}

private:
    QString _pageId;
};

// One row of up to five cells with a rectangle and placement codes each.
class KPHTMLExportRow : public KPPersistentObject
{
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    enum Horizontal { Centre = 2, Right = 4 };
    enum Vertical { Top = 16, Middle = 32, Bottom = 64 };

    Q_INVOKABLE KPHTMLExportRow();

    int getHorzPlacement(int column) const { return _cells[checked(column)].horizontal; }
    int getVertPlacement(int column) const { return _cells[checked(column)].vertical; }
    QString getHorzPlacementAsHtml(int column) const;
    QString getVertPlacementAsHtml(int column) const;
    // Both change the row (and mark it dirty) only when a value differs.
    void setPlacementForColumn(int column, int horizontal, int vertical);
    void setRectForColumn(int column, int x, int y, int width, int height);
    // Left, top, right and bottom as stored.
    QRect getRectForColumn(int column) const;

private:
    struct Cell
    {
        int left = 1, top = 1, right = -1, bottom = -1;
        int horizontal = Centre;
        int vertical = Middle;
    };
    static int checked(int column);
    Cell _cells[kColumns];
};
