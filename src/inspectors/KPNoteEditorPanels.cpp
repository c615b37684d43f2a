/*
 * Gives a QTextEdit modal panels for tables, links, lists and paragraph spacing, and a ruler for
 * margins and tab stops. Each panel's run() fills its fields from the caret, shows the panel with
 * open() and returns at once. The edit happens later, in the accepted handler, which asks the view
 * for its cursor again and hands it with the field values to a static function that changes the
 * document. The ruler keeps no copy of the layout: it reads the caret paragraph's format whenever
 * it paints or handles the mouse, and writes changes straight back. Changes to paragraph formats
 * go through forEachBlock, apart from the making of a list.
 */
#include "inspectors/KPNoteEditorPanels.h"

#include "inspectors/KPPaneControls.h"
#include "platform/Bundle.h"
#include "widgets/WholeEntrySpinBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

namespace notepanelsdetail {

// The key is read as UTF-8 because some keys, such as the list markers, hold characters outside
// ASCII.
QString panelString(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}

// Number boxes read the whole entry and refuse aloud what does not read.
template <class Box> Box *numberBox(QWidget *panel, double minimum, double maximum)
{
    // The bounds are doubles so that one template serves whole-number and decimal boxes. Setting
    // the range also pulls the box's initial 0 up to the minimum: a box from 1 to 9 starts at 1
    // without a setValue.
    auto *box = new Box(panel);
    box->setRange(minimum, maximum);
    box->setRefusal(KPPaneControls::alertRefusal());
    return box;
}

// A panel of the view that goes when it closes, or with the view: its
// answer is taken in a handler of its `accepted`, with the view as context,
// never after a loop on the stack of the code that opened it, which the
// view's window may have freed meanwhile.
template <class Panel> Panel *opened(QTextEdit *view)
{
    auto *panel = new Panel(view);
    // Deletion on close is deferred to the event loop, so the accepted handler can still read the
    // panel's fields.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    return panel;
}

// OK is wired to a check of the number boxes instead of directly to accept(), so a panel's
// accepted signal comes only after no box has refused its entry. Call it last when building a
// form, since it appends the buttons as the bottom row.
QDialogButtonBox *addButtons(QDialog *dialog, QFormLayout *form)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog] {
        // A refused number keeps the panel open: OK would act on the value
        // the box shows again, not on what was typed.
        bool refused = false;
        for (auto *box : dialog->findChildren<QAbstractSpinBox *>()) {
            if (auto *whole = dynamic_cast<WholeEntry *>(box)) {
                // Ends the entry first, so that text still being typed is judged before the
                // refusal is asked for.
                whole->endEntry();
                // takeRefused() stands left of the || so that it runs for each box, even after an
                // earlier one has refused.
                refused = whole->takeRefused() || refused;
            }
        }
        if (!refused)
            dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    form->addRow(buttons);
    return buttons;
}

// Each paragraph of the selection, the one of the caret without one.
template <class Change> void forEachBlock(QTextCursor cursor, Change change)
{
    // Without a selection, start and end are both the caret position, so exactly one block is
    // visited. A selection that ends at the very start of a paragraph still includes that
    // paragraph.
    QTextBlock block = cursor.document()->findBlock(cursor.selectionStart());
    const QTextBlock last = cursor.document()->findBlock(cursor.selectionEnd());
    // The edit block belongs to the document, so changes that the callback makes through cursors
    // of its own are grouped too, and one undo takes back the whole selection.
    cursor.beginEditBlock();
    for (; block.isValid(); block = block.next()) {
        change(block);
        // Compared after the change, so that the last block is changed as well. The callback may
        // alter formats but must not remove blocks, or this end might not be met.
        if (block == last)
            break;
    }
    cursor.endEditBlock();
}

} // namespace notepanelsdetail

using notepanelsdetail::panelString;

// Table ---------------------------------------------------------------------------------------

