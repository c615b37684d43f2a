#include "WindowTestSupport.h"

#include "model/KPCommentNode.h"
#include "model/KPSpellCheckingController.h"
#include "platform/NotificationCenter.h"
#include "platform/SpellChecker.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPToolManager.h"
#include "views/KPYellowNoteTool.h"
#include "window/KPLangController.h"
#include "window/KPSpellingPanel.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPWindowServices.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

using namespace windowtest;

namespace {
namespace spellingpaneltest {

    bool hasDictionary(const char *name)
    {
        return QFileInfo::exists(
            QStringLiteral("/usr/share/hunspell/%1.dic").arg(QString::fromLatin1(name)));
    }

    // A note editor whose typing is not yet in its note: it stores the text
    // only when asked to commit, and counts the reloads.
    class PendingNoteEditor : public KPTextNoteEditing
    {
    public:
        static inline KPCommentNode *note = nullptr;
        static inline QString pending;
        static inline int reloads = 0;

        QWidget *editorView() override { return &_view; }
        QTextEdit *textView() override { return &_view; }
        void updateControls() override
        {
            ++reloads;
            if (note)
                _view.setPlainText(note->textString());
        }
        QList<KPCommentNode *> notes() const override
        {
            return note ? QList<KPCommentNode *> { note } : QList<KPCommentNode *> {};
        }
        void editNoteAtIndex(qsizetype) override { }
        void firstNoteAction(QObject *) override { }
        void lastNoteAction(QObject *) override { }
        void commitEditing() override
        {
            if (note && !pending.isNull())
                note->setTextString(pending);
            pending = QString();
        }
        void documentWillSave() override { commitEditing(); }
        void invalidate() override { }

    private:
        QTextEdit _view;
    };

    // A window on "Teh plan" (A) and "wrnog and mispeled" (B), checked in
    // American English, with the shared panel bound to it.
    class SpellingPanelTest : public WindowTest
    {
    protected:
        KPSpellingPanel &spelling = KPSpellingPanel::sharedController();
        QVariant keptIgnored
            = platform::UserDefaults::standard().object(QStringLiteral("ignoredwords"));

        void SetUp() override
        {
            if (!hasDictionary("en_US"))
                GTEST_FAIL() << "no en_US dictionary installed (tools/packages.txt: hunspell-en-us)";
            platform::UserDefaults::standard().removeObject(QStringLiteral("ignoredwords"));
            root->setTitle(QStringLiteral("Plans"));
            a->setTitle(QStringLiteral("Teh plan"));
            a1->setTitle(QStringLiteral("fine"));
            b->setTitle(QStringLiteral("wrnog and mispeled"));
            WindowTest::SetUp();
            node()->documentStyle()->setDocumentLanguage(QStringLiteral("am"));
            node()->undoSaveState({});
            node()->undoManager()->removeAllActions();
            spelling.setController(controller.get());
        }
        void TearDown() override
        {
            spelling.setController(nullptr);
            WindowTest::TearDown();
            platform::UserDefaults::standard().setObject(
                QStringLiteral("ignoredwords"), keptIgnored);
        }
        // The word found next and the title it stands in; empty at the end.
        std::pair<QString, QString> next()
        {
            if (!spelling.findForwardAndShow(true))
                return {};
            turnRunLoop();
            auto *branch = qobject_cast<KPBranchNode *>(selected());
            return { spelling.misspelledWord(), branch ? branch->title() : QString() };
        }
    };

} // namespace spellingpaneltest
} // namespace

using namespace spellingpaneltest;

// The walk stops at each misspelt word in document order, selects its
// topic, ends once with nothing found and then starts over.
TEST_F(SpellingPanelTest, WalksTheMisspellingsInOrderAndStartsOver)
{
    using Hit = std::pair<QString, QString>;
    const Hit walk[] = {
        { QStringLiteral("Teh"), QStringLiteral("Teh plan") },
        { QStringLiteral("wrnog"), QStringLiteral("wrnog and mispeled") },
        { QStringLiteral("mispeled"), QStringLiteral("wrnog and mispeled") },
        {},
        { QStringLiteral("Teh"), QStringLiteral("Teh plan") },
    };
    for (const Hit &expected : walk)
        EXPECT_EQ(next(), expected);
    EXPECT_TRUE(spelling.guesses().contains(QStringLiteral("The")));
    EXPECT_EQ(spelling.currentRange(), (platform::TextRange { 0, 3 }));
    EXPECT_FALSE(node()->undoManager()->canUndo());
}

