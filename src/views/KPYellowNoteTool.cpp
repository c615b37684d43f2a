/*
 * Edits a topic's comment in a yellow note floating over the map or an outline. activateTool()
 * builds the note, loads the comment's title and starts observing the document; typing begins an
 * edit, commitTool() writes the text back and discardTool() takes the note down. The note computes
 * its frame from the position the tool reports and hands finished moves and resizes to
 * storeNoteGeometry(). closeNote() keeps typed text, while discardTool() alone does not write it.
 * Closing clears _node and _frameView, which the callbacks test before they act.
 */
#include "views/KPYellowNoteTool.h"

#include "foundation/graphics/ShadowEx.h"
#include "layout/KPBranchCell.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPTextNode.h"
#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"
#include "properties/PMReference.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPFadeIn.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPSuggestionController.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace yellownote {
// Equal to the upper bound in resizedSize(), so a note dragged to its full width is not narrowed
// when it is next placed on the map.
constexpr double widthLimitOnMap = 1000;
const QColor pageColor1 = QColor(253, 247, 91);
const QColor pageColor2 = QColor(253, 247, 184);
} // namespace yellownote

// The text view ---------------------------------------------------------------------

KPYellowTextView::KPYellowTextView(QWidget *parent)
    : KPAutocompleteTextView(parent)
{
    setFieldEditor(false);
    setAcceptRichText(false);
    // The typing has an undo of its own, which goes with the note: the
    // comment's own change is the one step the document keeps.
    setUndoRedoEnabled(true);
    // The text follows the note's width, line after line.
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette colours = palette();
    // The page is yellow whatever the application's palette, so the text is fixed to black; the
    // transparent base lets the page painted by the note show through.
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
}

// The standard editing menu; a plain note has no fonts to offer. It runs
// on its own rather than in a loop of its own: what a command of it does
// may close the note, and with it this view.
void KPYellowTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The note ------------------------------------------------------------------------------

KPYellowNoteView::KPYellowNoteView(QWidget *host)
    : QWidget(host)
{
    setGeometry(0, 0, 100, 100);
    setObjectName(QStringLiteral("KPYellowNoteView"));
}

KPYellowNoteView::~KPYellowNoteView() = default;

void KPYellowNoteView::setTool(KPYellowNoteTool *tool)
{
    // The children are made on the first call only; later calls just change the tool. With a null
    // tool the close button, the mouse gestures and the closing on Hide do nothing, which
    // discardTool() relies on while the view awaits its deletion.
    _tool = tool;
    if (_textView)
        return;
    _textView = new KPYellowTextView(this);
    _textView->setPhraseAutocomplete(
        KPSuggestionController::sharedController().isAutomaticSuggestionsActive());
    _textView->setCompletionSource([](const QString &partial, bool phrase) {
        return KPSuggestionController::sharedController().completions(partial, phrase);
    });
    _closeButton = new QToolButton(this);
    _closeButton->setObjectName(QStringLiteral("KPYellowNoteClose"));
    _closeButton->setAutoRaise(true);
    _closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    _closeButton->setIconSize(QSize(10, 10));
    _closeButton->setToolTip(tr("Close"));
    connect(_closeButton, &QToolButton::clicked, this, [this] {
        if (_tool)
            _tool->closeNote();
    });
    layoutChildren();
}

void KPYellowNoteView::layoutChildren()
{
    if (_closeButton)
        _closeButton->setGeometry(4, 4, 12, 12);
    // Leaves 8 pixels at the left, right and bottom. A note 200 wide gets a text view 184 wide,
    // and one too small for the margins gets zero rather than a negative size.
    if (_textView)
        _textView->setGeometry(
            8, header + 2, std::max(0, width() - 16), std::max(0, height() - header - 10));
}

