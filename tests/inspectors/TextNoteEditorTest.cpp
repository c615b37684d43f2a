/*
 * Drives the note editor through the widgets a user touches and checks what reaches the note
 * model, the undo stack and the saved package. Cases on the fixture select topics so that the
 * editor loads their notes, type with synthetic keys, then leave, save or undo; the plain cases
 * set up a text view, a panel or a whole application themselves. Typed text lives in the view
 * first and reaches the KPCommentNode at a commit, such as a change of selection or a save. Work
 * queued by a selection or command runs when the run loop turns, so checks wait for that. The
 * alert responder, citations sheet, speech controller, suggestion source and research reader are
 * shared by the process, and a case that replaces one has to see it put back.
 */
#include "support/OfficeSuite.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "window/WindowTestSupport.h"

#include "app/KPSpeechController.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPNoteEditorPanels.h"
#include "inspectors/KPNoteTextView.h"
#include "inspectors/KPTextNoteInspector.h"
#include "views/KPDropTool.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "bibliography/KPBibliographyHost.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "foundation/text/KPCitationURL.h"
#include "foundation/text/WordRTFConverter.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPCommentNode.h"
#include "model/KPSpellCheckingController.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "views/KPSuggestionController.h"
#include "window/KPSpellingPanel.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPToolbar.h"
#include "window/KPViewsLayoutManager.h"
#include "window/KPWindowServices.h"
#include "window/KPWindowSetup.h"
#include "window/QNToolbarItem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

using namespace windowtest;
using platform::AttributedString;

namespace {

// Encodes a one-colour picture in memory, so tests can tell pictures apart by their decoded size
// alone. The format is a QImage writer name; "BMP" and "JPEG" are passed where the stored encoding
// matters.
QByteArray imageBytes(QSize size, const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Returns the attachments in text order, one for each attribute run that holds one. A run without
// an attachment gives an invalid QVariant, which canConvert() turns down, so the size of the list
// counts the pictures in a text.
QList<platform::TextAttachment> attachments(const AttributedString &text)
{
    QList<platform::TextAttachment> found;
    for (const auto &run : text.runs()) {
        const QVariant value = run.attributes.value(AttributedString::Attachment);
        if (value.canConvert<platform::TextAttachment>())
            found << value.value<platform::TextAttachment>();
    }
    return found;
}

// The text with its citation links naming source and pages only.
AttributedString withoutCitationIds(AttributedString text)
{
    // The runs are taken before the loop starts because addAttribute() changes the text. Replacing
    // a link leaves the characters alone, so the locations and lengths taken here stay right.
    const QList<AttributedString::Run> runs = text.runs();
    for (const auto &run : runs) {
        QString source;
        QString info;
        // The nullptr skips the citation id, the part that may differ between a note and its
        // reread copy. The link is then rebuilt with an empty id, so two links to the same pages
        // of the same source compare equal. For a link that is no citation the call returns false
        // and the link stays as it is.
        if (KPCitations::getSourceUIDCitationUIDInfo(
                run.attributes.value(AttributedString::Link), &source, nullptr, &info))
            text.addAttribute(AttributedString::Link,
                KPCitations::citationURLForSourceUIDCitationUIDInfo(source, {}, info), run.location,
                run.length);
    }
    return text;
}

// Where two texts of one string first differ, for failure messages.
std::string firstDifference(const AttributedString &a, const AttributedString &b)
{
    // Walks up to the shorter length and compares attributes, not characters, so equal texts and
    // texts that differ in length alone both give an empty string.
    for (qsizetype i = 0; i < std::min(a.length(), b.length()); ++i) {
        if (a.attributesAtIndex(i) != b.attributesAtIndex(i)) {
            QString text;
            // The QDebug temporary is destroyed at the end of this statement, which flushes it
            // into the string, so the string is complete when it is returned.
            QDebug(&text) << i << a.attributesAtIndex(i) << "\n" << b.attributesAtIndex(i);
            return text.toStdString();
        }
    }
    return {};
}

// Counts the "text" notices of one note.
struct TextNotices : KPNodeObserving::ReferenceNodeChange
{
    int count = 0;
    void notifiedOfReferenceNodeChange(KPReferenceNode *, const QString &key) override
    {
        // The comparison adds 1 for the text key and 0 for another one, so notices about other
        // properties of the note do not disturb the count.
        count += key == QStringLiteral("text");
    }
};

// A window on the test map with the inspector layer installed.
class TextNoteEditorTest : public WindowTest
{
protected:
    // Constructed with the fixture and so before SetUp() runs, which takes the services from it.
    // As a member it lasts for the whole test, tear-down included.
    KPWindowServicesScope services;
    void SetUp() override
    {
        // The inspector layer goes in before the base set-up, so whatever that creates finds the
        // layer in place.
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        // Both hooks are static, and tests fill them with lambdas that capture their locals by
        // reference. Clearing them before the base tear-down keeps a late alert or citation
        // request from calling into a test that has ended.
        platform::AlertPresenter::setScriptedResponder({});
        KPTextNoteInspector::setCitationsSheet({});
        WindowTest::TearDown();
    }
    KPTextNoteInspector *editor()
    {
        // The window hands out its editor through a more general interface, hence the cast.
        // inspectorView() is called with its result dropped, so that the inspector's view has been
        // asked for before a test reaches for the text view inside it.
        auto *pane = dynamic_cast<KPTextNoteInspector *>(controller->textNoteEditor());
        pane->inspectorView();
        return pane;
    }
    KPNoteTextView *view() { return editor()->noteTextView(); }
    // Puts a note straight into the model without going through the editor. The shared pointer
    // returned keeps the note alive even after its topic has dropped it, which lets tests look at
    // notes that were removed.
    static std::shared_ptr<KPCommentNode> noteOf(KPBranchNode &branch, const QString &text)
    {
        auto note = branch.addTextnote();
        note->setTextString(text);
        return note;
    }
    // Tests look at the editor directly after this call, so the run loop is turned once to let
    // work queued by the change of selection happen first.
    void selectNow(std::initializer_list<KPNode *> nodes)
    {
        select(nodes);
        turnRunLoop();
    }
    // Real key events go through the view's own key handling, so the making of new notes and the
    // dirty mark come about as they do for a user. The caret is moved first because the editor
    // restores earlier caret positions.
    void typeAtEnd(const QString &text)
    {
        view()->moveCursor(QTextCursor::End);
        QTest::keyClicks(view(), text);
    }
    // The window shown and active, the note of a open in the editor, which
    // has the keyboard: keys then go where a user's would.
    void typeIntoNoteOfA(KPCommentNode *note)
    {
        // A failed ASSERT here returns from this helper only. A caller stops with it only when it
        // wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(showWindowOn(*controller, document));
        controller->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        selectNow({ a.get() });
        controller->openTextNoteEditorWithReference(note);
        turnRunLoop();
        // The focus is set last, after the selection and the opening of the editor have settled,
        // so neither of them can take the keyboard away again.
        view()->setFocus();
    }
    QString menuText(const char *name) { return vettedMenuText(*controller, name); }
    // Chooses a window command from its menu, which must offer it.
    void trigger(const char *name)
    {
        QAction *item = controller->actionNamed(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        // The text is dropped; the call is made so that the command is vetted as it is when its
        // menu opens. The enabled state tested next then belongs to the present selection rather
        // than to an earlier one.
        menuText(name);
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
        turnRunLoop();
    }
    // The shown window's empty editor on B, opened from the View menu, takes
    // "Hello" from the keyboard; Save As writes to the path.
    void typeHelloIntoANewNoteOfB(const QString &path)
    {
        // Takes the place of the file dialog, so Save As runs without a user. The path is captured
        // by value because the hook is called long after this helper has returned.
        services->chooseSavePath = [path](KPDocument *, QWidget *) { return path; };
        ASSERT_TRUE(showWindowOn(*controller, document));
        controller->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        // The stack is emptied so that the note typed below is the one step on it. Checks made
        // later, such as the bare "&Undo" once that step is taken back, depend on this.
        document.undoManager()->removeAllActions();
        // Saved: the document starts unedited, as one just opened.
        ASSERT_TRUE(document.saveAs(path, nullptr));
        ASSERT_FALSE(document.isDocumentEdited());
        selectNow({ b.get() });
        trigger("toggleTextEditor");
        ASSERT_TRUE(view()->hasFocus());
        // Five keys, one note: the first letter makes it and the other four go on in it, hence the
        // size of 1 checked next.
        QTest::keyClicks(view(), QStringLiteral("Hello"));
        ASSERT_EQ(b->textnotes().size(), 1) << "the topic shows its note at once";
    }
    // A note of a in the shown window, its pane opened through View's toggle
    // as a user opens it; toggle holds that command.
    void openNotePaneOfA(QAction *&toggle)
    {
        // The note is added before the window is shown and a selected, so the pane has something
        // to open on.
        noteOf(*a, QStringLiteral("first"));
        ASSERT_TRUE(showWindowOn(*controller, document));
        // A fixed window size gives the splitter tests a known amount of room to drag in.
        controller->window()->resize(900, 700);
        selectNow({ a.get() });
        toggle = controller->actionNamed(QStringLiteral("toggleTextEditor"));
        ASSERT_TRUE(toggle);
        // A disabled action does not run when triggered, so the commands are vetted against the
        // new selection first, as opening the menu would do.
        KPActionRouter::shared().validateActions();
        toggle->trigger();
        turnRunLoop();
        ASSERT_TRUE(controller->isTextNoteVisible());
    }
};

// Two notes on each topic form one list in selection order: "a one", "a two", "b one", "b two" at
// indexes 0 to 3, shown to the user as "1 of 4" to "4 of 4". The caption names the topic of the
// shown note, not the first topic selected.
TEST_F(TextNoteEditorTest, NotesOfTheSelectedTopicsAreNavigatedAsOneList)
{
    noteOf(*a, QStringLiteral("a one"));
    noteOf(*a, QStringLiteral("a two"));
    noteOf(*b, QStringLiteral("b one"));
    noteOf(*b, QStringLiteral("b two"));
    selectNow({ a.get(), b.get() });
    KPTextNoteInspector *pane = editor();
    EXPECT_EQ(pane->notes().size(), 4);
    EXPECT_EQ(pane->noteCountText(), QStringLiteral("1 of 4"));
    EXPECT_EQ(pane->branchTitleText(), QStringLiteral("A: "));
    // Three steps lead from index 0 to index 3. The second step crosses from the notes of a to
    // those of b, and the topic title in the caption has to change with it.
    for (int i = 0; i < 3; ++i)
        pane->nextNoteAction();
    EXPECT_EQ(pane->noteCountText(), QStringLiteral("4 of 4"));
    EXPECT_EQ(pane->branchTitleText(), QStringLiteral("B: "));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("b two"));
    pane->nextNoteAction();
    EXPECT_EQ(pane->referenceIndex(), 3) << "next stops at the last note";
    pane->prevNoteAction();
    EXPECT_EQ(pane->noteCountText(), QStringLiteral("3 of 4"));
    pane->editNoteAtIndex(9);
    EXPECT_EQ(pane->referenceIndex(), 2) << "an index beyond the list is ignored";
    pane->firstNoteAction(nullptr);
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("a one"));

    selectNow({ b.get() });
    EXPECT_EQ(pane->noteCountText(), QStringLiteral("1 of 2"));
    // A topic without notes leaves an empty list, no count and an empty view; text left over from
    // the former topic would look like a note of this one.
    selectNow({ a1.get() });
    EXPECT_TRUE(pane->notes().isEmpty());
    EXPECT_EQ(pane->noteCountText(), QString());
    EXPECT_TRUE(view()->toPlainText().isEmpty());
}

// Typing stays in the view until the editor is left; then the note takes
// the text once, as one undoable "Note Text" step, and the view's own typing
// undo is gone. Coming back restores where the caret was.
TEST_F(TextNoteEditorTest, ANoteTypedAndLeftIsStoredOnceAsOneStep)
{
    auto note = noteOf(*a, QStringLiteral("Start"));
    // Keeps the text set up here and the text typed later apart as undo steps, so that undoing the
    // typing leads back to "Start" and no further.
    pauseBetweenEdits();
    TextNotices notices;
    note->addObserver(&notices);
    selectNow({ a.get() });
    typeAtEnd(QStringLiteral(" more"));
    EXPECT_EQ(note->textString(), QStringLiteral("Start"));
    EXPECT_TRUE(editor()->isTextDirty());

    // Choosing another topic is the commit. The typed text goes to the note it was typed in,
    // although the editor is already turning to the next selection.
    selectNow({ b.get() });
    EXPECT_EQ(note->textString(), QStringLiteral("Start more"));
    EXPECT_EQ(notices.count, 1);
    EXPECT_FALSE(view()->document()->isUndoAvailable());
    pauseBetweenEdits();
    platform::UndoManager *undo = document.undoManager();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Note Text"));
    undo->undo();
    EXPECT_EQ(note->textString(), QStringLiteral("Start"));
    undo->redo();

    selectNow({ a.get() });
    // Redo has brought back the ten characters of "Start more" and the caret was left behind the
    // last one, hence 10.
    EXPECT_EQ(view()->textCursor().position(), 10) << "the caret comes back where it was";
    selectNow({ b.get() });
    // One notice came from the commit, one from undo and one from redo. Coming back to the note
    // and leaving it again without typing must not add a fourth.
    EXPECT_EQ(notices.count, 3) << "undo and redo only: leaving unedited stores nothing";
    // The observer is a local of this test and the note outlives the block it was declared in only
    // through its topic, so the two are parted while both exist.
    note->removeObserver(&notices);
}

// A topic taken out of the map while a note is first typed for it (an undo
// of the topic's making) takes the note along: the editor keeps the text in
// it and stores nothing in the map.
TEST_F(TextNoteEditorTest, ANewNoteWhoseTopicLeftTheMapIsStoredWithIt)
{
    selectNow({ b.get() });
    typeAtEnd(QStringLiteral("Call Ann"));
    ASSERT_EQ(b->textnotes().size(), 1);
    // The test has its own hold on b, so the topic and its notes can still be read after the map
    // has dropped it.
    root->removeBranch(b);
    selectNow({ a.get() });
    ASSERT_EQ(b->textnotes().size(), 1);
    auto *note = qobject_cast<KPCommentNode *>(b->textnotes().first().get());
    EXPECT_EQ(note->textString(), QStringLiteral("Call Ann"));
    // A commit that went by the present selection instead of the topic the note was begun for
    // would have put the text here.
    EXPECT_TRUE(a->textnotes().isEmpty());
}

// The topic owns the note as soon as a key is typed, while the whole text arrives once the
// selection leaves. The title is not set by the test: it is derived from the note's text.
TEST_F(TextNoteEditorTest, TheFirstKeystrokeInAnEmptyEditorMakesTheNote)
{
    selectNow({ b.get() });
    EXPECT_EQ(editor()->currentNote(), nullptr);
    typeAtEnd(QStringLiteral("Call Ann tomorrow"));
    ASSERT_EQ(b->textnotes().size(), 1);
    selectNow({ a.get() });
    auto *note = qobject_cast<KPCommentNode *>(b->textnotes().first().get());
    EXPECT_EQ(note->textString(), QStringLiteral("Call Ann tomorrow"));
    EXPECT_EQ(note->title(), QStringLiteral("Call Ann tomorrow"));
}

// A change of the open note made elsewhere reloads the view, and the text
// typed there before never overwrites it.
TEST_F(TextNoteEditorTest, AnOutsideChangeOfTheOpenNoteWins)
{
    auto note = noteOf(*a, QStringLiteral("Start"));
    selectNow({ a.get() });
    typeAtEnd(QStringLiteral(" typed"));
    // Changing the model directly plays the part of another window or command. The view is checked
    // with no turn of the run loop in between, so the reload has to happen within this call.
    note->setTextString(QStringLiteral("Replaced elsewhere"));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("Replaced elsewhere"));
    // Leaving must store nothing here. If the dirty mark outlived the reload, this commit would
    // put the old typing over the replacement.
    selectNow({ b.get() });
    EXPECT_EQ(note->textString(), QStringLiteral("Replaced elsewhere"));
}

