/*
 * Lays a text editor over a title on the map canvas, sizes it to the text and the zoom, and writes
 * the typed text back into the node. The tool runs the edit: activateTool builds the view, loads
 * the text and connects the signals, commitTool stores the text, and discardTool takes it all
 * down. The view asks the tool which cell to cover and works out its frame first from the layout,
 * then from the text. The node must be set before activation; discardTool clears it, so that late
 * callbacks find nothing to act on.
 */
#include "views/KPBranchTitleTool.h"

#include "layout/KPBranchCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPTextNode.h"
#include "platform/Assertion.h"
#include "platform/RunLoop.h"
#include "properties/PMReference.h"
#include "styles/PMBranchStyle.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPMapAccessibility.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPSuggestionController.h"
#include "views/KPWindowControlling.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace branchtitletool {
const QString adjustKey = QStringLiteral("adjustFrameView");

// Gives null when the widget is not a map view; the callers then use a zoom of 1 or skip the
// scrolling.
KPMindMapView *mapOf(QWidget *widget)
{
    return qobject_cast<KPMindMapView *>(widget);
}

// A static inside the function is built on first use, so a source can be set at any time. While it
// is empty, the platform's input method is asked.
std::function<QLocale()> &inputLocaleSource()
{
    static std::function<QLocale()> source;
    return source;
}
} // namespace branchtitletool

// The view -----------------------------------------------------------------------------

KPBranchTitleView::KPBranchTitleView(QWidget *canvas)
    : QWidget(canvas)
{
    // A provisional size that gives the text view a rectangle to sit in; adjustToDocumentView sets
    // the real one before the view is shown.
    setGeometry(0, 0, 100, 100);
}