// The anchor is the note's bottom left corner, and a limited width below 100 becomes 160. For a
// stored size of 200 x 150, an anchor of (700, 100) and a visible area of 800 x 600 at the origin,
// the frame starts at (700, -50), is pulled left to x = 600 and then down to y = 0. An empty
// visible area sets no bounds.
QRect KPYellowNoteView::noteFrame(
    QSizeF storedSize, double widthLimit, QPointF anchor, const QRect &visible)
{
    const double limited = std::min(storedSize.width(), widthLimit);
    const int width = int(limited < 100 ? 160 : limited);
    const int height = int(storedSize.height());
    QRect frame(int(std::lround(anchor.x())), int(std::lround(anchor.y() - height)), width, height);
    if (visible.isEmpty() || visible.contains(frame))
        return frame;
    // Far edges first, then the near ones, so a note larger than the visible
    // area shows its header and its left side.
    const int farX = visible.x() + visible.width();
    const int farY = visible.y() + visible.height();
    if (frame.x() + frame.width() > farX)
        frame.moveLeft(farX - frame.width());
    if (frame.y() + frame.height() > farY)
        frame.moveTop(farY - frame.height());
    if (frame.x() < visible.x())
        frame.moveLeft(visible.x());
    if (frame.y() < visible.y())
        frame.moveTop(visible.y());
    return frame;
}

bool KPYellowNoteView::acceptsMove(const QRect &moved, const QRect &visible)
{
    return visible.contains(moved);
}

// Keeps the width within 150 to 1000 and the height within 100 to 1000. From 200 x 150, a movement
// of (-80, 900) would give 120 x 1050 and gives 150 x 1000.
QSize KPYellowNoteView::resizedSize(QSize start, QPoint movement)
{
    const int width = std::max(150, std::min(1000, start.width() + movement.x()));
    const int height = std::max(100, std::min(1000, start.height() + movement.y()));
    return { width, height };
}

QString KPYellowNoteView::titleFromString(const QString &text)
{
    // Each run of white space and control characters becomes one space, so a title of several
    // lines fits the header. The second trim is needed because a control character at either end,
    // which the first one leaves, has just become a space.
    static const QRegularExpression runs(QStringLiteral("[\\s\\p{Cc}]+"));
    return text.trimmed().replace(runs, QStringLiteral(" ")).trimmed();
}

QRect KPYellowNoteView::visibleArea() const
{
    // In the host's coordinates, like the note's own geometry. For a scroll area this is the
    // viewport, so the note keeps clear of the scroll bars.
    QWidget *host = parentWidget();
    if (auto *scroll = qobject_cast<QAbstractScrollArea *>(host))
        return scroll->viewport()->geometry();
    return host ? host->rect() : QRect();
}

void KPYellowNoteView::adjustToView()
{
    if (!_tool)
        return;
    KPBranchNode *branch = _tool->branch();
    KPLayoutContext *context = _tool->context();
    const auto style = branch && context ? context->styleForBranch(branch) : nullptr;
    const QSizeF stored = style ? style->branchCommentSize() : QSizeF(200, 150);
    std::optional<QPointF> anchor = _tool->anchorInHost();
    double widthLimit = yellownote::widthLimitOnMap;
    if (const auto row = _tool->outlineRowInHost()) {
        // Beside the row's comment cell, its top one row higher, no wider
        // than the visible list.
        widthLimit = row->visibleWidth;
        const QRect cell = row->cell;
        // noteFrame() takes the stored height off again, so it is added here. A cell at (300, 200)
        // of 40 x 20 and a note 150 high give the anchor (340, 330) and a note whose top is at
        // 180, one row above the cell.
        anchor = QPointF(cell.x() + cell.width(), cell.y() - cell.height() + stored.height());
    }
    QRect frame = noteFrame(
        stored, widthLimit, anchor.value_or(QPointF(200, 200 + stored.height())), visibleArea());
    setGeometry(frame);
    layoutChildren();
    update();
}

