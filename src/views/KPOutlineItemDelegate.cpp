#include "views/KPOutlineItemDelegate.h"

#include "views/KPAutocompleteTextView.h"
#include "views/KPOutlineCells.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineModel.h"
#include "views/KPSuggestionController.h"
#include "widgets/QNDateTimeField.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

namespace outlinedelegatedetail {

constexpr double noteSpacing = 2.0;

// The images of an icons or indicators cell; nothing for other cells.
std::optional<QList<QImage>> cellImages(const QModelIndex &index)
{
    const QVariant images = index.data(KPOutlineModel::ImagesRole);
    return images.isValid() ? QNImageSetCell::imagesFromValue(images) : std::nullopt;
}

} // namespace outlinedelegatedetail

KPOutlineItemDelegate::KPOutlineItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    // Completion opens half a second after the keystroke that found no
    // timer pending; later keystrokes do not postpone it.
    _completionTimer.setSingleShot(true);
    _completionTimer.setInterval(500);
    connect(&_completionTimer, &QTimer::timeout, this, [this] {
        if (_titleEditor
            && KPSuggestionController::sharedController().isAutomaticSuggestionsActive())
            _titleEditor->complete();
    });
}

QFont KPOutlineItemDelegate::noteFont(const QFont &rowFont)
{
    // A topic with sub-topics has a bold title; its notes are text of their own.
    QFont font = rowFont;
    font.setBold(false);
    return font;
}

QList<KPOutlineItemDelegate::NoteLayout> KPOutlineItemDelegate::noteLayout(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QList<NoteLayout> layout;
    const QVariantList notes = index.data(KPOutlineModel::NotesRole).toList();
    if (notes.isEmpty())
        return layout;
    // Notes are measured in the row's own font, whoever asks: the view's
    // hit test and the drawing must find the same strips.
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QFont font = noteFont(row.font);
    double top = row.rect.top() + _rowHeight + outlinedelegatedetail::noteSpacing;
    const double width = row.rect.width();
    for (const QVariant &each : notes) {
        const QVariantMap note = each.toMap();
        NoteLayout item;
        item.uid = note.value(QStringLiteral("uid")).toString();
        item.expanded = _expanded && _expanded->contains(item.uid);
        item.textHeight = QNOutlineTextNoteCell::textHeight(
            note.value(QStringLiteral("text")).toString(), font, width - 16);
        const double height = QNOutlineTextNoteCell::cellHeight(item.textHeight, item.expanded);
        item.rect = QRectF(row.rect.left(), top, width, height);
        top += height + outlinedelegatedetail::noteSpacing;
        layout << item;
    }
    return layout;
}

std::optional<KPOutlineItemDelegate::NoteHit> KPOutlineItemDelegate::noteAt(
    const QStyleOptionViewItem &option, const QModelIndex &index, const QPointF &point) const
{
    for (const NoteLayout &note : noteLayout(option, index)) {
        if (note.rect.contains(point))
            return NoteHit { note.uid,
                QNOutlineTextNoteCell::hasStrip(note.textHeight)
                    && QNOutlineTextNoteCell::stripRect(note.rect).contains(point) };
    }
    return std::nullopt;
}

QSize KPOutlineItemDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (const auto images = outlinedelegatedetail::cellImages(index))
        return { int(std::ceil(QNImageSetCell::cellSize(*images).width())), _rowHeight };
    if (index.column() != KPOutlineColumns::Title)
        return { QStyledItemDelegate::sizeHint(option, index).width(), _rowHeight };
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The tree asks for a row's height without its column's width, which
    // the notes wrap at.
    if (const auto *view = qobject_cast<const QTreeView *>(opt.widget);
        view && opt.rect.width() <= 0)
        opt.rect.setWidth(view->columnWidth(index.column()));
    int height = _rowHeight;
    const QList<NoteLayout> notes = noteLayout(opt, index);
    if (!notes.isEmpty())
        height = int(std::ceil(notes.last().rect.bottom() - opt.rect.top()));
    return { QStyledItemDelegate::sizeHint(option, index).width() + 20, height };
}

void KPOutlineItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintContent(painter, option, index);
    if (!_gridColor.isValid())
        return;
    // Each cell draws its right and bottom edges, so the lines meet once.
    painter->save();
    painter->setPen(QPen(_gridColor, 1));
    const QRect cell = option.rect;
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

void KPOutlineItemDelegate::paintContent(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (const auto images = outlinedelegatedetail::cellImages(index)) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // Level with the title's first line when notes make the row taller.
        const QRectF firstLine(option.rect.x(), option.rect.y(), option.rect.width(),
            std::min(option.rect.height(), _rowHeight));
        _imageSet.drawInterior(*painter, firstLine, *images);
        return;
    }
    if (index.column() == KPOutlineColumns::Title) {
        paintTitle(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    if (index.data(KPOutlineModel::PopUpItemsRole).isValid()
        && (option.state & QStyle::State_Selected)) {
        // The pop-up's arrow shows in the selected row only.
        QStyledItemDelegate::paint(painter, opt, index);
        const QRectF arrow(option.rect.right() - 12, option.rect.center().y() - 2, 8, 5);
        QPolygonF triangle { arrow.topLeft(), arrow.topRight(),
            QPointF(arrow.center().x(), arrow.bottom()) };
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(option.palette.highlightedText());
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(triangle);
        painter->restore();
        return;
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

void KPOutlineItemDelegate::paintTitle(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QList<NoteLayout> notes = noteLayout(opt, index);
    if (notes.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The title sits at the top, the notes below it.
    QStyleOptionViewItem title = opt;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    title.rect.setHeight(_rowHeight);
    title.backgroundBrush = Qt::NoBrush;
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &title, painter, title.widget);
    const QVariantList texts = index.data(KPOutlineModel::NotesRole).toList();
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const NoteLayout &note = notes.at(i);
        QNOutlineTextNoteCell::draw(*painter, note.rect,
            texts.at(i).toMap().value(QStringLiteral("text")).toString(), noteFont(opt.font),
            note.textHeight, note.expanded);
    }
}

QWidget *KPOutlineItemDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStringList items = index.data(KPOutlineModel::PopUpItemsRole).toStringList();
    if (!items.isEmpty()) {
        auto *popUp = new KPColoredPopUpButtonCell(parent);
        popUp->addItems(items);
        popUp->setTitleColor(index.data(Qt::ForegroundRole).value<QColor>());
        return popUp;
    }
    if (index.column() == KPOutlineColumns::Start || index.column() == KPOutlineColumns::End)
        return createDateEditor(parent, index);
    if (index.column() != KPOutlineColumns::Title)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *editor = new KPAutocompleteTextView(parent);
    editor->setFieldEditor(true);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setLineWrapMode(QTextEdit::NoWrap);
    KPSuggestionController &suggestions = KPSuggestionController::sharedController();
    editor->setPhraseAutocomplete(suggestions.isAutomaticSuggestionsActive());
    editor->setCompletionSource([](const QString &partial, bool phrase) {
        return KPSuggestionController::sharedController().completions(partial, phrase);
    });
    connect(editor, &QTextEdit::textChanged, this, [this] { startCompletionTimer(); });
    // Return ends the edit and keeps the row: nothing moves to another cell.
    connect(editor, &KPAutocompleteTextView::editingEnded, this,
        [this, editor] { finishEditing(editor); });
    _titleEditor = editor;
    Q_EMIT titleEditingStarted(index);
    return editor;
}

QWidget *KPOutlineItemDelegate::createDateEditor(QWidget *parent, const QModelIndex &index) const
{
    auto *field = new QLineEdit(parent);
    field->setFrame(false);
    const QPointer<const KPOutlineModel> model
        = qobject_cast<const KPOutlineModel *>(index.model());
    const QPointer<KPBranchNode> branch = model ? model->branchForIndex(index) : nullptr;
    const int column = index.column();
    // The shared date picker shows the controls of the date the cell shows.
    auto *dates = new QNDateTimeField(field, [model, branch, column] {
        return model && branch ? model->dateFormatter(column, branch) : QNDateTimeFormatter();
    });
    // Weekly and daily display texts do not read back: edit the date shown.
    dates->setDateSource([branch, column]() -> std::optional<QNDateTime> {
        if (!branch)
            return std::nullopt;
        return column == KPOutlineColumns::Start ? branch->beginDate() : branch->endDate();
    });
    // A date the picker commits ends the edit, as Return does. Return and a
    // focus that leaves end it through the view, which runs first.
    connect(dates, &QNDateTimeField::edited, this, [this, field] {
        QTimer::singleShot(0, this, [this, editor = QPointer<QLineEdit>(field)] {
            if (editor && editor->isVisible())
                finishEditing(editor);
        });
    });
    return field;
}

void KPOutlineItemDelegate::finishEditing(QWidget *editor) const
{
    if (editor->property("ztClosing").toBool())
        return;
    editor->setProperty("ztClosing", true);
    Q_EMIT const_cast<KPOutlineItemDelegate *>(this)->commitData(editor);
    Q_EMIT const_cast<KPOutlineItemDelegate *>(this)->closeEditor(editor, NoHint);
}

void KPOutlineItemDelegate::startCompletionTimer() const
{
    if (!_completionTimer.isActive()
        && KPSuggestionController::sharedController().isAutomaticSuggestionsActive())
        _completionTimer.start();
}

void KPOutlineItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // A change of the row while it is edited shows when the edit closes; the
    // typed text stays.
    if (editor->property("ztFilled").toBool())
        return;
    editor->setProperty("ztFilled", true);
    if (auto *popUp = qobject_cast<KPColoredPopUpButtonCell *>(editor)) {
        popUp->setCurrentIndex(index.data(KPOutlineModel::PopUpIndexRole).toInt());
        return;
    }
    if (auto *text = qobject_cast<KPAutocompleteTextView *>(editor)) {
        const QSignalBlocker quiet(text);
        text->setPlainText(index.data(Qt::EditRole).toString());
        text->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
}

void KPOutlineItemDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // A title is written at once: nothing a title does asks the user.
    if (auto *text = qobject_cast<KPAutocompleteTextView *>(editor)) {
        model->setData(index, text->toPlainText());
        return;
    }
    QVariant value;
    if (auto *popUp = qobject_cast<KPColoredPopUpButtonCell *>(editor)) {
        value = popUp->currentIndex();
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // A cell left as it shows keeps its value: dates, durations and work
        // are shown rounded or in forms that do not read back.
        if (!line->isModified())
            return;
        value = line->text();
    } else {
        value = editor->metaObject()->userProperty().read(editor);
    }
    _entered << EnteredValue { index, value };
    Q_EMIT valueEntered();
}

void KPOutlineItemDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // The editor covers the title line only; the notes stay visible.
    if (index.column() == KPOutlineColumns::Title)
        opt.rect.setHeight(std::min(opt.rect.height(), _rowHeight));
    QStyledItemDelegate::updateEditorGeometry(editor, opt, index);
    if (index.column() == KPOutlineColumns::Title) {
        QStyleOptionViewItem item = opt;
        initStyleOption(&item, index);
        const QRect text = QApplication::style()->subElementRect(
            QStyle::SE_ItemViewItemText, &item, item.widget);
        editor->setGeometry(text.isValid() ? text : opt.rect);
    }
}

void KPOutlineItemDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (editor == _titleEditor) {
        _completionTimer.stop();
        _titleEditor = nullptr;
        Q_EMIT titleEditingEnded();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}
