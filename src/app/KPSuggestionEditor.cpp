/*
 * Shows a dialog that edits one XML, zipped XML or web suggestion source and lets the user try it
 * before accepting. The constructor lays out the form for the source's type and records the
 * setting fields in _fields. source() reads the widgets back into a copy, which serves both the
 * test button and the callback that install() registers. File sources are tested at once, while a
 * web test ends in a callback that colours the reply and then shows the words. The two match
 * colours live in the user defaults, apart from the source.
 */
#include "app/KPSuggestionEditor.h"

#include "app/KPSuggestionCompletion.h"
#include "foundation/graphics/ColorStrings.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "views/KPSuggestionWordLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace {
namespace suggestioneditordetail {

    QString seTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    const QString xmlType = QStringLiteral("XMLSuggestionSource");
    const QString zipType = QStringLiteral("ZIPXMLSuggestionSource");
    const QString webType = QStringLiteral("InternetSuggestionSource");

    // 1 stands for the regions; other numbers give the key for the words, the same split as in
    // matchColor().
    QString colorKey(int which)
    {
        return which == 1 ? QStringLiteral("KPSuggestionRegEx1Color")
                          : QStringLiteral("KPSuggestionRegEx2Color");
    }

    void paintSwatch(QPushButton *button, const QColor &color)
    {
        QPixmap swatch(24, 14);
        swatch.fill(color);
        button->setIcon(swatch);
    }

} // namespace suggestioneditordetail
} // namespace

using namespace suggestioneditordetail;

std::unique_ptr<KPSuggestionEditor> KPSuggestionEditor::editorForSource(
    const KPSuggestionSource &source, QWidget *parent)
{
    // Types without a form here give null, which the callback in install() treats like a cancelled
    // dialog.
    if (source.type != xmlType && source.type != zipType && source.type != webType)
        return nullptr;
    return std::unique_ptr<KPSuggestionEditor>(new KPSuggestionEditor(source, parent));
}

void KPSuggestionEditor::install()
{
    for (const QString &type : KPSuggestionSources::customSuggestionTypes()) {
        KPSuggestionSources::shared().setEditorForType(type,
            [](const KPSuggestionSource &source, QWidget *parent) -> std::optional<KPSuggestionSource> {
                const auto editor = editorForSource(source, parent);
                if (!editor || editor->exec() != QDialog::Accepted)
                    return std::nullopt;
                // The copy has to be taken while the dialog still exists, because source() reads
                // its widgets.
                return editor->source();
            });
    }
}

// Reads the defaults on every call, so a newly picked colour applies from the next reply that is
// coloured. Text that gives no valid colour falls back to blue for regions and red for words.
QColor KPSuggestionEditor::matchColor(int which)
{
    // Unset is no colour: the reader would take the empty text for white.
    const QString text = platform::UserDefaults::standard().string(colorKey(which));
    const QColor stored = text.isEmpty() ? QColor() : NSColorFromString(text);
    if (stored.isValid())
        return stored;
    return which == 1 ? QColor(0x1e, 0x6f, 0xd9) : QColor(0xd9, 0x3a, 0x1e);
}

