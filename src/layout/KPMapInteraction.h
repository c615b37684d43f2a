#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

class KPLayoutCell;
class KPLayoutContext;
class KPNode;
struct KPMouseEvent;

// What the cells of a map ask of the view around them when the user clicks:
// the editing tools their gestures start, the window's commands and the drags
// the widgets run. The map view installs one on its layout context; a context
// without one (exports, previews) ignores clicks that need it.
class KPMapInteraction
{
public:
    virtual ~KPMapInteraction() = default;

    // The application shows a presentation: clicks only select.
    virtual bool isPresentationMode() const { return false; }
    // The current tool edits (a title editor is open).
    virtual bool isEditing() const { return false; }
    // The editing tools a cell's gesture starts. The tools are the view's:
    // the cells name what the gesture wants and the view picks its tool.
    enum class Tool {
        Attachments, // the topic's attachments and links
        Note, // the yellow note of a note node
        InplaceOutline, // the topic's sub-branches shown in place
        DragBranch, // the drag of the topic cell pressed
        BranchTitle, // the topic's title editor
    };
    // A tool for a node, or for a cell (the drag tool takes the topic cell
    // it drags).
    virtual void activateTool(Tool tool, KPNode *node, KPLayoutCell *cell, KPLayoutContext *context,
        const KPMouseEvent *event)
        = 0;
    virtual void discardCurrentTool() { }
    // The window's "add sub-branch" command on the selection.
    virtual void addSubbranch() { }
    // The icons popover next to a rectangle in canvas coordinates.
    virtual void showIcons(const QRectF &rect) { Q_UNUSED(rect) }
    // Quick view of a topic's picture, by file when it has one.
    virtual void showQuickView(const QString &path, const QImage &image, const QRectF &rect)
    {
        Q_UNUSED(path)
        Q_UNUSED(image)
        Q_UNUSED(rect)
    }
    // Scrolls the view towards a point in view coordinates, as a drag that
    // nears or leaves the visible part of the map asks.
    virtual void autoscrollTo(QPointF viewPoint) { Q_UNUSED(viewPoint) }
    // The pointer's shape over the view.
    virtual void setCursor(Qt::CursorShape shape) { Q_UNUSED(shape) }
    // Drags a picture node out of its topic, carrying the node and its
    // image: the drag image starts over the picture's rectangle, held where
    // the pointer took it (both in view coordinates), and slides back when
    // dropped nowhere.
    virtual void dragPicture(
        KPNode *picture, const QImage &image, const QRectF &area, QPointF grabbed)
    {
        Q_UNUSED(picture)
        Q_UNUSED(image)
        Q_UNUSED(area)
        Q_UNUSED(grabbed)
    }
};
