#pragma once

#include "inspectors/KPInspectorController.h"

#include <QPointer>
#include <QStringList>

class KPDocumentNode;
class QDialog;
class QLineEdit;
class QPlainTextEdit;

// The sheet in which the user edits a document's descriptive properties:
// author, title, subject, company, manager, category, keywords and
// comments. A window-modal dialog on the document window, one per window:
//
//     KPDocumentSettingsManager::manager(controller)->beginSheetForWindowController(controller);
//
// OK writes back the values the user changed (the text a field is being
// edited with included), which the document makes one undo step; Cancel
// writes nothing.
// Main thread only.
class KPDocumentSettingsManager : public KPInspectorController
{
    Q_OBJECT

public:
    explicit KPDocumentSettingsManager(QObject *parent = nullptr);
    ~KPDocumentSettingsManager() override;

    // The window's sheet controller, made on first use as its child.
    static KPDocumentSettingsManager *manager(KPWindowController *controller);

    // Fills the fields from the window's document and shows the sheet.
    void beginSheetForWindowController(KPWindowController *controller);
    // OK: ends the sheet with code 1.
    void done();
    // Ends the sheet with code 0.
    void cancel();

    // The sheet, made on first use.
    QDialog *sheet();
    QLineEdit *authorField() const { return _authorField; }
    QLineEdit *titleField() const { return _titleField; }
    QLineEdit *subjectField() const { return _subjectField; }
    QLineEdit *companyField() const { return _companyField; }
    QLineEdit *managerField() const { return _managerField; }
    QLineEdit *categoryField() const { return _categoryField; }
    QLineEdit *keywordsField() const { return _keywordsField; }
    QPlainTextEdit *commentsField() const { return _commentsField; }

    QString inspectorTitle() const override;

private:
    void loadSheet();
    void sheetDidEnd(int code);
    QStringList fieldTexts() const;

    QPointer<QDialog> _sheet;
    QPointer<KPDocumentNode> _document;
    QLineEdit *_authorField = nullptr;
    QLineEdit *_titleField = nullptr;
    QLineEdit *_subjectField = nullptr;
    QLineEdit *_companyField = nullptr;
    QLineEdit *_managerField = nullptr;
    QLineEdit *_categoryField = nullptr;
    QLineEdit *_keywordsField = nullptr;
    QPlainTextEdit *_commentsField = nullptr;
    // What the fields showed when the sheet began.
    QStringList _shownTexts;
};
