/*
 * Tests the editors for suggestion sources: which kinds have one, how edits come back and how a
 * trial run is shown. An editor is created from a source, its fields are changed as a user would,
 * and either source() is read or a test is started. Tests on XML files have their words ready when
 * testAction() returns, while web tests finish later and need the event loop. The last test reads
 * the text colours back from the reply view, because the marking of matches is visible only there.
 */
#include "app/KPSuggestionEditor.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "support/StubServer.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

KPSuggestionSource sourceOf(const QString &type, const QVariantMap &settings)
{
    return { QStringLiteral("u1"), QStringLiteral("Mine"), type, settings };
}

TEST(SuggestionEditorTest, OneEditorPerUserKindAndTheFieldsLandInTheCopy)
{
    // A kind without an editor gives a null result, and so does a type that is not known.
    EXPECT_FALSE(KPSuggestionEditor::editorForSource(sourceOf(KPSuggestionSources::SystemSourceType, {})));
    EXPECT_FALSE(KPSuggestionEditor::editorForSource(sourceOf(QStringLiteral("Other"), {})));

    const struct
    {
        QString type;
        QStringList fields;
    } kinds[] = {
        { "XMLSuggestionSource", { "filepath", "xpath" } },
        { "ZIPXMLSuggestionSource", { "filepath", "part", "xpath" } },
        { "InternetSuggestionSource", { "url", "regexmatch", "regexsubmatch" } },
    };
    for (const auto &kind : kinds) {
        const auto editor = KPSuggestionEditor::editorForSource(
            sourceOf(kind.type, { { "enabled", true }, { kind.fields.first(), "old" } }));
        ASSERT_TRUE(editor) << qPrintable(kind.type);
        EXPECT_EQ(editor->field(kind.fields.first())->text(), QStringLiteral("old"));
        // Text typed into a field counts even while it is still being edited.
        for (const QString &field : kind.fields) {
            ASSERT_TRUE(editor->field(field)) << qPrintable(field);
            editor->field(field)->setFocus();
            // The typed text goes in at the cursor, behind what is there: the file path field
            // turns from "old" into "old/filepath", and an empty xpath field becomes "/xpath".
            QTest::keyClicks(editor->field(field), QStringLiteral("/") + field);
        }
        editor->nameField()->setText(QStringLiteral("Renamed"));
        editor->enabledBox()->setChecked(false);
        // No field is left or confirmed with Return after the last keystroke, so source() has to
        // take the text from the fields themselves.
        const KPSuggestionSource edited = editor->source();
        EXPECT_EQ(edited.uid, QStringLiteral("u1"));
        EXPECT_EQ(edited.name, QStringLiteral("Renamed"));
        EXPECT_FALSE(edited.enable());
        EXPECT_EQ(edited.settings.value(kind.fields.first()).toString(), QStringLiteral("old/") + kind.fields.first());
        EXPECT_EQ(edited.settings.value(kind.fields.last()).toString(), QStringLiteral("/") + kind.fields.last());
    }
}

TEST(SuggestionEditorTest, AnXMLTestListsTheMatchingWordsAndTheChooserStartsBesideTheFile)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("w.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<l><w>band</w><w>bank</w><w>car</w></l>");
    // Closing writes out the buffered text; the editor opens the file by its name and would
    // otherwise find it empty.
    file.close();
    const auto editor = KPSuggestionEditor::editorForSource(sourceOf(QStringLiteral("XMLSuggestionSource"),
        { { "filepath", file.fileName() }, { "xpath", "//w" } }));
    editor->show();
    editor->testField()->setText(QStringLiteral("ban"));
    editor->testAction();
    EXPECT_EQ(editor->testCompletions(), QStringList({ "band", "bank" }));
    editor->testField()->setText(QStringLiteral("zz"));
    // A second run without matches must also clear the words of the first.
    editor->testAction();
    EXPECT_TRUE(editor->testCompletions().isEmpty());
    EXPECT_EQ(editor->chooserFolder(), folder.path());

    // A file among the application's resources opens the chooser there.
    editor->field(QStringLiteral("filepath"))->setText(QStringLiteral("%appresources%Styles/none.xml"));
    EXPECT_EQ(editor->chooserFolder(), platform::Bundle::main().resourcePath() + QStringLiteral("/Styles"));
    // The folder "gone" does not exist, so there is no place to offer and the result is empty.
    editor->field(QStringLiteral("filepath"))->setText(folder.filePath(QStringLiteral("gone/w.xml")));
    EXPECT_EQ(editor->chooserFolder(), QString());
}

// The reply is shown in the label colour with the regions and the words in
// the two match colours: the user's, or blue and red when none is set.
TEST(SuggestionEditorTest, AWebTestColoursTheRegionsAndTheWords)
{
    StubServer stub([](const StubServer::Request &) {
        return StubServer::Reply { 200, "<ol><li>a1</li><li>a2</li></ol>-<ol><li>b1</li><li>b2</li></ol>", "text/html" };
    });
    auto &defaults = platform::UserDefaults::standard();
    const struct
    {
        const char *what;
        const char *regions, *words;
        QColor region, word;
    } cases[] = {
        { "the user's colours", "#00FF00", "#FF0000", Qt::green, Qt::red },
        { "none set", nullptr, nullptr, QColor(0x1e, 0x6f, 0xd9), QColor(0xd9, 0x3a, 0x1e) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[key, value] : { std::pair { "KPSuggestionRegEx1Color", c.regions },
                 std::pair { "KPSuggestionRegEx2Color", c.words } }) {
            if (value)
                defaults.setString(QLatin1String(key), QLatin1String(value));
            else
                defaults.removeObject(QLatin1String(key));
        }
        const auto editor = KPSuggestionEditor::editorForSource(
            sourceOf(QStringLiteral("InternetSuggestionSource"),
                { { "url", QString(stub.root() + QStringLiteral("/s?q=%@")) },
                    { "regexmatch", "<ol>(.*?)</ol>" }, { "regexsubmatch", "<li>([^<]*)</li>" } }));
        editor->show();
        editor->testField()->setText(QStringLiteral("x"));
        editor->testAction();
        // The words and the colouring are complete only when the reply has come in, so nothing is
        // checked before the test has ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isTesting(); }, 5000));
        EXPECT_EQ(editor->testCompletions(), QStringList({ "a1", "a2", "b1", "b2" }));

        // The colour of each character of the reply: l the label's.
        const QColor label = editor->palette().color(QPalette::WindowText);
        QString colours;
        // The reply has no line break, so the first block holds its whole text.
        const QTextBlock block = editor->responseView()->document()->firstBlock();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QColor colour = fragment.charFormat().foreground().color();
            // An unexpected colour becomes a question mark, so a mismatch shows the position where
            // the marking went wrong.
            const QChar mark = colour == c.word ? QLatin1Char('w')
                : colour == c.region            ? QLatin1Char('r')
                : colour == label               ? QLatin1Char('l')
                                                : QLatin1Char('?');
            // A fragment is a run of equally formatted characters; repeating its mark by its
            // length gives one letter per character of the reply.
            colours += QString(fragment.length(), mark);
        }
        // Reading from the left: 4 for the opening tag in the label colour, 4 region, 2 for "a1",
        // 9 region for the tags between the words, 2 for "a2" and 5 region. The 10 that follow are
        // the closing tag, the dash and the next opening tag.
        EXPECT_EQ(colours,
            QStringLiteral("llllrrrrwwrrrrrrrrrwwrrrrrllllllllllrrrrwwrrrrrrrrrwwrrrrrlllll"));
    }
}

} // namespace