// Change replaces the word found, once, as one undo step; the walk goes on
// after the replacement.
TEST_F(SpellingPanelTest, ChangeReplacesTheFoundWordOnce)
{
    EXPECT_FALSE(spelling.doReplaceWithString(QStringLiteral("The")));
    ASSERT_EQ(next().first, QStringLiteral("Teh"));
    controller->changeSpelling(nullptr); // no text to change to
    EXPECT_EQ(a->title(), QStringLiteral("Teh plan"));
    QObject field;
    field.setProperty("text", QStringLiteral("The"));
    controller->changeSpelling(&field);
    EXPECT_EQ(a->title(), QStringLiteral("The plan"));
    // Again without a new search: nothing.
    field.setProperty("text", QStringLiteral("Tea"));
    controller->changeSpelling(&field);
    EXPECT_EQ(a->title(), QStringLiteral("The plan"));
    EXPECT_EQ(next().first, QStringLiteral("wrnog"));

    platform::UndoManager *undo = node()->undoManager();
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(a->title(), QStringLiteral("Teh plan"));
    EXPECT_FALSE(undo->canUndo());
}

// An ignored word is passed over from then on, every listener hears of
// it, and the document keeps it when the panel leaves its window.
TEST_F(SpellingPanelTest, IgnoredWordsArePassedOverAndKept)
{
    QObject listener;
    QStringList heard;
    platform::NotificationCenter::defaultCenter().addObserver(&listener,
        KPSpellCheckingController::IgnoreWordNotification, nullptr,
        [&heard](const platform::Notification &notice) {
            heard << notice.userInfo.value(QStringLiteral("string")).toString();
        });
    ASSERT_EQ(next().first, QStringLiteral("Teh"));
    QObject field;
    field.setProperty("text", QStringLiteral("wrnog"));
    controller->ignoreSpelling(&field);
    EXPECT_EQ(heard, QStringList { QStringLiteral("wrnog") });
    EXPECT_EQ(next().first, QStringLiteral("mispeled"));
    EXPECT_EQ(next().first, QString());
    EXPECT_EQ(next().first, QStringLiteral("Teh"));
    EXPECT_EQ(next().first, QStringLiteral("mispeled"));

    spelling.setController(nullptr);
    EXPECT_TRUE(node()->ignoredWords().contains(QStringLiteral("wrnog")));
    EXPECT_FALSE(spelling.findForwardAndShow(true));
}

// The panel's Ignore passes the word over and shows the next misspelling.
TEST_F(SpellingPanelTest, IgnoreGoesOnToTheNextMisspelling)
{
    controller->checkSpelling(nullptr);
    turnRunLoop();
    ASSERT_EQ(spelling.misspelledWord(), QStringLiteral("Teh"));
    auto *ignore = spelling.panel()->findChild<QPushButton *>(QStringLiteral("ignore"));
    ASSERT_TRUE(ignore && ignore->isEnabled());
    ignore->click();
    turnRunLoop();
    EXPECT_EQ(spelling.misspelledWord(), QStringLiteral("wrnog"));
    EXPECT_EQ(controller->selectedBranch(), b.get());
    EXPECT_FALSE(node()->undoManager()->canUndo());
    spelling.panel()->hide();
}

