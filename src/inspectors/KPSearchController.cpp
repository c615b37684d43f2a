/*
 * Finds and replaces text in the nodes of the current controller's document, driven by find-panel
 * tags or by a dialog built on first need. A search walks the document with a
 * KPDocumentSearchEnumerator, skips kinds of text that are switched off, tests matches for case
 * and word borders, and records the hit in _hitLocation and _hitLength. The walk's own location
 * tells where the next search resumes in the same text, 0 meaning that this text is done. Replace
 * works on the recorded hit, so a search has to come first, while Replace All makes its own pass.
 * A new find string, option or controller discards the hit and restarts or drops the walk.
 */
#include "inspectors/KPSearchController.h"

#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPDocumentSearchEnumerator.h"
#include "platform/UserDefaults.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace searchcontrollerdetail {

using Kind = KPDocumentSearchEnumerator::Kind;

Qt::CaseSensitivity caseFor(bool matchCase)
{
    return matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Unicode punctuation includes the underscore, so "cat" counts as a whole word in "cat_2". Digits
// and symbols such as "+" are no delimiters, so it does not in "cat2" or "cat+".
bool isDelimiter(QChar character)
{
    return character.isSpace() || character.isPunct();
}

// Where `string` occurs in `text` at or after `from` as the options want it:
// -1 when it does not. A match inside a longer word is passed over, and the
// search goes on in the same text.
// Called for every item of a whole pass: the test is a template parameter so
// no callable is wrapped per item.
template <class Accepts>
qsizetype indexOfMatch(const QString &text, const QString &string, qsizetype from, bool matchCase,
    const Accepts &accepts)
{
    // The string must not be empty: an empty one matches at any position, so the callers rule it
    // out first. A rejected match moves the search on by one character, not by the match's length,
    // so an overlapping later match still gets its test.
    qsizetype index = text.indexOf(string, from, caseFor(matchCase));
    while (index >= 0 && !accepts(index))
        index = text.indexOf(string, index + 1, caseFor(matchCase));
    return index;
}

// The same backwards: the last match that ends at or before `end`.
qsizetype lastIndexOfMatch(const QString &text, const QString &string, qsizetype end,
    bool matchCase, const std::function<bool(qsizetype)> &accepts)
{
    // lastIndexOf limits where a match starts, while `end` limits where it stops, hence the
    // subtraction. For "cat" with end 4 the last allowed start is 1. With end 2 it would be -1,
    // which Qt counts from the end of the text, so that case has to return before the call.
    const qsizetype from = end - string.size();
    if (from < 0)
        return -1;
    qsizetype index = text.lastIndexOf(string, from, caseFor(matchCase));
    // At index 0 there is nothing further left; passing -1 on would make Qt begin again at the end
    // of the text and the loop could run forever.
    while (index >= 0 && !accepts(index))
        index = index > 0 ? text.lastIndexOf(string, index - 1, caseFor(matchCase)) : -1;
    return index;
}

// One row of the options table: the key is both the name in the stored map and the object name of
// the check box, and the title is the untranslated literal that buildPanel hands to tr().
struct OptionSpec
{
    const QString *key;
    bool defaultValue;
    const char *title;
};

} // namespace searchcontrollerdetail

const QString KPSearchController::FindInBranchText = QStringLiteral("findInBranchText");
const QString KPSearchController::FindInBranchComments = QStringLiteral("findInBranchComments");
const QString KPSearchController::FindInFloatingComments = QStringLiteral("findInFloatingComments");
const QString KPSearchController::FindInTextNotes = QStringLiteral("findInTextNotes");
const QString KPSearchController::FindInObjectLabels = QStringLiteral("findInObjectLabels");
const QString KPSearchController::FindInPictureLabels = QStringLiteral("findInPictureLabels");
const QString KPSearchController::OptionMatchCase = QStringLiteral("optionMatchCase");
const QString KPSearchController::OptionWholeWords = QStringLiteral("optionWholeWords");
const QString KPSearchController::SearchOptionsKey = QStringLiteral("KPSearchOptions");

namespace searchcontrollerdetail {

// The order of the rows matters. nextEnabled takes the first six as the kinds of text to search
// and the rest as ways of matching, and buildPanel lays the check boxes out in this order. A new
// kind of text has to go before the matching options, and the count in nextEnabled has to grow
// with it.
const QList<OptionSpec> &optionSpecs()
{
    static const QList<OptionSpec> specs {
        { &KPSearchController::FindInBranchText, true, QT_TR_NOOP("Topic titles") },
        { &KPSearchController::FindInBranchComments, true, QT_TR_NOOP("Topic comments") },
        { &KPSearchController::FindInFloatingComments, true, QT_TR_NOOP("Floating comments") },
        { &KPSearchController::FindInTextNotes, true, QT_TR_NOOP("Text notes") },
        { &KPSearchController::FindInObjectLabels, true, QT_TR_NOOP("Object labels") },
        { &KPSearchController::FindInPictureLabels, false, QT_TR_NOOP("Picture labels") },
        { &KPSearchController::OptionMatchCase, false, QT_TR_NOOP("Match case") },
        { &KPSearchController::OptionWholeWords, false, QT_TR_NOOP("Whole words") },
    };
    return specs;
}

} // namespace searchcontrollerdetail

