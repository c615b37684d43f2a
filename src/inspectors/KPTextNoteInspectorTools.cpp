/*
 * Carries out the commands of the text-note pane: formatting, pictures, links, citations and the
 * context menu. A toolbar tag passes through toolbarAction, which acts on the text view directly,
 * opens a panel or calls a method below, then refreshes the font controls. Citation commands, from
 * the toolbar, the menu or a clicked link, first pass beginCitationWork, which must return true
 * before openCitationsSheet may run. The flag _citationEditing, set when the sheet opens and
 * cleared when it closes, joins those two moments.
 */
#include "inspectors/KPTextNoteInspector.h"

#include "inspectors/KPNoteEditorPanels.h"
#include "inspectors/KPNoteTextView.h"
#include "app/KPSpeechController.h"

#include "foundation/QNAlertPanel.h"
#include "foundation/graphics/NSImageConvenientSaving.h"
#include "foundation/text/KPCitationURL.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "views/KPSpellingHighlighter.h"
#include "views/KPSpellingMenu.h"
#include "window/KPBibliographyOpening.h"
#include "window/KPWindowController.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QImage>
#include <QImageReader>
#include <QMainWindow>
#include <QMenu>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace textnoteinspectordetail {
QString noteEditorString(const char *key);
// An empty function means that no sheet is installed. canOpenCitationsSheet and openCitationsSheet
// both test it, so they agree on when the citations window has to serve instead.
KPTextNoteInspector::CitationsSheet &citationsSheet();
} // namespace textnoteinspectordetail

using textnoteinspectordetail::noteEditorString;

// The color dialogs take their titles from here too, so a changed wording shows in both places. An
// unknown tag gives a null string.
QString KPTextNoteInspector::tooltipForTag(int tag)
{
    switch (tag) {
    case ToolBold:
        return noteEditorString("Bold");
    case ToolItalic:
        return noteEditorString("Italic");
    case ToolUnderline:
        return noteEditorString("Underline");
    case ToolSuperscript:
        return noteEditorString("Superscript");
    case ToolSubscript:
        return noteEditorString("Subscript");
    case ToolFont:
        return noteEditorString("Font Panel");
    case ToolTextColor:
        return noteEditorString("Text Color");
    case ToolBackgroundColor:
        return noteEditorString("Background Color");
    case ToolRuler:
        return noteEditorString("Toggle Ruler");
    case ToolTable:
        return noteEditorString("Table Panel");
    case ToolPicture:
        return noteEditorString("Insert Picture");
    case ToolLink:
        return noteEditorString("Insert Hyperlink");
    case ToolSpelling:
        return noteEditorString("Check Spelling");
    case ToolCitations:
        return noteEditorString("Citations");
    default:
        return {};
    }
}

// A tag whose tool is disabled does nothing, so callers need not check first. The methods called
// from here use _textView without a test of their own and rely on this one.
void KPTextNoteInspector::toolbarAction(int tag)
{
    if (!_textView || !isToolEnabled(tag))
        return;
    switch (tag) {
    case ToolBold:
        bold();
        break;
    case ToolItalic:
        italic();
        break;
    case ToolUnderline: {
        QTextCharFormat format;
        // The format holds the underline property alone, so merging it leaves font, weight and
        // colors of the text as they are. The new state is the opposite of the format at the
        // caret.
        format.setFontUnderline(!_textView->currentCharFormat().fontUnderline());
        QTextCursor cursor = _textView->textCursor();
        if (cursor.hasSelection())
            cursor.mergeCharFormat(format);
        _textView->mergeCurrentCharFormat(format);
        break;
    }
    case ToolSuperscript:
        _textView->superscript();
        break;
    case ToolSubscript:
        _textView->subscript();
        break;
    case ToolFont:
        showFontPanel();
        break;
    case ToolTextColor:
        showColorPanel(false);
        break;
    case ToolBackgroundColor:
        showColorPanel(true);
        break;
    case ToolRuler:
        // The ruler is switched through its button, so the button's checked state and the ruler
        // cannot drift apart when the command comes by tag.
        _showRulerButton->toggle();
        break;
    case ToolTable:
        KPTablePanel::run(_textView);
        break;
    case ToolPicture:
        insertPicture();
        break;
    case ToolLink:
        KPLinkPanel::run(_textView);
        break;
    case ToolCitations:
        managedCitations();
        break;
    case ToolSpelling:
        // The spelling panel walks the document's texts, this note among them.
        controller()->checkSpelling(nullptr);
        break;
    default:
        break;
    }
    // The font and color dialogs block until they are closed, so by now their choice is already in
    // the text and the controls read the new format.
    updateFontControls();
}