KPSuggestionEditor::KPSuggestionEditor(const KPSuggestionSource &source, QWidget *parent)
    : QDialog(parent)
    , _source(source)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(KPSuggestionSources::nameForType(source.type));
    // Becomes the dialog's layout straight away, which addField() depends on: it finds the form
    // through layout().
    auto *form = new QFormLayout(this);
    _name = new QLineEdit(source.name, this);
    form->addRow(seTr("Name:"), _name);
    _enabled = new QCheckBox(seTr("Enabled"), this);
    _enabled->setChecked(source.enable());
    form->addRow(QString(), _enabled);

    if (source.type == webType) {
        addField(QStringLiteral("url"), seTr("Address (%@ stands for the word):"));
        addField(QStringLiteral("regexmatch"), seTr("Regions (first group):"));
        addField(QStringLiteral("regexsubmatch"), seTr("Words in a region (first group):"));
        auto *colors = new QHBoxLayout;
        for (int which : { 1, 2 }) {
            auto *well = new QPushButton(which == 1 ? seTr("Regions") : seTr("Words"), this);
            paintSwatch(well, matchColor(which));
            connect(well, &QPushButton::clicked, this, [this, well, which] {
                const QColor color = QColorDialog::getColor(matchColor(which), this);
                // A cancelled colour dialog returns an invalid colour; the stored one then stays.
                if (!color.isValid())
                    return;
                // Stored at once, so the choice holds even if the editor is cancelled afterwards.
                // A reply already in view keeps its colours until the next test.
                platform::UserDefaults::standard().setString(colorKey(which), NSStringFromColor(color));
                paintSwatch(well, color);
            });
            colors->addWidget(well);
        }
        colors->addStretch();
        form->addRow(seTr("Match colours:"), colors);
        _text = new QTextEdit(this);
        _text->setReadOnly(true);
        _text->setMinimumHeight(120);
        form->addRow(seTr("Reply:"), _text);
    } else {
        auto *row = new QHBoxLayout;
        auto *path = new QLineEdit(source.settings.value(QStringLiteral("filepath")).toString(), this);
        // Registered by hand because this field shares its row with a button, while addField()
        // would give it a row of its own. Without the entry, source() would not pick up the path.
        _fields.insert(QStringLiteral("filepath"), path);
        row->addWidget(path);
        _choose = new QPushButton(seTr("Choose…"), this);
        connect(_choose, &QPushButton::clicked, this, &KPSuggestionEditor::choose);
        row->addWidget(_choose);
        form->addRow(seTr("File:"), row);
        if (source.type == zipType)
            addField(QStringLiteral("part"), seTr("Part in the package:"));
        addField(QStringLiteral("xpath"), seTr("XPath of the words:"));
    }

    auto *testRow = new QHBoxLayout;
    _input = new QLineEdit(this);
    testRow->addWidget(_input);
    _test = new QPushButton(seTr("Test"), this);
    connect(_test, &QPushButton::clicked, this, &KPSuggestionEditor::testAction);
    testRow->addWidget(_test);
    form->addRow(seTr("Test word:"), testRow);
    _completions = new QStringListModel(this);
    _completer = new QCompleter(_completions, this);
    // Attached with setWidget and not as the line edit's own completer, so typing opens no popup;
    // only showCompletions() does.
    _completer->setWidget(_input);
    // Unfiltered, since the model already holds just the words found for the test word.
    _completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(seTr("Done"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Starts with the stored value and files the field under the setting's key, which is how source()
// knows where to write the text back.
QLineEdit *KPSuggestionEditor::addField(const QString &setting, const QString &label)
{
    auto *field = new QLineEdit(_source.settings.value(setting).toString(), this);
    _fields.insert(setting, field);
    if (auto *form = qobject_cast<QFormLayout *>(layout()))
        form->addRow(label, field);
    return field;
}

KPSuggestionSource KPSuggestionEditor::source() const
{
    // Starting from the original keeps its type, its uid and the settings that have no field in
    // this form.
    KPSuggestionSource edited = _source;
    edited.name = _name->text();
    edited.settings.insert(QStringLiteral("enabled"), _enabled->isChecked());
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it) {
        // An emptied field removes its key instead of storing an empty text. Clearing "xpath", for
        // example, leaves settings without "xpath", which loadWords() reads as an empty string.
        if (it.value()->text().isEmpty())
            edited.settings.remove(it.key());
        else
            edited.settings.insert(it.key(), it.value()->text());
    }
    return edited;
}

QStringList KPSuggestionEditor::testCompletions() const
{
    return _completions->stringList();
}

void KPSuggestionEditor::showCompletions(const QStringList &words)
{
    _completions->setStringList(words);
    _input->setFocus();
    // Selected so that typing the next test word replaces this one.
    _input->selectAll();
    // With an empty list this shows no popup and hides one that is still open.
    _completer->complete();
}

void KPSuggestionEditor::testAction()
{
    const QString word = _input->text();
    if (word.isEmpty()) {
        QApplication::beep();
        return;
    }
    // Takes the fields as they stand, so edits can be tested before they are accepted.
    const KPSuggestionSource edited = source();
    if (edited.type != webType) {
        // Reads the file again for each test, past the words KPSuggestionCompletion keeps. A file
        // that cannot be read counts as having no words.
        const std::optional<QStringList> words = KPSuggestionCompletion::loadWords(edited);
        showCompletions(KPSuggestionWordLists::wordsWithPrefix(words.value_or(QStringList()), word));
        return;
    }
    // A fresh source for the fields as they are now; dropping the old one
    // cancels a test still waiting.
    _web = std::make_unique<KPInternetSuggestionSource>(edited.settings);
    // Set before test() starts, because the callback undoes both. Set afterwards, they would leave
    // the button disabled if the callback had already run.
    _testing = true;
    _test->setEnabled(false);
    _web->test(word, [this](const KPInternetSuggestionSource::TestResult &result) {
        _testing = false;
        _test->setEnabled(true);
        processResponse(result);
        showCompletions(result.words);
    });
}

void KPSuggestionEditor::processResponse(const KPInternetSuggestionSource::TestResult &result)
{
    // A failed fetch leaves the previous reply in view and says why.
    if (result.response.isEmpty()) {
        if (!result.error.isEmpty())
            _text->setToolTip(result.error);
        return;
    }
    // With an empty error this also clears the tooltip left by an earlier failure.
    _text->setToolTip(result.error);
    _text->setPlainText(result.response);
    // The whole reply in the label colour first: the matches stand out of it.
    QTextCharFormat label;
    label.setForeground(palette().color(QPalette::WindowText));
    QTextCursor whole(_text->document());
    whole.select(QTextCursor::Document);
    // Merging changes only the foreground and leaves the other character formatting alone.
    whole.mergeCharFormat(label);
    QTextCharFormat outer;
    outer.setForeground(matchColor(1));
    QTextCharFormat inner;
    inner.setForeground(matchColor(2));
    QTextCursor cursor(_text->document());
    for (const KPSuggestionMatch &region : result.ranges) {
        // The first setPosition moves the anchor along, and the second keeps it and so selects the
        // span. A region at 10 with length 20 selects 10 to 30.
        cursor.setPosition(int(region.location));
        cursor.setPosition(int(region.location + region.length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(outer);
        for (const KPSuggestionMatch::Word &word : region.words) {
            // Word locations count from the start of their region: in a region at 10, a word at 4
            // with length 3 selects 14 to 17. Words are coloured after their region, or its colour
            // would cover theirs.
            cursor.setPosition(int(region.location + word.location));
            cursor.setPosition(int(region.location + word.location + word.length), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(inner);
        }
    }
}

// Gives the folder of the path now in the field. Only the folder has to exist, not the file; an
// empty result leaves the starting place to the file dialog.
QString KPSuggestionEditor::chooserFolder() const
{
    const QString path = KPSuggestionWordLists::resolvedPath(
        field(QStringLiteral("filepath")) ? field(QStringLiteral("filepath"))->text() : QString(),
        platform::Bundle::main().resourcePath());
    if (path.isEmpty())
        return {};
    const QString folder = QFileInfo(path).absolutePath();
    return QFileInfo(folder).isDir() ? folder : QString();
}

void KPSuggestionEditor::choose()
{
    // The web form has no file field, so there is nothing to fill in for it.
    QLineEdit *path = field(QStringLiteral("filepath"));
    if (!path)
        return;
    const QString chosen = QFileDialog::getOpenFileName(this, seTr("Choose Zentaly Document"),
        chooserFolder(), seTr("Zentaly Documents (*.kpd *.KPD *.ztd *.ZTD *.ztdx *.ZTDX *.zttx *.ZTTX)"));
    // Cancelling returns an empty string, which must not wipe the path already entered.
    if (!chosen.isEmpty())
        path->setText(chosen);
}