KPSearchController &KPSearchController::sharedController()
{
    // Lives until the program quits, as the panel does.
    static auto *shared = new KPSearchController;
    return *shared;
}

void KPSearchController::install(KPWindowServices &services)
{
    // The hooks capture nothing and reach the shared controller when called, so they hold no
    // pointer that could go stale. A null window leaves the controller that is already set.
    services.performFindPanel = [](KPWindowController *controller, int tag) {
        KPSearchController &search = sharedController();
        if (controller)
            search.setController(controller);
        // The tag travels as a dynamic property because kpFindPanelAction reads it from its
        // sender. This sender lives on the stack, so the action must not keep a pointer to it
        // after returning.
        QObject sender;
        sender.setProperty("tag", tag);
        search.kpFindPanelAction(&sender);
    };
    services.validateFindPanel = [](KPWindowController *controller, int tag) {
        KPSearchController &search = sharedController();
        if (controller)
            search.setController(controller);
        return search.validateFindPanelTag(tag);
    };
}

KPSearchController::KPSearchController()
{
    setTracksActiveController(true);
    setTracksControllerSelection(false);
    // The shared instance is never deleted, so its destructor cannot save the options; the quit
    // signal does it instead. The application object has to exist before sharedController is first
    // called.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &KPSearchController::saveOptions);
}

KPSearchController::~KPSearchController() = default;

// What the options are while nothing has been stored: all on except picture labels, match case and
// whole words.
QVariantMap KPSearchController::defaultOptions()
{
    QVariantMap options;
    for (const auto &spec : searchcontrollerdetail::optionSpecs())
        options.insert(*spec.key, spec.defaultValue);
    return options;
}

QStringList KPSearchController::optionKeys()
{
    QStringList keys;
    for (const auto &spec : searchcontrollerdetail::optionSpecs())
        keys << *spec.key;
    return keys;
}

QString KPSearchController::inspectorTitle() const
{
    return tr("Search & Replace");
}

// Options -----------------------------------------------------------------------------------

void KPSearchController::loadOptions()
{
    // Reads the stored settings once; later calls keep the values in memory, including changes not
    // yet written.
    if (_optionsLoaded)
        return;
    _optionsLoaded = true;
    const QVariant stored = platform::UserDefaults::standard().object(SearchOptionsKey);
    // A stored map takes the place of the defaults as a whole and is not merged with them.
    _options = stored.isValid() ? stored.toMap() : defaultOptions();
}

bool KPSearchController::option(const QString &key) const
{
    // Loading on first read has to work from const callers such as nextEnabled, so the cast lets
    // it fill _options and _optionsLoaded. A key that is not in the map reads as false.
    const_cast<KPSearchController *>(this)->loadOptions();
    return _options.value(key).toBool();
}

// An option alters which hits exist, so the walk goes back to the beginning and the recorded hit
// is dropped; Replace then does nothing until a new search has found something. The change stays
// in memory until saveOptions runs.
void KPSearchController::setOption(const QString &key, bool on)
{
    loadOptions();
    _options.insert(key, on);
    if (_searchEnumerator)
        _searchEnumerator->resetToBegin();
    _hitLocation = -1;
    _dirtyOptions = true;
    resetInterface();
}

void KPSearchController::saveOptions()
{
    // If no option was set, the stored settings are left untouched and the defaults are not
    // written out.
    if (_dirtyOptions)
        platform::UserDefaults::standard().setObject(SearchOptionsKey, _options);
}

// State -------------------------------------------------------------------------------------

void KPSearchController::setFindString(const QString &string)
{
    // The same string again keeps the walk where it is, which is what lets repeated searches move
    // from hit to hit. A different one starts from the beginning, and the old hit can no longer be
    // replaced.
    if (string != _findString) {
        if (_searchEnumerator)
            _searchEnumerator->resetToBegin();
        _hitLocation = -1;
    }
    _findString = string;
    showInField(_findField, string);
}

void KPSearchController::setReplaceString(const QString &string)
{
    _replaceString = string;
    showInField(_replaceField, string);
}