KPTablePanel::KPTablePanel(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(panelString("Table"));
    auto *form = new QFormLayout(this);
    _rows = notepanelsdetail::numberBox<WholeEntrySpinBox>(this, 1, 100);
    _rows->setValue(2);
    _columns = notepanelsdetail::numberBox<WholeEntrySpinBox>(this, 1, 20);
    _columns->setValue(2);
    form->addRow(panelString("Rows:"), _rows);
    form->addRow(panelString("Columns:"), _columns);
    notepanelsdetail::addButtons(this, form);
}

QTextTable *KPTablePanel::insertTable(QTextCursor cursor, int rows, int columns)
{
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setBorder(1);
    format.setBorderCollapse(true);
    // Qt makes no table for a count below 1 and returns null. Raising both counts to at least 1
    // gives run() a table whose first cell it can enter.
    return cursor.insertTable(std::max(rows, 1), std::max(columns, 1), format);
}

void KPTablePanel::run(QTextEdit *view)
{
    auto *panel = notepanelsdetail::opened<KPTablePanel>(view);
    QObject::connect(panel, &QDialog::accepted, view, [view, panel] {
        // Typing goes on in the new grid, not below it.
        QTextTable *table
            = insertTable(view->textCursor(), panel->_rows->value(), panel->_columns->value());
        view->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    });
    panel->open();
}

// Link ----------------------------------------------------------------------------------------

KPLinkPanel::KPLinkPanel(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(panelString("Link"));
    auto *form = new QFormLayout(this);
    _address = new QLineEdit(this);
    _title = new QLineEdit(this);
    form->addRow(panelString("Address:"), _address);
    form->addRow(panelString("Text:"), _title);
    notepanelsdetail::addButtons(this, form);
}

// With a selection, the link attributes are merged into the selected text and the title is
// ignored. Without one, new text is inserted, and an empty address then does nothing.
void KPLinkPanel::setLink(QTextCursor cursor, const QString &address, const QString &title)
{
    QTextCharFormat format;
    format.setAnchor(!address.isEmpty());
    format.setAnchorHref(address);
    if (!address.isEmpty()) {
        format.setForeground(QColor(Qt::blue));
        format.setFontUnderline(true);
    }
    if (cursor.hasSelection()) {
        if (address.isEmpty()) {
            format.clearProperty(QTextFormat::AnchorHref);
            format.clearForeground();
            format.setFontUnderline(false);
        }
        cursor.mergeCharFormat(format);
        return;
    }
    if (address.isEmpty())
        return;
    // Starts from the format at the caret so that the inserted link keeps the surrounding font and
    // size; the link's attributes then win where both set the same property. An empty title makes
    // the address itself the visible text.
    QTextCharFormat text = cursor.charFormat();
    text.merge(format);
    cursor.insertText(title.isEmpty() ? address : title, text);
}

void KPLinkPanel::run(QTextEdit *view)
{
    auto *panel = notepanelsdetail::opened<KPLinkPanel>(view);
    const QTextCursor cursor = view->textCursor();
    panel->_title->setText(cursor.selectedText());
    // The text can be edited only when it will be inserted; setLink leaves selected text as it is.
    panel->_title->setEnabled(!cursor.hasSelection());
    panel->_address->setText(cursor.charFormat().anchorHref());
    QObject::connect(panel, &QDialog::accepted, view, [view, panel] {
        setLink(view->textCursor(), panel->_address->text().trimmed(), panel->_title->text());
    });
    panel->open();
}

// List ----------------------------------------------------------------------------------------

