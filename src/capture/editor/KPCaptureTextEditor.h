#pragma once

#include "capture/editor/KPEditorPanelController.h"

#include "platform/AttributedString.h"

#include <QTextEdit>

class QAction;
class QWidget;

// A rich text view that never reaches out for what its text names: pictures
// and style sheets of captured HTML that are not inside the text stay empty.
class KPCaptureTextView : public QTextEdit
{
    Q_OBJECT

public:
    using QTextEdit::QTextEdit;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

// The capture editor's panel for texts: a rich text view with its
// formatting bar. The editor fills it with the current item's text; an
// item whose text cannot be read here shows a notice instead and is never
// overwritten. Changes are stored back into the item, in its own format,
// when the editor moves to another item.
class KPCaptureTextEditor : public KPEditorPanelController
{
    Q_OBJECT

public:
    explicit KPCaptureTextEditor(KPCaptureEditor *editor);
    ~KPCaptureTextEditor() override;

    QWidget *view() const override { return _view; }
    KPCaptureTextView *textView() const { return _textView; }
    QWidget *inspectorBar() const { return _inspectorBar; }

    // Shows a text, with no undo history: an undoable view means a change.
    void loadText(const platform::AttributedString &text);
    // Shows that the item's text cannot be shown; the view stays read-only.
    void loadUnreadable();
    // Whether the view shows the item's text (false after loadUnreadable).
    bool isShowingText() const { return _showingText; }
    platform::AttributedString text() const;
    bool isEdited() const;

    void editorViewWillAddToView(QWidget *container) override;
    void editorViewWillRemove() override;
    bool shouldChangeResource() override;

private:
    void updateFormatActions();

    QWidget *_view;
    QWidget *_inspectorBar;
    KPCaptureTextView *_textView;
    QAction *_bold;
    QAction *_italic;
    QAction *_underline;
    bool _showingText = true;
};