// Bold and italic follow the first selected character: when it has the
// trait, the whole selection loses it, else the whole selection gets it.
void KPTextNoteInspector::fontTrait(bool boldTrait)
{
    QTextCursor cursor = _textView->textCursor();
    const auto has = [boldTrait](const QTextCharFormat &format) {
        // DemiBold and heavier weights count as bold, Medium does not. Turning the trait off sets
        // Normal and turning it on sets Bold, so DemiBold text toggled twice ends up Bold, not
        // DemiBold.
        return boldTrait ? format.fontWeight() >= QFont::DemiBold : format.fontItalic();
    };
    const auto set = [boldTrait](QTextCharFormat &format, bool on) {
        if (boldTrait)
            format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        else
            format.setFontItalic(on);
    };
    // Without a selection no existing character changes: the trait is flipped for what is typed
    // next at the caret.
    if (!cursor.hasSelection()) {
        QTextCharFormat format;
        set(format, !has(_textView->currentCharFormat()));
        _textView->mergeCurrentCharFormat(format);
        return;
    }
    QTextCursor first(_textView->document());
    // A cursor's charFormat is that of the character before it, hence the step of one. For a
    // selection from 4 to 9 the cursor stands at 5 and reads character 4; at 4 it would read
    // character 3, outside the selection. selectionStart is the lower end whichever way the user
    // dragged.
    first.setPosition(cursor.selectionStart() + 1);
    const bool on = !has(first.charFormat());
    QTextCharFormat format;
    set(format, on);
    // Only the one trait is set in the format, so a selection of mixed fonts, sizes and colors
    // keeps them.
    cursor.mergeCharFormat(format);
}

void KPTextNoteInspector::showFontPanel()
{
    bool chosen = false;
    const QFont font = QFontDialog::getFont(
        &chosen, _textView->currentFont(), _textView, noteEditorString("Font Panel"));
    if (!chosen)
        return;
    QTextCharFormat format;
    // Only the properties explicitly set in the chosen font are taken over, so the rest of the
    // text's format survives the merge.
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    QTextCursor cursor = _textView->textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    _textView->mergeCurrentCharFormat(format);
}

void KPTextNoteInspector::showColorPanel(bool background)
{
    // Neither color() nor changeColor() is told which color is meant: the active well carries
    // that. It therefore has to be set before the dialog asks for its starting color.
    _textView->setActiveColorWell(
        background ? KPNoteTextView::ColorWell::Background : KPNoteTextView::ColorWell::Foreground);
    const QColor color = QColorDialog::getColor(_textView->color(), _textView,
        tooltipForTag(background ? ToolBackgroundColor : ToolTextColor),
        QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid color and the text stays as it is. The well is reset
    // either way, so no later color change lands on it by accident.
    if (color.isValid())
        _textView->changeColor(color);
    _textView->setActiveColorWell(KPNoteTextView::ColorWell::None);
}

// Pictures -----------------------------------------------------------------------------------

void KPTextNoteInspector::insertPicture()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString folder = defaults.string(QStringLiteral("KPLastPictureFolder"));
    QStringList patterns;
    // The file filter follows the image formats Qt can read on this machine, joined as in
    // "Pictures (*.png *.webp)".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // A remembered folder that is gone, or was never stored, is replaced by an empty path, which
    // leaves the starting folder to the dialog.
    const QString path = QFileDialog::getOpenFileName(_textView, noteEditorString("Select File"),
        QFileInfo(folder).isDir() ? folder : QString(),
        noteEditorString("Pictures") + QStringLiteral(" (") + patterns.join(u' ') + u')');
    if (path.isEmpty())
        return;
    // The folder is remembered before the picture is tried, so a broken file still brings the user
    // back to the same place next time.
    defaults.setString(QStringLiteral("KPLastPictureFolder"), QFileInfo(path).absolutePath());
    insertPictureFromFile(path);
}