// The text pending in the editor belongs to the note being removed. If it were committed after the
// editor had moved on, the second note would end up as "first edited".
TEST_F(TextNoteEditorTest, RemovingANoteRightAfterEditingLeavesTheOthersAlone)
{
    auto first = noteOf(*a, QStringLiteral("first"));
    auto second = noteOf(*a, QStringLiteral("second"));
    selectNow({ a.get() });
    typeAtEnd(QStringLiteral(" edited"));
    editor()->removeNoteAction();
    ASSERT_EQ(a->textnotes().size(), 1);
    EXPECT_EQ(second->textString(), QStringLiteral("second"));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("second"));
    // A new note goes to the end of the list and is opened at once. One note was left, so the
    // count reads "2 of 2".
    editor()->addNoteAction();
    EXPECT_EQ(a->textnotes().size(), 2);
    EXPECT_EQ(editor()->noteCountText(), QStringLiteral("2 of 2"));
}

// Saving the document stores the text being typed; a window that moves to
// another document stores it in the one it leaves.
TEST_F(TextNoteEditorTest, SavingAndSwitchingDocumentsCommitTheNote)
{
    auto note = noteOf(*a, QStringLiteral("Start"));
    selectNow({ a.get() });
    typeAtEnd(QStringLiteral(" saved"));
    // The controller's save hook is called directly, without writing a file. The note is read
    // straight afterwards, so the commit cannot be left to the run loop.
    controller->documentWillSave();
    EXPECT_EQ(note->textString(), QStringLiteral("Start saved"));

    // The commit does not end the editing: the view goes on taking text, which is pending again
    // until the document is changed below.
    typeAtEnd(QStringLiteral(" switched"));
    KPDocument other;
    ASSERT_TRUE(other.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    controller->setDocument(&other);
    EXPECT_EQ(note->textString(), QStringLiteral("Start saved switched"));
    // The other document is a local and goes at the end of this test while the controller belongs
    // to the fixture, so the controller lets go of it first.
    controller->setDocument(nullptr);
}

// Text typed into a note makes the document edited, so closing the window
// asks, and saving from that question stores the text.
TEST(TextNoteUnsavedTyping, ClosingAsksAndSavesTheTypedText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("notes.ztdx"));
    QStringList asked;
    // Answers in place of the user by button index. Each question adds one entry to the list, so
    // its size tells how often the user was asked.
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        asked << request.messageText;
        return 0; // Save
    });
    // The order matters: the services and both set-ups come before the first window, so that it is
    // built with them in place. Locals are destroyed in reverse, so the application goes before
    // the services it uses.
    KPWindowServicesScope services;
    KPInspectorsSetup::install(services.services());
    KPAppController application;
    KPWindowSetup::install(application);
    application.newFromTemplate(nullptr);
    QWidget *window = application.documentWindows().first();
    // There is no fixture here to hold a controller, so it is looked up from the window as the
    // action router knows it.
    auto *controller = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
    ASSERT_TRUE(controller);
    KPDocument *document = controller->document();
    KPBranchNode *central = document->documentNode()->rootBranches().first().get();
    // The note and its first text are saved before any typing, so the document starts out unedited
    // and the typing alone can change that.
    central->addTextnote()->setTextString(QStringLiteral("Milk"));
    platform::Error error;
    ASSERT_TRUE(document->saveAs(path, &error)) << error.localizedDescription.toStdString();
    ASSERT_FALSE(document->isDocumentEdited());

    controller->setSelection(KPSelection::selectionWithNode(central));
    turnRunLoop();
    auto *editor = dynamic_cast<KPTextNoteInspector *>(controller->textNoteEditor());
    ASSERT_TRUE(editor);
    editor->inspectorView();
    editor->noteTextView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->noteTextView(), QStringLiteral(" and bread"));
    EXPECT_TRUE(document->isDocumentEdited());

    window->close();
    turnRunLoop();
    EXPECT_EQ(asked.size(), 1) << "closing asks about the typed text";
    platform::AlertPresenter::setScriptedResponder({});

    // Reads the file into a fresh document, which shows that the text got to the disk and not just
    // into the note in memory.
    KPDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, &error));
    auto *note = qobject_cast<KPCommentNode *>(
        reopened.documentNode()->rootBranches().first()->textnotes().first().get());
    EXPECT_EQ(note->text().value_or(AttributedString()).string(), QStringLiteral("Milk and bread"));
}

// Pasted rich text brings only the pictures it carries: a picture it names
// by a path, a file address or a symbolic link stays out.
TEST(NoteTextView, PastedRichTextLoadsNothingItNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("secret.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The picture on disk is 8 by 8 and the one carried in the data 4 by 4, so the decoded size
    // tells which of them came in.
    file.write(imageBytes({ 8, 8 }));
    file.close();
    const QString link = folder.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(picture, link));
    const QByteArray carried = imageBytes({ 4, 4 });

    KPNoteTextView view;
    // The base address gives the bare name "secret.png" a folder to be looked up in. Without it
    // that reference would lead nowhere and its absence would prove nothing.
    view.document()->setBaseUrl(QUrl::fromLocalFile(folder.path() + QLatin1Char('/')));
    auto *html = new QMimeData;
    // The four pictures are named by a file address, a path to a symbolic link, a bare name and a
    // data address that holds its own bytes. The letters between them mark their places.
    html->setHtml(QStringLiteral("<p>a<img src=\"%1\">b<img src=\"%2\">c<img src=\"secret.png\">"
                                 "d<img src=\"data:image/png;base64,%3\"></p>")
                      .arg(QUrl::fromLocalFile(picture).toString(), link,
                          QString::fromLatin1(carried.toBase64())));
    QApplication::clipboard()->setMimeData(html);
    view.paste();
    const AttributedString pasted = view.attributedString();
    // The refused pictures may leave no placeholder either: one attachment character after a, b or
    // c would break up "abcd".
    EXPECT_TRUE(pasted.string().startsWith(QStringLiteral("abcd")))
        << pasted.string().toStdString();
    ASSERT_EQ(attachments(pasted).size(), 1) << "only the picture the data carries";
    EXPECT_EQ(QImage::fromData(attachments(pasted).first().contents).size(), QSize(4, 4));

    // RTF: the embedded picture comes along, one linked by a field does not.
    AttributedString withPicture(QStringLiteral("x"));
    withPicture.append(QString(AttributedString::AttachmentCharacter),
        { { AttributedString::Attachment,
            QVariant::fromValue(
                platform::TextAttachment { QStringLiteral("p.png"), carried, {} }) } });
    QByteArray rtf = WordRTFConverter::wordRTFWithDocumentAttributes(withPicture);
    // The field goes in before the last closing brace and so inside the outermost RTF group, where
    // a reader takes it as part of the document. Its instruction names the file on disk, and "y"
    // is the result text to show for it.
    rtf.insert(rtf.lastIndexOf('}'),
        QStringLiteral("{\\field{\\*\\fldinst INCLUDEPICTURE \"%1\" \\\\d}{\\fldrslt y}}")
            .arg(picture)
            .toUtf8());
    auto *rich = new QMimeData;
    rich->setData(QStringLiteral("text/rtf"), rtf);
    QApplication::clipboard()->setMimeData(rich);
    // The view is emptied so that the count below is for this paste alone, without the picture
    // pasted from HTML.
    view.clear();
    view.paste();
    EXPECT_EQ(attachments(view.attributedString()).size(), 1);
    // Neither paste so far held a citation. The flag must still be down, or seeing it up after the
    // next paste would mean nothing.
    EXPECT_FALSE(view.citationsDirty());

    // A citation link pasted marks the citations for merging.
    AttributedString cited(QStringLiteral("(Ann)"),
        { { AttributedString::Link,
            KPCitations::citationURLForSourceUIDCitationUIDInfo(
                QStringLiteral("S1"), {}, QStringLiteral("p. 2")) } });
    auto *citing = new QMimeData;
    // The link names a source and pages but has an empty citation id. That it is a citation link
    // at all is enough to raise the flag.
    citing->setData(
        QStringLiteral("text/rtf"), WordRTFConverter::wordRTFWithDocumentAttributes(cited));
    QApplication::clipboard()->setMimeData(citing);
    view.paste();
    EXPECT_TRUE(view.citationsDirty());
}