// The walk checks in the document's own language.
TEST_F(SpellingPanelTest, ChecksInTheDocumentsLanguage)
{
    if (!hasDictionary("de_DE"))
        GTEST_FAIL() << "no de_DE dictionary installed (tools/packages.txt: hunspell-de-de)";
    a->setTitle(QStringLiteral("Straße"));
    a1->setTitle(QStringLiteral("Haus"));
    b->setTitle(QStringLiteral("Hasue"));
    EXPECT_EQ(spelling.documentLanguage(), QStringLiteral("en_US"));
    EXPECT_EQ(next().first, QStringLiteral("Straße"));
    node()->documentStyle()->setDocumentLanguage(QStringLiteral("ge"));
    EXPECT_EQ(spelling.documentLanguage(), QStringLiteral("de_DE"));
    EXPECT_EQ(next().first, QStringLiteral("Hasue"));
    EXPECT_TRUE(spelling.guesses().contains(QStringLiteral("Hause")));
}

// Typing in the note editor is stored before the walk reads the note, and
// the editor shows the note again after a change, so it never writes its
// old text over the correction.
TEST_F(SpellingPanelTest, TheNoteEditorCommitsBeforeTheWalkAndReloadsAfter)
{
    KPWindowServicesScope services;
    services->makeTextNoteEditor
        = [](KPWindowController *) { return std::make_unique<PendingNoteEditor>(); };
    const auto restore = qScopeGuard([] { PendingNoteEditor::note = nullptr; });
    a->setTitle(QStringLiteral("Plan"));
    b->setTitle(QStringLiteral("Budget"));
    const std::shared_ptr<KPCommentNode> note = a1->addTextnote();
    note->setTextString(QStringLiteral("all good"));
    node()->undoSaveState({});
    node()->undoManager()->removeAllActions();
    PendingNoteEditor::note = note.get();
    PendingNoteEditor::pending = QStringLiteral("all good speling");
    ASSERT_TRUE(controller->textNoteEditor());
    PendingNoteEditor::reloads = 0;

    ASSERT_TRUE(spelling.findForwardAndShow(false));
    EXPECT_EQ(spelling.misspelledWord(), QStringLiteral("speling"));
    EXPECT_EQ(spelling.currentRange(), (platform::TextRange { 9, 7 }));
    ASSERT_TRUE(spelling.doReplaceWithString(QStringLiteral("spelling")));
    EXPECT_EQ(note->textString(), QStringLiteral("all good spelling"));
    EXPECT_GT(PendingNoteEditor::reloads, 0);
    EXPECT_EQ(controller->textNoteEditor()->textView()->toPlainText(),
        QStringLiteral("all good spelling"));
}

// The window's commands: the panel in front on the next misspelling, and
// the switch for checking as the user types flipping both ways.
TEST_F(SpellingPanelTest, TheWindowCommandsReachThePanel)
{
    const QString key = QStringLiteral("KPDocumentContinuousSpellChecking");
    const QVariant kept = platform::UserDefaults::standard().object(key);
    QObject listener;
    int notices = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&listener,
        KPSpellCheckingController::ContinuousSpellCheckingChangedNotification, nullptr,
        [&notices](const platform::Notification &) { ++notices; });
    const bool before = KPSpellCheckingController::sharedController().continuousSpellChecking();
    controller->toggleContinuousSpellChecking(nullptr);
    EXPECT_NE(KPSpellCheckingController::sharedController().continuousSpellChecking(), before);
    controller->toggleContinuousSpellChecking(nullptr);
    EXPECT_EQ(KPSpellCheckingController::sharedController().continuousSpellChecking(), before);
    EXPECT_EQ(notices, 2);
    platform::UserDefaults::standard().setObject(key, kept);

    controller->checkSpelling(nullptr);
    EXPECT_TRUE(spelling.panel()->isVisible());
    EXPECT_EQ(spelling.misspelledWord(), QStringLiteral("Teh"));
    controller->nextCheckSpelling(nullptr);
    EXPECT_EQ(spelling.misspelledWord(), QStringLiteral("wrnog"));
    spelling.panel()->hide();
}