bool KPTextNoteInspector::insertPictureFromFile(const QString &path)
{
    // This method can be called before the pane was ever shown; loading the interface first
    // provides the text view that the insertion needs.
    loadInterface();
    QFile file(path);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty. They decode to a null image, so
    // missing, unreadable and broken files all end in the one alert below.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QImage image;
    image.loadFromData(bytes);
    if (image.isNull()) {
        QNRunAlertPanel(noteEditorString("Picture cannot be insert."),
            noteEditorString("Picture content is broken or unsupported."), noteEditorString("OK"));
        return false;
    }
    const QFileInfo info(path);
    static const QStringList kept = { QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("png"), QStringLiteral("tif"), QStringLiteral("tiff") };
    QString name = info.fileName();
    // The listed types keep their original bytes and name, whatever the case of the suffix:
    // "scan.TIFF" is inserted unchanged. Others are re-encoded, and only the last suffix is
    // replaced: "photo.v2.webp" becomes "photo.v2.png".
    if (!kept.contains(info.suffix().toLower())) {
        bytes = ConvenientSaving::PNGRepresentation(image);
        name = info.completeBaseName() + QStringLiteral(".png");
    }
    _textView->insertPicture(bytes, name);
    return true;
}

// Links and citations ------------------------------------------------------------------------

void KPTextNoteInspector::linkClicked(const QUrl &url)
{
    // Citations are recognized before the scheme is looked at, since the branches below would
    // treat the link as a file, mail or web address or drop it.
    if (KPCitations::getSourceUIDCitationUIDInfo(url.toString(), nullptr, nullptr, nullptr)) {
        openCitation(url);
        return;
    }
    // Through the model's opening: web and mail addresses go to their
    // programs, files only when the user agrees and never programs, scripts
    // or desktop entries; other schemes are not followed.
    KPReferenceNode link;
    const QString scheme = url.scheme().toLower();
    if (url.isLocalFile()) {
        link.setSubtype(KPReferenceNode::SubtypeFile);
        link.setTargetRef(KPReferenceNode::targetRefWithLocation(
            KPReferenceNode::LocationFile, url.toLocalFile()));
    } else if (scheme == QLatin1String("mailto")) {
        link.setSubtype(KPReferenceNode::SubtypeMail);
        link.setTargetRef(url.toString());
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("ftp")) {
        link.setSubtype(KPReferenceNode::SubtypeWeb);
        // The encoded form keeps a space in the address as %20; the default form of toString would
        // turn it into a plain space.
        link.setTargetRef(url.toString(QUrl::FullyEncoded));
    } else {
        return;
    }
    // The node is a local that is added to no document. It serves only to carry the subtype and
    // target into the model's opening.
    link.execute();
}

void KPTextNoteInspector::openCitation(const QUrl &url)
{
    QString source;
    QString citation;
    // A link that does not parse as a citation is ignored. Of the parts read, the citation id
    // alone is passed on.
    if (KPCitations::getSourceUIDCitationUIDInfo(url.toString(), &source, &citation, nullptr))
        manageCitation(citation);
}

bool KPTextNoteInspector::canOpenCitationsSheet()
{
    return textnoteinspectordetail::citationsSheet() || KPBibliographyOpening::isInstalled();
}

// Citation work needs a note: an empty editor of a topic gets one.
bool KPTextNoteInspector::beginCitationWork(bool offerNewSource)
{
    if (!canOpenCitationsSheet() || !currentBranch())
        return false;
    // Asked before the note is made: a user who cancels, or has nothing to
    // cite yet, finds the topic as it was.
    KPDocumentNode *document = currentBranch()->documentNode();
    // A topic without a document is handled like a document without sources: there is nothing to
    // cite.
    if (!document || document->bibliographySources().isEmpty()) {
        if (!offerNewSource) {
            QNRunAlertPanel(noteEditorString("CitationCannonCreatedTitle"),
                noteEditorString("BibliographyNotFoundMsg"), noteEditorString("OK"));
            return false;
        }
        // The alert returns 1 for its first button, "Add New Source..."; any other result counts
        // as cancel.
        if (QNRunAlertPanel(noteEditorString("CitationCannonCreatedTitle"),
                noteEditorString("BibliographyNotFoundMsg"), noteEditorString("Add New Source..."),
                noteEditorString("Cancel"))
            == 1) {
            // Once the alert is gone: the sources window, a sheet of the
            // same window, opens on a new source.
            QPointer<KPWindowController> window(controller());
            // The window is both the timer's context and guarded by the pointer, so nothing opens
            // if it closes before the event loop gets to the call.
            QTimer::singleShot(0, window, [window] {
                if (window)
                    KPBibliographyOpening::openNewSource(window);
            });
        }
        // The citation command ends here even when the user chose to add a source; it has to be
        // given again once the source exists.
        return false;
    }
    // Only a topic with no notes and no text gets here. The line break gives the view something to
    // store, and save() makes it model state, so that there is a note to cite in.
    if (_references.isEmpty() && _textView->document()->isEmpty()) {
        QTextCursor cursor(_textView->document());
        cursor.insertText(QStringLiteral("\n"));
        save();
    }
    // The callers go on to openCitationsSheet, which uses currentNote() without a test. If no note
    // came of the steps above, they must stop.
    return currentNote() != nullptr;
}