// A picture too large is scaled by one factor for both sides and ends with even ones: 1000 by 689
// times 0.512 is 512 by 352.8, stored as 512 by 352. One that fits, such as 300 by 500, is not
// enlarged, and 512 by 512 lies just within the bound.
TEST(NoteTextView, AdjustedImageFitsTheBoundWithEvenSides)
{
    const struct
    {
        QSize size;
        QSize expected;
    } cases[] = {
        { { 2000, 1000 }, { 512, 256 } },
        { { 1000, 689 }, { 512, 352 } },
        { { 689, 1000 }, { 352, 512 } },
        { { 300, 500 }, { 300, 500 } },
        { { 512, 512 }, { 512, 512 } },
    };
    for (const auto &c : cases) {
        QImage image(c.size, QImage::Format_RGB32);
        EXPECT_EQ(KPNoteTextView::adjustedImage(image, { 512, 512 }).size(), c.expected)
            << c.size.width();
    }
    // A null picture stays null instead of becoming an empty one, and a default-made size as the
    // bound means no bound, so 900 by 900 comes back unchanged.
    EXPECT_TRUE(KPNoteTextView::adjustedImage(QImage(), { 512, 512 }).isNull());
    EXPECT_EQ(KPNoteTextView::adjustedImage(QImage(900, 900, QImage::Format_RGB32), {}).size(),
        QSize(900, 900));

    // A large picture put into the text is stored scaled, under its name.
    KPNoteTextView view;
    // Putting a picture into the text applies the same scaling with a bound of 512, and the stored
    // bytes are those of the scaled picture: decoding them gives 512 by 256, not the 2000 by 1000
    // passed in.
    view.insertPicture(imageBytes({ 2000, 1000 }), QStringLiteral("wide.png"));
    const auto stored = attachments(view.attributedString());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().fileName, QStringLiteral("wide.png"));
    EXPECT_EQ(QImage::fromData(stored.first().contents).size(), QSize(512, 256));
}

// One attribute carries both scripts: -1 is a subscript and 0 the normal line. Choosing the same
// script twice leads back to 0, so each command switches its own script on and off.
TEST(NoteTextView, ScriptsToggleAndFaintColoursRemove)
{
    KPNoteTextView view;
    view.setPlainText(QStringLiteral("H2O"));
    QTextCursor cursor = view.textCursor();
    // Positions 1 to 2 select the "2" of "H2O".
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    view.subscript();
    EXPECT_EQ(view.valueForSelectedAttribute(AttributedString::Superscript).toInt(), -1);
    view.subscript();
    EXPECT_EQ(view.valueForSelectedAttribute(AttributedString::Superscript).toInt(), 0);
    view.superscript();
    view.superscript();
    EXPECT_EQ(view.valueForSelectedAttribute(AttributedString::Superscript).toInt(), 0);

    view.selectAll();
    view.setActiveColorWell(KPNoteTextView::ColorWell::Foreground);
    view.changeColor(QColor(Qt::red));
    EXPECT_EQ(view.color(), QColor(Qt::red));
    QColor faint(Qt::blue);
    // An alpha of 0.1 is too faint to count as a colour. The attribute is then taken away rather
    // than set, which is why the value becomes invalid and does not turn blue.
    faint.setAlphaF(0.1);
    view.changeColor(faint);
    EXPECT_FALSE(view.valueForSelectedAttribute(AttributedString::ForegroundColor).isValid());
    // With no colour well active a colour has nothing to apply to, so the foreground stays unset.
    view.setActiveColorWell(KPNoteTextView::ColorWell::None);
    view.changeColor(faint);
    EXPECT_FALSE(view.valueForSelectedAttribute(AttributedString::ForegroundColor).isValid());
}

// Reading aloud goes to the speech controller: the selection, else the
// whole text; a second press stops it.
TEST(NoteTextView, ReadsAloudTheSelectionOrEverything)
{
    // Stands in for a speech engine. It keeps track of whether it is speaking, because the view
    // decides between starting and stopping by asking isSpeaking().
    struct Recorder : KPSpeechController
    {
        // Points to the list of the test: the recorder itself is handed over to the shared slot as
        // a unique_ptr and is then out of the test's direct reach.
        QStringList *spoken;
        bool speaking = false;
        explicit Recorder(QStringList *list)
            : spoken(list)
        {
        }
        bool isAvailable() const override { return true; }
        bool isSpeaking() const override { return speaking; }
        void startSpeakingString(const QString &text) override
        {
            *spoken << text;
            speaking = true;
        }
        void stopSpeaking() override { speaking = false; }
    };
    EXPECT_FALSE(KPSpeechController::shared().isAvailable()) << "no engine here: disabled";
    QStringList spoken;
    KPSpeechController::setShared(std::make_unique<Recorder>(&spoken));
    KPNoteTextView view;
    view.setPlainText(QStringLiteral("one two"));
    // Three calls make two entries. The first speaks the whole text, the second finds the
    // controller speaking and stops it, and the third, with positions 4 to 7 selected, speaks
    // "two".
    view.startSpeaking();
    view.startSpeaking();
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    view.startSpeaking();
    EXPECT_EQ(spoken, (QStringList { QStringLiteral("one two"), QStringLiteral("two") }));
    // The shared controller would outlive this test while still pointing to its list, so it is put
    // back before the list goes.
    KPSpeechController::setShared(nullptr);
}

// Goes through the toolbar by tool tag, the same way its buttons do their work: first the state of
// the tools, then bold on a mixed selection, then pictures read from files.
TEST_F(TextNoteEditorTest, ToolsFormatTheSelectionAndInsertPictures)
{
    // A tag without a tip gives an empty string rather than a failure.
    EXPECT_TRUE(KPTextNoteInspector::tooltipForTag(112).isEmpty());
    EXPECT_EQ(KPTextNoteInspector::tooltipForTag(101), QStringLiteral("Bold"));
    noteOf(*a, QStringLiteral("x"));
    selectNow({ a.get() });
    KPTextNoteInspector *pane = editor();
    // Tear-down clears the static sheet hook, so this holds whichever case of the fixture ran
    // before.
    EXPECT_FALSE(pane->isToolEnabled(KPTextNoteInspector::ToolCitations))
        << "no citations sheet yet";

    // Bold follows the first selected character and leaves colours alone.
    QTextCursor cursor(view()->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QTextCharFormat boldRed;
    boldRed.setFontWeight(QFont::Bold);
    boldRed.setForeground(QColor(Qt::red));
    cursor.insertText(QStringLiteral("bold"), boldRed);
    cursor.insertText(QStringLiteral(" plain"), QTextCharFormat());
    cursor.select(QTextCursor::Document);
    view()->setTextCursor(cursor);
    // The selection is bold first and plain after. Its first character is bold, so the press takes
    // bold away from the whole selection. Index 0 lies in "bold" and index 6 in " plain".
    pane->toolbarAction(KPTextNoteInspector::ToolBold);
    const AttributedString unbolded = view()->attributedString();
    EXPECT_FALSE(unbolded.attributesAtIndex(0).value(AttributedString::Font).value<QFont>().bold());
    EXPECT_FALSE(unbolded.attributesAtIndex(6).value(AttributedString::Font).value<QFont>().bold());
    EXPECT_EQ(
        unbolded.attributesAtIndex(0).value(AttributedString::ForegroundColor).value<QColor>(),
        QColor(Qt::red));
    // Now the first character is plain, so the same press makes the whole selection bold,
    // including index 6, which was not bold to begin with.
    pane->toolbarAction(KPTextNoteInspector::ToolBold);
    EXPECT_TRUE(view()
                    ->attributedString()
                    .attributesAtIndex(6)
                    .value(AttributedString::Font)
                    .value<QFont>()
                    .bold());

    // Pictures: a GIF becomes PNG under a ".png" name; a JPEG keeps its bytes.
    QTemporaryDir folder;
    // The file is closed as the lambda returns, so its bytes are on the disk before the caller
    // opens the path.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray jpeg = imageBytes({ 6, 6 }, "JPEG");
    view()->moveCursor(QTextCursor::End);
    // The BMP is encoded anew as PNG and its name follows, from "anim.bmp" to "anim.png". The JPEG
    // keeps its bytes and its name in capitals, so it loses nothing by a second compression.
    ASSERT_TRUE(pane->insertPictureFromFile(
        write(QStringLiteral("anim.bmp"), imageBytes({ 5, 5 }, "BMP"))));
    ASSERT_TRUE(pane->insertPictureFromFile(write(QStringLiteral("PHOTO.JPG"), jpeg)));
    QStringList alerts;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        alerts << request.messageText;
        return 0;
    });
    // A file that does not decode is reported once and adds nothing, so two pictures are found
    // below and not three.
    EXPECT_FALSE(pane->insertPictureFromFile(write(QStringLiteral("broken.png"), "not a picture")));
    EXPECT_EQ(alerts, QStringList { QStringLiteral("Picture cannot be insert.") });
    const auto pictures = attachments(view()->attributedString());
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures.at(0).fileName, QStringLiteral("anim.png"));
    // The bytes must start with the PNG signature; the changed name alone would not show that the
    // picture was converted.
    EXPECT_TRUE(pictures.at(0).contents.startsWith("\x89PNG"));
    EXPECT_EQ(pictures.at(1).fileName, QStringLiteral("PHOTO.JPG"));
    EXPECT_EQ(pictures.at(1).contents, jpeg);
}

// A word made bold with the Bold button keeps the family and size of the
// text around it: an office suite reading the note's RTF draws it as tall as
// its neighbours and in no serif face the note never named.
TEST_F(TextNoteEditorTest, BoldKeepsTheFamilyAndSizeOfTheTextAroundIt)
{
    noteOf(*a, QStringLiteral("Diese Notiz hat einen fett gedruckten Teil"));
    selectNow({ a.get() });
    QTextCursor cursor(view()->document());
    // "Diese Notiz hat einen " is 22 characters long, so 22 to 26 covers "fett". The assertion
    // below catches a changed sentence before the wrong word is made bold.
    cursor.setPosition(22);
    cursor.setPosition(26, QTextCursor::KeepAnchor);
    ASSERT_EQ(cursor.selectedText(), QStringLiteral("fett"));
    view()->setTextCursor(cursor);
    editor()->toolbarAction(KPTextNoteInspector::ToolBold);
    ASSERT_TRUE(view()->attributedString().attributesAtIndex(23).value(AttributedString::Font)
                    .value<QFont>()
                    .bold());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("note.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(KPCommentNode::textCodec().writeRTF(view()->attributedString(), {}));
    file.close();
    std::string text;
    // Has the office suite read the RTF. The PDF looked at next lies beside the note under the
    // same name, and nothing else here makes it, so this call has to come first.
    ASSERT_TRUE(officesuite::textOf(path.toStdString(), text)) << text;
    const std::string pdf = folder.filePath(QStringLiteral("note.pdf")).toStdString();
    std::string fonts;
    ASSERT_TRUE(officesuite::runCommand("pdffonts '" + pdf + "'", fonts)) << fonts;
    // The bold word is the bold face of the family the rest is drawn in.
    QSet<QString> families;
    const QStringList lines = QString::fromStdString(fonts).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdffonts prints two heading lines, so the fonts start at index 2. A name such as
    // "ABCDEF+Family-Bold" is cut to what follows the plus sign and then to what precedes the
    // hyphen, leaving "Family". One entry in the set means that the bold word and the rest share a
    // family.
    for (qsizetype i = 2; i < lines.size(); ++i)
        families.insert(lines.at(i).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('+'), -1).section(
            QLatin1Char('-'), 0, 0));
    EXPECT_EQ(families.size(), 1) << fonts;
    std::string boxes;
    ASSERT_TRUE(officesuite::runCommand("pdftotext -bbox '" + pdf + "' -", boxes)) << boxes;
    // Finds the end of the word first and searches back for its opening tag, so the box read
    // belongs to that word. A word that is not there gives -1, which the check for a height above
    // 0 reports.
    const auto height = [&boxes](const std::string &word) {
        const size_t end = boxes.find("\">" + word + "</word>");
        const size_t start = boxes.rfind("<word", end);
        if (end == std::string::npos || start == std::string::npos)
            return -1.0;
        const auto value = [&](const char *name) {
            // Skips the attribute's name, the equals sign and the opening quote; the number then
            // ends at the closing quote, where stod() stops.
            const size_t at = boxes.find(name, start) + std::strlen(name) + 2;
            return std::stod(boxes.substr(at));
        };
        return value("yMax") - value("yMin");
    };
    ASSERT_GT(height("Notiz"), 0) << boxes;
    EXPECT_NEAR(height("fett"), height("Notiz"), 0.5) << boxes;
}

