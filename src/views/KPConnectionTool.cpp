/*
 * Connects two topics chosen by two presses, in one map or across the maps of two documents.
 * onSendEvent follows the pointer, highlights the topic under it and keeps the first and then the
 * second topic; the second press runs commitTool, which adds the connection, selects it and closes
 * the tool. The first topic is kept together with its layout context, because the tool may move to
 * another map before the second is chosen. discardTool clears the topics, the highlights and the
 * cursor.
 */
#include "views/KPConnectionTool.h"

#include "foundation/QNAlertPanel.h"
#include "layout/KPBranchCell.h"
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPMindMapView.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

namespace connectiontool {
constexpr qint32 connectionSubtype = 12;
constexpr qint32 fileLinkSubtype = 2;

QString connectionText(const char *text)
{
    // A free function has no tr() of its own, so the class name is given as the translation
    // context.
    return QCoreApplication::translate("KPConnectionTool", text);
}

// The map the pointer is over, whichever of its children got the event.
KPMindMapView *mapOfReceiver(QObject *receiver)
{
    for (auto *widget = qobject_cast<QWidget *>(receiver); widget; widget = widget->parentWidget())
        if (auto *map = qobject_cast<KPMindMapView *>(widget))
            return map;
    return nullptr;
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}
} // namespace connectiontool

using namespace connectiontool;

KPConnectionTool::KPConnectionTool(KPToolManager *manager)
    : KPTool(manager)
{
}

KPConnectionTool::~KPConnectionTool()
{
    // An override cursor applies to the whole application and would outlast the tool.
    if (_cursorSet)
        QApplication::restoreOverrideCursor();
}

bool KPConnectionTool::activateTool()
{
    if (!context() || !documentNode() || documentNode()->isStyleTemplate())
        return false;
    setPointer(Qt::OpenHandCursor);
    return KPTool::activateTool();
}

void KPConnectionTool::setPointer(Qt::CursorShape shape)
{
    // Qt keeps override cursors on a stack. One is pushed and later shapes replace it, so a single
    // restore is enough however often the pointer has changed.
    if (!_cursorSet) {
        QApplication::setOverrideCursor(shape);
        _cursorSet = true;
    } else {
        QApplication::changeOverrideCursor(shape);
    }
}

void KPConnectionTool::setHighlights(KPLayoutContext *target, KPBranchNode *a, KPBranchNode *b)
{
    if (!target)
        return;
    QList<KPNode *> nodes;
    // Null topics are left out; when none remains, a null selection clears the highlights.
    for (KPBranchNode *branch : { a, b })
        if (branch)
            nodes.append(branch);
    KPViewSelection::setHighlights(
        target, nodes.isEmpty() ? nullptr : KPSelection::selectionWithArray(nodes));
}

bool KPConnectionTool::onSendEvent(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        discardTool();
        return true;
    }
    if (!isMouseEvent(event->type()))
        return false;
    KPMindMapView *map = mapOfReceiver(receiver);
    KPLayoutContext *mapContext = map ? map->layoutContext() : nullptr;
    if (!mapContext)
        return false;
    // The event that first arrives over another map only moves the tool there. It picks no topic,
    // even if it is a press.
    if (mapContext != context()) {
        switchToContext(mapContext);
        return true;
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Goes through the global position, because the receiver may be a child of the map with
    // coordinates of its own.
    const QPointF point = map->viewPointFromWidget(map->mapFromGlobal(mouse->globalPosition()));
    KPBranchNode *topic = context()->branchNodeAtPoint(point);
    // The first topic is no target for itself: over it, as over empty canvas, the highlight falls
    // back to the first topic alone and a press chooses nothing.
    if (!topic || topic == _branch1) {
        setPointer(Qt::OpenHandCursor);
        if (_branch1)
            setHighlights(_context1, _branch1, nullptr);
        else
            setHighlights(context(), nullptr, nullptr);
        return true;
    }
    // The first topic joins the highlight only if it lies in this map; after a move it belongs to
    // another context.
    setHighlights(context(), topic, _context1 == context() ? _branch1.data() : nullptr);
    // Over the first topic and the second alike: the pictures that would
    // tell them apart are not shipped.
    setPointer(Qt::PointingHandCursor);
    if (event->type() != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton)
        return true;
    if (!_branch1) {
        _branch1 = topic;
        _context1 = context();
        return true;
    }
    _branch2 = topic;
    // With Alt held, the command is given again once this connection is made, so that several can
    // be drawn in a row.
    if (mouse->modifiers() & Qt::AltModifier)
        // After this click: a new tool may start only once this one has ended.
        QTimer::singleShot(0, map, [map] {
            if (KPWindowControlling *window = KPWindowControlling::controllerForWidget(map))
                window->performWindowCommand(QStringLiteral("makeBranchConnection"));
        });
    commitTool();
    return true;
}

void KPConnectionTool::switchToContext(KPLayoutContext *target)
{
    if (target == context())
        return;
    // Without a first topic there is nothing to carry over, so reaching another map then ends the
    // tool.
    if (!target || !_branch1 || !documentNode()) {
        discardTool();
        return;
    }
    moveToContext(target);
}