void KPYellowNoteView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF page = QRectF(rect()).adjusted(2, 2, -2, -2);
    // The page lifts off the map on a grey glow all round; the note's own
    // margin is all of it that shows.
    Shadow::withOffset({ 0, 0 }, 4, QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.5f))
        .drawUsingRect(painter, page, 1.0, false);
    painter.fillRect(page, yellownote::pageColor1);
    QRadialGradient gradient(
        QPointF(page.center().x(), page.top()), std::max(page.width(), page.height()));
    gradient.setColorAt(0, yellownote::pageColor1);
    gradient.setColorAt(1, yellownote::pageColor2);
    painter.fillRect(page, gradient);
    if (!_tool || !_tool->branch())
        return;
    // The same margin is kept on both sides so the title is centred on the note, not on the space
    // beside the button. With the button at 4 and 12 wide, right() is 15 and x is 18, which leaves
    // 164 of a note 200 wide.
    const int x = _closeButton ? _closeButton->geometry().right() + 3 : 2;
    const QRect headerRect(x, 2, width() - 2 * x, header - 4);
    QFont bold = font();
    bold.setBold(true);
    // A font sized in pixels reports a point size of -1; the lower bound covers that too.
    bold.setPointSizeF(std::max(7.0, bold.pointSizeF() - 1));
    painter.setFont(bold);
    painter.setPen(Qt::darkGray);
    const QString title = titleFromString(_tool->branch()->title());
    painter.drawText(headerRect, Qt::AlignCenter,
        painter.fontMetrics().elidedText(title, Qt::ElideRight, headerRect.width()));
    // The resize corner's grip.
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    const QRect grip = resizingRect().adjusted(4, 4, -3, -3);
    for (int i = 0; i < 3; ++i)
        painter.drawLine(grip.right() - 4 * i, grip.bottom(), grip.right(), grip.bottom() - 4 * i);
}

// isVisibleTo() stays true when an ancestor was hidden and turns false when the note itself was.
// So only the disappearance of its surroundings closes the note here, not the hide() in
// discardTool().
bool KPYellowNoteView::event(QEvent *event)
{
    // The note leaving its window (a layout switch, the window closing)
    // closes it, keeping what was typed.
    if (event->type() == QEvent::Hide && _tool && _tool->isActive() && isVisibleTo(parentWidget()))
        _tool->closeNote();
    return QWidget::event(event);
}

void KPYellowNoteView::mousePressEvent(QMouseEvent *event)
{
    update();
    // Moving and resizing need an anchor on the map. In an outline anchorInHost() is empty, so no
    // gesture starts and the note stays beside its row.
    if (event->button() != Qt::LeftButton || !_tool || !_tool->anchorInHost())
        return;
    const QPoint at = event->position().toPoint();
    _gesture = resizingRect().contains(at) ? Gesture::Resize
        : draggingRect().contains(at)      ? Gesture::Move
                                           : Gesture::None;
    // Global coordinates, because the note moves under the pointer; each move is then measured
    // from the press, so rounding does not add up.
    _pressGlobal = event->globalPosition().toPoint();
    _pressFrame = geometry();
    if (_gesture == Gesture::Resize)
        setCursor(Qt::SizeFDiagCursor);
}

void KPYellowNoteView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint movement = event->globalPosition().toPoint() - _pressGlobal;
    if (_gesture == Gesture::Move) {
        const QRect moved = _pressFrame.translated(movement);
        // A step that would take any part of the note out of the visible area is ignored, and the
        // note waits at its last accepted place.
        if (acceptsMove(moved, visibleArea()))
            move(moved.topLeft());
    } else if (_gesture == Gesture::Resize) {
        resize(resizedSize(_pressFrame.size(), movement));
        layoutChildren();
    }
}

void KPYellowNoteView::mouseReleaseEvent(QMouseEvent *)
{
    // The gesture is cleared before the tool is called. A click that left the frame as it was
    // stores nothing, so the style is not touched.
    const Gesture gesture = std::exchange(_gesture, Gesture::None);
    unsetCursor();
    if (gesture != Gesture::None && _tool && geometry() != _pressFrame)
        _tool->storeNoteGeometry(gesture == Gesture::Resize);
}

// The tool ---------------------------------------------------------------------------

KPYellowNoteTool::KPYellowNoteTool(KPToolManager *manager)
    : KPTool(manager)
{
}

KPYellowNoteTool::~KPYellowNoteTool()
{
    // After discardTool() the view pointer is already null and the delete does nothing; it matters
    // for a tool destroyed with its note still open.
    observe(false);
    delete _frameView;
}

void KPYellowNoteTool::setEditedObject(const Object &object)
{
    KPNode *node = requiredNode(object, &KPNode::isComment);
    // A tool takes one comment at a time; discardTool() clears it.
    ZT_ASSERT_PARAM(!_node);
    _node = qobject_cast<KPCommentNode *>(node);
}

KPTool::Object KPYellowNoteTool::editedObject() const
{
    if (_node)
        return static_cast<KPNode *>(_node.data());
    return {};
}

KPBranchNode *KPYellowNoteTool::branch() const
{
    return _node ? qobject_cast<KPBranchNode *>(_node->parentNode()) : nullptr;
}

