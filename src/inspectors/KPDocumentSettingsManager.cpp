/*
 * Runs the window-modal sheet that edits a document's descriptive texts.
 * beginSheetForWindowController() builds the dialog if needed, copies the document's values into
 * the fields and keeps a snapshot of what they then show. OK, Cancel and closing the dialog all
 * end in QDialog::finished, so sheetDidEnd() is the one place that writes back and resets the
 * state. It compares the fields with the snapshot position by position, which ties together the
 * order of fieldTexts(), _shownTexts and the setter table.
 */
#include "inspectors/KPDocumentSettingsManager.h"

#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "window/KPWindowController.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documentsettingsdetail {

// The key is the English text itself, looked up in the string table named after the class.
QString settingsText(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("KPDocumentSettingsManager"));
}

} // namespace documentsettingsdetail

using documentsettingsdetail::settingsText;

KPDocumentSettingsManager::KPDocumentSettingsManager(QObject *parent)
    : KPInspectorController(parent)
{
}

// The sheet is made without a parent and later handed to the window, so either side may delete it
// first. The QPointer is null once the window has done so, and deleting null does nothing.
KPDocumentSettingsManager::~KPDocumentSettingsManager()
{
    delete _sheet;
}

KPDocumentSettingsManager *KPDocumentSettingsManager::manager(KPWindowController *controller)
{
    ZT_ASSERT_PARAM(controller);
    // The null name matches any object name, so the type alone decides. The instance made below
    // has the controller as its parent, which is how the next call finds it here.
    if (auto *made
        = controller->findChild<KPDocumentSettingsManager *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    return new KPDocumentSettingsManager(controller);
}

QString KPDocumentSettingsManager::inspectorTitle() const
{
    return settingsText("Document Properties");
}

QDialog *KPDocumentSettingsManager::sheet()
{
    loadSheet();
    return _sheet;
}

// Builds the widgets once and leaves them empty; filling them is left to
// beginSheetForWindowController(). If the window has deleted the sheet along with itself, _sheet
// reads null and the next call builds a new dialog and points every field member at the new
// widgets.
void KPDocumentSettingsManager::loadSheet()
{
    if (_sheet)
        return;
    _loading = true;
    _sheet = new QDialog;
    _sheet->setObjectName(QStringLiteral("KPDocumentSettingsManager"));
    _sheet->setWindowTitle(inspectorTitle());
    _sheet->setWindowModality(Qt::WindowModal);
    auto *form = new QFormLayout;
    // Adds one labelled row, so the order of the calls below is the order on screen. The edits
    // belong to the sheet and are deleted with it; the raw field pointers must not be used after
    // that.
    const auto field = [this, form](const char *title, const char *name) {
        auto *made = new QLineEdit(_sheet);
        made->setObjectName(QString::fromLatin1(name));
        form->addRow(settingsText(title), made);
        return made;
    };
    _authorField = field("Author:", "authorField");
    _titleField = field("Title:", "titleField");
    _subjectField = field("Subject:", "subjectField");
    _companyField = field("Company:", "companyField");
    _managerField = field("Manager:", "managerField");
    _categoryField = field("Category:", "categoryField");
    _keywordsField = field("Keywords:", "keywordsField");
    _commentsField = new QPlainTextEdit(_sheet);
    _commentsField->setObjectName(QStringLiteral("commentsField"));
    // Without this, Tab would type a tab character here and keyboard users could not move on to
    // the buttons.
    _commentsField->setTabChangesFocus(true);
    form->addRow(settingsText("Comments:"), _commentsField);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, _sheet);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(); });
    auto *layout = new QVBoxLayout(_sheet);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Escape and the title bar's close button reject the dialog without passing through cancel(),
    // but they too emit finished, with code 0. Cleaning up here instead of in done() and cancel()
    // covers every way out.
    connect(_sheet, &QDialog::finished, this, [this](int code) { sheetDidEnd(code); });
    _loading = false;
}

void KPDocumentSettingsManager::beginSheetForWindowController(KPWindowController *controller)
{
    ZT_ASSERT_PARAM(controller);
    setController(controller);
    setTracksControllerSelection(true);
    loadSheet();
    // Held weakly: if the document goes away while the sheet is open, this reads null and OK
    // writes nothing.
    _document = controller->documentNode();
    if (!_document)
        return;
    _authorField->setText(_document->userName());
    _titleField->setText(_document->documentTitle());
    _subjectField->setText(_document->documentSubject());
    _companyField->setText(_document->documentCompany());
    _managerField->setText(_document->documentManager());
    _categoryField->setText(_document->documentCategory());
    _keywordsField->setText(_document->documentKeywords());
    _commentsField->setPlainText(_document->documentComments());
    // Taken from the widgets, not from the document, because a widget may normalise what it is
    // given. Comments stored with CR LF line ends read back with plain newlines, and comparing
    // them with the stored text would count as an edit.
    _shownTexts = fieldTexts();
    for (QLineEdit *edit : { _authorField, _titleField, _subjectField, _companyField, _managerField,
             _categoryField, _keywordsField })
        edit->setReadOnly(false);
    _commentsField->setReadOnly(false);
    // A sheet on its window: modal to that window only.
    _sheet->setParent(controller->window(), _sheet->windowFlags());
    // Has to follow setParent(), which hides the widget and would turn the dialog into an embedded
    // child if its window flags were not passed along. open() returns at once; the result arrives
    // later in sheetDidEnd().
    _sheet->open();
    _authorField->setFocus();
}

// The order is a contract with the setter table in sheetDidEnd(): index 1 is the title in both. A
// new field needs an entry at the same position in each.
QStringList KPDocumentSettingsManager::fieldTexts() const
{
    return { _authorField->text(), _titleField->text(), _subjectField->text(),
        _companyField->text(), _managerField->text(), _categoryField->text(),
        _keywordsField->text(), _commentsField->toPlainText() };
}

void KPDocumentSettingsManager::done()
{
    if (!_sheet)
        return;
    // A field being edited hands its text over before the values are read.
    _sheet->setFocus();
    _sheet->done(1);
}

void KPDocumentSettingsManager::cancel()
{
    if (_sheet)
        _sheet->done(0);
}

// Code 1 writes, any other code discards. The document and the snapshot are needed for the
// comparison, so they are cleared only after it.
void KPDocumentSettingsManager::sheetDidEnd(int code)
{
    _sheet->hide();
    if (code == 1 && _document) {
        // In the fields' order. A field left as it was shown is not written:
        // OK on an untouched sheet is no edit, and an author shown from the
        // account's name stays unset, following the account.
        static constexpr void (KPDocumentNode::*setters[])(const QString &) {
            &KPDocumentNode::setUserName, &KPDocumentNode::setDocumentTitle,
            &KPDocumentNode::setDocumentSubject, &KPDocumentNode::setDocumentCompany,
            &KPDocumentNode::setDocumentManager, &KPDocumentNode::setDocumentCategory,
            &KPDocumentNode::setDocumentKeywords, &KPDocumentNode::setDocumentComments
        };
        const QStringList texts = fieldTexts();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // If only the title went from "Plan" to "Plan 2", the texts differ at i = 1 alone and
            // setDocumentTitle() is the single setter called. A position without a snapshot entry
            // counts as changed.
            if (i >= _shownTexts.size() || texts.at(i) != _shownTexts.at(i))
                (_document->*setters[i])(texts.at(i));
        }
    }
    _shownTexts.clear();
    _document = nullptr;
    setController(nullptr);
    setTracksControllerSelection(false);
}