// An empty answer means the document can be linked to; otherwise the answer is the reason shown to
// the user.
QString KPConnectionTool::linkRefusal(KPDocument *document)
{
    const QString type = document ? document->fileType() : QString();
    if (type != KPDocument::ZentalyDocumentType && type != KPDocument::ZentalyTemplateDocumentType)
        return connectionText("Documents of the type %1 cannot hold connections from other maps.")
            .arg(type);
    if (document->fileName().isEmpty())
        return connectionText("Save the other document first: a connection names its file.");
    return {};
}

// Turns the line between the centres by a quarter and gives it the largest of three lengths: half
// of each topic's diagonal and 0.3 of the distance. For two topics of 100 by 40 with centres 300
// apart on a level line, these are about 54, 54 and 90, so the offset is (0, 90).
std::optional<QPointF> KPConnectionTool::initialCurveOffset(
    QPointF centre1, QSizeF size1, QPointF centre2, QSizeF size2)
{
    const QPointF d = centre2 - centre1;
    const double length = std::hypot(d.x(), d.y());
    // Written as a negation so that a NaN length is refused along with zero, before the division
    // below.
    if (!(length > 0))
        return std::nullopt;
    const double r = std::max({ std::hypot(size1.width(), size1.height()) / 2,
        std::hypot(size2.width(), size2.height()) / 2, 0.3 * length });
    const QPointF offset(-d.y() / length * r, d.x() / length * r);
    if (offset.isNull())
        return std::nullopt;
    return offset;
}

bool KPConnectionTool::commitTool()
{
    if (!_branch1 || !_branch2 || !context() || !_context1)
        return false;
    const bool sameMap = _context1 == context();
    std::shared_ptr<KPConnectionNode> connection;
    if (sameMap) {
        connection = _branch1->addConnection();
        connection->setTargetNode(_branch2);
        connection->setTitle(_branch2->title());
        connection->setSubtype(connectionSubtype);
    } else {
        // The connection is kept on the first topic and names the file of the document the tool
        // has moved to.
        KPDocument *other = document();
        // Asked before anything is added, so a refusal leaves the first topic as it was.
        if (const QString refusal = linkRefusal(other); !refusal.isEmpty()) {
            discardTool();
            // The alert runs a loop of its own: it asks once the click that
            // chose the topic is done and the tool has ended, so that its
            // keys are its own and nothing it runs ends the tool under it.
            QTimer::singleShot(0, qApp, [refusal] {
                QNRunAlertPanel(connectionText("The connection cannot be created"), refusal,
                    connectionText("OK"));
            });
            return false;
        }
        connection = _branch1->addConnection();
        std::shared_ptr<KPReferenceNode> link = connection->addRelatedLink();
        link->setSubtype(fileLinkSubtype);
        link->setFilePath(other->fileName());
        connection->setTargetNode(_branch2);
        connection->setTitle(_branch2->title());
    }
    // The first curve bows to one side of the line between the topics. Only
    // a connection within one map has both topics laid out in one context:
    // one into another document keeps the default curve.
    if (sameMap) {
        KPBranchCell *cell1 = context()->branchCellForNode(_branch1);
        KPBranchCell *cell2 = context()->branchCellForNode(_branch2);
        // A missing cell counts as a null point and an empty size. With both missing, the distance
        // is zero and the curve is left alone.
        auto centre = [](KPBranchCell *cell) {
            return cell ? cell->transLocalToCanvas().map(cell->bounds().center()) : QPointF();
        };
        auto size = [](KPBranchCell *cell) { return cell ? cell->frame().size() : QSizeF(); };
        if (const auto offset
            = initialCurveOffset(centre(cell1), size(cell1), centre(cell2), size(cell2))) {
            const auto style = connection->connectionStyle();
            style->setConnectionOffset1(*offset);
            style->setConnectionOffset2(*offset);
        }
    }
    setHighlights(_context1, nullptr, nullptr);
    // Has to come before discardTool, which clears _context1.
    KPViewSelection::setSelection(_context1, KPSelection::selectionWithNode(connection.get()));
    discardTool();
    return true;
}

void KPConnectionTool::discardTool()
{
    setHighlights(context(), nullptr, nullptr);
    // After a move, two maps may show highlights; both are cleared while their contexts are still
    // known.
    if (_context1 != context())
        setHighlights(_context1, nullptr, nullptr);
    _branch1 = nullptr;
    _branch2 = nullptr;
    _context1 = nullptr;
    // The flag is cleared as it is read, so a second call, or the destructor, does not restore a
    // cursor that someone else has set.
    if (std::exchange(_cursorSet, false))
        QApplication::restoreOverrideCursor();
    KPTool::discardTool();
}

// Ends the tool without adding a connection; a first topic already chosen is dropped.
void KPConnectionTool::makeBranchConnection(QObject *sender)
{
    Q_UNUSED(sender)
    discardTool();
}