void KPSearchController::showInField(QComboBox *field, const QString &string)
{
    // The panel test comes first because the field does not exist before the panel is built.
    // Leaving equal text alone also keeps the user's cursor and selection.
    if (!_panel || field->currentText() == string)
        return;
    // With the field's signals blocked, editTextChanged does not reach enableButtons, so it is
    // called by hand below.
    const QSignalBlocker quiet(field);
    field->setEditText(string);
    enableButtons();
}

void KPSearchController::addFindRecent(const QString &string)
{
    // Removing the string first means that using it again moves it to the front without pushing
    // another entry out. Trimming before the insert leaves room for one: with a limit of 3 and the
    // list a, b, c, adding d gives d, a, b.
    _findRecents.removeAll(string);
    while (_findRecents.size() >= _maxRecentsCount)
        _findRecents.removeLast();
    _findRecents.prepend(string);
}

void KPSearchController::addReplaceRecent(const QString &string)
{
    _replaceRecents.removeAll(string);
    while (_replaceRecents.size() >= _maxRecentsCount)
        _replaceRecents.removeLast();
    _replaceRecents.prepend(string);
}

// Makes the walk on first use and keeps it, since it carries the position between searches.
// Returns null when there is no window or no document, which callers have to check. The document
// must be owned by a shared pointer for shared_from_this to work.
KPDocumentSearchEnumerator *KPSearchController::enumerator()
{
    if (!_searchEnumerator) {
        KPWindowController *window = controller();
        KPDocumentNode *document = window ? window->documentNode() : nullptr;
        if (!document)
            return nullptr;
        _searchEnumerator = std::make_unique<KPDocumentSearchEnumerator>(
            std::static_pointer_cast<KPDocumentNode>(document->shared_from_this()));
    }
    return _searchEnumerator.get();
}

// Throughout this class a type of 0 stands for having no current object, and callers test for it
// before they use the walk's node or text.
qint64 KPSearchController::currentObjectType() const
{
    return _searchEnumerator ? _searchEnumerator->currentObjectType()
                             : qint64(searchcontrollerdetail::Kind::KindDocument);
}

KPNode *KPSearchController::currentNode() const
{
    return _searchEnumerator && currentObjectType() != 0 ? _searchEnumerator->currentNode()
                                                         : nullptr;
}

// Tells whether a forward search could do anything: there is a string and at least one kind of
// text is switched on. enableButtons passes true because it judges the string in the field, which
// may not have been taken into _findString yet.
bool KPSearchController::nextEnabled(bool ignoringFindString) const
{
    if (_findString.isEmpty() && !ignoringFindString)
        return false;
    const QStringList keys = optionKeys();
    return std::any_of(
        keys.begin(), keys.begin() + 6, [this](const QString &key) { return option(key); });
}

// Searching backwards starts from a current object and does not wrap, so before a first hit there
// is nothing to go back from.
bool KPSearchController::previousEnabled() const
{
    return currentObjectType() != 0 && !_findString.isEmpty();
}

bool KPSearchController::replaceEnabled() const
{
    return nextEnabled() && currentObjectType() != 0;
}

void KPSearchController::controllerWillChange()
{
    // The walk belongs to the document of the controller that is going away. Dropping it makes
    // enumerator() build a new one for the next document, and the hit offset would mean nothing
    // there.
    _searchEnumerator.reset();
    _hitLocation = -1;
    KPInspectorController::controllerWillChange();
}

void KPSearchController::resetForTesting()
{
    _findString.clear();
    _replaceString.clear();
    _findRecents.clear();
    _replaceRecents.clear();
    // Makes the next read fetch the options from the user defaults again; with a panel present,
    // the resetInterface call at the end already does so.
    _optionsLoaded = false;
    _dirtyOptions = false;
    _options.clear();
    _lastFindWasSuccessful = false;
    _andFinding = false;
    _status.clear();
    _searchEnumerator.reset();
    _hitLocation = -1;
    if (_panel)
        _panel->hide();
    resetInterface();
}

// True means that the item is skipped. Kinds not named here, the document itself among them, are
// always skipped.
bool KPSearchController::isFilteredNode(KPNode *node, qint64 type) const
{
    using K = searchcontrollerdetail::Kind;
    switch (type) {
    case K::KindBranch:
        return !option(FindInBranchText);
    case K::KindComment:
        // A comment directly below the document is a floating one; one below any other node, or
        // without a parent, goes by the branch comment option.
        return node && node->parentNode() && node->parentNode()->isDocument()
            ? !option(FindInFloatingComments)
            : !option(FindInBranchComments);
    case K::KindNoteText:
        return !option(FindInTextNotes);
    case K::KindAttachment:
    case K::KindConnection:
    case K::KindNoteTitle:
        return !option(FindInObjectLabels);
    case K::KindPicture:
        return !option(FindInPictureLabels);
    default:
        return true;
    }
}

