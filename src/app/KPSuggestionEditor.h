#pragma once

#include "app/KPInternetSuggestionSource.h"
#include "app/KPSuggestionSources.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QCompleter;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QTextEdit;

// The sheet that edits a copy of one of the user's suggestion sources: its
// name and switch, what the kind reads (the file and XPath of an XML list,
// the package part of a zipped one, the address and expressions of a web
// service), and a test field that lists the completions the source gives for
// a word. The web editor also shows the service's reply, the outer
// expression's regions in one colour ("KPSuggestionRegEx1Color") and the
// words inside in another ("KPSuggestionRegEx2Color").
//
//     KPSuggestionEditor::install(); // offers the three kinds in the preferences
//
// Main thread only.
class KPSuggestionEditor : public QDialog
{
    Q_OBJECT

public:
    // The editor that fits the source's kind; none for the system source or
    // a kind without one.
    static std::unique_ptr<KPSuggestionEditor> editorForSource(
        const KPSuggestionSource &source, QWidget *parent = nullptr);
    // Runs the editor of each user kind from the preferences.
    static void install();

    // The source as the fields now hold it.
    KPSuggestionSource source() const;

    QLineEdit *nameField() const { return _name; }
    QCheckBox *enabledBox() const { return _enabled; }
    QLineEdit *field(const QString &setting) const { return _fields.value(setting); }
    QLineEdit *testField() const { return _input; }
    QPushButton *chooseButton() const { return _choose; }
    QTextEdit *responseView() const { return _text; }
    // What the last test listed.
    QStringList testCompletions() const;
    bool isTesting() const { return _testing; }

    // Runs the test of the word in the test field: a beep when it is empty.
    void testAction();
    // The folder the file chooser opens in: that of the source's file (the
    // resource folder standing in for "%appresources%") when it exists.
    QString chooserFolder() const;
    // Asks for the file; a chosen file becomes the source's.
    void choose();

    static QColor matchColor(int which);

private:
    KPSuggestionEditor(const KPSuggestionSource &source, QWidget *parent);
    QLineEdit *addField(const QString &setting, const QString &label);
    void showCompletions(const QStringList &words);
    void processResponse(const KPInternetSuggestionSource::TestResult &result);

    KPSuggestionSource _source;
    QLineEdit *_name = nullptr;
    QCheckBox *_enabled = nullptr;
    QMap<QString, QLineEdit *> _fields;
    QLineEdit *_input = nullptr;
    QPushButton *_test = nullptr;
    QPushButton *_choose = nullptr;
    QTextEdit *_text = nullptr;
    QStringListModel *_completions = nullptr;
    QCompleter *_completer = nullptr;
    std::unique_ptr<KPInternetSuggestionSource> _web;
    bool _testing = false;
};