// Links open through the model's guarded opening: web addresses go out,
// programs and scripts never run, other schemes are not followed. A citation
// link opens the citations sheet, and the citation guard holds until the
// sheet closes.
TEST_F(TextNoteEditorTest, LinksOpenGuardedAndCitationsHoldTheGuardWhileTheSheetIsOpen)
{
    QList<QUrl> opened;
    QStringList alerts;
    // Records the address and reports success, so no browser is started and the list shows exactly
    // what got through the guard.
    KPReferenceNode::setOpening({ [&](const QUrl &url) {
                                     opened << url;
                                     return true;
                                 },
        {}, {} });
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        alerts << request.messageText;
        return 0;
    });
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("run.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hi\n");
    file.close();
    // The right to execute makes the file a program for the file system, so the refusal is tried
    // on a script that could really run.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    auto note = noteOf(*a, QStringLiteral("x"));
    selectNow({ a.get() });
    KPTextNoteInspector *pane = editor();
    pane->linkClicked(QUrl(QStringLiteral("https://example.com/a")));
    pane->linkClicked(QUrl::fromLocalFile(script));
    pane->linkClicked(QUrl(QStringLiteral("file:///usr/share/applications/x.desktop")));
    pane->linkClicked(QUrl(QStringLiteral("smb://host/share")));
    // Of the four links only the web address gets through. The script, the desktop file and the
    // network share are all held back.
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.com/a")) });
    EXPECT_FALSE(alerts.isEmpty()) << "the refused program is reported";
    // The opening holds a lambda that refers to lists of this test, so the static hook is cleared
    // while they still exist.
    KPReferenceNode::setOpening({});

    KPBibliographySetup::install();
    auto source = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { QStringLiteral("title"), QStringLiteral("Atlas") } });
    node()->addBibliographySource(source);
    // The sheet hook stores the closing callback here instead of calling it. The sheet thus counts
    // as open until the test calls closeSheet().
    std::function<void()> closeSheet;
    QString shownCitation;
    KPTextNoteInspector::setCitationsSheet(
        [&](KPWindowController *, KPCommentNode *shown, const QString &citation,
            std::function<void()> closed) {
            EXPECT_EQ(shown, note.get());
            shownCitation = citation;
            closeSheet = std::move(closed);
        });
    // The tool was judged while there was no sheet, so the pane is asked to work out the state of
    // its tools again.
    pane->updateControls();
    EXPECT_TRUE(pane->isToolEnabled(KPTextNoteInspector::ToolCitations));
    const QString sourceId = static_cast<KPBibliographySourceNode *>(source.get())->sourceId();
    // The link carries source, citation and pages, and the sheet is told the citation id, "c7",
    // along with the note that holds the link.
    pane->linkClicked(QUrl(KPCitations::citationURLForSourceUIDCitationUIDInfo(
        sourceId, QStringLiteral("c7"), QStringLiteral("p. 4"))));
    EXPECT_EQ(shownCitation, QStringLiteral("c7"));
    ASSERT_TRUE(closeSheet);
    // A guard bound to the click would have ended by the time the run loop has turned; this one
    // has to wait for the sheet to close.
    turnRunLoop();
    EXPECT_TRUE(pane->isCitationEditing()) << "the guard lasts while the sheet is open";
    closeSheet();
    EXPECT_FALSE(pane->isCitationEditing());
}

// A note with bold, colours, a list, a table, a link, a citation and a
// picture goes into the package as Word RTF and comes back unchanged; pandoc
// reads its text.
TEST_F(TextNoteEditorTest, ARichNoteSurvivesThePackage)
{
    KPBibliographySetup::install();
    auto source = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { QStringLiteral("title"), QStringLiteral("Atlas") } });
    node()->addBibliographySource(source);
    const QString sourceId = static_cast<KPBibliographySourceNode *>(source.get())->sourceId();
    // The "x" is there so that the editor has a note to open. It is removed below and the content
    // is built up through a cursor.
    auto note = noteOf(*a, QStringLiteral("x"));
    selectNow({ a.get() });

    QTextCursor cursor(view()->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Trip plan"), bold);
    QTextCharFormat colours;
    colours.setForeground(QColor(200, 0, 0));
    colours.setBackground(QColor(255, 255, 0));
    cursor.insertText(QStringLiteral(" urgent"), colours);
    cursor.insertBlock();
    // The list is set on the empty paragraph, and a paragraph begun inside a list belongs to it,
    // so "tickets" needs no call of its own. The undefined style further down takes the paragraph
    // after it out of the list again.
    KPListPanel::setList(cursor, QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("passports"), QTextCharFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("tickets"));
    cursor.insertBlock();
    KPListPanel::setList(cursor, QTextListFormat::ListStyleUndefined);
    KPLinkPanel::setLink(cursor, QStringLiteral("https://example.com/map"), QStringLiteral("map"));
    // An empty format is passed because text inserted without one takes on the format at the
    // cursor, here the link's.
    cursor.insertText(QStringLiteral(" see "), QTextCharFormat());
    QTextCharFormat citation;
    citation.setAnchor(true);
    // The link names source and pages but leaves the citation id empty. Storing the note makes the
    // citation, as the check after the commit shows.
    citation.setAnchorHref(
        KPCitations::citationURLForSourceUIDCitationUIDInfo(sourceId, {}, QStringLiteral("p. 4")));
    cursor.insertText(QStringLiteral("(Atlas)"), citation);
    KPTablePanel::insertTable(cursor, 2, 2);
    cursor.insertText(QStringLiteral("day"), QTextCharFormat());
    cursor.movePosition(QTextCursor::NextCell);
    cursor.insertText(QStringLiteral("town"));
    view()->setTextCursor(cursor);
    // The cursor was left inside a table cell. Moving to the end brings the caret out of the
    // table, so the picture and the typed word follow it.
    view()->moveCursor(QTextCursor::End);
    view()->insertPicture(imageBytes({ 10, 6 }), QStringLiteral("Picture0.png"));
    QTest::keyClicks(view(), QStringLiteral(" end"));

    selectNow({ b.get() });
    // Taken after the commit, when the citation link has been tied to a citation, because this is
    // the text that gets saved and that the reread note is measured against.
    const AttributedString stored = note->text().value_or(AttributedString());
    ASSERT_EQ(attachments(stored).size(), 1);
    ASSERT_FALSE(KPBibliographyHost::of(node())->citationsForOwner(note->uniqueId()).isEmpty())
        << "the citation link became a citation of the note";

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trip.ztdx"));
    platform::Error error;
    ASSERT_TRUE(document.saveAs(path, &error)) << error.localizedDescription.toStdString();
    KPDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, &error));
    KPBranchNode *again = branchTitledIn(reopened.documentNode(), QStringLiteral("A"));
    auto *reread = qobject_cast<KPCommentNode *>(again->textnotes().first().get());
    const AttributedString back = reread->text().value_or(AttributedString());
    // The characters are compared first: the report on attributes below goes index by index and
    // makes sense only for two equal strings.
    EXPECT_EQ(back.string(), stored.string());
    // Citation links are bound anew, by source and pages, to the citations
    // read with the document.
    EXPECT_EQ(withoutCitationIds(back), withoutCitationIds(stored))
        << firstDifference(withoutCitationIds(back), withoutCitationIds(stored));
    // The citations are looked up by the id of the reread note, so this also needs the link
    // between note and citations to have come through the file.
    const auto citations
        = KPBibliographyHost::of(reopened.documentNode())->citationsForOwner(reread->uniqueId());
    ASSERT_EQ(citations.size(), 1);
    QString boundId;
    // The first round bracket of the text opens "(Atlas)", so its link is the citation's. Source
    // and pages are skipped with nullptr, as only the id is compared with that of the citation
    // read from the file.
    KPCitations::getSourceUIDCitationUIDInfo(
        back.attributesAtIndex(back.string().indexOf(u'(')).value(AttributedString::Link), nullptr,
        &boundId, nullptr);
    EXPECT_EQ(boundId, citations.first()->uniqueId());

    const auto archive = QNZipArchive::initWithFilePath(path);
    ASSERT_TRUE(archive);
    // Takes the raw RTF out of the package under the name the note gives for its part, so that a
    // reader other than the document's own can judge it.
    const QByteArray rtf = archive->dataByPath(reread->RTFRepresentationName());
    ASSERT_FALSE(rtf.isEmpty());
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    ASSERT_FALSE(pandoc.isEmpty()) << "pandoc is installed by tools/setup.sh";
    QProcess process;
    process.start(pandoc,
        { QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
            QStringLiteral("plain") });
    ASSERT_TRUE(process.waitForStarted());
    process.write(rtf);
    // pandoc reads its input to the end before it writes, so without closing the channel it would
    // wait until the time runs out.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString plain = QString::fromUtf8(process.readAllStandardOutput());
    for (const char *word :
        { "Trip plan", "urgent", "passports", "tickets", "map", "day", "town", "end" })
        EXPECT_TRUE(plain.contains(QLatin1String(word))) << word << "\n" << plain.toStdString();
}

// Opening a note from the window shows the editor under the map, on that
// note; Escape in the text goes back to the map.
TEST_F(TextNoteEditorTest, TheWindowOpensTheEditorOnANote)
{
    noteOf(*a, QStringLiteral("first"));
    auto second = noteOf(*a, QStringLiteral("second"));
    ASSERT_TRUE(showWindowOn(*controller, document));
    selectNow({ a.get() });
    // Choosing a topic that has notes does not open the pane by itself; that takes an explicit
    // command.
    EXPECT_FALSE(controller->isTextNoteVisible());
    controller->openTextNoteEditorWithReference(second.get());
    turnRunLoop();
    EXPECT_TRUE(controller->isTextNoteVisible());
    EXPECT_TRUE(controller->viewsManager()->textNotePlaceholder()->isAncestorOf(view()));
    // The second note is asked for and must be shown, although the selection alone would start at
    // the first.
    EXPECT_EQ(editor()->currentNote(), second.get());
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("second"));

    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(view()->hasFocus()) << "Escape with a modifier is the text's own";
    QTest::keyClick(view(), Qt::Key_Escape);
    // The keyboard may land on the document view or on a widget inside it; both count as being
    // back on the map.
    EXPECT_TRUE(controller->documentView()->isAncestorOf(QApplication::focusWidget())
        || controller->documentView() == QApplication::focusWidget());
}

// A closed window goes with its widgets, the note editor's among them,
// before the controller it owns: the controller's tear-down must neither
// reach the editor's text view nor load a note into it.
TEST_F(TextNoteEditorTest, AClosedWindowTakesItsControllerAndEditorAlong)
{
    auto note = noteOf(*a, QStringLiteral("first"));
    ASSERT_TRUE(showWindowOn(*controller, document));
    selectNow({ a.get() });
    controller->openTextNoteEditorWithReference(note.get());
    turnRunLoop();
    ASSERT_TRUE(view());
    // A QPointer turns null when its object is deleted, so it can still be asked after the window
    // has gone, where a plain pointer would dangle.
    const QPointer<KPWindowController> owned = controller.get();
    // release() ends the fixture's ownership first. The window takes the controller along when it
    // is deleted, and a fixture still owning it would delete it again.
    QMainWindow *window = controller.release()->handOverWindow();
    delete window;
    EXPECT_TRUE(owned.isNull());
}

// The View menu shows and hides the editor and moves the keyboard between it
// and the map.
TEST_F(TextNoteEditorTest, TheViewMenuShowsHidesAndFocusesTheEditor)
{
    const auto first = noteOf(*a, QStringLiteral("first"));
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    selectNow({ a.get() });
    QAction *toggle = controller->actionNamed(QStringLiteral("toggleTextEditor"));
    QAction *move = controller->actionNamed(QStringLiteral("switchTextEditor"));
    ASSERT_TRUE(toggle && move);
    EXPECT_TRUE(controller->validateUserInterfaceItem(toggle));
    EXPECT_FALSE(toggle->isChecked());

    // Cleared so that an announcement left by an earlier case cannot pass for this one.
    KPAccessibilityAnnouncer::clearLastAnnouncement();
    toggle->trigger();
    turnRunLoop();
    EXPECT_TRUE(controller->isTextNoteVisible());
    EXPECT_EQ(KPAccessibilityAnnouncer::lastAnnouncement(),
        QStringLiteral("Text Note editor was opened"));
    EXPECT_TRUE(controller->viewsManager()->textNotePlaceholder()->isAncestorOf(view()));
    // Called for its effect: vetting the item also sets its check mark, which is not looked at
    // until that has been done.
    controller->validateUserInterfaceItem(toggle);
    EXPECT_TRUE(toggle->isChecked());
    // What the user sees: the map above the note, the sidebar beside both.
    const QImage window = controller->window()->grab().toImage();
    // The picture is kept beside the test program for a person to look at; the test itself checks
    // just its size.
    window.save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/window-sidebar-notes.png"));
    QWidget *scroll = controller->mapView()->scalingScrollView();
    // Each widget's own rectangle starts at 0, 0. Moving them into the coordinates of the window
    // makes them comparable, although the widgets have different parents.
    const QRect map = scroll->rect().translated(scroll->mapTo(controller->window(), QPoint()));
    const QRect note = view()->rect().translated(view()->mapTo(controller->window(), QPoint()));
    QWidget *sidebar = controller->viewsManager()->inspectorPlaceholder();
    const QRect side = sidebar->rect().translated(sidebar->mapTo(controller->window(), QPoint()));
    EXPECT_TRUE(view()->isVisible() && sidebar->isVisible());
    // QRect::bottom() and right() name the last row and column inside a rectangle, so two panes
    // that touch without overlapping pass these checks.
    EXPECT_LE(map.bottom(), note.top());
    EXPECT_LE(note.right(), side.left());
    // The grabbed picture is measured in device pixels: at a ratio of 2, a window of 900 by 700
    // gives 1800 by 1400.
    EXPECT_EQ(window.size(), controller->window()->size() * window.devicePixelRatio());

    EXPECT_TRUE(view()->hasFocus()) << "shown to be typed into";
    // One command goes both ways. Each trigger moves the keyboard to the side that does not have
    // it, so three in a row end on the map.
    move->trigger();
    EXPECT_EQ(QApplication::focusWidget(), controller->documentView());
    move->trigger();
    EXPECT_TRUE(view()->hasFocus());
    move->trigger();
    EXPECT_EQ(QApplication::focusWidget(), controller->documentView());

    // What was typed is the note's once the pane closes on it.
    move->trigger();
    typeAtEnd(QStringLiteral(" more"));
    toggle->trigger();
    turnRunLoop();
    EXPECT_FALSE(controller->isTextNoteVisible());
    EXPECT_EQ(first->textString(), QStringLiteral("first more"));
    EXPECT_EQ(KPAccessibilityAnnouncer::lastAnnouncement(),
        QStringLiteral("Text Note editor was closed"));
}