void KPTextNoteInspector::manageCitation(const QString &citationId)
{
    // Here the user asked for one particular citation, so a document without sources gets a plain
    // notice and no offer to add one.
    if (beginCitationWork(false))
        openCitationsSheet(citationId);
}

void KPTextNoteInspector::managedCitations()
{
    if (!beginCitationWork(true))
        return;
    // The sheet works on the note in the model, not on the text view, so typing still held by the
    // view has to be stored first.
    save();
    openCitationsSheet({});
}

// The guard holds while the sheet is open: the sheet's own edits of the
// note's citations are validated once, when it closes.
void KPTextNoteInspector::openCitationsSheet(const QString &citationId)
{
    // Set before the sheet is called: a sheet that reports its closing at once, before returning,
    // still finds the flag set and gets its cleanup.
    _citationEditing = true;
    // The sheet may outlive this pane. The closing call then finds a null pointer and does
    // nothing.
    QPointer<KPTextNoteInspector> self(this);
    auto closed = [self] {
        if (self)
            self->citationsSheetDidClose();
    };
    if (const auto &sheet = textnoteinspectordetail::citationsSheet())
        sheet(controller(), currentNote(), citationId, closed);
    else
        KPBibliographyOpening::openCitations(
            controller(), currentNote()->uniqueId(), citationId, closed);
}

void KPTextNoteInspector::citationsSheetDidClose()
{
    // A second closing call finds the flag cleared and returns, so one opening leads to at most
    // one validation.
    if (!_citationEditing)
        return;
    if (KPCommentNode *note = currentNote()) {
        const int position = _textView->textCursor().position();
        // A caret at the very start is passed as -1 instead of 0; at position 5 it is passed as 5.
        note->validateCitationsWithInsertPosition(position == 0 ? -1 : position, true);
    }
    // The pane is brought up to date while the flag still holds, and the flag falls only
    // afterwards. The controls come last, so they are set for a pane no longer in citation
    // editing.
    updateSelection();
    _citationEditing = false;
    updateControls();
}

void KPTextNoteInspector::addContextMenuItems(QMenu *menu, QPoint at)
{
    // A misspelt word under the click gets its guesses on top.
    const platform::TextRange misspelt
        = _spelling->misspeltRangeAt(_textView->cursorForPosition(at).position());
    // A length of zero means no misspelt word under the click. Without a topic there is no note to
    // correct, so the guesses are left out.
    if (misspelt.length > 0 && currentBranch()) {
        // The cursor selects the whole word, and the menu action keeps its own copy. Qt moves
        // cursors along with edits of the document, so a guess chosen later still replaces this
        // word.
        QTextCursor word(_textView->document());
        word.setPosition(int(misspelt.location));
        word.setPosition(int(misspelt.end()), QTextCursor::KeepAnchor);
        KPSpellingMenu::insertEntries(menu, word.selectedText(),
            _spelling->spellingDocument(), this, [this, word](const QString &guess) mutable {
                // The text changes as typing would: the note saves it.
                word.insertText(guess);
            });
    }
    menu->addSeparator();
    // The text view is the context of these actions, which drops their connections when it is
    // destroyed. It can go before this object does.
    menu->addAction(
        noteEditorString("Spacing..."), _textView, [this] { KPSpacingPanel::run(_textView); });
    menu->addAction(
        noteEditorString("List..."), _textView, [this] { KPListPanel::run(_textView); });
    menu->addAction(
        noteEditorString("Link..."), _textView, [this] { KPLinkPanel::run(_textView); });
    menu->addAction(
        noteEditorString("Table..."), _textView, [this] { KPTablePanel::run(_textView); });
    // Inserting needs a topic for the text to belong to; the item is shown but disabled without
    // one.
    menu->addAction(noteEditorString("Insert Picture..."), this, [this] { insertPicture(); })
        ->setEnabled(currentBranch());
    menu->addAction(noteEditorString("Citations..."), this, [this] { managedCitations(); })
        ->setEnabled(isToolEnabled(ToolCitations));
    QAction *speak = menu->addAction(
        noteEditorString("Start Speaking"), _textView, [this] { _textView->startSpeaking(); });
    // Where speech is unavailable the item stays in the menu, disabled.
    speak->setEnabled(KPSpeechController::shared().isAvailable());
}
