#include "views/KPAutocompleteTextView.h"

#include "platform/NotificationCenter.h"
#include "views/KPMapAccessibility.h"
#include "views/KPSpellingHighlighter.h"
#include "views/KPSpellingMenu.h"
#include "views/KPSuggestionController.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <cmath>

const QString KPAutocompleteTextView::autocompletedNotification
    = QStringLiteral("KPTextFieldAutocompleted");

KPAutocompleteTextView::KPAutocompleteTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Assistive tools hear every in-place editor under one name, whatever it edits.
    const QString name = QCoreApplication::translate("Accessibility", "Edit Field");
    setAccessibleName(name);
    setAccessibleDescription(name);
    // Words a web service sends late land in the list only while the user
    // still has the text they were asked for.
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPSuggestionController::completionsDidArriveNotification, nullptr,
        [this](const platform::Notification &notice) {
            if (!hasFocus() || _askedPartial.isNull())
                return;
            const auto [start, length] = rangeForUserCompletion();
            const QString partial = toPlainText().mid(start, length);
            if (partial == _askedPartial
                && partial == notice.userInfo.value(QStringLiteral("base")).toString())
                complete();
        });
}

void KPAutocompleteTextView::checkSpelling(KPDocumentNode *document)
{
    if (!_spelling)
        _spelling = new KPSpellingHighlighter(this->document());
    _spelling->setSpellingDocument(document, KPSpellingMenu::documentLanguage(document));
}

bool KPAutocompleteTextView::isCheckingSpellingAgain() const
{
    return _spelling && _spelling->isCheckingAgain();
}

QSizeF KPAutocompleteTextView::textSize() const
{
    const bool empty = document()->isEmpty();
    return { empty ? 0.0 : std::ceil(document()->idealWidth()), double(height()) };
}

std::pair<int, int> KPAutocompleteTextView::rangeForUserCompletion() const
{
    const QString text = toPlainText();
    if (_phraseAutocomplete)
        return { 0, int(text.size()) };
    const int end = textCursor().position();
    int start = end;
    while (start > 0 && text.at(start - 1).isLetterOrNumber())
        --start;
    return { start, end - start };
}

void KPAutocompleteTextView::complete()
{
    const auto [start, length] = rangeForUserCompletion();
    const QString partial = toPlainText().mid(start, length);
    _askedPartial = partial;
    const QStringList words = _source ? _source(partial, _phraseAutocomplete) : QStringList();
    if (words.isEmpty())
        return;
    if (!_completer) {
        _completions = new QStringListModel(this);
        _completer = new QCompleter(_completions, this);
        _completer->setWidget(this);
        _completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        _completer->popup()->installEventFilter(this);
        connect(_completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &choice) {
                insertCompletion(choice, std::exchange(_choosing, Movement::Other), true);
            });
    }
    _completions->setStringList(words);
    _choosing = Movement::Other;
    // The popup takes the rectangle's width, and the cursor's is one pixel:
    // the list is as wide as its longest word. The cursor's rectangle is the
    // viewport's; the completer places it in the view's, below the line.
    QAbstractItemView *list = _completer->popup();
    QRect under = cursorRect().translated(viewport()->pos());
    under.setWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width()
        + 2 * list->frameWidth());
    _completer->complete(under);
}

void KPAutocompleteTextView::startCompletionTimer(std::function<bool()> wanted)
{
    if (!_phraseAutocomplete && !_automaticWords)
        return;
    if (!_completionTimer) {
        _completionTimer = new QTimer(this);
        _completionTimer->setSingleShot(true);
        connect(_completionTimer, &QTimer::timeout, this, [this] {
            const std::function<bool()> asked = std::exchange(_completionWanted, {});
            if ((_phraseAutocomplete || _automaticWords) && (!asked || asked()))
                complete();
        });
    }
    if (_completionTimer->isActive())
        return;
    _completionWanted = std::move(wanted);
    _completionTimer->start(completionDelayMs);
}

void KPAutocompleteTextView::stopCompletionTimer()
{
    if (_completionTimer)
        _completionTimer->stop();
    _completionWanted = {};
}

bool KPAutocompleteTextView::isCompletionTimerActive() const
{
    return _completionTimer && _completionTimer->isActive();
}

bool KPAutocompleteTextView::isCompletionVisible() const
{
    return _completer && _completer->popup()->isVisible();
}

void KPAutocompleteTextView::insertCompletion(
    const QString &completion, Movement movement, bool isFinal)
{
    if (movement == Movement::Cancel) {
        _phraseAutocomplete = false;
        return;
    }
    const auto [start, length] = rangeForUserCompletion();
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.insertText(completion);
    if (_phraseAutocomplete)
        cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    if (movement == Movement::Return && isFinal) {
        const QPointer<KPAutocompleteTextView> self(this);
        Q_EMIT autocompleted();
        platform::NotificationCenter::defaultCenter().post(autocompletedNotification, this);
        if (!self)
            return;
        QAccessibleValueChangeEvent changed(this, toPlainText());
        KPMapAccessibility::post(changed);
    }
}

bool KPAutocompleteTextView::eventFilter(QObject *watched, QEvent *event)
{
    // The completer hands the list's keys on to the text view first; what
    // they are for is known here, before that.
    if (_completer && watched == _completer->popup() && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Escape:
            insertCompletion(QString(), Movement::Cancel, true);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            _choosing = Movement::Return;
            break;
        case Qt::Key_Tab:
            _choosing = Movement::Tab;
            break;
        default:
            break;
        }
    }
    return QTextEdit::eventFilter(watched, event);
}

void KPAutocompleteTextView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ends = key == Qt::Key_Return || key == Qt::Key_Enter;
    // While the list is open Tab is the list's, and so is Return with a
    // completion highlighted: ignored here, the completer takes the completion.
    if (isCompletionVisible()
        && (key == Qt::Key_Tab || (ends && _completer->popup()->currentIndex().isValid()))) {
        event->ignore();
        return;
    }
    // A field editor holds one line: Tab ends it as a text field's Tab does,
    // instead of typing a tab into the title.
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (_fieldEditor
        && (tab || (ends && !(event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))))) {
        // Nothing highlighted: the entry ends as typed, and the list with it.
        if (isCompletionVisible())
            _completer->popup()->hide();
        _choosing = Movement::Other;
        Q_EMIT editingEnded();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void KPAutocompleteTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // Assistive tools hear that the text area grew (Qt's nearest notice to
    // a resize is a location change).
    if (event->size().width() > event->oldSize().width()
        || event->size().height() > event->oldSize().height()) {
        QAccessibleEvent resized(this, QAccessible::LocationChanged);
        KPMapAccessibility::post(resized);
    }
}

void KPAutocompleteTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // A pop-up (the completion list, a menu) or another window taking the
    // keys does not end the edit.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Q_EMIT editingEnded();
}