// Accepts every match unless whole words are asked for; then both neighbours must be delimiters or
// an edge of the text. Looking for "cat" in "concat cat", the match at 3 fails because of the "n"
// before it, and the one at 7 passes with a space before it and the end of the text after it.
bool KPSearchController::isDelimitedMatch(
    const QString &text, qsizetype start, qsizetype length) const
{
    if (!option(OptionWholeWords))
        return true;
    const qsizetype end = start + length;
    return (start == 0 || searchcontrollerdetail::isDelimiter(text.at(start - 1)))
        && (end >= text.size() || searchcontrollerdetail::isDelimiter(text.at(end)));
}

// The open note's typed text is what the user sees: it goes into the model
// before a search reads the note, and the editor shows what a replacement
// wrote.
void KPSearchController::commitOpenNote()
{
    if (KPWindowController *window = controller()) {
        if (KPTextNoteEditing *editor = window->textNoteEditor())
            editor->commitEditing();
    }
}

void KPSearchController::reloadOpenNote()
{
    if (KPWindowController *window = controller()) {
        if (KPTextNoteEditing *editor = window->textNoteEditor())
            editor->updateControls();
    }
}

// Searching ---------------------------------------------------------------------------------

bool KPSearchController::findForwardAndShow(bool show)
{
    // The previous result is cleared before anything can fail, so an unsuccessful search leaves no
    // hit behind for Replace to act on.
    _lastFindWasSuccessful = false;
    _hitLocation = -1;
    KPDocumentSearchEnumerator *walk = enumerator();
    const bool matchCase = option(OptionMatchCase);
    if (walk && !_findString.isEmpty()) {
        // Has to happen before any text is read, or the offsets would refer to an older text than
        // the one in the editor.
        commitOpenNote();
        const qsizetype length = _findString.size();
        qsizetype index = -1;
        qsizetype textSize = 0;
        // Tests one item and leaves the position and the text size in the outer variables, where
        // the code after the walk picks them up. Returning true stops the walk at that item, so
        // the values belong to the hit.
        const auto matchFrom = [&](KPNode *node, qint64 type, qsizetype from) {
            if (!node || isFilteredNode(node, type))
                return false;
            const QString text = KPDocumentSearchEnumerator::textOf(node, type);
            index = searchcontrollerdetail::indexOfMatch(text, _findString, from, matchCase,
                [&](qsizetype at) { return isDelimitedMatch(text, at, length); });
            textSize = text.size();
            return index >= 0;
        };
        // The rest of the text the last hit was in, then the items after it.
        const auto inCurrent = [&] {
            // Location 0 says that the current text holds no further hit, so the walk goes
            // straight to the next item.
            if (walk->location() == 0 || walk->currentObjectType() == 0)
                return false;
            // Resolving the path may repair it, and with it the kind.
            KPNode *node = walk->currentNode();
            return matchFrom(node, walk->currentObjectType(), qsizetype(walk->location()));
        };
        // The order matters: advancing first would skip the remaining hits in the current text.
        const bool found = inCurrent()
            || walk->advanceToItem(
                [&](KPNode *node, qint64 type) { return matchFrom(node, type, 0); });
        if (found) {
            _lastFindWasSuccessful = true;
            _hitLocation = index;
            _hitLength = length;
            const qsizetype end = index + length;
            // When what is left is shorter than the string, no further hit fits and 0 sends the
            // next search to the following item. For "cat" in "cat cat", the hit at 0 leaves 4
            // characters and sets the location to 3; the hit at 4 leaves none and sets it to 0.
            walk->setLocation(textSize - end < length ? 0 : quint64(end));
        }
        // After a miss the walk is back at the beginning, so searching again starts the document
        // over.
        if (!_lastFindWasSuccessful)
            walk->resetToBegin();
    } else if (walk) {
        walk->resetToBegin();
    }
    if (show) {
        if (_lastFindWasSuccessful) {
            setStatus(QString());
            // The walk cannot be null here, because a successful search needs one.
            activateFoundObject(
                walk->currentNode(), walk->currentObjectType(), _hitLocation, _hitLength);
        } else {
            KPWindowController::beep();
            setStatus(tr("Not found"));
        }
        resetInterface();
    }
    return _lastFindWasSuccessful;
}