KPListPanel::KPListPanel(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(panelString("List"));
    auto *form = new QFormLayout(this);
    _style = new QComboBox(this);
    // The marker's enum value travels as the item's data, so run() finds and reads styles by value
    // and the order of the rows is free to change.
    const std::pair<const char *, QTextListFormat::Style> styles[] = {
        { "No List", QTextListFormat::ListStyleUndefined },
        { "Bullet •", QTextListFormat::ListDisc }, { "Circle ◦", QTextListFormat::ListCircle },
        { "Square ▪", QTextListFormat::ListSquare }, { "1. 2. 3.", QTextListFormat::ListDecimal },
        { "a. b. c.", QTextListFormat::ListLowerAlpha },
        { "A. B. C.", QTextListFormat::ListUpperAlpha },
        { "i. ii. iii.", QTextListFormat::ListLowerRoman },
        { "I. II. III.", QTextListFormat::ListUpperRoman }
    };
    for (const auto &[title, style] : styles)
        _style->addItem(panelString(title), int(style));
    _level = notepanelsdetail::numberBox<WholeEntrySpinBox>(this, 1, 9);
    form->addRow(panelString("Marker:"), _style);
    form->addRow(panelString("Level:"), _level);
    notepanelsdetail::addButtons(this, form);
}

void KPListPanel::setList(QTextCursor cursor, QTextListFormat::Style style, int level)
{
    if (style == QTextListFormat::ListStyleUndefined) {
        notepanelsdetail::forEachBlock(cursor, [](const QTextBlock &block) {
            // Must come before the block format is read below: a format read earlier would still
            // name the list, and setting it would put the paragraph back in.
            if (QTextList *list = block.textList())
                list->remove(block);
            QTextCursor at(block);
            QTextBlockFormat format = block.blockFormat();
            // Qt adds the list's indent to a paragraph it removes, so one from a level 3 list
            // would stay three steps in. Zero brings it to the margin, and also resets selected
            // paragraphs that were in no list.
            format.setIndent(0);
            at.setBlockFormat(format);
        });
        return;
    }
    QTextListFormat format;
    format.setStyle(style);
    // The level is the list's indent, held to 1 to 9 here as well for callers that do not come
    // through the panel: 12 becomes 9.
    format.setIndent(std::clamp(level, 1, 9));
    cursor.createList(format);
}

void KPListPanel::run(QTextEdit *view)
{
    auto *panel = notepanelsdetail::opened<KPListPanel>(view);
    // Outside a list the panel keeps its initial values, the first style and level 1.
    if (const QTextList *list = view->textCursor().currentList()) {
        panel->_style->setCurrentIndex(panel->_style->findData(int(list->format().style())));
        panel->_level->setValue(list->format().indent());
    }
    QObject::connect(panel, &QDialog::accepted, view, [view, panel] {
        setList(view->textCursor(), QTextListFormat::Style(panel->_style->currentData().toInt()),
            panel->_level->value());
    });
    panel->open();
}

// Spacing -------------------------------------------------------------------------------------

KPSpacingPanel::KPSpacingPanel(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(panelString("Spacing"));
    auto *form = new QFormLayout(this);
    const auto spin = [this](double maximum, const QString &suffix) {
        auto *box = notepanelsdetail::numberBox<WholeEntryDoubleSpinBox>(this, 0, maximum);
        box->setSuffix(suffix);
        return box;
    };
    _before = spin(200, QStringLiteral(" pt"));
    _after = spin(200, QStringLiteral(" pt"));
    _lineHeight = spin(500, QStringLiteral(" %"));
    _lineHeight->setValue(100);
    form->addRow(panelString("Before:"), _before);
    form->addRow(panelString("After:"), _after);
    form->addRow(panelString("Line height:"), _lineHeight);
    notepanelsdetail::addButtons(this, form);
}

// Copies each paragraph's format, changes it and sets it back whole, so indents, tab stops and
// list membership survive. A line height of 150 is stored as proportional, one and a half times
// the normal line.
void KPSpacingPanel::setSpacing(QTextCursor cursor, qreal before, qreal after, qreal lineHeight)
{
    notepanelsdetail::forEachBlock(cursor, [&](const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(before);
        format.setBottomMargin(after);
        if (lineHeight > 0 && lineHeight != 100)
            format.setLineHeight(lineHeight, QTextBlockFormat::ProportionalHeight);
        else
            format.clearProperty(QTextFormat::LineHeight);
        QTextCursor(block).setBlockFormat(format);
    });
}