// The panels and the ruler edit the paragraphs of the selection.
TEST(NoteEditorPanels, TablesListsLinksSpacingAndTabStops)
{
    KPNoteTextView view;
    // The line break makes two paragraphs and the selection spans both. The checks look at the
    // first and at the last, so a setter that reached just the one with the caret would be found
    // out.
    view.setPlainText(QStringLiteral("one\ntwo"));
    QTextCursor all(view.document());
    all.select(QTextCursor::Document);
    view.setTextCursor(all);

    KPListPanel::setList(view.textCursor(), QTextListFormat::ListDecimal, 2);
    EXPECT_EQ(view.document()->lastBlock().textList()->format().indent(), 2);
    // The second figure is the space below a paragraph, which is why bottomMargin() gives 6.
    KPSpacingPanel::setSpacing(view.textCursor(), 3, 6, 150);
    EXPECT_EQ(view.document()->firstBlock().blockFormat().bottomMargin(), 6);
    KPNoteRuler::setMargins(&view, 18, 9);
    KPNoteRuler::setTabStops(&view, { 144, 36 });
    const auto style = view.attributedString()
                           .attributesAtIndex(0)
                           .value(AttributedString::Paragraph)
                           .value<platform::ParagraphStyle>();
    // The stops were set as 144, 36 and come back in ascending order. They are read from the
    // attributed text, so the conversion out of the Qt document is tested along with the ruler.
    EXPECT_EQ(style.tabStops, (QList<qreal> { 36, 144 }));
    EXPECT_EQ(style.listStyle, int(QTextListFormat::ListDecimal));
    // The undefined style is no list style but the request to leave the list, after which a
    // paragraph has no list object at all.
    KPListPanel::setList(view.textCursor(), QTextListFormat::ListStyleUndefined);
    EXPECT_EQ(view.document()->firstBlock().textList(), nullptr);

    QTextCursor end = view.textCursor();
    end.movePosition(QTextCursor::End);
    KPLinkPanel::setLink(end, QStringLiteral("https://example.com"), QStringLiteral("site"));
    KPTablePanel::insertTable(end, 2, 3);
    const AttributedString text = view.attributedString();
    const qsizetype site = text.string().indexOf(QStringLiteral("site"));
    EXPECT_EQ(text.attributesAtIndex(site).value(AttributedString::Link).toUrl(),
        QUrl(QStringLiteral("https://example.com")));
    // The last character lies in a cell of the new table, and the paragraph style of a cell
    // carries the size of its table, here 2 rows by 3 columns.
    const auto cell = text.attributesAtIndex(text.length() - 1)
                          .value(AttributedString::Paragraph)
                          .value<platform::ParagraphStyle>();
    EXPECT_EQ(std::pair(cell.tableRows, cell.tableColumns), std::pair(2, 3));
}

// Citations need a bibliography and a note: a document without sources
// says so in words and leaves the topic as it was, whichever button is
// pressed; with sources, an empty editor gets a note holding a line break.
TEST_F(TextNoteEditorTest, CitationsInAnEmptyEditorMakeTheNoteOnlyWithSourcesToCite)
{
    int sheets = 0;
    // This sheet closes as soon as it is opened, so the citation guard is free again by the time
    // the command returns, as the last check expects.
    KPTextNoteInspector::setCitationsSheet(
        [&](KPWindowController *, KPCommentNode *, const QString &, std::function<void()> closed) {
            ++sheets;
            closed();
        });
    QStringList alerts;
    // The responder captures this variable by reference, so a new value set between two calls
    // changes the button it presses.
    int answer = 1;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        // Each alert adds two entries, its message and its explanation. Comparing the whole list
        // therefore also shows that no second alert came up.
        alerts << request.messageText << request.informativeText;
        return answer;
    });
    selectNow({ b.get() });
    KPTextNoteInspector *pane = editor();
    const QStringList saidWithoutSources { QStringLiteral("The citation cannot be added."),
        QStringLiteral("This document has no bibliography sources to cite. Add a source in the "
                       "Bibliography window first.") };
    // Cancel, then the plain OK of a citation link.
    pane->managedCitations();
    EXPECT_EQ(alerts, saidWithoutSources);
    alerts.clear();
    answer = 0;
    pane->manageCitation(QStringLiteral("C1"));
    EXPECT_EQ(alerts, saidWithoutSources);
    EXPECT_TRUE(b->textnotes().isEmpty());
    EXPECT_EQ(sheets, 0);

    KPBibliographySetup::install();
    // Pane, selection and command stay the same as in the refused attempts; the new source is the
    // one difference that lets this one through.
    node()->addBibliographySource(KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { QStringLiteral("title"), QStringLiteral("Atlas") } }));
    pane->managedCitations();
    // The note has to exist before the sheet opens, since the sheet is given a note to work on.
    ASSERT_EQ(b->textnotes().size(), 1);
    EXPECT_EQ(qobject_cast<KPCommentNode *>(b->textnotes().first().get())->textString(),
        QStringLiteral("\n"));
    EXPECT_EQ(sheets, 1);
    EXPECT_FALSE(pane->isCitationEditing());
}

TEST(NoteTextView, CitationLinksSayTheyManageCitations)
{
    KPNoteTextView view;
    // The view is given a size and shown so that its text is laid out and a position in it has a
    // place on the screen.
    view.resize(400, 200);
    view.show();
    AttributedString text(QStringLiteral("see "));
    text.append(QStringLiteral("(Ann)"),
        { { AttributedString::Link,
            KPCitations::citationURLForSourceUIDCitationUIDInfo(QStringLiteral("S1"), {}, {}) } });
    text.append(QStringLiteral(" or "));
    text.append(QStringLiteral("site"),
        { { AttributedString::Link, QUrl(QStringLiteral("https://example.com")) } });
    view.setAttributedString(text);
    const auto tipAt = [&view](int position) {
        QTextCursor cursor(view.document());
        cursor.setPosition(position);
        // Two pixels to the right of the caret lie inside the character that follows the position,
        // not on the border between two.
        const QPoint point = view.cursorRect(cursor).center() + QPoint(2, 0);
        QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
        // sendEvent() returns after the view has handled the event, so the tip can be read on the
        // next line without waiting.
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::text();
    };
    // In "see (Ann) or site" the citation covers 4 to 8 and the web link 13 to 16, so 5 and 15
    // fall inside them. An ordinary link shows its address instead.
    EXPECT_EQ(tipAt(5), QStringLiteral("Manage citations"));
    EXPECT_EQ(tipAt(15), QStringLiteral("https://example.com"));
}

} // namespace

namespace {

// The formats the spelling marks put on the first paragraph: (start, length).
QList<QPair<int, int>> underlinedRanges(QTextEdit *view)
{
    QList<QPair<int, int>> ranges;
    // The marks are formats of the paragraph's layout, not of the document's text. That is why
    // marking a word neither edits the note nor adds to its undo history.
    for (const QTextLayout::FormatRange &range : view->document()->firstBlock().layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            ranges << qMakePair(range.start, range.length);
    return ranges;
}

} // namespace

// The note's misspelt words are underlined as the map's titles are (words of
// a script the language does not cover are left alone); the context menu
// corrects one; the spelling button opens the spelling panel on the document.
TEST_F(TextNoteEditorTest, SpellingMarksCorrectsAndOpensThePanel)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        GTEST_SKIP() << "no en_US dictionary installed";
    auto note = noteOf(*a, QStringLiteral("A wrnog word 北京"));
    ASSERT_TRUE(showWindowOn(*controller, document));
    selectNow({ a.get() });
    controller->openTextNoteEditorWithReference(note.get());
    turnRunLoop();
    KPTextNoteInspector *pane = editor();
    // "wrnog" starts at index 2 and is five characters long. The two Chinese characters at the end
    // must add no second range.
    EXPECT_EQ(underlinedRanges(view()), (QList<QPair<int, int>> { { 2, 5 } }));
    EXPECT_FALSE(pane->isTextDirty()) << "marking is no edit";

    QToolButton *spelling = nullptr;
    // A button carries the number of its tool in the "tag" property, which is how it can be found
    // here without going by its label.
    for (QToolButton *button : pane->inspectorView()->findChildren<QToolButton *>())
        if (button->property("tag").toInt() == KPTextNoteInspector::ToolSpelling)
            spelling = button;
    ASSERT_TRUE(spelling);
    ASSERT_TRUE(spelling->isEnabled());
    QTest::mouseClick(spelling, Qt::LeftButton);
    KPSpellingPanel &panel = KPSpellingPanel::sharedController();
    EXPECT_TRUE(panel.panel()->isVisible());
    EXPECT_EQ(panel.misspelledWord(), QStringLiteral("wrnog"));
    // The panel is shared by the whole process and would otherwise stay open over the steps and
    // cases that follow.
    panel.panel()->hide();

    // Right on the word: the guesses come first, and one replaces the word.
    QTextCursor inWord(view()->document());
    // Position 4 lies inside the misspelt word, which covers 2 to 7, so the menu opens for that
    // word.
    inWord.setPosition(4);
    const QPoint at = view()->cursorRect(inWord).center();
    QStringList items;
    // Set up before the event is sent: the menu holds up sendEvent() for as long as it is open, so
    // the answer has to come from a timer that fires meanwhile.
    QTimer::singleShot(0, [&items] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *guess = nullptr;
        for (QAction *item : menu->actions()) {
            items << item->text();
            if (item->text() == QStringLiteral("wrong"))
                guess = item;
        }
        // Triggering an action from code does not close its menu. It is closed here by hand, or
        // the call that opened it would not return.
        menu->close();
        if (guess)
            guess->trigger();
    });
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at), Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &event);
    EXPECT_TRUE(items.contains(QStringLiteral("Ignore Spelling")))
        << items.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("Insert Picture...")));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("A wrong word 北京"));
    // Replacing a word is an edit, unlike marking it, so the note is now waiting to be stored, and
    // the corrected word has lost its mark.
    EXPECT_TRUE(pane->isTextDirty());
    EXPECT_TRUE(underlinedRanges(view()).isEmpty());
    selectNow({ b.get() });
    EXPECT_EQ(note->textString(), QStringLiteral("A wrong word 北京"));
}