bool KPSearchController::findBackwardAndShow(bool show)
{
    // Kept before it is cleared, since the backward search starts from it. After a forward hit the
    // walk's location lies behind the hit: in "cat dog cat bird" the hit at 8 leaves it at 11, and
    // going back from there would find 8 again. Starting at 8 finds the one at 0.
    const qsizetype lastHit = _hitLocation;
    _lastFindWasSuccessful = false;
    _hitLocation = -1;
    KPDocumentSearchEnumerator *walk = enumerator();
    const bool matchCase = option(OptionMatchCase);
    // Without a current object the walk would start over at the end: the
    // backward search does not wrap.
    if (walk && !_findString.isEmpty() && walk->currentObjectType() != 0) {
        commitOpenNote();
        const qsizetype length = _findString.size();
        bool first = true;
        // Each round picks a text and the offset before which a match must end: the last hit's own
        // text first, then whatever the location leaves of the current text, then the whole of the
        // previous object. It ends with a hit or when no previous object is left.
        while (true) {
            QString text;
            qsizetype end = 0;
            if (first && lastHit >= 0) {
                // Before the hit shown last, in its own text.
                text = walk->currentObject();
                end = lastHit;
            } else if (walk->location() != 0) {
                text = walk->currentObject();
                end = qsizetype(walk->location());
            } else {
                text = walk->previousObject();
                if (walk->currentObjectType() == 0)
                    break;
                end = text.size();
            }
            first = false;
            const qint64 type = walk->currentObjectType();
            if (isFilteredNode(walk->currentNode(), type)) {
                // Location 0 makes the next round fetch the previous object. Without it a nonzero
                // location would bring the same text back again and again.
                walk->setLocation(0);
                continue;
            }
            const qsizetype index = searchcontrollerdetail::lastIndexOfMatch(text, _findString, end,
                matchCase, [&](qsizetype at) { return isDelimitedMatch(text, at, length); });
            if (index < 0) {
                walk->setLocation(0);
                continue;
            }
            _lastFindWasSuccessful = true;
            _hitLocation = index;
            _hitLength = length;
            // A hit closer to the start than the string's length leaves no room for an earlier
            // one, so the next search moves to the previous object.
            walk->setLocation(index < length ? 0 : quint64(index));
            break;
        }
    }
    if (!_lastFindWasSuccessful) {
        if (show)
            KPWindowController::beep();
        setStatus(tr("Not found"));
        if (walk)
            walk->resetToBegin();
    } else {
        setStatus(QString());
        if (show)
            activateFoundObject(
                walk->currentNode(), walk->currentObjectType(), _hitLocation, _hitLength);
    }
    if (show)
        resetInterface();
    return _lastFindWasSuccessful;
}

// Replacing ---------------------------------------------------------------------------------

bool KPSearchController::doReplaceAndShow(bool show)
{
    // Uses the existing walk and does not create one, because without an earlier search there is
    // no hit to replace. After a replacement _hitLocation is -1, so a second Replace without a new
    // search changes nothing.
    KPDocumentSearchEnumerator *walk = _searchEnumerator.get();
    if (!walk || walk->currentObjectType() == 0 || _hitLocation < 0)
        return false;
    commitOpenNote();
    KPNode *node = walk->currentNode();
    const qint64 type = walk->currentObjectType();
    const QString text = walk->currentObject();
    if (text.isEmpty() || _findString == replaceString() || isFilteredNode(node, type))
        return false;
    // Exactly the range the last search showed, as long as it still holds
    // the text searched for.
    const qsizetype start = _hitLocation;
    const qsizetype length = _hitLength;
    // The text may have been edited since the search, and commitOpenNote may just have brought in
    // such an edit. The length is checked first so that the comparison covers a full range; the
    // case and word rules are then applied as in the search.
    if (start + length > text.size()
        || QStringView(text)
                .mid(start, length)
                .compare(_findString, searchcontrollerdetail::caseFor(option(OptionMatchCase)))
            != 0
        || !isDelimitedMatch(text, start, length))
        return false;
    KPDocumentNode *document = walk->document().get();
    // One undo state is saved before the text changes and a named one after it, so the replacement
    // has to stay between the two calls.
    document->undoSaveState(QString());
    const QString replacement = replaceString();
    const QString changed = walk->replaceRange(start, length, replacement);
    // A null result means that nothing was replaced. An empty one is accepted, as when the whole
    // text is replaced by nothing.
    if (changed.isNull())
        return false;
    document->undoSaveState(tr("Replace"));
    if (type == searchcontrollerdetail::Kind::KindNoteText)
        reloadOpenNote();
    // The next search goes on after the inserted text, never inside it.
    const qsizetype end = start + replacement.size();
    // Replacing the first "cat" of "cat cat" by "category" gives a text of 12 characters with the
    // insertion ending at 8. The next search starts there and finds the hit at 9, not the "cat"
    // inside "category". When the insertion reaches the end of the text, 0 sends the search on to
    // the next item.
    walk->setLocation(_lastFindWasSuccessful && end < changed.size() ? quint64(end) : 0);
    _hitLocation = -1;
    // During Replace & Find the inserted text is not shown, since the search that follows shows
    // its own hit.
    if (show && !_andFinding)
        activateFoundObject(node, type, start, replacement.size());
    _andFinding = false;
    return true;
}