void KPSpacingPanel::run(QTextEdit *view)
{
    auto *panel = notepanelsdetail::opened<KPSpacingPanel>(view);
    // The values shown are those of the caret's paragraph, but OK writes them to each selected
    // paragraph, so a mixed selection becomes uniform.
    const QTextBlockFormat format = view->textCursor().blockFormat();
    panel->_before->setValue(format.topMargin());
    panel->_after->setValue(format.bottomMargin());
    if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        panel->_lineHeight->setValue(format.lineHeight());
    QObject::connect(panel, &QDialog::accepted, view, [view, panel] {
        setSpacing(view->textCursor(), panel->_before->value(), panel->_after->value(),
            panel->_lineHeight->value());
    });
    panel->open();
}

// Ruler ---------------------------------------------------------------------------------------

KPNoteRuler::KPNoteRuler(QTextEdit *view, QWidget *parent)
    : QWidget(parent)
    , _view(view)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The markers show the caret's paragraph and the origin follows the scroll bar, so either
    // change needs a repaint. Format changes need not move the caret, which is why the mouse
    // handlers call update() themselves.
    connect(view, &QTextEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
        qOverload<>(&QWidget::update));
}

QSize KPNoteRuler::sizeHint() const
{
    return { 200, 22 };
}

// The ruler x at which text position 0 lies. Mouse handlers subtract it and painting adds it,
// which fits only while the ruler's left edge is level with the view's. With the viewport at 1, a
// document margin of 4 and a scroll of 30 it is -25.
qreal KPNoteRuler::textOrigin() const
{
    return _view->viewport()->geometry().left() + _view->document()->documentMargin()
        - _view->horizontalScrollBar()->value();
}

qreal KPNoteRuler::textWidth() const
{
    // A document without a fixed width reports no positive text width; the viewport then stands
    // in. Both document margins come off either way: 600 with margins of 4 leaves 592.
    return _view->document()->textWidth() > 0
        ? _view->document()->textWidth() - 2 * _view->document()->documentMargin()
        : _view->viewport()->width() - 2 * _view->document()->documentMargin();
}

// Both margins go to each selected paragraph, so dragging one marker also spreads the other margin
// of the caret's paragraph over the selection.
void KPNoteRuler::setMargins(QTextEdit *view, qreal left, qreal right)
{
    notepanelsdetail::forEachBlock(view->textCursor(), [&](const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(std::max<qreal>(0, left));
        format.setRightMargin(std::max<qreal>(0, right));
        QTextCursor(block).setBlockFormat(format);
    });
}

QList<qreal> KPNoteRuler::tabStops(QTextEdit *view)
{
    QList<qreal> stops;
    for (const QTextOption::Tab &tab : view->textCursor().blockFormat().tabPositions())
        stops << tab.position;
    return stops;
}

// Stops are stored in ascending order, each as a left tab. The ascending order lets the index kept
// during a drag still fit the list that tabStops() returns at the next move.
void KPNoteRuler::setTabStops(QTextEdit *view, const QList<qreal> &stops)
{
    QList<qreal> sorted = stops;
    std::sort(sorted.begin(), sorted.end());
    QList<QTextOption::Tab> tabs;
    for (const qreal stop : std::as_const(sorted))
        tabs << QTextOption::Tab(stop, QTextOption::LeftTab);
    notepanelsdetail::forEachBlock(view->textCursor(), [&](const QTextBlock &block) {
        QTextBlockFormat format = block.blockFormat();
        format.setTabPositions(tabs);
        QTextCursor(block).setBlockFormat(format);
    });
}

void KPNoteRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
    const qreal origin = textOrigin();
    const qreal widthPoints = textWidth();
    painter.setPen(palette().color(QPalette::WindowText));
    // x stays an integer for the remainder tests: 36 gets a tick of 5, 72 one of 8 with the label
    // 1, and 81 one of 2. No label is drawn at 0.
    for (int x = 0; x <= widthPoints; x += 9) {
        const int tick = x % 72 == 0 ? 8 : (x % 36 == 0 ? 5 : 2);
        painter.drawLine(
            QPointF(origin + x, height() - 1), QPointF(origin + x, height() - 1 - tick));
        if (x % 72 == 0 && x > 0)
            painter.drawText(QPointF(origin + x + 2, 10), QString::number(x / 72));
    }
    const QTextBlockFormat format = _view->textCursor().blockFormat();
    const auto triangle = [&](qreal x) {
        const QPointF points[] = { { x - 4, 12 }, { x + 4, 12 }, { x, 18 } };
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawPolygon(points, 3);
    };
    triangle(origin + format.leftMargin());
    // The right margin is measured from the right end of the text: a width of 592 and a margin of
    // 92 put the marker at 500.
    triangle(origin + widthPoints - format.rightMargin());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    for (const qreal stop : tabStops(_view))
        painter.drawLine(QPointF(origin + stop, 12), QPointF(origin + stop, height() - 2));
}

void KPNoteRuler::mousePressEvent(QMouseEvent *event)
{
    const qreal x = event->position().x() - textOrigin();
    const QTextBlockFormat format = _view->textCursor().blockFormat();
    // Markers are caught within 4 pixels, margins before stops. With a left margin of 0, a press
    // at 3 takes the margin even if a stop lies there.
    if (std::abs(x - format.leftMargin()) <= 4) {
        _drag = Drag::LeftMargin;
        return;
    }
    if (std::abs(x - (textWidth() - format.rightMargin())) <= 4) {
        _drag = Drag::RightMargin;
        return;
    }
    QList<qreal> stops = tabStops(_view);
    for (int i = 0; i < stops.size(); ++i) {
        if (std::abs(x - stops.at(i)) <= 4) {
            _drag = Drag::Tab;
            _tabIndex = i;
            return;
        }
    }
    // A press on free ruler adds a stop but starts no drag; moving that stop takes another press.
    if (x >= 0 && x <= textWidth()) {
        stops << x;
        setTabStops(_view, stops);
        update();
    }
}

void KPNoteRuler::mouseMoveEvent(QMouseEvent *event)
{
    // Limited to the text's width, so neither a margin nor a stop can be dragged beyond its ends.
    const qreal x = std::clamp<qreal>(event->position().x() - textOrigin(), 0, textWidth());
    const QTextBlockFormat format = _view->textCursor().blockFormat();
    switch (_drag) {
    case Drag::LeftMargin:
        setMargins(_view, x, format.rightMargin());
        break;
    case Drag::RightMargin:
        setMargins(_view, format.leftMargin(), textWidth() - x);
        break;
    case Drag::Tab: {
        QList<qreal> stops = tabStops(_view);
        if (_tabIndex >= 0 && _tabIndex < stops.size()) {
            stops[_tabIndex] = x;
            std::sort(stops.begin(), stops.end());
            // Sorting may move the dragged stop past a neighbour, so its index is looked up again.
            // With stops at 50, 100 and 150, dragging the first to 120 gives 100, 120, 150 and
            // index 1; the old index would grab the stop at 100 next.
            _tabIndex = int(stops.indexOf(x));
            setTabStops(_view, stops);
        }
        break;
    }
    case Drag::None:
        return;
    }
    update();
}

void KPNoteRuler::mouseReleaseEvent(QMouseEvent *event)
{
    // A stop dragged off the ruler goes.
    if (_drag == Drag::Tab && !rect().adjusted(0, -8, 0, 8).contains(event->position().toPoint())) {
        // The tolerance of 8 pixels applies above and below only: at a height of 22, y from -8 to
        // 29 still counts as on the ruler, while leaving by the left or right side removes the
        // stop at once.
        QList<qreal> stops = tabStops(_view);
        if (_tabIndex >= 0 && _tabIndex < stops.size())
            stops.removeAt(_tabIndex);
        setTabStops(_view, stops);
        update();
    }
    // Reset after any release, so that later moves change nothing until a press catches a marker
    // again.
    _drag = Drag::None;
    _tabIndex = -1;
}
