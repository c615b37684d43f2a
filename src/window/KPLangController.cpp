/*
 * Runs a modal dialog that sets a document's spelling language. beginModalWithWindowController()
 * fills the pop-up, blocks in exec() until done() or cancel() ends it, and stores the choice only
 * after done(). The pop-up index at opening is remembered, so that an untouched choice writes
 * nothing.
 */
#include "window/KPLangController.h"

#include "model/KPDocumentNode.h"
#include "model/KPSpellCheckingController.h"
#include "platform/SpellChecker.h"
#include "styles/PMDocumentStyle.h"
#include "window/KPWindowController.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

KPLangController::KPLangController(QObject *parent)
    : QObject(parent)
{
}

KPLangController::~KPLangController()
{
    // The dialog has no parent, so it is deleted here; the QPointer is null if it is already gone.
    delete _window;
}

// Builds the dialog on the first call and returns the same one afterwards. The pop-up is a child
// of the dialog and lives as long as it does.
QDialog *KPLangController::window()
{
    if (_window)
        return _window;
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("LangController"));
    dialog->setWindowTitle(tr("Document Language"));
    _languagePopup = new QComboBox(dialog);
    _languagePopup->setObjectName(QStringLiteral("languagePopup"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    connect(buttons, &QDialogButtonBox::accepted, this, &KPLangController::done);
    connect(buttons, &QDialogButtonBox::rejected, this, &KPLangController::cancel);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(tr("Check the spelling of this document in:"), dialog));
    layout->addWidget(_languagePopup);
    layout->addWidget(buttons);
    _window = dialog;
    return dialog;
}

QString KPLangController::displayNameForLanguage(const QString &identifier)
{
    const QLocale locale(identifier);
    // QLocale falls back to the C locale for an identifier it does not know, and then the
    // identifier serves as the title.
    if (locale.language() == QLocale::C || locale.nativeLanguageName().isEmpty())
        return identifier;
    QString name = locale.nativeLanguageName();
    // Dictionaries of one language for several countries stay apart.
    if (identifier.contains(QLatin1Char('_')) && !locale.nativeTerritoryName().isEmpty())
        name += QStringLiteral(" (%1)").arg(locale.nativeTerritoryName());
    return name;
}

QString KPLangController::currentLanguageOf(KPWindowController *controller)
{
    KPDocumentNode *node = controller ? controller->documentNode() : nullptr;
    if (!node || node->documentStyle()->documentLanguage().isEmpty())
        return {};
    return KPSpellCheckingController::systemLanguageFromISO(
        node->documentStyle()->documentISOLanguage());
}

void KPLangController::fillLanguagePopup(const QStringList &languages)
{
    // Makes sure that the pop-up exists before it is filled.
    window();
    _languagePopup->clear();
    _languagePopup->addItem(tr("Default"));
    // The identifier travels as item data; "Default" has none, which storeChoice() reads as an
    // empty language.
    for (const QString &language : languages)
        _languagePopup->addItem(displayNameForLanguage(language), language);
    const QString current = currentLanguageOf(_controller);
    qsizetype selected = current.isEmpty() ? -1 : languages.indexOf(current);
    // Runs only when there is no exact match. With "en" and "de" offered and "de_DE" stored, "de"
    // matches at 1.
    for (qsizetype i = 0; selected < 0 && !current.isEmpty() && i < languages.size(); ++i) {
        if (current.startsWith(languages[i]))
            selected = i;
    }
    // Shifted by one for "Default" in front: a match at 1 selects item 2, and no match (-1)
    // selects item 0.
    _initialIndex = int(selected + 1);
    _languagePopup->setCurrentIndex(_initialIndex);
}

void KPLangController::storeChoice()
{
    KPDocumentNode *node = _controller ? _controller->documentNode() : nullptr;
    // Confirming what was shown keeps the stored code, which the tables
    // would not give back ("la" reads as en_US, stored as "am").
    if (!node || !_languagePopup || _languagePopup->currentIndex() == _initialIndex)
        return;
    const QString language = _languagePopup->currentData().toString();
    // The state is saved on both sides of the change; the second call carries the title.
    node->undoSaveState(QString());
    if (language.isEmpty())
        node->documentStyle()->setDocumentLanguage(QString());
    else
        node->documentStyle()->setDocumentISOLanguage(
            KPSpellCheckingController::ISOLanguageFromSystem(language));
    node->undoSaveState(tr("Document Language"));
}

int KPLangController::beginModalWithWindowController(KPWindowController *controller)
{
    setController(controller);
    QDialog *dialog = window();
    fillLanguagePopup(platform::SpellChecker::shared().availableLanguages());
    if (QWidget *parent = controller ? controller->window() : nullptr) {
        // Sized first, so that the centre is worked out from the dialog's final size.
        dialog->adjustSize();
        dialog->move(parent->geometry().center() - dialog->rect().center());
    }
    // Closing the dialog without a button also counts as a rejection and gives 0.
    const int code = dialog->exec() == QDialog::Accepted ? 1 : 0;
    if (code == 1)
        storeChoice();
    return code;
}

void KPLangController::done()
{
    if (_window)
        _window->done(QDialog::Accepted);
}

void KPLangController::cancel()
{
    if (_window)
        _window->done(QDialog::Rejected);
}