QWidget *KPYellowNoteTool::textView() const
{
    return _frameView ? _frameView->textView() : nullptr;
}

// The parent of the note and the coordinate system of its frame, its anchor and the outline row.
// On the map this is the scroll view rather than the canvas inside it.
QWidget *KPYellowNoteTool::hostView() const
{
    QWidget *canvas = canvasView();
    if (auto *map = qobject_cast<KPMindMapView *>(canvas))
        if (KPScalingScrollView *scroll = map->scalingScrollView())
            return scroll;
    // Another view (an outline): over the scroll area it is or sits in.
    for (QWidget *up = canvas; up; up = up->parentWidget())
        if (qobject_cast<QAbstractScrollArea *>(up))
            return up;
    return canvas;
}

KPLayoutCell *KPYellowNoteTool::markCell() const
{
    KPBranchNode *topic = branch();
    KPBranchCell *cell = topic && context() ? context()->branchCellForNode(topic) : nullptr;
    return cell ? cell->commentCell() : nullptr;
}

std::optional<QPointF> KPYellowNoteTool::anchorInHost() const
{
    KPLayoutCell *mark = markCell();
    auto *map = qobject_cast<KPMindMapView *>(canvasView());
    QWidget *host = hostView();
    if (!mark || !map || !host)
        return std::nullopt;
    // The offset is in canvas units, so it is added before the step to view coordinates and its
    // distance on screen follows the zoom. Dereferencing the context is fine here: markCell()
    // returns null without one.
    const QPointF offset = context()->styleForBranch(branch())->branchCommentOffset();
    const QPointF canvas = mark->transLocalToCanvas().map(mark->bounds().topLeft()) + offset;
    const QPointF view = context()->transCanvasToView().map(canvas);
    const QPointF inMap = map->widgetRectFromView(QRectF(view, QSizeF())).topLeft();
    return map->mapTo(host, inMap);
}

std::optional<KPYellowNoteTool::OutlineRow> KPYellowNoteTool::outlineRowInHost() const
{
    auto *outline = qobject_cast<KPOutlineMapView *>(canvasView());
    QWidget *host = hostView();
    const auto row = outline && host
        ? outline->rowRectForBranch(branch(), KPOutlineColumns::Comment)
        : std::nullopt;
    if (!row)
        return std::nullopt;
    QRect cell = *row;
    // Without a comment column a narrow strip near the row's start stands in.
    if (!outline->isColumnShown(KPOutlineColumnComment))
        cell = QRect(outline->viewport()->x() + 25, row->y(), 25, row->height());
    const QPoint offset = outline->mapTo(host, QPoint());
    return OutlineRow { cell.translated(offset), outline->viewport()->width() };
}

// Works on the map only. Since noteFrame() hangs the note on its bottom left corner, growing it
// downwards by 50 also moves the stored offset down. Both points go through toCanvas() before they
// are subtracted, which cancels the origin and leaves the zoom: at a scale of 2, a corner 20 right
// and 30 below the anchor adds (10, 15) to the offset.
void KPYellowNoteTool::storeNoteGeometry(bool resized)
{
    auto *map = qobject_cast<KPMindMapView *>(canvasView());
    KPBranchNode *topic = branch();
    const std::optional<QPointF> anchor = anchorInHost();
    if (!map || !_frameView || !topic || !anchor)
        return;
    const auto style = context()->styleForBranch(topic);
    const QRect frame = _frameView->geometry();
    if (resized)
        style->setBranchCommentSize(QSizeF(frame.size()));
    // The stored offset moves by as much as the note's bottom left corner
    // moved from where the stored offset put it, in canvas units.
    auto toCanvas = [this, map](QPointF inHost) {
        const QPointF inMap = map->mapFrom(hostView(), inHost);
        return context()->transViewToCanvas().map(map->viewPointFromWidget(inMap));
    };
    const QPointF corner(frame.x(), frame.y() + frame.height());
    style->setBranchCommentOffset(
        style->branchCommentOffset() + toCanvas(corner) - toCanvas(*anchor));
}

void KPYellowNoteTool::reloadText()
{
    auto *text = _frameView ? _frameView->textView() : nullptr;
    if (!text || !_node)
        return;
    // Setting the text emits textChanged, which would otherwise count as typing and begin an edit.
    // Recording the title as committed afterwards means that closing an untouched note writes
    // nothing.
    _loading = true;
    const QString title = _node->title();
    text->setPlainText(title);
    text->moveCursor(QTextCursor::End);
    _loading = false;
    _committedText = title;
}