int KPSearchController::replaceAllHits()
{
    KPDocumentSearchEnumerator *walk = enumerator();
    // nextEnabled also rules out an empty find string, with which the loop collecting the hits
    // would never move forward.
    if (!walk || !nextEnabled() || _findString == replaceString())
        return 0;
    commitOpenNote();
    walk->resetToBegin();
    _hitLocation = -1;
    KPDocumentNode *document = walk->document().get();
    document->undoSaveState(QString());
    const bool matchCase = option(OptionMatchCase);
    const qsizetype length = _findString.size();
    const QString replacement = replaceString();
    int count = 0;
    bool notesChanged = false;
    // Each object once, its hits replaced from the last to the first so the
    // earlier ranges stay where they were: the walk never meets the text it
    // inserted, whatever that text holds.
    walk->forEachItem([&](KPNode *node, qint64 type) {
        const QString text = KPDocumentSearchEnumerator::textOf(node, type);
        if (text.isEmpty() || isFilteredNode(node, type))
            return;
        QList<qsizetype> hits;
        qsizetype index = searchcontrollerdetail::indexOfMatch(text, _findString, 0, matchCase,
            [&](qsizetype at) { return isDelimitedMatch(text, at, length); });
        // Hits are collected without overlap by stepping over the whole match: "aa" in "aaaa"
        // gives 0 and 2, but not 1.
        while (index >= 0) {
            hits << index;
            index = searchcontrollerdetail::indexOfMatch(text, _findString, index + length,
                matchCase, [&](qsizetype at) { return isDelimitedMatch(text, at, length); });
        }
        // A note's title made from its text follows the text: it is changed
        // with it but is no occurrence of its own.
        auto *note = type == searchcontrollerdetail::Kind::KindNoteTitle
            ? qobject_cast<KPCommentNode *>(node)
            : nullptr;
        const auto noteText = note ? note->text() : std::nullopt;
        // Worked out before the title is changed, while it can still be compared with the one its
        // text would produce.
        const bool derived = noteText && KPCommentNode::titleFromString(noteText->string()) == text;
        for (auto hit = hits.crbegin(); hit != hits.crend(); ++hit) {
            // A hit that already reads as the replacement (found ignoring
            // case) changes nothing and is no replacement.
            if (QStringView(text).mid(*hit, length) == replacement)
                continue;
            // A refused change ends the work on this object only; the walk goes on, and what was
            // already counted stays counted.
            if (KPDocumentSearchEnumerator::replaceRangeOf(node, type, *hit, length, replacement)
                    .isNull())
                break;
            count += derived ? 0 : 1;
            notesChanged |= type == searchcontrollerdetail::Kind::KindNoteText;
        }
    });
    walk->resetToBegin();
    if (count > 0)
        document->undoSaveState(tr("Replace All"));
    if (notesChanged)
        reloadOpenNote();
    return count;
}

// Actions -----------------------------------------------------------------------------------

void KPSearchController::kpFindPanelAction(QObject *sender)
{
    // A missing sender or a sender without a tag gives 0, which does nothing. The numbers must
    // agree with those in validateFindPanelTag, which decides whether the same command is enabled.
    switch (sender ? sender->property("tag").toInt() : 0) {
    case 1:
        orderFrontFindPanel();
        break;
    case 2:
        findNext();
        break;
    case 3:
        findPrevious();
        break;
    default:
        break;
    }
}

bool KPSearchController::validateFindPanelTag(int tag) const
{
    switch (tag) {
    case 1:
        return true;
    case 2:
        return nextEnabled();
    case 3:
        return previousEnabled();
    default:
        return false;
    }
}

void KPSearchController::orderFrontFindPanel()
{
    // Fetching the panel comes first because it creates _findField if need be. Selecting the old
    // string lets typing replace it, and raising brings forward a panel that is already open
    // behind other windows.
    QDialog *window = panel();
    _findField->lineEdit()->selectAll();
    window->show();
    window->raise();
    window->activateWindow();
}

void KPSearchController::takeFieldStrings()
{
    // Without a panel the strings given to the setters stay in force. With one, a find string that
    // was edited since the last search clears the hit, so a Replace right after the edit changes
    // nothing until the new string has been found.
    if (!_panel)
        return;
    setFindString(_findField->currentText());
    setReplaceString(_replaceField->currentText());
}

