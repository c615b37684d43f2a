/*
 * Drives the document settings sheet on a shown window and checks what reaches the document node.
 * The fixture installs the inspector services, shows the window, gives the document a subject and
 * empties the undo stack, so that a later canUndo() speaks only of what the test did. Two helpers
 * read the eight values, one from the node and one from the sheet's fields, in the same order, so
 * that whole lists can be compared. The tests take such a list, act on the sheet, and compare
 * again after cancel, OK or undo.
 */
#include "window/WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "inspectors/KPDocumentSettingsManager.h"
#include "inspectors/KPDocumentWarningsInspector.h"
#include "inspectors/KPInspectorsSetup.h"
#include "platform/UndoManager.h"
#include "window/KPWindowServices.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using windowtest::WindowTest;

// The sheet on a shown window, its eight fields in the order it writes them.
class DocumentSettingsSheetTest : public WindowTest
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
        node()->setDocumentSubject(QStringLiteral("Holidays"));
        // Setting the subject is an edit of its own. Its undo step is dropped after the pause,
        // otherwise the canUndo() checks would find it.
        windowtest::pauseBetweenEdits();
        node()->undoManager()->removeAllActions();
        sheet = KPDocumentSettingsManager::manager(controller.get());
        // Asking again for the same controller must give the same manager, because some tests open
        // the sheet through the controller's command and then look at it through this pointer.
        ASSERT_EQ(sheet, KPDocumentSettingsManager::manager(controller.get()));
    }
    QStringList stored() const
    {
        // The first entry is the name the node answers with, which may come from the account and
        // not from the document. The untouched-sheet test therefore reads the "document.author"
        // property itself.
        return { node()->userName(), node()->documentTitle(), node()->documentSubject(),
            node()->documentCompany(), node()->documentManager(), node()->documentCategory(),
            node()->documentKeywords(), node()->documentComments() };
    }
    QStringList shown() const
    {
        QStringList texts;
        for (QLineEdit *field : lineFields())
            texts << field->text();
        // The comments stand in a plain text edit, so they are not among the line fields and are
        // appended as the eighth entry.
        return texts << sheet->commentsField()->toPlainText();
    }
    QList<QLineEdit *> lineFields() const
    {
        return { sheet->authorField(), sheet->titleField(), sheet->subjectField(),
            sheet->companyField(), sheet->managerField(), sheet->categoryField(),
            sheet->keywordsField() };
    }
    // Types into every field, the last line field still being edited.
    void typeEverywhere()
    {
        for (QLineEdit *field : lineFields()) {
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral(" new"));
        }
        // This replaces the comments, while the key clicks above add to the line fields. The line
        // break checks that a text of two lines is stored whole.
        sheet->commentsField()->setPlainText(QStringLiteral("Line one\nLine two"));
        sheet->keywordsField()->setFocus();
        QTest::keyClicks(sheet->keywordsField(), QStringLiteral("!"));
    }

    KPDocumentSettingsManager *sheet = nullptr;
};

TEST_F(DocumentSettingsSheetTest, OpensWindowModalWithTheDocumentsValues)
{
    const QStringList before = stored();
    sheet->beginSheetForWindowController(controller.get());
    QDialog *dialog = sheet->sheet();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), controller->window());
    EXPECT_EQ(shown(), before);
    // No title shows empty; no author shows the user's name.
    EXPECT_EQ(sheet->titleField()->text(), QString());
    // The comparison above would also hold for two empty strings, so the author is checked on its
    // own.
    EXPECT_FALSE(sheet->authorField()->text().isEmpty());
    sheet->cancel();
}

TEST_F(DocumentSettingsSheetTest, CancelKeepsEverythingAndOkWritesOneUndoStep)
{
    const QStringList before = stored();
    sheet->beginSheetForWindowController(controller.get());
    typeEverywhere();
    sheet->cancel();
    EXPECT_FALSE(sheet->sheet()->isVisible());
    EXPECT_EQ(stored(), before);
    // The typing went into the fields alone, so after a cancel there is neither a changed value
    // nor a step to undo.
    EXPECT_FALSE(node()->undoManager()->canUndo());
    EXPECT_FALSE(sheet->controller());

    sheet->beginSheetForWindowController(controller.get());
    // The second opening has to load the fields from the document again. Text left from the
    // cancelled round would show here as an extra " new".
    EXPECT_EQ(shown(), before);
    typeEverywhere();
    const QStringList typed = shown();
    // Index 6 is the keywords field. Its "!" was typed last and nothing left the field before OK,
    // so done() must also take a text still being edited.
    EXPECT_TRUE(typed.at(6).endsWith(QStringLiteral(" new!")));
    sheet->done();
    EXPECT_FALSE(sheet->sheet()->isVisible());
    EXPECT_EQ(stored(), typed);

    windowtest::pauseBetweenEdits();
    node()->undoManager()->undo();
    // A single undo() brings back all eight values and leaves nothing more to undo, so OK wrote
    // them as one step.
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(node()->undoManager()->canUndo());
}

// OK on a sheet left as it was shown writes nothing: no undo step, and the
// author shown from the account's name is not stored in the document.
TEST_F(DocumentSettingsSheetTest, OkOnAnUntouchedSheetIsNoEdit)
{
    const QStringList before = stored();
    controller->showDocummentSettings(nullptr);
    QDialog *dialog = sheet->sheet();
    ASSERT_TRUE(dialog->isVisible());
    // The button box is looked up once and used for the second opening too, which relies on the
    // sheet being the same dialog both times.
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(node()->undoManager()->canUndo());

    // With one field changed only that one is written.
    controller->showDocummentSettings(nullptr);
    sheet->companyField()->setText(QStringLiteral("Acme"));
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(node()->documentCompany(), QStringLiteral("Acme"));
    // stored() could not show this, since userName() also answers when the document has no author.
    EXPECT_TRUE(node()->stringPropertyOr("document.author", QString()).isEmpty())
        << "the author still follows the account";
    windowtest::pauseBetweenEdits();
    node()->undoManager()->undo();
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(node()->undoManager()->canUndo());
}

// The window's Format menu opens the sheet and the warnings panel, which
// the inspector layer brings.
TEST_F(DocumentSettingsSheetTest, TheWindowsCommandsOpenTheSheetAndTheWarningsPanel)
{
    QAction *settings = controller->actionNamed(QStringLiteral("showDocummentSettings"));
    QAction *warnings = controller->actionNamed(QStringLiteral("showDocumentWarningsPanel"));
    ASSERT_TRUE(settings && warnings);
    EXPECT_TRUE(KPActionRouter::shared().validateAction(settings));
    EXPECT_TRUE(KPActionRouter::shared().validateAction(warnings));
    controller->showDocummentSettings(nullptr);
    EXPECT_TRUE(sheet->sheet()->isVisible());
    sheet->cancel();
    controller->showDocumentWarningsPanel(nullptr);
    // The panel belongs to a shared inspector and not to this window, so it is hidden again before
    // the test ends.
    QDialog *panel = KPDocumentWarningsInspector::sharedInspector().window();
    EXPECT_TRUE(panel->isVisible());
    panel->hide();
    EXPECT_FALSE(node()->undoManager()->canUndo());
}

} // namespace