bool KPYellowNoteTool::activateTool()
{
    if (!context() || !documentNode() || documentNode()->isStyleTemplate() || !_node || !hostView())
        return false;
    // The anchor is read from layout cells, so they must be up to date before the note is placed.
    context()->performLayoutIfNeeded();
    if (!_frameView)
        _frameView = new KPYellowNoteView(hostView());
    _frameView->setTool(this);
    KPYellowTextView *text = _frameView->textView();
    text->checkSpelling(documentNode());
    reloadText();
    // Connected after the first reloadText(). Later reloads and the spelling check also change the
    // text, and neither may begin an edit.
    connect(text, &QTextEdit::textChanged, this, [this] {
        if (_loading || (_frameView && _frameView->textView()->isCheckingSpellingAgain()))
            return;
        beginEditing();
        startCompletionTimer();
    });
    // Ending the text editing commits what was typed but leaves the note open.
    connect(text, &KPAutocompleteTextView::editingEnded, this, [this] {
        if (KPAutocompleteTextView *view = _frameView ? _frameView->textView() : nullptr)
            view->stopCompletionTimer();
        if (isEditing())
            commitEditing();
    });
    _frameView->adjustToView();
    _frameView->raise();
    KPFadeIn(_frameView);
    observe(true);
    startCompletionTimer();
    if (QWidget *host = hostView())
        platform::NotificationCenter::defaultCenter().addObserver(this,
            KPScalingScrollView::reflectScrolledClipViewNotification, host,
            [this](const platform::Notification &) {
                // Scrolling closes the note, keeping what was typed.
                if (isActive())
                    closeNote();
            });
    // A canvas that is itself a scroll area, such as an outline, is watched directly; the
    // notification above covers the host of a map.
    if (auto *list = qobject_cast<QAbstractScrollArea *>(canvasView()))
        onScrolled(list, this, [this] {
            if (isActive())
                closeNote();
        });
    return KPTool::activateTool();
}

void KPYellowNoteTool::startCompletionTimer()
{
    KPAutocompleteTextView *text = _frameView ? _frameView->textView() : nullptr;
    // The list opens only once typing has begun by the time the timer fires.
    if (text && KPSuggestionController::sharedController().isAutomaticSuggestionsActive())
        text->startCompletionTimer([this] { return isEditing(); });
}

// Passes the key that opened the note on to its text view, so the first character typed is not
// lost. Keys without text, such as the arrows, are left out. The copy can live on the stack
// because sendEvent() delivers it before returning.
void KPYellowNoteTool::startWithEvent(QEvent *event)
{
    auto *key
        = event && event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    QWidget *text = textView();
    if (!key || key->text().isEmpty() || !text)
        return;
    QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(text, &copy);
}

