/*
 * Resolves objects placed on an exported page and keeps the cell geometry of a row. An object is
 * held by a guarded pointer plus its id, so getName works through getObject even when only the id
 * was set. Row cells are reached through one index check, and setters compare before marking the
 * row dirty.
 */
#include "html/render/KPHTMLExportObjects.h"

#include "package/KPPersistentObjectManager.h"

KPPersistentObject *KPExportObjectStruct::getObject()
{
    // The pointer becomes null when its object is destroyed, so the id is tried again; a failed
    // lookup is repeated on the next call.
    if (!_object && pom() && !_objectGuid.isEmpty())
        _object = pom()->getObjectById(_objectGuid);
    return _object;
}

void KPExportObjectStruct::setObject(KPPersistentObject *object)
{
    _object = object;
    // Null clears the id too, or getObject would bring the old object back.
    _objectGuid = object ? object->objectId() : QString();
}

QString KPExportObjectStruct::getName()
{
    QString name;
    if (KPPersistentObject *object = getObject()) {
        // Only slots and invokable methods are found here; without one the name stays empty.
        if (object->metaObject()->indexOfMethod("getName()") >= 0)
            QMetaObject::invokeMethod(object, "getName", Qt::DirectConnection, Q_RETURN_ARG(QString, name));
    }
    return name;
}

KPHTMLExportRow::KPHTMLExportRow() = default;

int KPHTMLExportRow::checked(int column)
{
    Q_ASSERT(column >= 0 && column < kColumns);
    // Where asserts are compiled out, 7 becomes 4 and -1 becomes 0.
    return qBound(0, column, kColumns - 1);
}

QString KPHTMLExportRow::getHorzPlacementAsHtml(int column) const
{
    switch (getHorzPlacement(column)) {
    case Centre: return QStringLiteral(" align=\"center\"");
    case Right: return QStringLiteral(" align=\"right\"");
    default: return {};
    }
}

QString KPHTMLExportRow::getVertPlacementAsHtml(int column) const
{
    switch (getVertPlacement(column)) {
    case Top: return QStringLiteral(" valign=\"top\"");
    case Bottom: return QStringLiteral(" valign=\"bottom\"");
    // Middle, the initial value, needs no attribute.
    default: return {};
    }
}

void KPHTMLExportRow::setPlacementForColumn(int column, int horizontal, int vertical)
{
    Cell &cell = _cells[checked(column)];
    if (cell.horizontal == horizontal && cell.vertical == vertical)
        return;
    setDirty(true);
    cell.horizontal = horizontal;
    cell.vertical = vertical;
}

void KPHTMLExportRow::setRectForColumn(int column, int x, int y, int width, int height)
{
    Cell &cell = _cells[checked(column)];
    if (cell.left == x && cell.top == y && cell.right == width && cell.bottom == height)
        return;
    setDirty(true);
    cell.left = x;
    cell.top = y;
    cell.right = width;
    cell.bottom = height;
}

QRect KPHTMLExportRow::getRectForColumn(int column) const
{
    const Cell &cell = _cells[checked(column)];
    // Both corners are inclusive, so an untouched cell (1, 1, -1, -1) gives an invalid rectangle.
    return QRect(QPoint(cell.left, cell.top), QPoint(cell.right, cell.bottom));
}
