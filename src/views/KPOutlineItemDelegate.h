#pragma once

#include "widgets/QNImageSetCell.h"

#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

#include <optional>
#include <utility>

class KPAutocompleteTextView;
class QLineEdit;

// Draws and edits the outline's cells: titles with their text notes, icon
// rows, pop-ups of task-management documents; opens the title editor with
// phrase completion. One delegate serves every column.
class KPOutlineItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit KPOutlineItemDelegate(QObject *parent = nullptr);

    // Text notes shown expanded, by note id; the view keeps the set.
    void setExpandedNotes(const QSet<QString> *expanded) { _expanded = expanded; }
    void setRowHeight(int height) { _rowHeight = height; }
    int rowHeight() const { return _rowHeight; }
    // The lines between rows and columns; none while invalid.
    void setGridColor(const QColor &color) { _gridColor = color; }
    QColor gridColor() const { return _gridColor; }
    // The rectangles of the title's notes in a cell.
    struct NoteLayout
    {
        QString uid;
        QRectF rect;
        double textHeight = 0;
        bool expanded = false;
    };
    QList<NoteLayout> noteLayout(
        const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // The note card under a point, and whether the point is on its
    // "Show more..." strip; none when the point misses every card.
    struct NoteHit
    {
        QString uid;
        bool onStrip = false;
    };
    std::optional<NoteHit> noteAt(
        const QStyleOptionViewItem &option, const QModelIndex &index, const QPointF &point) const;
    // The open title editor, if any.
    KPAutocompleteTextView *titleEditor() const { return _titleEditor; }

    // A value entered in a cell other than the title, not written yet. Such
    // a write may ask the user (a task moved before its project's start),
    // and a question's own event loop run inside the editor's commit lets
    // the editor go under the commit still using it: the view writes the
    // value once the editor has let go.
    struct EnteredValue
    {
        QPersistentModelIndex index;
        QVariant value;
    };
    QList<EnteredValue> takeEnteredValues() const { return std::exchange(_entered, {}); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

Q_SIGNALS:
    void titleEditingStarted(const QModelIndex &index) const;
    void titleEditingEnded() const;
    // A value waits in takeEnteredValues().
    void valueEntered() const;

private:
    // The font a title's notes are measured and drawn in, from the row's.
    static QFont noteFont(const QFont &rowFont);
    void paintContent(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintTitle(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void startCompletionTimer() const;
    // A start or end date: a line edit with the shared date picker.
    QWidget *createDateEditor(QWidget *parent, const QModelIndex &index) const;
    // The editor's text committed and the editor closed, once.
    void finishEditing(QWidget *editor) const;

    const QSet<QString> *_expanded = nullptr;
    int _rowHeight = 20;
    QColor _gridColor;
    QNImageSetCell _imageSet;
    mutable QPointer<KPAutocompleteTextView> _titleEditor;
    mutable QTimer _completionTimer;
    mutable QList<EnteredValue> _entered;
};