// A misspelling in a topic's comment opens the comment's note with the word
// selected, ready to be typed over.
TEST_F(SpellingPanelTest, AMisspellingInACommentIsSelectedInItsNote)
{
    a->setTitle(QStringLiteral("The plan"));
    b->setTitle(QStringLiteral("fine"));
    a1->setCommentText(QStringLiteral("Call the mispeled hotel"));
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->checkSpelling(nullptr);
    turnRunLoop();
    EXPECT_EQ(spelling.misspelledWord(), QStringLiteral("mispeled"));
    EXPECT_EQ(controller->selectedBranch(), a1.get());
    KPTool *tool = KPToolManager::sharedManager().currentTool();
    ASSERT_TRUE(qobject_cast<KPYellowNoteTool *>(tool));
    auto *text = qobject_cast<QTextEdit *>(tool->textView());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("mispeled"));
    KPToolManager::sharedManager().finalizeCurrentTool();
    spelling.panel()->hide();
}

// Change on a word of an open comment changes the comment and what its note
// shows, and the walk goes on from there.
TEST_F(SpellingPanelTest, ChangeInACommentShowsInItsNote)
{
    a->setTitle(QStringLiteral("The plan"));
    b->setTitle(QStringLiteral("fine"));
    a1->setCommentText(QStringLiteral("Call the mispeled hotel"));
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->checkSpelling(nullptr);
    turnRunLoop();
    ASSERT_EQ(spelling.misspelledWord(), QStringLiteral("mispeled"));
    KPTool *tool = KPToolManager::sharedManager().currentTool();
    ASSERT_TRUE(qobject_cast<KPYellowNoteTool *>(tool));
    auto *text = qobject_cast<QTextEdit *>(tool->textView());
    ASSERT_TRUE(text);
    QDialog *panel = spelling.panel();
    auto *word = panel->findChild<QLineEdit *>(QStringLiteral("word"));
    auto *change = panel->findChild<QPushButton *>(QStringLiteral("change"));
    ASSERT_TRUE(word && change);
    word->setText(QStringLiteral("misspelled"));
    QTest::mouseClick(change, Qt::LeftButton);
    turnRunLoop();
    EXPECT_EQ(a1->commentText(), QStringLiteral("Call the misspelled hotel"));
    ASSERT_EQ(KPToolManager::sharedManager().currentTool(), tool) << "the note stays open";
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Call the misspelled hotel"));
    KPToolManager::sharedManager().finalizeCurrentTool();
    EXPECT_EQ(a1->commentText(), QStringLiteral("Call the misspelled hotel"))
        << "closing the note keeps the change";
    panel->hide();
}

// Show Spelling Panel brings the panel back on the word it was showing;
// with no word found yet it starts the check.
TEST_F(SpellingPanelTest, ShowingThePanelChecksOnlyWhenNothingIsFound)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QAction *show = controller->actionNamed(QStringLiteral("showGuessPanel"));
    ASSERT_TRUE(show);
    turnRunLoop();
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    EXPECT_TRUE(spelling.panel()->isVisible());
    EXPECT_EQ(spelling.panel()->windowHandle()->transientParent(),
        controller->window()->windowHandle())
        << "kept above the window, which the walk's selection activates";
    EXPECT_EQ(spelling.misspelledWord(), QStringLiteral("Teh"));
    spelling.panel()->hide();
    show->trigger();
    EXPECT_TRUE(spelling.panel()->isVisible());
    EXPECT_EQ(spelling.misspelledWord(), QStringLiteral("Teh")) << "the same word again";
    controller->nextCheckSpelling(nullptr);
    EXPECT_EQ(spelling.misspelledWord(), QStringLiteral("wrnog"));
    spelling.panel()->hide();
}

// The language chooser --------------------------------------------------------------------------

class LanguageChooserTest : public WindowTest
{
protected:
    KPLangController chooser;
    std::shared_ptr<PMDocumentStyle> style() const { return node()->documentStyle(); }
    void SetUp() override
    {
        WindowTest::SetUp();
        node()->undoManager()->removeAllActions();
        chooser.setController(controller.get());
    }
    QString shown() const { return chooser.languagePopup()->currentData().toString(); }
    void choose(const QString &language)
    {
        QComboBox *popup = chooser.languagePopup();
        popup->setCurrentIndex(language.isEmpty() ? 0 : popup->findData(language));
        ASSERT_EQ(shown(), language);
    }
};