KPBranchTitleView::~KPBranchTitleView()
{
    // A queued resize captures this, so it must be cancelled before the object goes.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

void KPBranchTitleView::setTool(KPBranchTitleTool *tool)
{
    _tool = tool;
    // A later call changes the tool alone; the text view and its connection are made once.
    if (_textView)
        return;
    _textView = new KPAutocompleteTextView(this);
    _textView->setFieldEditor(true);
    _textView->setAutoFillBackground(false);
    _textView->viewport()->setAutoFillBackground(false);
    _textView->setPhraseAutocomplete(
        KPSuggestionController::sharedController().isAutomaticSuggestionsActive());
    _textView->setCompletionSource([](const QString &partial, bool phrase) {
        return KPSuggestionController::sharedController().completions(partial, phrase);
    });
    _textView->setGeometry(rect().adjusted(2, 4, -2, -4));
    connect(_textView, &KPAutocompleteTextView::autocompleted, this, [this] {
        // With phrase completion on, taking a suggestion finishes the whole edit instead of
        // leaving the editor open.
        if (_tool && _textView->phraseAutocomplete()) {
            _tool->commitEditing();
            _tool->discardTool();
        }
    });
}

KPLayoutCell *KPBranchTitleView::layoutCell() const
{
    return _tool ? _tool->editedCell() : nullptr;
}

// Places the editor from scratch: the cell's rectangle, then the font, the frame on screen and the
// limits of the text view. It runs on activation and after each layout of the context, so nothing
// in it may build on the result of an earlier run, except the width the editor has grown to.
void KPBranchTitleView::adjustToDocumentView()
{
    KPLayoutContext *context = _tool ? _tool->context() : nullptr;
    KPLayoutCell *cell = layoutCell();
    // A layout may have made the cell anew: it is hidden again each time.
    if (auto *text = dynamic_cast<KPTextCell *>(cell))
        text->setDrawsText(false);
    // Without a cell or a context the rectangle is empty, and the size limits below fall back to
    // their floors of 100 by 20.
    const QRectF cellRect
        = cell && context ? context->convertRectFromCell(cell->bounds(), cell) : QRectF();
    _cellRect = cellRect.adjusted(-10, -4, 10, 4);
    KPMindMapView *map = branchtitletool::mapOf(parentWidget());
    _zoom = map ? map->scale() : 1.0;
    // Sending a line of length 1 through the transform measures its scale: one that doubles
    // lengths gives 2.
    const double pageScale
        = context ? context->transCanvasToView().map(QLineF(0, 0, 1, 0)).length() : 1.0;
    _textScale = std::max(0.5, double(float(pageScale * _zoom)));
    if (!_textView)
        return;
    // Starts from the unscaled base font each time, or repeated layouts would multiply the scale.
    // A 14 point font at a text scale of 1.5 becomes 21 points.
    QFont font = _baseFont;
    // A font sized in pixels reports a point size of -1 and is left alone, as Qt takes only
    // positive point sizes.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * _textScale);
    _textView->document()->setDefaultFont(font);
    const QRectF onScreen = map ? map->widgetRectFromView(_cellRect) : _cellRect;
    QRect frame = onScreen.adjusted(-2 * _zoom, -4 * _zoom, 2 * _zoom, 4 * _zoom).toAlignedRect();
    // Placed again after a layout, an open editor keeps the width it grew to.
    if (_placed && width() > frame.width()) {
        // The surplus is split about the centre with the odd pixel going right: 7 extra pixels put
        // 3 on the left and 4 on the right.
        const int extra = width() - frame.width();
        frame.adjust(-extra / 2, 0, extra - extra / 2, 0);
    }
    _placed = true;
    const double scale = _zoom;
    // The limits follow the zoom but are divided by the text scale, which differs from it below
    // one half. For a cell rectangle 60 wide and a page scale of 1, zoom 2 gives 100 * 2 / 2 =
    // 100, while zoom 0.25 gives 100 * 0.25 / 0.5 = 50.
    _textView->setMinimumSize(int(std::max(_cellRect.width(), 100.0) * scale / _textScale),
        int(std::max(_cellRect.height(), 20.0) * scale / _textScale));
    // The floor of 400 here against 100 above keeps the maximum width from falling below the
    // minimum. The height is left practically open, since doAdjustFrameView caps it itself.
    _textView->setMaximumSize(
        int(std::max(_cellRect.width(), 400.0) * scale / _textScale), 10000000);
    // A short title's frame would be narrower than the text view's least
    // width and cut off its right part (a right-aligned title's last
    // letters): the frame takes the text view whole, about its centre.
    const QSize least = _textView->minimumSize() + QSize(4, 8);
    if (frame.width() < least.width()) {
        const int extra = least.width() - frame.width();
        frame.adjust(-extra / 2, 0, extra - extra / 2, 0);
    }
    // QRect's bottom is top + height - 1, hence the + 1: with the bottom at 99 and 28 pixels
    // needed, the top becomes 72 and the lower edge stays where it was.
    if (frame.height() < least.height())
        frame.setTop(frame.bottom() + 1 - least.height());
    setGeometry(frame);
    // These insets, 2 at each side and 4 above and below, are the QSize(4, 8) added wherever a
    // frame is derived from the text view's size. The two must change together.
    _textView->setGeometry(rect().adjusted(2, 4, -2, -4));
    adjustFrameView();
}

void KPBranchTitleView::adjustFrameView()
{
    // The request is registered under this object, which is what lets cleanUp and the destructor
    // cancel it.
    platform::RunLoop::main().perform(
        this, branchtitletool::adjustKey, [this] { doAdjustFrameView(); }, 0, {},
        platform::RunLoop::Coalescing::KeepPending);
}

void KPBranchTitleView::doAdjustFrameView()
{
    if (!_textView)
        return;
    const double tw = _textView->textSize().width();
    const double th = _textView->document()->size().height();
    const bool suggestions
        = KPSuggestionController::sharedController().isAutomaticSuggestionsActive();
    // With suggestions on, the width may reach 800 units; otherwise it is the cell's width, but at
    // least 300. A cell rectangle 120 wide at zoom 2 thus allows 600 pixels.
    const float widthLimit
        = float((suggestions ? 800.0 : std::max(_cellRect.width(), 300.0)) * _zoom);
    const float heightLimit = float(std::max(_cellRect.height(), 200.0) * _zoom);
    const bool needsScroller = th > heightLimit;
    // Read before the policy changes, because the text view's present width still includes the
    // scroll bar it had until now.
    const bool hasScroller = _textView->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const int scroller = _textView->verticalScrollBar()->sizeHint().width();
    if (needsScroller != hasScroller)
        _textView->setVerticalScrollBarPolicy(
            needsScroller ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The size is worked out afresh from the text each time rather than
    // by adding differences: the text view holds to its minimum size, so a
    // frame that only moved by differences would drift away from it.
    const double textWidth = _textView->width() - (hasScroller ? scroller : 0);
    // The text asks for its width plus 40, up to the limit, but a width already reached is kept.
    // At 180 wide, text of 100 wants 140 and the editor stays at 180; text of 200 makes it grow to
    // 240.
    const double wanted = std::min(double(widthLimit), tw + 40);
    const int width = int(std::floor(std::max(textWidth, wanted))) + (needsScroller ? scroller : 0);
    // Unlike the width, the height follows the text down as well as up. Past the limit it stays
    // there and the text scrolls.
    const int height = needsScroller ? int(std::ceil(heightLimit)) : int(std::ceil(th));
    // Applies the same clamp that Qt applies to the text view, so that the frame and the text view
    // inside it agree on the size.
    const QSize size = QSize(width, height)
                           .expandedTo(_textView->minimumSize())
                           .boundedTo(_textView->maximumSize())
        + QSize(4, 8);
    const int dw = size.width() - this->width();
    if (size == this->size())
        return;
    // Wider about the centre; taller at the top, the bottom edge staying.
    QRect frame = geometry();
    // setLeft takes half of the change and setWidth leaves the rest to the right edge: from 200 to
    // 241 wide, the left edge moves by 20 and the right by 21.
    frame.setLeft(frame.left() - dw / 2);
    frame.setWidth(size.width());
    frame.setTop(frame.bottom() + 1 - size.height());
    setGeometry(frame);
    _textView->setGeometry(rect().adjusted(2, 4, -2, -4));
}

// Cuts what could call back into a finished edit: the queued resize, the text view's signals to
// this view and the tool pointer. textView() is null afterwards, so the tool has to drop its own
// connections first.
void KPBranchTitleView::cleanUp()
{
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    if (_textView) {
        _textView->disconnect(this);
        // Its own focus-out may be what ends the edit: Qt goes on using it,
        // and tells every focus watcher that it lost the keys, after this.
        _textView->deleteLater();
        _textView = nullptr;
    }
    _tool = nullptr;
}

// Kept unscaled; it shows only after the next adjustToDocumentView.
void KPBranchTitleView::setBaseFont(const QFont &font)
{
    _baseFont = font;
}

void KPBranchTitleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor background = Qt::white;
    if (_textView) {
        const QColor text = _textView->textColor();
        // qGray runs from 0 to 255, so text above 229.5 counts as nearly white and gets a dark
        // ground; white letters could not be seen on the white one.
        if (qGray(text.rgb()) > 0.9 * 255)
            background = QColor::fromRgbF(0.25f, 0.25f, 0.25f, 0.8f);
    }
    painter.fillRect(rect(), background);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // A pen 2 wide lies half on each side of its line, so an inset of 1 keeps the whole border
    // inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// The tool -----------------------------------------------------------------------------

KPBranchTitleTool::KPBranchTitleTool(KPToolManager *manager)
    : KPTool(manager)
{
}

KPBranchTitleTool::~KPBranchTitleTool()
{
    observeNode(false);
    // The view is a child of the canvas and may have been deleted with it. The QPointer is then
    // null, and deleting null does nothing.
    delete _frameView;
}

void KPBranchTitleTool::setEditedObject(const Object &object)
{
    setNode(requiredNode(object, &KPNode::isBranch));
}

void KPBranchTitleTool::setNode(KPNode *node)
{
    // A new node may be set only after discardTool has cleared the last one.
    ZT_ASSERT_PARAM(!_node);
    _node = node;
}

// Looked up at each call rather than kept, and null when the node has no cell in the context, so
// callers must allow for null.
KPLayoutCell *KPBranchTitleTool::editedCell() const
{
    KPBranchCell *cell = context() && _node ? context()->branchCellForNode(_node) : nullptr;
    return cell ? cell->titleCell() : nullptr;
}

QString KPBranchTitleTool::storedText() const
{
    KPBranchNode *branch = node();
    return branch ? branch->title() : QString();
}

void KPBranchTitleTool::storeText(const QString &text)
{
    if (KPBranchNode *branch = node())
        branch->setTitle(text);
}

PMTextAttributes KPBranchTitleTool::textAttributes(std::optional<QFont> *defaultFont) const
{
    // The context is used without a test here; activateTool refuses to start without one.
    const auto style = context()->styleForBranch(_node);
    *defaultFont = style->branchTextFont();
    PMTextAttributes attributes = style->branchTextAttributes();
    // The editor is centred on the title and widens about its centre: a
    // title whose text style keeps no alignment takes the topic's own
    // (centred unless the user chose another), so the text stays over the
    // title instead of starting at the editor's left margin.
    if (!attributes.alignment)
        attributes.alignment = style->branchTextAlignment();
    return attributes;
}

bool KPBranchTitleTool::isStoredTextChange(PMReference *ref, KPNode *node) const
{
    // The reference is looked up on the first call and kept, and a change is then recognised by
    // comparing pointers. The text belongs to the branch's title node, not to the branch itself,
    // hence the comparison with titleNode().
    static PMReference *const titleText
        = PMReference::referenceByName(QStringLiteral("branchtext.text"));
    KPBranchNode *branch = this->node();
    return branch && ref == titleText && node == branch->titleNode();
}

KPTool::Object KPBranchTitleTool::editedObject() const
{
    if (_node)
        return static_cast<KPNode *>(_node.data());
    return {};
}

// Makes the view on first use as a child of the canvas. discardTool clears the pointer, so the
// next edit gets a fresh one.
KPBranchTitleView *KPBranchTitleTool::titleView()
{
    if (!_frameView)
        _frameView = new KPBranchTitleView(canvasView());
    return _frameView;
}

QWidget *KPBranchTitleTool::textView() const
{
    return editor();
}

KPAutocompleteTextView *KPBranchTitleTool::editor() const
{
    return _frameView ? _frameView->textView() : nullptr;
}

void KPBranchTitleTool::reloadText()
{
    KPAutocompleteTextView *text = editor();
    if (!text || !_node)
        return;
    std::optional<QFont> defaultFont;
    const PMTextAttributes attributes = textAttributes(&defaultFont);
    // The editor must show the text in the font the map draws it with; a
    // style that sets no font of its own still has the default font.
    _frameView->setBaseFont(attributes.font.value_or(defaultFont.value_or(text->font())));
    // Filling the editor changes its text too. While this flag is set textDidChange ignores that,
    // so loading does not count as typing.
    _loading = true;
    const QString title = storedText();
    text->setPlainText(title);
    if (attributes.foregroundColor) {
        // setTextColor acts on the selection, so the whole text has to be selected first.
        text->selectAll();
        text->setTextColor(*attributes.foregroundColor);
    }
    if (attributes.alignment)
        text->setAlignment(*attributes.alignment == PMTextAlignment::Center ? Qt::AlignHCenter
                : *attributes.alignment == PMTextAlignment::Right           ? Qt::AlignRight
                                                                            : Qt::AlignLeft);
    text->selectAll();
    _loading = false;
    // commitTool compares with this, so committing an untouched title writes nothing.
    _committedText = title;
}

bool KPBranchTitleTool::activateTool()
{
    // All the conditions are tested before anything is built, so a refusal leaves no view behind.
    if (!context() || documentNode()->isStyleTemplate() || !_node || !canvasView())
        return false;
    // The cell's position is read further down, so an outstanding layout has to be finished first.
    context()->performLayoutIfNeeded();
    KPBranchTitleView *view = titleView();
    view->setTool(this);
    KPAutocompleteTextView *text = view->textView();
    // Has to come before adjustToDocumentView, which scales the base font set here.
    reloadText();
    text->checkSpelling(documentNode());
    view->adjustToDocumentView();
    view->show();
    if (auto *map = branchtitletool::mapOf(canvasView()))
        if (KPScalingScrollView *scroll = map->scalingScrollView())
            scroll->scrollRectToVisible(view->cellRect());
    // Connected only after the text is loaded, so the first fill reaches neither handler. Both
    // connections have this tool as receiver, which lets discardTool cut them with one disconnect.
    connect(text, &QTextEdit::textChanged, this, [this] { textDidChange(); });
    connect(text, &KPAutocompleteTextView::editingEnded, this, [this] { textDidEndEditing(); });
    observeNode(true);
    // The key that ended an earlier edit must not be reported for this one.
    _keyCode = 0;
    text->selectAll();
    text->setFocus(Qt::OtherFocusReason);
    QAccessibleValueChangeEvent opened(text, text->toPlainText());
    KPMapAccessibility::post(opened);
    if (KPSuggestionController::sharedController().isAutomaticSuggestionsActive())
        startCompletionTimer();
    return KPTool::activateTool();
}

// Passes on the key that opened the editor. As the whole title is selected by then, typing "a" on
// a topic replaces the title with "a".
void KPBranchTitleTool::startWithEvent(QEvent *event)
{
    auto *key
        = event && event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    KPAutocompleteTextView *text = editor();
    if (!key || key->text().isEmpty() || !text)
        return;
    // Neither key is typed into the editor, so the title stays as it is, selected.
    if (key->key() == Qt::Key_Space || key->key() == Qt::Key_F2)
        return;
    // The key's parts are copied, because the event is gone by the time a deferred call runs.
    const auto typeKey
        = [text, code = key->key(), modifiers = key->modifiers(), characters = key->text()] {
              QKeyEvent copy(QEvent::KeyPress, code, modifiers, characters);
              QCoreApplication::sendEvent(text, &copy);
          };
    // An input method that composes its first key must see the editor take
    // the keys before that key arrives, or the key goes by uncomposed.
    if (inputMethodComposesStartKey()) {
        // The text view is the timer's context object: if it is deleted first, the call is
        // dropped.
        QTimer::singleShot(0, text, typeKey);
        return;
    }
    typeKey();
}

bool KPBranchTitleTool::inputMethodComposesStartKey()
{
    const auto &source = branchtitletool::inputLocaleSource();
    const QLocale locale = source ? source() : QGuiApplication::inputMethod()->locale();
    return locale.language() == QLocale::Japanese || locale.language() == QLocale::Korean;
}

// Passing an empty function goes back to the platform's own answer.
void KPBranchTitleTool::setInputLocaleSource(std::function<QLocale()> source)
{
    branchtitletool::inputLocaleSource() = std::move(source);
}

bool KPBranchTitleTool::onSendEvent(QObject *receiver, QEvent *event)
{
    if (!_frameView)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            // Escape cancels only without these modifiers; with one of them the edit goes on.
            if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
                return false;
            // Recorded before the edit is ended, since discardTool reads it to tell the window.
            _keyCode = Qt::Key_Escape;
            discardEditing();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // While the completion list is showing, Return does not count as the end of the edit.
            // The keypad's Enter is recorded as Return, so that the window has one code to deal
            // with. The tool itself closes when the text view reports editingEnded.
            if (editor() && !editor()->isCompletionVisible())
                _keyCode = Qt::Key_Return;
            return false;
        default:
            return false;
        }
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *press = static_cast<QMouseEvent *>(event);
    const QPoint global = press->globalPosition().toPoint();
    // Judged by the place on screen, not by the receiver, so a press on a child of the editor
    // counts as inside.
    if (_frameView->rect().contains(_frameView->mapFromGlobal(global))) {
        _frameView->update();
        return false;
    }
    // A press anywhere else keeps what was typed. Outside the canvas the
    // edit ends as Escape ends it for the window (a brainstorm stops), but
    // the text is written all the same.
    QWidget *canvas = canvasView();
    const bool inCanvas = canvas && canvas->rect().contains(canvas->mapFromGlobal(global));
    Q_UNUSED(receiver)
    if (!inCanvas)
        _keyCode = Qt::Key_Escape;
    // The commit has to come first: discardTool drops the node and the editor that the text is
    // read from.
    commitEditing();
    discardTool();
    return false;
}

bool KPBranchTitleTool::commitTool()
{
    KPAutocompleteTextView *text = editor();
    if (!_node || !text)
        return KPTool::commitTool();
    const QString typed = text->toPlainText();
    // Stored once: a second commit of the same text adds no undo step.
    if (typed != _committedText) {
        _committedText = typed;
        // The tool's own write would come back as a change of the title and close the editor in
        // the middle of the commit, so observing stops around it.
        observeNode(false);
        storeText(typed);
        // A tool that is no longer active after the write must not start observing again.
        if (isActive())
            observeNode(true);
    }
    return KPTool::commitTool();
}

void KPBranchTitleTool::discardTool()
{
    // Read first, because the node and the view are cleared below. A repeated call finds them
    // null, gets 0 and tells the window nothing.
    const int key = _node && _frameView ? _keyCode : 0;
    KPWindowControlling *window = controller();
    const QPointer<KPMindMapView> map = branchtitletool::mapOf(canvasView());
    const QPointer<KPNode> edited = _node;
    // Reaches the text view through editor(), so it has to run before _frameView is cleared.
    stopCompletionTimer();
    observeNode(false);
    // Undoes the hiding done by adjustToDocumentView. editedCell finds the cell through _node, so
    // this must precede clearing it.
    if (auto *text = dynamic_cast<KPTextCell *>(editedCell()))
        text->setDrawsText(true);
    _node = nullptr;
    if (KPBranchTitleView *view = _frameView) {
        // Cleared before the view is taken down: if hiding it leads back into the tool, no editor
        // is found.
        _frameView = nullptr;
        // The keys go back to the map, so that typing edits the selected
        // topic again instead of reaching whatever widget Qt picks next.
        QWidget *canvas = view->parentWidget();
        // Asked while the view is still showing, because hiding it takes the focus away.
        const bool hadFocus = view->isAncestorOf(QApplication::focusWidget());
        // Without its delegate, closing the text view writes nothing.
        if (KPAutocompleteTextView *text = view->textView())
            text->disconnect(this);
        view->cleanUp();
        view->hide();
        view->deleteLater();
        if (hadFocus && canvas)
            canvas->setFocus(Qt::OtherFocusReason);
    }
    KPTool::discardTool();
    // Told after the tool's own state is cleared, so the window meets a finished edit.
    if (key && window)
        window->currentToolDiscardedWithKeyCode(key);
    // The cell shows its title again, written or as it was.
    KPMapAccessibility::postValueChanged(map, edited);
}

void KPBranchTitleTool::observeNode(bool on)
{
    // The node goes along with the request, so observing must be switched off before _node is
    // cleared.
    observeDocumentOf(_node, on, _observing);
}

void KPBranchTitleTool::notifiedOfLayoutContextDidLayout(KPLayoutContext *layoutContext)
{
    // An open editor follows its cell through a new layout; layouts of other contexts are passed
    // over.
    if (_frameView && layoutContext == context())
        _frameView->adjustToDocumentView();
}

void KPBranchTitleTool::notifiedOfNodeDetach(KPNode *node)
{
    // Without the first test, a null argument would match the null _node of an idle tool.
    if (node && node == _node)
        discardTool();
}

void KPBranchTitleTool::notifiedOfPropertyNodeDidChangeOldValue(
    PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &, const QVariant &)
{
    if (_node && isStoredTextChange(ref, node))
        discardTool();
}

void KPBranchTitleTool::textDidChange()
{
    // Changes made by loading the text or by a repeated spelling check are not typing and must not
    // begin an edit.
    if (_loading || !_frameView || _frameView->textView()->isCheckingSpellingAgain())
        return;
    beginEditing();
    _frameView->adjustFrameView();
    if (KPSuggestionController::sharedController().isAutomaticSuggestionsActive() && isEditing())
        startCompletionTimer();
}

void KPBranchTitleTool::textDidEndEditing()
{
    stopCompletionTimer();
    // isEditing turns true through beginEditing in textDidChange, so an editor closed untouched
    // skips the commit.
    if (isEditing())
        commitEditing();
    discardTool();
}

void KPBranchTitleTool::startCompletionTimer()
{
    // The text view gets a function rather than a value, so it learns the editing state at the
    // moment it asks.
    if (KPAutocompleteTextView *text = editor())
        text->startCompletionTimer([this] { return isEditing(); });
}

void KPBranchTitleTool::stopCompletionTimer()
{
    if (KPAutocompleteTextView *text = editor())
        text->stopCompletionTimer();
}

// Completes at once; the timer is stopped first, so that it does not complete a second time.
void KPBranchTitleTool::doCompletion()
{
    stopCompletionTimer();
    KPAutocompleteTextView *text = editor();
    if (isEditing() && text && text->phraseAutocomplete())
        text->complete();
}