// Marking the words again (one ignored, checking as one types switched off
// and on) changes no text: it makes no note for a topic without one, and
// leaves an open note unedited.
TEST_F(TextNoteEditorTest, MarkingWordsAgainMakesNoNoteAndNoEdit)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        GTEST_SKIP() << "no en_US dictionary installed";
    KPSpellCheckingController &spelling = KPSpellCheckingController::sharedController();
    // The setting is shared by the process. It is remembered here and put back by the guard below
    // however the test ends, a failed ASSERT included.
    const bool checking = spelling.continuousSpellChecking();
    const auto restore
        = qScopeGuard([&spelling, checking] { spelling.setContinuousSpellChecking(checking); });
    spelling.setContinuousSpellChecking(true);
    b->setTitle(QStringLiteral("Zentaly plan"));
    auto note = noteOf(*a, QStringLiteral("A wrnog word"));
    // Emptied so that canUndo() below tells whether marking the words has added a step.
    document.undoManager()->removeAllActions();
    const auto markAgain = [&spelling, this](const QString &word) {
        spelling.ignoreWordInDocument(word, node());
        // Switching off and on again makes the words be marked anew and leaves the setting as it
        // was.
        spelling.toggleContinuousSpellChecking();
        spelling.toggleContinuousSpellChecking();
        turnRunLoop();
    };

    // The editor follows the selection with its pane closed.
    selectNow({ b.get() });
    // There is no note to write to here, so a marking pass taken for typing would make one, just
    // as a first keystroke does.
    ASSERT_EQ(editor()->currentNote(), nullptr);
    markAgain(QStringLiteral("Zentaly"));
    EXPECT_TRUE(b->textnotes().isEmpty());
    EXPECT_FALSE(document.undoManager()->canUndo());

    selectNow({ a.get() });
    ASSERT_EQ(underlinedRanges(view()), (QList<QPair<int, int>> { { 2, 5 } }));
    markAgain(QStringLiteral("wrnog"));
    EXPECT_TRUE(underlinedRanges(view()).isEmpty()) << "the ignored word is marked no more";
    EXPECT_FALSE(editor()->isTextDirty());
    selectNow({ b.get() });
    EXPECT_TRUE(b->textnotes().isEmpty());
    EXPECT_EQ(a->textnotes().size(), 1);
    EXPECT_FALSE(document.undoManager()->canUndo());
}

// With automatic suggestions on, the words completing the one being typed
// come up half a second after typing, and the chosen one replaces it.
TEST_F(TextNoteEditorTest, WordsCompletingTheTypedOneComeUpAfterAPause)
{
    auto &suggestions = KPSuggestionController::sharedController();
    // Its destructor resets the shared source even when a failed ASSERT leaves the test early.
    struct Reset
    {
        ~Reset() { KPSuggestionController::sharedController().setSource({}, false); }
    } reset;
    // The same words are offered in both halves of the test; the last argument is what switches
    // automatic suggestions. A timer that runs in the second half alone is therefore due to the
    // switch.
    suggestions.setSource(
        [](const QString &partial, bool phrase) {
            return !phrase && partial == QStringLiteral("ven")
                ? QStringList { QStringLiteral("venue"), QStringLiteral("vendor") }
                : QStringList();
        },
        false);
    auto note = noteOf(*a, QStringLiteral("Call the "));
    ASSERT_NO_FATAL_FAILURE(typeIntoNoteOfA(note.get()));
    typeAtEnd(QStringLiteral("ven"));
    EXPECT_FALSE(view()->isCompletionTimerActive()) << "automatic suggestions are off";

    suggestions.setSource(
        [](const QString &partial, bool phrase) {
            return !phrase && partial == QStringLiteral("ven")
                ? QStringList { QStringLiteral("venue"), QStringLiteral("vendor") }
                : QStringList();
        },
        true);
    // Taking back a letter and typing it again makes a fresh keystroke under the new setting and
    // ends at the same "ven".
    QTest::keyClick(view(), Qt::Key_Backspace);
    typeAtEnd(QStringLiteral("n"));
    EXPECT_FALSE(view()->isCompletionVisible());
    // Waits a tenth of a second longer than the pause, and runs the event loop meanwhile so that
    // the timer can fire.
    platform::RunLoop::runFor(0.6);
    ASSERT_TRUE(view()->isCompletionVisible());
    auto *list = qobject_cast<QAbstractItemView *>(QApplication::activePopupWidget());
    ASSERT_TRUE(list);
    EXPECT_GE(list->width(), list->sizeHintForColumn(0)) << "the list shows its words whole";
    // The list is a window of its own, so the lower edge of the caret is turned into screen
    // coordinates before the two are compared.
    EXPECT_GE(list->window()->geometry().top(),
        view()->viewport()->mapToGlobal(view()->cursorRect().bottomLeft()).y())
        << "the list opens below the typed line, not over it";
    const QModelIndex first = list->model()->index(0, 0);
    EXPECT_EQ(first.data().toString(), QStringLiteral("venue"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    // The choice takes the place of the three letters typed; merely inserting it would give
    // "venvenue".
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("Call the venue"));
    EXPECT_FALSE(view()->isCompletionVisible());
    // Stores the text by an explicit commit, so the change of selection that follows finds nothing
    // pending.
    editor()->commitEditing();
    selectNow({ b.get() });
    EXPECT_EQ(note->textString(), QStringLiteral("Call the venue"));
}

// A formatting panel is a sheet of the note's view: the code that opened it
// has gone on by the time it is answered, so a view freed meanwhile (its
// window closed, a floating editor that goes when it closes) takes the
// panel along and nothing is freed twice; answered, it edits the view.
// The table panel's boxes take every key and judge the whole entry: "1x2"
// once became 12 rows unseen. A refused entry is told and keeps the panel
// open on the value shown again; the next entry makes the table.
TEST_F(TextNoteEditorTest, TheTablePanelRefusesANumberThatDoesNotReadWhole)
{
    auto note = noteOf(*a, QStringLiteral("x"));
    typeIntoNoteOfA(note.get());
    QStringList alerts;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        alerts << request.informativeText;
        return 0;
    });
    QToolButton *tool = nullptr;
    for (auto *button : editor()->inspectorView()->findChildren<QToolButton *>()) {
        if (button->property("tag").toInt() == KPTextNoteInspector::ToolTable)
            tool = button;
    }
    ASSERT_TRUE(tool);
    QTest::mouseClick(tool, Qt::LeftButton);
    QPointer<KPTablePanel> panel;
    // The panel is found among the children of the text view. The assignment inside the condition
    // keeps it once it has come up, and the QPointer turns null when the panel goes, which the end
    // of this test waits for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (panel = view()->findChild<KPTablePanel *>()); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const auto boxes = panel->findChildren<QSpinBox *>();
    ASSERT_EQ(boxes.size(), 2);
    QSpinBox *rows = boxes.first();
    // Return both ends the entry and answers the panel, as the second use shows: after "3" the
    // panel goes without another click.
    const auto enter = [&](const QString &text) {
        rows->setFocus();
        rows->selectAll();
        QTest::keyClicks(rows, text);
        QTest::keyClick(rows, Qt::Key_Return);
        turnRunLoop();
    };

    enter(QStringLiteral("1x2"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("1x2"))) << alerts.first().toStdString();
    EXPECT_TRUE(panel && panel->isVisible()) << "a refused entry makes no table";
    // The box is back at the 2 it showed before. Dropping the "x" would have made 12 of the entry,
    // and reading up to it would have made 1.
    EXPECT_EQ(rows->value(), 2);
    EXPECT_EQ(rows->text(), QStringLiteral("2"));
    EXPECT_FALSE(QTextCursor(view()->document()).currentTable());

    enter(QStringLiteral("3"));
    // The accepted panel takes itself away, and the number of alerts is still that of the refused
    // entry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }));
    EXPECT_EQ(alerts.size(), 1);
    QTextTable *table = view()->textCursor().currentTable();
    ASSERT_TRUE(table);
    // Three rows come from the entry; the two columns are the value its box showed from the start.
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->columns(), 2);
}

TEST(NoteEditorPanels, APanelGoesWithItsViewAndEditsItWhenAnswered)
{
    // Looks for an open panel of any of the four kinds; null means that none is up.
    const auto panel = [] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); };
    const QList<std::function<void(QTextEdit *)>> runs { &KPTablePanel::run, &KPLinkPanel::run,
        &KPListPanel::run, &KPSpacingPanel::run };
    for (const auto &run : runs) {
        // The host deletes itself when closed, as a floating editor does, and the QPointer lets
        // the test see that it has gone.
        QPointer<QWidget> host = new QWidget;
        host->setAttribute(Qt::WA_DeleteOnClose);
        auto *view = new QTextEdit(host);
        host->show();
        // Queued before the panel is opened, so the host closes while the panel is up, whether or
        // not run() comes back at once.
        QTimer::singleShot(0, host, [host] { host->close(); });
        run(view);
        EXPECT_TRUE(QTest::qWaitFor([&] { return host.isNull(); }, 5000));
        // With the host gone there must be no panel left, for it would stand open over a view that
        // no longer exists.
        EXPECT_FALSE(panel());
    }

    // This host lives to the end of the test, so here the panel is answered while its view still
    // exists.
    QWidget host;
    auto *view = new QTextEdit(&host);
    host.show();
    KPTablePanel::run(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, 5000));
    // The view is the parent of the panel. Qt deletes children with their parent, which is what
    // made the panels go with their views in the loop above.
    EXPECT_EQ(panel()->parentWidget(), view);
    panel()->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel(); }, 5000));
    // A table is a frame to QTextDocument, so one child frame of the root means one table.
    EXPECT_EQ(view->document()->rootFrame()->childFrames().size(), 1)
        << "the accepted panel inserted its table";
}

// A research note dropped on a note goes in as what it holds, read by the
// online services' reader; one holding nothing usable adds nothing, not
// even its reference.
TEST(NoteTextView, ResearchNotesGoInAsWhatTheyHold)
{
    const auto holdsQuote
        = [](const QMimeData *mime) { return mime->text().contains(QStringLiteral("quote")); };
    // Says what kind of thing an item holds without building its contents; the second function of
    // the reader does that when the item is really taken.
    const auto kind = [holdsQuote](const QMimeData *mime) {
        KPDropTool::ResearchKind held;
        held.text = holdsQuote(mime);
        return held;
    };
    // A note returned without contents is how the reader says that an item holds nothing usable.
    KPDropTool::setResearchReader({ kind, [holdsQuote](const QMimeData *mime) {
                                       KPDropTool::ResearchNote note;
                                       if (holdsQuote(mime)) {
                                           note.contents = std::make_unique<QMimeData>();
                                           note.contents->setText(QStringLiteral("A quoted line"));
                                       }
                                       return note;
                                   } });
    // What a drop calls, made reachable.
    struct DropTarget : KPNoteTextView
    {
        using KPNoteTextView::canInsertFromMimeData;
        using KPNoteTextView::insertFromMimeData;
    } view;
    QMimeData research;
    research.setText(QStringLiteral("ztresearch:{\"kind\":\"quote\"}"));
    // The two calls come in the order of a drop: first whether the data is welcome, then the
    // insertion itself.
    ASSERT_TRUE(view.canInsertFromMimeData(&research));
    view.insertFromMimeData(&research);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("A quoted line"));
    QMimeData empty;
    empty.setText(QStringLiteral("ztresearch:{}"));
    // The item does have text, its own reference, but the reader found no contents in it, so the
    // view must not fall back on that text.
    view.insertFromMimeData(&empty);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("A quoted line"));
    // Clears the shared hook and at the same time sets up the last check: the same item, now
    // without a reader, is taken as ordinary text.
    KPDropTool::setResearchReader({});
    view.insertFromMimeData(&empty);
    EXPECT_TRUE(view.toPlainText().endsWith(QStringLiteral("ztresearch:{}")))
        << "without the online services it is text";
}

// Research items dragged from the research panel onto the note open in the
// window's editor: one holding text or a picture is taken where it lands
// and kept in the note, one holding nothing adds nothing.
TEST_F(TextNoteEditorTest, ResearchItemsDroppedOnTheOpenNoteAreTaken)
{
    const auto holds = [](const QMimeData *mime) {
        return mime->text().contains(QStringLiteral("quote"))
            || mime->text().contains(QStringLiteral("picture"));
    };
    // The kind of a picture item is given as text here as well; what goes into the note is decided
    // by the contents the reader returns.
    const auto kind = [holds](const QMimeData *mime) {
        KPDropTool::ResearchKind held;
        held.text = holds(mime);
        return held;
    };
    KPDropTool::setResearchReader(
        { kind, [](const QMimeData *mime) {
             KPDropTool::ResearchNote note;
             // The contents are built aside and moved into the note at the end. An item of an
             // unknown kind returns before that, with the contents still null.
             auto held = std::make_unique<QMimeData>();
             if (mime->text().contains(QStringLiteral("quote")))
                 held->setText(QStringLiteral(" a quoted line"));
             else if (mime->text().contains(QStringLiteral("picture")))
                 held->setImageData(QImage::fromData(imageBytes({ 12, 8 })));
             else
                 return note;
             note.contents = std::move(held);
             return note;
         } });
    auto note = noteOf(*a, QStringLiteral("Seen:"));
    ASSERT_TRUE(showWindowOn(*controller, document));
    selectNow({ a.get() });
    controller->openTextNoteEditorWithReference(note.get());
    turnRunLoop();
    ASSERT_EQ(view()->toPlainText(), QStringLiteral("Seen:"));
    // Drags the item over the text and lets go below its last line.
    const auto drop = [&](const QString &item) {
        QMimeData research;
        research.setText(QStringLiteral("ztresearch:") + item);
        QWidget *target = view()->viewport();
        // Four pixels in from the lower right corner is below the single line of text, so the item
        // lands at the end of it. The leading space of the quote then gives "Seen: a quoted line".
        const QPoint end(target->width() - 4, target->height() - 4);
        QDragEnterEvent enter(end, Qt::CopyAction, &research, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(end, Qt::CopyAction, &research, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        // Qt drops nothing on a target that has refused the move, so the release is not sent in
        // that case.
        if (!move.isAccepted())
            return false;
        QDropEvent release(QPointF(end), Qt::CopyAction, &research, Qt::LeftButton, {});
        QApplication::sendEvent(target, &release);
        return release.isAccepted();
    };
    EXPECT_TRUE(drop(QStringLiteral("{\"kind\":\"quote\"}")));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("Seen: a quoted line"));
    // Whether the drop was accepted is left open; what counts is that the text stays the same.
    drop(QStringLiteral("{}"));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("Seen: a quoted line"))
        << "an empty item is not its reference";
    EXPECT_TRUE(drop(QStringLiteral("{\"kind\":\"picture\"}")));
    const auto pictures = attachments(view()->attributedString());
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(QImage::fromData(pictures.first().contents).size(), QSize(12, 8));

    // Dropped content waits in the view like typed text, so it is committed before the note is
    // read.
    editor()->commitEditing();
    KPDropTool::setResearchReader({});
    // The picture stands in the text as a character of its own after the quote, so the start is
    // compared and not the whole string.
    EXPECT_TRUE(note->textString().startsWith(QStringLiteral("Seen: a quoted line")))
        << note->textString().toStdString();
    EXPECT_EQ(attachments(note->text().value_or(AttributedString())).size(), 1)
        << "the picture is kept in the note";
}