void KPSearchController::findNext()
{
    if (_panel) {
        const QString typed = _findField->currentText();
        // The typed string is taken over only when it differs, so pressing Next again goes on from
        // the last hit. An empty field leaves the earlier string in use.
        if (!typed.isEmpty() && typed != _findString) {
            setFindString(typed);
            addFindRecent(typed);
        }
    }
    if (!_findString.isEmpty())
        findForwardAndShow(true);
    resetInterface();
}

void KPSearchController::findNextAndOrderFindPanelOut(QObject *)
{
    QDialog *window = panel();
    // click() does nothing on a disabled button, so a success left over from an earlier search has
    // to be cleared first; otherwise the panel would close without a search.
    _lastFindWasSuccessful = false;
    _findNextButton->click();
    if (_lastFindWasSuccessful) {
        window->hide();
        return;
    }
    _findField->setFocus();
    _findField->lineEdit()->selectAll();
}

void KPSearchController::findPrevious()
{
    if (_panel && !_findField->currentText().isEmpty())
        setFindString(_findField->currentText());
    if (!_findString.isEmpty()) {
        addFindRecent(_findString);
        findBackwardAndShow(true);
    }
    resetInterface();
}

void KPSearchController::replace()
{
    takeFieldStrings();
    if (!replaceString().isEmpty())
        addReplaceRecent(replaceString());
    // While Replace & Find is running the replacement is not shown. The flag is cleared here as
    // well, because doReplaceAndShow can return early without reaching its own reset.
    doReplaceAndShow(!_andFinding);
    _andFinding = false;
    resetInterface();
}

void KPSearchController::replaceAndFind()
{
    // Must be set before replace(), which reads it to suppress the display and clears it. The
    // search then runs whether or not anything was replaced.
    _andFinding = true;
    replace();
    findNext();
}

void KPSearchController::replaceAll()
{
    takeFieldStrings();
    if (!replaceString().isEmpty())
        addReplaceRecent(replaceString());
    // The fields are taken over before this call, as the pass reads the stored strings and not the
    // widgets.
    const int count = replaceAllHits();
    if (count > 0) {
        setStatus(tr("%1 replaced").arg(count));
    } else {
        KPWindowController::beep();
        setStatus(tr("Not found"));
    }
    resetInterface();
}

void KPSearchController::updateControls()
{
    setStatus(_lastFindWasSuccessful ? QString() : tr("Not Found"));
}

void KPSearchController::setStatus(const QString &status)
{
    // Kept apart from the label because a search can run before the panel exists; resetInterface
    // shows it once the panel is there.
    _status = status;
    if (_statusField)
        _statusField->setText(status);
}

// Showing a hit -----------------------------------------------------------------------------

void KPSearchController::activateFoundObject(
    KPNode *node, qint64 type, qsizetype location, qsizetype length)
{
    // Without a window the hit stays recorded but is not shown.
    if (KPWindowController *window = controller())
        window->showFoundText(node, type, location, length);
}

// The panel ---------------------------------------------------------------------------------

QDialog *KPSearchController::panel()
{
    if (!_panel)
        buildPanel();
    return _panel;
}

