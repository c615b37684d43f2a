#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class KPWindowController;
class QComboBox;
class QDialog;

// The small modal window in which the user picks the language of a
// document among the installed dictionaries, or "Default" for the spell
// checker's own:
//
//     KPLangController chooser;
//     chooser.beginModalWithWindowController(controller);   // 1 after done, 0 after cancel
//
// One chooser serves one run. Main thread only.
class KPLangController : public QObject
{
    Q_OBJECT

public:
    explicit KPLangController(QObject *parent = nullptr);
    ~KPLangController() override;

    KPWindowController *controller() const { return _controller; }
    void setController(KPWindowController *controller) { _controller = controller; }

    // Fills the pop-up with the spell checker's languages, runs the window
    // modally and stores the choice after done; answers 1 after done, 0
    // after cancel.
    int beginModalWithWindowController(KPWindowController *controller);
    void done();
    void cancel();

    QDialog *window();
    QComboBox *languagePopup() const { return _languagePopup; }
    // "Default" first, then one item per language, titled in that language;
    // the document's language selected, else the first language it begins
    // with (en_US selects en), else "Default".
    void fillLanguagePopup(const QStringList &languages);
    // The language the pop-up shows stored in the document as one undo
    // step; nothing when it is the one selected at first.
    void storeChoice();

    // "Deutsch (Deutschland)" for "de_DE"; the identifier itself when no
    // name is known.
    static QString displayNameForLanguage(const QString &identifier);
    // The document's language as the spell checker names it; empty for none.
    static QString currentLanguageOf(KPWindowController *controller);

private:
    QPointer<KPWindowController> _controller;
    QPointer<QDialog> _window;
    QComboBox *_languagePopup = nullptr;
    int _initialIndex = 0;
};