// The panels' texts are UTF-8 in the source: a marker read byte by byte shows as "â€¢".
TEST(NotePanelsTest, TheListPanelShowsItsMarkersAsWritten)
{
    // The panel is made without a view, since its texts can be read without anything to edit.
    KPListPanel panel(nullptr);
    const auto *markers = panel.findChild<QComboBox *>();
    ASSERT_NE(markers, nullptr);
    QStringList texts;
    for (int i = 0; i < markers->count(); ++i)
        texts << markers->itemText(i);
    EXPECT_TRUE(texts.contains(QStringLiteral("Bullet •")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Circle ◦")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Square ▪")));
}

// Topic ▸ Edit Text Note opens the topic's first note (making one when it has
// none); New Text Note adds a last one and opens it.
TEST_F(TextNoteEditorTest, TheTopicMenuEditsTheFirstNoteOrAddsANewOne)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    selectNow({ b.get() });
    QAction *edit = nullptr;
    QAction *add = nullptr;
    // Both menu commands carry the same object name. The "tag" property tells them apart: 1 adds a
    // note, another value edits the first one.
    for (QAction *action : controller->window()->findChildren<QAction *>()) {
        if (action->objectName() != QLatin1String("editTextNote"))
            continue;
        (action->property("tag").toInt() == 1 ? add : edit) = action;
    }
    ASSERT_TRUE(edit && add);
    EXPECT_FALSE(controller->validateUserInterfaceItem(edit)) << "B has no note to edit";
    ASSERT_TRUE(controller->validateUserInterfaceItem(add));

    selectNow({ a.get() });
    for (const char *text : { "one", "two", "three" })
        noteOf(*a, QString::fromLatin1(text));
    // As when the Topic menu opens.
    KPActionRouter::shared().validateActions();
    ASSERT_TRUE(edit->isEnabled());
    edit->trigger();
    turnRunLoop();
    EXPECT_TRUE(controller->isTextNoteVisible());
    // The count is still 3, so editing opened an existing note and did not make one.
    EXPECT_EQ(a->textnotes().size(), 3);
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("one"));

    KPActionRouter::shared().validateActions();
    add->trigger();
    turnRunLoop();
    // Adding goes behind the three notes, and the editor leaves "one" for the new, empty note.
    ASSERT_EQ(a->textnotes().size(), 4);
    EXPECT_EQ(editor()->currentNote(), a->textnotes().last().get());
    EXPECT_EQ(editor()->noteCountText(), QStringLiteral("4 of 4"));
    EXPECT_TRUE(view()->toPlainText().isEmpty());
}

// A note pane dragged shut is closed for the window: the View menu, the
// toolbar and the next layout pass agree, and it reopens at the default
// height rather than at the sliver it was dragged to.
TEST_F(TextNoteEditorTest, ANotePaneDraggedShutStaysClosed)
{
    QAction *toggle = nullptr;
    openNotePaneOfA(toggle);
    // A failed ASSERT inside the helper returns from the helper alone and may leave the toggle
    // null, so the test has to stop here by itself.
    if (HasFatalFailure())
        return;
    KPViewsLayoutManager *manager = controller->viewsManager();
    QSplitter *split = manager->textNoteSplitter();
    QNToolbarItem *notes
        = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPTextEditor"));
    ASSERT_TRUE(notes);
    ASSERT_TRUE(notes->state());
    // The second size is the height of the note pane. Dragging the divider down by ten pixels less
    // aims at a sliver of 10, too low to stay open.
    windowtest::dragSplitter(split, split->sizes().value(1) - 10);
    EXPECT_FALSE(controller->isTextNoteVisible());
    // The toolbar's Notes item lets go at once, with no other change to
    // make the window vet its items again.
    EXPECT_FALSE(notes->state());
    controller->validateUserInterfaceItem(toggle);
    EXPECT_FALSE(toggle->isChecked());

    // Forces a layout pass, which would bring the pane back if the window still took it to be
    // open.
    controller->performLayoutDocumentViews();
    turnRunLoop();
    EXPECT_FALSE(controller->isTextNoteVisible()) << "the next pass keeps it shut";
    // Reopening must not go by the height of the pane before it closed, which was the sliver; the
    // size below is compared with the default.
    toggle->trigger();
    turnRunLoop();
    ASSERT_TRUE(controller->isTextNoteVisible());
    // The divider's own thickness comes off the pane.
    EXPECT_NEAR(split->sizes().value(1), KPViewsLayoutManager::defaultTextNoteHeight,
        split->handleWidth() + 1);
}

// The divider dragged to the top keeps a strip of map above the note, and the
// note stays open beneath it.
TEST_F(TextNoteEditorTest, TheMapAboveANoteKeepsAStripWhenTheDividerGoesToTheTop)
{
    QAction *toggle = nullptr;
    openNotePaneOfA(toggle);
    if (HasFatalFailure())
        return;
    QSplitter *split = controller->viewsManager()->textNoteSplitter();
    // The negative distance is 50 pixels more than the map is high, so the drag aims beyond the
    // upper edge and has to be stopped short of it.
    windowtest::dragSplitter(split, -(split->sizes().value(0) + 50));
    turnRunLoop();
    // The strip is checked on the widget itself and on the splitter's own figures, which have to
    // agree that the map is still there.
    EXPECT_GE(split->widget(0)->height(), KPViewsLayoutManager::smallestMapAboveNoteHeight);
    EXPECT_GE(split->sizes().value(0), KPViewsLayoutManager::smallestMapAboveNoteHeight);
    EXPECT_TRUE(controller->isTextNoteVisible());
}

// The desktop's text keys format and edit inside the note, where the map's
// own commands would otherwise take them.
TEST_F(TextNoteEditorTest, TheDesktopsTextKeysWorkInTheNote)
{
    auto note = noteOf(*a, QStringLiteral("x"));
    ASSERT_NO_FATAL_FAILURE(typeIntoNoteOfA(note.get()));
    // The format of the character at this place of the text.
    const auto formatAt = [this](int position) {
        // The format of a QTextCursor is that of the character before its position, so position 1
        // reads the first character.
        QTextCursor cursor(view()->document());
        cursor.setPosition(position);
        return cursor.charFormat();
    };

    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view()->textCursor().selectedText(), QStringLiteral("x")) << "select all";
    view()->moveCursor(QTextCursor::End);
    const std::pair<Qt::Key, std::function<bool(const QTextCharFormat &)>> traits[] = {
        { Qt::Key_B, [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::DemiBold; } },
        { Qt::Key_I, [](const QTextCharFormat &f) { return f.fontItalic(); } },
        { Qt::Key_U, [](const QTextCharFormat &f) { return f.fontUnderline(); } },
    };
    // With no selection a format key changes what is typed next. Each "y" typed after a key is
    // checked for that key's trait alone, since the traits pressed before it stay on and add up.
    for (const auto &[key, has] : traits) {
        QTest::keyClick(view(), key, Qt::ControlModifier);
        QTest::keyClicks(view(), QStringLiteral("y"));
        EXPECT_TRUE(has(formatAt(view()->textCursor().position()))) << char(key);
    }
    // Position 1 is the "x" that was there at the start, and the bold key must not reach back to
    // it.
    EXPECT_FALSE(traits[0].second(formatAt(1))) << "what was typed before stays plain";

    const QString typed = view()->toPlainText();
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(view()->toPlainText(), typed) << "undo is the note's";
    EXPECT_EQ(a->title(), QStringLiteral("A"));
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view()->toPlainText(), typed) << "and so is redo";
}

// A picture and a topic copied together on the map paste into a note as
// the picture followed by the topic as text, as a paste of the text alone
// would bring it.
TEST_F(TextNoteEditorTest, CopiedPicturesAndTopicsPasteAsPicturesThenText)
{
    auto picture = std::make_shared<KPPictureNode>();
    node()->addPicture(picture);
    picture->addPictureData(imageBytes({ 8, 8 }), QStringLiteral("photo.png"));
    auto note = noteOf(*b, QStringLiteral("x"));
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    // Copying acts on whatever has the keyboard, so the map gets it first; the text view takes it
    // later, before the paste.
    controller->documentView()->setFocus();
    selectNow({ picture.get(), a.get() });
    trigger("copy");
    selectNow({ b.get() });
    controller->openTextNoteEditorWithReference(note.get());
    turnRunLoop();
    view()->setFocus();
    view()->moveCursor(QTextCursor::End);
    QTest::keySequence(view(), QKeySequence::Paste);
    const AttributedString pasted = view()->attributedString();
    ASSERT_EQ(attachments(pasted).size(), 1) << "the picture";
    EXPECT_EQ(QImage::fromData(attachments(pasted).first().contents).size(), QSize(8, 8));
    // The topic comes as an outline: its title on one line and its subtopic on the next, indented
    // by a tab.
    EXPECT_TRUE(pasted.string().contains(QStringLiteral("A\n\tA1")))
        << "and the topic as text: " << pasted.string().toStdString();
}

// A new table takes the typing into its first cell; a topic renamed in the
// sidebar is renamed in the editor's header.
TEST_F(TextNoteEditorTest, ATableTakesTheTypingAndTheHeaderFollowsARename)
{
    auto note = noteOf(*a, QStringLiteral("x"));
    ASSERT_TRUE(showWindowOn(*controller, document));
    selectNow({ a.get() });
    controller->openTextNoteEditorWithReference(note.get());
    turnRunLoop();
    view()->moveCursor(QTextCursor::End);
    editor()->toolbarAction(KPTextNoteInspector::ToolTable);
    // The panel is up as a child of the view when toolbarAction() returns, so the test can find it
    // and accept it with the size it offers.
    auto *panel = view()->findChild<KPTablePanel *>();
    ASSERT_NE(panel, nullptr);
    panel->accept();
    turnRunLoop();
    QTest::keyClicks(view(), QStringLiteral("cell"));
    QTextTable *table = view()->textCursor().currentTable();
    ASSERT_TRUE(table);
    // The typed word stands in the first cell, so the caret was moved into the new table and not
    // left behind it.
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("cell"));

    a->setTitle(QStringLiteral("Renamed"));
    turnRunLoop();
    // The header ends a topic title with a colon and a space, so the new name is looked for in
    // that form.
    QStringList labels;
    for (QLabel *label : editor()->inspectorView()->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Renamed: "))) << labels.join(u'|').toStdString();
}

