/*
 * Edits the rich text of the editor's current item, using the document's undo history as the
 * record of unsaved changes. loadText fills the document and then wipes that history, so whatever
 * can be undone afterwards is a change made since loading. shouldChangeResource writes such
 * changes back to the current item and wipes the history again. loadUnreadable locks the view and
 * clears _showingText, which keeps its empty document from being written over the item.
 */
#include "capture/editor/KPCaptureTextEditor.h"

#include "capture/KPCaptureSourceItem.h"
#include "capture/KPCaptureStrings.h"
#include "capture/editor/KPCaptureEditor.h"

#include <QColorDialog>
#include <QToolBar>
#include <QVBoxLayout>

QVariant KPCaptureTextView::loadResource(int, const QUrl &)
{
    // An empty answer would send the document to the file itself; an empty
    // value ends the search.
    return QVariant::fromValue(QByteArray());
}

KPCaptureTextEditor::KPCaptureTextEditor(KPCaptureEditor *editor)
    : KPEditorPanelController(editor)
    , _view(new QWidget)
    , _textView(new KPCaptureTextView(_view))
{
    auto *bar = new QToolBar(_view);
    _inspectorBar = bar;
    bar->setIconSize({ 16, 16 });
    // The handlers run on triggered, which setChecked does not emit, so updateFormatActions can
    // sync the buttons without reformatting the text.
    _bold = bar->addAction(tr("Bold"), this,
        [this](bool on) { _textView->setFontWeight(on ? QFont::Bold : QFont::Normal); });
    _italic = bar->addAction(tr("Italic"), this, [this](bool on) { _textView->setFontItalic(on); });
    _underline = bar->addAction(
        tr("Underline"), this, [this](bool on) { _textView->setFontUnderline(on); });
    for (QAction *action : { _bold, _italic, _underline })
        action->setCheckable(true);
    bar->addAction(tr("Color…"), this, [this] {
        // Cancelling the dialog answers an invalid colour, which leaves the text as it is.
        const QColor color = QColorDialog::getColor(_textView->textColor(), _view);
        if (color.isValid())
            _textView->setTextColor(color);
    });
    bar->setVisible(false);
    _textView->setObjectName(QStringLiteral("textView"));
    _textView->setAcceptRichText(true);
    connect(_textView, &QTextEdit::currentCharFormatChanged, this,
        &KPCaptureTextEditor::updateFormatActions);

    auto *layout = new QVBoxLayout(_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(_textView);
    _view->setMinimumSize(300, 200);
}

KPCaptureTextEditor::~KPCaptureTextEditor()
{
    // The view is created without a parent and is freed here, together with its children, the bar
    // and the text view.
    delete _view;
}

void KPCaptureTextEditor::loadText(const platform::AttributedString &text)
{
    _showingText = true;
    _textView->setReadOnly(false);
    _textView->setPlaceholderText({});
    QTextDocument *document = _textView->document();
    document->clear();
    text.fillTextDocument(*document);
    // This has to follow the fill, or steps recorded while filling could make isEdited true for
    // untouched text.
    document->clearUndoRedoStacks();
    document->setModified(false);
}

void KPCaptureTextEditor::loadUnreadable()
{
    _showingText = false;
    _textView->document()->clear();
    _textView->document()->clearUndoRedoStacks();
    _textView->setReadOnly(true);
    _textView->setPlaceholderText(KPCaptureStrings::localized(
        QStringLiteral("This text cannot be shown here; it is sent as it was captured.")));
}

platform::AttributedString KPCaptureTextEditor::text() const
{
    return platform::AttributedString::fromTextDocument(*_textView->document());
}

bool KPCaptureTextEditor::isEdited() const
{
    // Typing a word and undoing all of it counts as unedited, so the item is not rewritten.
    return _showingText && _textView->document()->isUndoAvailable();
}

void KPCaptureTextEditor::editorViewWillAddToView(QWidget *)
{
    restoreTargetType(0);
    _inspectorBar->setVisible(true);
}

void KPCaptureTextEditor::editorViewWillRemove()
{
    _inspectorBar->setVisible(false);
    storeTargetType();
}

bool KPCaptureTextEditor::shouldChangeResource()
{
    if (isEdited()) {
        const platform::AttributedString edited = text();
        if (const KPCaptureSourceItem::Ptr &item = editor()->currentItem())
            item->setAttributedString(&edited);
        // With the history gone a second call stores nothing, and undo cannot go back behind the
        // stored text.
        _textView->document()->clearUndoRedoStacks();
    }
    return true;
}

void KPCaptureTextEditor::updateFormatActions()
{
    const QTextCharFormat format = _textView->currentCharFormat();
    _bold->setChecked(format.fontWeight() >= QFont::Bold);
    _italic->setChecked(format.fontItalic());
    _underline->setChecked(format.fontUnderline());
}