void KPSearchController::buildPanel()
{
    auto *dialog = new QDialog(nullptr, Qt::Tool);
    dialog->setObjectName(QStringLiteral("Search"));
    dialog->setWindowTitle(inspectorTitle());
    dialog->setModal(false);
    // Set before the controls are filled, because resetInterface and enableButtons take a null
    // _panel to mean that there are no controls.
    _panel = dialog;

    const auto comboFor = [dialog] {
        auto *box = new QComboBox(dialog);
        box->setEditable(true);
        // The recents are the list, refilled by resetInterface.
        box->setInsertPolicy(QComboBox::NoInsert);
        // A typed string is taken as typed: Return must not swap "Visitors"
        // for a recent "visitors" that differs only in case.
        box->completer()->setCaseSensitivity(Qt::CaseSensitive);
        return box;
    };
    _findField = comboFor();
    _findField->setObjectName(QStringLiteral("_findField"));
    _replaceField = comboFor();
    _replaceField->setObjectName(QStringLiteral("_replaceField"));
    _statusField = new QLabel(dialog);
    _statusField->setObjectName(QStringLiteral("_statusField"));

    const auto button = [dialog](const QString &title, const char *name) {
        auto *made = new QPushButton(title, dialog);
        made->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default otherwise, and one with the focus would take Return
        // away from Next.
        made->setAutoDefault(false);
        return made;
    };
    _findNextButton = button(tr("Next"), "_findNextButton");
    _findNextButton->setDefault(true);
    _findPreviousButton = button(tr("Previous"), "_findPreviousButton");
    _replaceButton = button(tr("Replace"), "_replaceButton");
    // The doubled ampersand shows as a single one; alone it would mark a keyboard mnemonic.
    _replaceFindButton = button(tr("Replace && Find"), "_replaceFindButton");
    _replaceAllButton = button(tr("Replace All"), "_replaceAllButton");
    connect(_findNextButton, &QPushButton::clicked, this, &KPSearchController::findNext);
    connect(_findPreviousButton, &QPushButton::clicked, this, &KPSearchController::findPrevious);
    connect(_replaceButton, &QPushButton::clicked, this, &KPSearchController::replace);
    connect(_replaceFindButton, &QPushButton::clicked, this, &KPSearchController::replaceAndFind);
    connect(_replaceAllButton, &QPushButton::clicked, this, &KPSearchController::replaceAll);
    // Typing only enables the buttons; the strings are taken when a button
    // acts on them. Return in either field is the default Next button's: the
    // field's own Return signal came on top of it, and searched again past
    // the hit just shown.
    for (QComboBox *field : { _findField, _replaceField })
        connect(field, &QComboBox::editTextChanged, this, [this] { enableButtons(); });

    auto *layout = new QVBoxLayout(dialog);
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("Find:"), dialog), 0, 0);
    fields->addWidget(_findField, 0, 1);
    fields->addWidget(new QLabel(tr("Replace:"), dialog), 1, 0);
    fields->addWidget(_replaceField, 1, 1);
    layout->addLayout(fields);
    auto *options = new QGridLayout;
    int index = 0;
    for (const auto &spec : searchcontrollerdetail::optionSpecs()) {
        auto *box = new QCheckBox(tr(spec.title), dialog);
        // resetInterface finds the option of a box through this name, so it has to be the exact
        // key.
        box->setObjectName(*spec.key);
        const QString key = *spec.key;
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
            // Setting an option restarts the search, so a box that merely agrees with the stored
            // value must not do it.
            if (option(key) != on)
                setOption(key, on);
        });
        // Two columns filled row by row: index 5 goes to row 2, column 1, and the eight options
        // take four rows.
        options->addWidget(box, index / 2, index % 2);
        _optionBoxes << box;
        ++index;
    }
    layout->addLayout(options);
    layout->addWidget(_statusField);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_replaceAllButton);
    buttons->addWidget(_replaceButton);
    buttons->addWidget(_replaceFindButton);
    buttons->addStretch();
    buttons->addWidget(_findPreviousButton);
    buttons->addWidget(_findNextButton);
    layout->addLayout(buttons);
    // The main Return key and the keypad's Enter are different keys to Qt, so both get a shortcut.
    for (const QKeySequence &keys : { QKeySequence(Qt::CTRL | Qt::Key_Return),
             QKeySequence(Qt::CTRL | Qt::Key_Enter) }) {
        auto *closing = new QShortcut(keys, dialog);
        connect(closing, &QShortcut::activated, this,
            [this] { findNextAndOrderFindPanelOut(nullptr); });
    }
    // Closing the dialog or pressing Escape emits finished, but hide() does not; options changed
    // before the panel is hidden after a successful search are written at the next close or at
    // quit.
    connect(dialog, &QDialog::finished, this, &KPSearchController::saveOptions);
    // Comes last, since it touches the fields, the option boxes, the buttons and the status label,
    // all of which must exist by now.
    resetInterface();
}

void KPSearchController::enableButtons()
{
    if (!_panel)
        return;
    // What the find field holds is what the next search looks for.
    const bool next = !_findField->currentText().isEmpty() && nextEnabled(true);
    // Next and Replace All need only a string and a kind of text to search; the other three also
    // need an object that an earlier search stopped at.
    const bool current = currentObjectType() != 0;
    _findNextButton->setEnabled(next);
    _findPreviousButton->setEnabled(next && current);
    _replaceButton->setEnabled(next && current);
    _replaceFindButton->setEnabled(next && current);
    _replaceAllButton->setEnabled(next);
}

// Every control reads its value again.
void KPSearchController::resetInterface()
{
    if (!_panel)
        return;
    for (QCheckBox *box : std::as_const(_optionBoxes)) {
        // Without the blocker, setting a box could run setOption, which restarts the search and
        // calls this method again.
        const QSignalBlocker quiet(box);
        box->setChecked(option(box->objectName()));
    }
    for (QComboBox *box : { _findField, _replaceField }) {
        const QStringList &recents = box == _findField ? _findRecents : _replaceRecents;
        const QSignalBlocker quiet(box);
        // Clearing the box also wipes its edit text, and adding items to an empty box selects the
        // first one, so the text has to be set last. It comes from the stored strings, which is
        // why the actions take over what was typed before they get here.
        box->clear();
        box->addItems(recents);
        box->setEditText(box == _findField ? _findString : _replaceString);
    }
    // The blocked fields did not report their new text, so the buttons are brought up to date
    // here.
    enableButtons();
    _statusField->setText(_status);
}