// The language selected at first: the document's, else the first one it
// begins with, else "Default".
TEST_F(LanguageChooserTest, SelectsTheDocumentsLanguage)
{
    struct Case
    {
        const char *stored; // the document's code; null: none
        QStringList languages;
        const char *selected; // empty: "Default"
    };
    const Case cases[] = {
        { "pb", { QStringLiteral("pt"), QStringLiteral("pt_BR") }, "pt_BR" },
        { "pb", { QStringLiteral("pt") }, "pt" },
        { "ge", { QStringLiteral("de_BE"), QStringLiteral("de_DE"), QStringLiteral("en_US") },
            "de_DE" },
        { "la", { QStringLiteral("de_DE"), QStringLiteral("en_US") }, "en_US" },
        { "ge", { QStringLiteral("en_US") }, "" },
        { nullptr, { QStringLiteral("en_US") }, "" },
    };
    for (const Case &c : cases) {
        style()->setDocumentLanguage(c.stored ? QString::fromLatin1(c.stored) : QString());
        chooser.fillLanguagePopup(c.languages);
        EXPECT_EQ(shown(), QString::fromLatin1(c.selected)) << c.stored;
        EXPECT_EQ(chooser.languagePopup()->count(), c.languages.size() + 1);
    }
    EXPECT_EQ(chooser.languagePopup()->itemText(0), QStringLiteral("Default"));
    EXPECT_EQ(KPLangController::displayNameForLanguage(QStringLiteral("de_DE")),
        QStringLiteral("Deutsch (Deutschland)"));
}

// A choice is stored as the engine's code in one undo step; confirming the
// language shown keeps the code the document had.
TEST_F(LanguageChooserTest, StoresTheChoiceAsOneUndoStep)
{
    const QStringList languages { QStringLiteral("de_DE"), QStringLiteral("en_GB"),
        QStringLiteral("en_US") };
    platform::UndoManager *undo = node()->undoManager();
    struct Case
    {
        const char *stored;
        const char *chosen; // empty: "Default"
        const char *result; // null: none
    };
    const Case cases[] = {
        { nullptr, "en_GB", "br" },
        { "am", "de_DE", "ge" },
        { "ge", "", nullptr },
        // Unchanged: "la" reads as en_US, which would be stored as "am".
        { "la", "en_US", "la" },
        { nullptr, "", nullptr },
    };
    for (const Case &c : cases) {
        const QString stored = c.stored ? QString::fromLatin1(c.stored) : QString();
        style()->setDocumentLanguage(stored);
        node()->undoSaveState({});
        undo->removeAllActions();
        chooser.fillLanguagePopup(languages);
        choose(QString::fromLatin1(c.chosen));
        chooser.storeChoice();
        EXPECT_EQ(style()->documentLanguage(), c.result ? QString::fromLatin1(c.result) : QString())
            << c.chosen;
        const bool changed = stored != style()->documentLanguage();
        EXPECT_EQ(undo->canUndo(), changed) << c.chosen;
        if (changed) {
            undo->undo();
            EXPECT_EQ(style()->documentLanguage(), stored) << c.chosen;
            EXPECT_FALSE(undo->canUndo());
        }
    }
}

// Run modally, the chooser stores the choice after Done only.
TEST_F(LanguageChooserTest, RunsModallyAndStoresOnlyAfterDone)
{
    if (!hasDictionary("en_US"))
        GTEST_FAIL() << "no en_US dictionary installed (tools/packages.txt: hunspell-en-us)";
    for (const bool confirm : { false, true }) {
        style()->setDocumentLanguage(QString());
        KPLangController modal;
        QTimer::singleShot(0, &modal, [&] {
            QComboBox *popup = modal.languagePopup();
            popup->setCurrentIndex(popup->findData(QStringLiteral("en_US")));
            confirm ? modal.done() : modal.cancel();
        });
        EXPECT_EQ(modal.beginModalWithWindowController(controller.get()), confirm ? 1 : 0);
        EXPECT_EQ(style()->documentLanguage(), confirm ? QStringLiteral("am") : QString());
    }
}
