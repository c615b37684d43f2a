#include "widgets/FieldEditing.h"

#include "widgets/WholeEntrySpinBox.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>

namespace {
namespace fieldeditingdetail {

    // Sheets and panels are windows of their own, parented to the window.
    bool belongsTo(const QWidget *widget, const QWidget *window)
    {
        for (; widget; widget = widget->parentWidget()) {
            if (widget == window)
                return true;
        }
        return false;
    }

    // The view whose cell editor holds the widget, and that editor: the
    // child of a view's viewport that holds the focus.
    QAbstractItemView *cellEditorView(QWidget *widget, QWidget **editor)
    {
        for (QWidget *up = widget; up && up->parentWidget(); up = up->parentWidget()) {
            auto *view = qobject_cast<QAbstractItemView *>(up->parentWidget()->parentWidget());
            if (view && up->parentWidget() == view->viewport()) {
                *editor = up;
                return view;
            }
        }
        return nullptr;
    }

} // namespace fieldeditingdetail
} // namespace

namespace FieldEditing {

void endTypingIn(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    if (!window || !fieldeditingdetail::belongsTo(focus, window))
        return;
    QWidget *editor = nullptr;
    if (QAbstractItemView *view = fieldeditingdetail::cellEditorView(focus, &editor)) {
        QAbstractItemDelegate *delegate = view->itemDelegateForIndex(view->currentIndex());
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
    auto *line = qobject_cast<QLineEdit *>(focus);
    if (!line || line->isReadOnly())
        return;
    auto *spin = qobject_cast<QAbstractSpinBox *>(line->parentWidget());
    if (auto *whole = dynamic_cast<WholeEntry *>(spin))
        whole->endEntry();
    else if (spin)
        spin->interpretText();
    else
        Q_EMIT line->editingFinished();
}

} // namespace FieldEditing