// A topic with a long title keeps the pane as narrow as before: its title
// takes at most half the caption's title group, shortened, and the note's
// name fills the rest up to the navigation buttons.
TEST_F(TextNoteEditorTest, ALongTopicTitleLeavesRoomForTheNoteName)
{
    // A title of 120 wide letters cannot fit into half of the 800 pixels the pane gets below, so
    // it has to be shortened.
    a->setTitle(QString(120, QLatin1Char('W')));
    noteOf(*a, QStringLiteral("first"));
    noteOf(*a, QStringLiteral("second"));
    selectNow({ a.get() });
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    // Without margins the inspector's view gets the full width of the host, and the checks can
    // count on 800 pixels.
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(editor()->inspectorView());
    host.resize(800, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    turnRunLoop();
    QWidget *titleGroup = host.findChild<QWidget *>(QStringLiteral("captionTitleView"));
    QWidget *navigation = host.findChild<QWidget *>(QStringLiteral("captionNavigationView"));
    auto *branchTitle = host.findChild<QLabel *>(QStringLiteral("branchTitleField"));
    auto *noteName = host.findChild<QLabel *>(QStringLiteral("noteNameField"));
    ASSERT_TRUE(titleGroup && navigation && branchTitle && noteName);

    // The least width must not grow with the title, or a long one would push the pane, and the
    // host with it, beyond 800.
    EXPECT_LE(editor()->inspectorView()->minimumSizeHint().width(), 800);
    EXPECT_EQ(host.width(), 800);
    // The limit is half the title group less 20 pixels, rounded down: a group 500 wide allows the
    // title 230.
    EXPECT_LE(branchTitle->width(), int(std::floor(titleGroup->width() * 0.5 - 20)));
    // The last character is the ellipsis, which shows that the title was shortened and not simply
    // cut off at the edge.
    EXPECT_TRUE(branchTitle->text().endsWith(QChar(0x2026))) << branchTitle->text().toStdString();
    EXPECT_EQ(noteName->text(), QStringLiteral("first"));
    const QPoint nameEnd = noteName->mapTo(&host, QPoint(noteName->width(), 0));
    const int navigationStart = navigation->mapTo(&host, QPoint()).x();
    // The field is wider than its text needs, so it takes up the room that is left. It must end
    // before the navigation buttons and no more than 12 pixels short of them.
    EXPECT_GT(noteName->width(), noteName->fontMetrics().horizontalAdvance(noteName->text()));
    EXPECT_LE(nameEnd.x(), navigationStart);
    EXPECT_GE(nameEnd.x(), navigationStart - 12);

    a->setTitle(QStringLiteral("A"));
    turnRunLoop();
    EXPECT_EQ(branchTitle->text(), QStringLiteral("A: "));
    // With a short title the field shrinks to its text, with at most 8 pixels to spare, instead of
    // keeping the width the long one had.
    EXPECT_LE(branchTitle->width(), branchTitle->fontMetrics().horizontalAdvance("A: ") + 8);
}

// Going to the next note slides it in from the right over the note left, the
// previous one from the left, for a quarter second; the picture of the move
// then goes and leaves the note itself, which takes the clicks throughout.
TEST_F(TextNoteEditorTest, TheNextNoteSlidesInFromTheRightAndThePreviousFromTheLeft)
{
    noteOf(*a, QStringLiteral("first"));
    noteOf(*a, QStringLiteral("second"));
    selectNow({ a.get() });
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    column->addWidget(editor()->inspectorView());
    host.resize(800, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QWidget *page = view()->viewport();
    // The moving picture is a label laid directly over the viewport under a fixed object name;
    // null means that no move is under way.
    const auto cover = [page] {
        return page->findChild<QLabel *>(
            QStringLiteral("transitionViewAnimation"), Qt::FindDirectChildrenOnly);
    };
    // Gives the place of the picture coming in. It may be asked only while a cover exists, since
    // the cover is used without a check. A cover without a picture gives 0, which fails both of
    // the checks made with it.
    const auto incomingX = [&cover] {
        auto *incoming = cover()->findChild<QLabel *>();
        return incoming ? incoming->x() : 0;
    };

    editor()->nextNoteAction();
    ASSERT_TRUE(cover());
    EXPECT_TRUE(cover()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Asked right after the command, before the event loop has run, so the picture is still close
    // to where it starts.
    EXPECT_GT(incomingX(), page->width() / 2) << "it starts at the right";
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("second"));
    EXPECT_TRUE(QTest::qWaitFor([&cover] { return !cover(); }, 1000));

    // The editor is already on the last note, so the index cannot rise, yet the move is shown all
    // the same.
    editor()->nextNoteAction();
    EXPECT_TRUE(cover()) << "the last note slides in again";
    // Started while the slide before it is still running: the new cover must replace the old one,
    // so one is found and not two.
    editor()->prevNoteAction();
    ASSERT_TRUE(cover());
    EXPECT_EQ(page->findChildren<QLabel *>(
                  QStringLiteral("transitionViewAnimation"), Qt::FindDirectChildrenOnly)
                  .size(),
        1);
    EXPECT_LT(incomingX(), -page->width() / 2) << "it starts at the left";
    EXPECT_TRUE(QTest::qWaitFor([&cover] { return !cover(); }, 1000));

    // Jumping to the first note changes the text with no picture of the move at all.
    editor()->firstNoteAction(nullptr);
    EXPECT_FALSE(cover()) << "the first and last note commands jump";
}

namespace {

// The entries of a saved package that hold note texts, with their sizes.
QHash<QString, qsizetype> noteParts(const QString &path)
{
    // A package that cannot be opened gives the same empty result as one without notes, so a
    // caller expecting nothing should first make sure that the file is there.
    QHash<QString, qsizetype> parts;
    const auto archive = QNZipArchive::initWithFilePath(path);
    if (!archive)
        return parts;
    for (const QString &name : archive->filePathsByFileExtension(QStringLiteral("rtf")))
        parts.insert(name, archive->dataByPath(name).size());
    return parts;
}

// The parts the rich notes of a document name.
QSet<QString> partsNamedByNotes(KPDocumentNode *node)
{
    QSet<QString> named;
    for (KPBranchNode *branch : node->allBranches()) {
        for (const auto &reference : branch->textnotes()) {
            // References that are no KPCommentNode are passed over, since they name no RTF part.
            if (auto *note = qobject_cast<KPCommentNode *>(reference.get()))
                named.insert(note->RTFRepresentationName());
        }
    }
    return named;
}

} // namespace

// A note typed into an empty editor is one step, named for the note: Edit ▸
// Undo takes back the note and its text, Redo brings both, and the package
// saved holds that text and no part nothing names.
TEST_F(TextNoteEditorTest, EditUndoTakesBackANewlyTypedNoteWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("typed.ztdx"));
    ASSERT_NO_FATAL_FAILURE(typeHelloIntoANewNoteOfB(path));
    // A new note is undone as "Text Note", while a change to the text of an existing note is a
    // step called "Note Text".
    EXPECT_EQ(menuText("undo"), QStringLiteral("&Undo Text Note"));

    trigger("undo");
    EXPECT_TRUE(b->textnotes().isEmpty());
    EXPECT_TRUE(view()->toPlainText().isEmpty());
    // The view must not keep the typing as pending either, or the next commit would make the note
    // again.
    EXPECT_FALSE(editor()->isTextDirty());
    EXPECT_FALSE(document.isDocumentEdited()) << "the document is as it was opened";
    EXPECT_EQ(menuText("undo"), QStringLiteral("&Undo"));
    EXPECT_EQ(menuText("redo"), QStringLiteral("&Redo Text Note"));

    trigger("redo");
    ASSERT_EQ(b->textnotes().size(), 1);
    auto *note = qobject_cast<KPCommentNode *>(b->textnotes().first().get());
    EXPECT_EQ(note->textString(), QStringLiteral("Hello"));
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(menuText("undo"), QStringLiteral("&Undo Text Note"));
    EXPECT_EQ(menuText("redo"), QStringLiteral("&Redo"));

    trigger("saveDocumentAs");
    ASSERT_TRUE(QFileInfo::exists(path));
    // The sizes are taken from this first save; the package is written again further down.
    const QHash<QString, qsizetype> parts = noteParts(path);
    KPDocument reopened;
    platform::Error error;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, &error));
    KPBranchNode *again = branchTitledIn(reopened.documentNode(), QStringLiteral("B"));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->textnotes().size(), 1);
    auto *reread = qobject_cast<KPCommentNode *>(again->textnotes().first().get());
    EXPECT_EQ(reread->text().value_or(AttributedString()).string(), QStringLiteral("Hello"));
    EXPECT_EQ(reread->title(), QStringLiteral("Hello"));
    // Equal sets rule out two things at once: a part left in the package that no note names, and a
    // note whose part is missing.
    EXPECT_EQ(QSet<QString>(parts.keyBegin(), parts.keyEnd()),
        partsNamedByNotes(reopened.documentNode()));
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        EXPECT_GT(it.value(), 0) << it.key().toStdString();

    // Taken back after the save, the note's part goes with the next one.
    trigger("undo");
    // Writes over the package saved before, so the part stored then would still be found below if
    // it were carried over.
    trigger("saveDocument");
    EXPECT_TRUE(noteParts(path).isEmpty()) << noteParts(path).keys().join(u' ').toStdString();
    trigger("redo");
    trigger("saveDocument");
    KPDocument third;
    ASSERT_TRUE(third.readFromFile(path, KPDocument::ZentalyDocumentType, &error));
    again = branchTitledIn(third.documentNode(), QStringLiteral("B"));
    ASSERT_TRUE(again && again->textnotes().size() == 1);
    reread = qobject_cast<KPCommentNode *>(again->textnotes().first().get());
    EXPECT_EQ(reread->text().value_or(AttributedString()).string(), QStringLiteral("Hello"));
}

// Ctrl+Z in the editor takes back the typing itself; a new note it empties
// is no note, and nothing of it is saved.
TEST_F(TextNoteEditorTest, ANewNoteEmptiedByTheEditorsUndoIsNoNote)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("emptied.ztdx"));
    ASSERT_NO_FATAL_FAILURE(typeHelloIntoANewNoteOfB(path));
    // Goes on until the text is gone, however the view has grouped the letters into steps. The
    // second condition ends the loop should there be nothing left to undo.
    while (!view()->toPlainText().isEmpty() && view()->document()->isUndoAvailable())
        QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(view()->toPlainText().isEmpty());
    EXPECT_TRUE(b->textnotes().isEmpty()) << "no empty (untitled) note is left";
    EXPECT_EQ(editor()->noteNameText(), QStringLiteral("(untitled)"));
    EXPECT_EQ(menuText("undo"), QStringLiteral("&Undo")) << "nothing was done";

    // The view keeps its own undo history although the note is gone, and a single redo brings back
    // the five letters.
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(b->textnotes().size(), 1) << "redone typing makes its note again";
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(b->textnotes().isEmpty());

    trigger("saveDocumentAs");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(noteParts(path).isEmpty());
    EXPECT_TRUE(b->textnotes().isEmpty());
    // Making the note and dropping it again must cancel out, leaving the document's undo stack as
    // empty as it was before the typing.
    EXPECT_FALSE(document.undoManager()->canUndo());
}

// An undo played back from another window while a note is being typed here
// does not store that typing into its redo step; the typing stays and is
// stored later as its own step.
TEST_F(TextNoteEditorTest, AnUndoFromElsewhereNeverStoresTheTypingIntoItsRedo)
{
    auto note = noteOf(*a, QStringLiteral("Start"));
    ASSERT_NO_FATAL_FAILURE(typeIntoNoteOfA(note.get()));
    pauseBetweenEdits();
    // An edit of the document that has nothing to do with the note's text. The pauses around it
    // keep it a step of its own for the other window to undo.
    a->addAttachment();
    pauseBetweenEdits();
    typeAtEnd(QStringLiteral(" more"));
    ASSERT_TRUE(editor()->isTextDirty());

    // A second controller on the same document shares its undo stack but does none of the typing,
    // so its undo comes from outside the editor.
    KPWindowController other;
    other.setDocument(&document);
    KPActionRouter::shared().validateActions();
    ASSERT_TRUE(other.validateAction(QStringLiteral("undo")));
    other.undo(nullptr);
    EXPECT_EQ(a->attachments().size(), 0);
    EXPECT_EQ(note->textString(), QStringLiteral("Start")) << "nothing stored during the undo";
    EXPECT_EQ(view()->toPlainText(), QStringLiteral("Start more")) << "the typing stays";
    other.redo(nullptr);
    EXPECT_EQ(a->attachments().size(), 1);
    EXPECT_EQ(note->textString(), QStringLiteral("Start"));
    EXPECT_TRUE(editor()->isTextDirty());
    // The document belongs to the fixture and outlives this controller, so the controller lets go
    // of it before it is destroyed.
    other.setDocument(nullptr);

    // Leaves the text for the map; the change of selection that follows then commits what was
    // typed.
    QTest::keyClick(view(), Qt::Key_Escape);
    selectNow({ b.get() });
    EXPECT_EQ(note->textString(), QStringLiteral("Start more"));
    EXPECT_EQ(document.undoManager()->undoActionName(), QStringLiteral("Note Text"));
}