bool KPYellowNoteTool::onSendEvent(QObject *receiver, QEvent *event)
{
    Q_UNUSED(receiver)
    if (!_frameView)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Escape without Shift, Control or Alt is taken, and it keeps the typed text, since
        // closeNote() commits. Other keys go on to the text view.
        if (key->key() != Qt::Key_Escape
            || (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            return false;
        closeNote();
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *press = static_cast<QMouseEvent *>(event);
    // The press may be addressed to any widget, so its global position is what tells whether it
    // hit the note.
    const QPoint at = _frameView->mapFromGlobal(press->globalPosition().toPoint());
    if (!_frameView->rect().contains(at))
        return false;
    // On macOS Qt reports the Control key as MetaModifier, so a Control-click opens the menu like
    // a right click.
    const bool menuClick = press->button() == Qt::RightButton
        || (press->button() == Qt::LeftButton && (press->modifiers() & Qt::MetaModifier));
    if (menuClick && _frameView->draggingRect().contains(at)) {
        // Its Delete closes the note: the menu goes with it.
        auto *menu = new QMenu(_frameView);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(tr("Delete"), this, [this] { removeComment(); });
        menu->popup(press->globalPosition().toPoint());
        return true;
    }
    _frameView->update();
    return false;
}

bool KPYellowNoteTool::commitTool()
{
    QWidget *view = textView();
    auto *text = qobject_cast<QTextEdit *>(view);
    if (!_node || !text)
        return KPTool::commitTool();
    const QString typed = text->toPlainText();
    // Written once: a second commit of the same text adds no undo step.
    if (typed != _committedText) {
        // Recorded before setTitle(), so a commit reached from within that call finds nothing new
        // to write. Observation pauses meanwhile, as the note's own change would reload the text
        // and move the cursor to the end. It resumes only if the tool is still active.
        _committedText = typed;
        observe(false);
        _node->setTitle(typed);
        if (isActive())
            observe(true);
    }
    return KPTool::commitTool();
}

void KPYellowNoteTool::closeNote()
{
    // The commit has to come first: discardTool() drops the text view and the comment that
    // commitTool() needs.
    commitEditing();
    discardTool();
}

void KPYellowNoteTool::discardTool()
{
    if (_discarding)
        return;
    // Hiding the view and moving the focus can send events that lead back here; the flag stops a
    // second pass. The comment is held in a QPointer because _node is cleared before the last
    // check.
    _discarding = true;
    const QPointer<KPCommentNode> comment = _node;
    observe(false);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (KPYellowNoteView *view = _frameView) {
        // Cleared first, so callbacks that run during the rest of the closing find no note. The
        // text view is disconnected before the view is hidden, because losing the focus could
        // otherwise report the end of editing and commit.
        _frameView = nullptr;
        QWidget *canvas = canvasView();
        const bool hadFocus = view->isAncestorOf(QApplication::focusWidget());
        if (QWidget *text = view->textView())
            text->disconnect(this);
        view->setTool(nullptr);
        view->hide();
        // Deleted later, not at once: the call may come from the note's own close button or menu,
        // whose handlers are still running.
        view->deleteLater();
        if (hadFocus && canvas)
            canvas->setFocus(Qt::OtherFocusReason);
    }
    _node = nullptr;
    KPTool::discardTool();
    _discarding = false;
    // An empty note does not outlive its closing.
    if (comment && comment->title().isEmpty())
        if (auto *topic = qobject_cast<KPBranchNode *>(comment->parentNode()))
            if (topic->comment().get() == comment)
                topic->removeComment();
}

void KPYellowNoteTool::removeComment()
{
    // Only takes the comment off its topic; closing the note is left to notifiedOfNodeDetach(),
    // which drops unsaved typing.
    if (KPBranchNode *topic = branch())
        topic->removeComment();
}

void KPYellowNoteTool::observe(bool on)
{
    observeDocumentOf(_node, on, _observing);
}

void KPYellowNoteTool::notifiedOfLayoutContextDidLayout(KPLayoutContext *layoutContext)
{
    // The tool's own context lays out while the user works; the note stays put.
    if (_frameView && layoutContext != context()) {
        reloadText();
        _frameView->adjustToView();
    }
}

void KPYellowNoteTool::notifiedOfLayoutContextDidChangeSelection(
    KPLayoutContext *layoutContext, const KPSelection::Ptr &selection)
{
    KPBranchNode *topic = branch();
    if (!_frameView || layoutContext != context() || !topic || !selection)
        return;
    // A selection of several branches keeps the note open as long as its topic is among them.
    if (!selection->allBranches().contains(topic))
        closeNote();
}

void KPYellowNoteTool::notifiedOfNodeDetach(KPNode *node)
{
    // Discards without committing, because there is no longer a place for the text, whether the
    // comment itself or its topic was detached.
    if (_frameView && node && (node == _node || node == branch()))
        discardTool();
}

void KPYellowNoteTool::notifiedOfPropertyNodeDidChangeOldValue(
    PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &, const QVariant &)
{
    // Looked up once, on the first notice, and then compared by pointer.
    static PMReference *const titleText
        = PMReference::referenceByName(QStringLiteral("branchtext.text"));
    static PMReference *const commentText
        = PMReference::referenceByName(QStringLiteral("floatingtext.text"));
    // The comment changed elsewhere (a spelling correction, an undo): the
    // note shows it. Its own commits are not heard.
    if (_frameView && node && node == _node && ref == commentText) {
        reloadText();
        return;
    }
    KPBranchNode *topic = branch();
    // The topic retitled: the header would be stale; the note closes,
    // keeping what was typed.
    if (_frameView && topic && ref == titleText && node == topic->titleNode())
        closeNote();
}
