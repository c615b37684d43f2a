/*
 * Opens the in-place editors through real key presses and mouse events and checks what they
 * underline and when the first key arrives. The fixture fills in a misspelt topic title and a
 * misspelt floating text, shows the window, and reaches an open editor through the shared tool
 * manager's current tool. Because that manager, the spell checking preference and the input locale
 * source outlive a test, teardown puts them back in order.
 */
#include "WindowTestSupport.h"

#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "model/KPSpellCheckingController.h"
#include "platform/UserDefaults.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPCommentTitleTool.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextLayout>

using namespace windowtest;

namespace inplaceeditorstest {

// The editors typed into on the map: a topic's title and a floating text.
class InPlaceEditorsTest : public WindowTest
{
protected:
    const QString checkingKey = QStringLiteral("KPDocumentContinuousSpellChecking");
    // Read while the fixture is constructed, so it holds the user's value before SetUp removes the
    // key.
    QVariant keptChecking = platform::UserDefaults::standard().object(checkingKey);
    std::shared_ptr<KPCommentNode> note = std::make_shared<KPCommentNode>();

    void SetUp() override
    {
        platform::UserDefaults::standard().removeObject(checkingKey);
        a->setTitle(QStringLiteral("Mispeled"));
        note->setPlainText(true);
        note->setTitle(QStringLiteral("Plain wrdo"));
        WindowTest::SetUp();
        node()->addComment(note);
        note->floatingStyle()->setFloatingTargetOffset(QPointF(-250, -120));
        ASSERT_TRUE(showWindowOn(*controller, document));
    }
    void TearDown() override
    {
        // Any editor still open is closed while its window exists; the base teardown comes after.
        KPToolManager::sharedManager().finalizeCurrentTool();
        // The source is static, so a locale set by one test would otherwise carry over into the
        // next.
        KPBranchTitleTool::setInputLocaleSource({});
        WindowTest::TearDown();
        platform::UserDefaults::standard().setObject(checkingKey, keptChecking);
    }
    KPAutocompleteTextView *currentEditorOn(KPNode *edited) const
    {
        // Gives null when no tool is current, when it is of another kind, or when it edits another
        // node, so callers can assert that the right editor opened.
        auto *tool
            = qobject_cast<KPBranchTitleTool *>(KPToolManager::sharedManager().currentTool());
        return tool && tool->editedNode() == edited ? tool->editor() : nullptr;
    }
    // The editor a key on the map opens for the selected node.
    KPAutocompleteTextView *typeOn(KPNode *edited, Qt::Key key)
    {
        select({ edited });
        QTest::keyClick(controller->mapView(), key);
        return currentEditorOn(edited);
    }
    // The editor a double click on a topic's title or a floating text opens.
    KPAutocompleteTextView *doubleClick(KPNode *edited)
    {
        KPLayoutContext *context = controller->layoutContext();
        // The cell's bounds are only meaningful once layout is up to date. They then go from cell
        // to view to widget coordinates, and the centre is where the click lands.
        context->performLayoutIfNeeded();
        KPLayoutCell *cell = context->cellForNode(edited);
        if (!cell)
            return nullptr;
        KPMindMapView *map = controller->mapView();
        const QPoint at
            = map->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell))
                  .center()
                  .toPoint();
        QTest::mouseDClick(map, Qt::LeftButton, {}, at);
        return currentEditorOn(edited);
    }
    static QStringList underlined(const QTextEdit *text)
    {
        // Spelling marks are read from each block's layout formats, which are separate from the
        // character formats of the document itself. Range starts count from the beginning of their
        // block: in "Mispeled good speling" the ranges (0, 8) and (14, 7) give the two misspelt
        // words in text order.
        QStringList words;
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
            for (const QTextLayout::FormatRange &range : block.layout()->formats())
                if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    words << block.text().mid(range.start, range.length);
        return words;
    }
};

// Both editors underline misspelt words from the moment they open and as
// the user types, and stop when checking as you type is switched off.
TEST_F(InPlaceEditorsTest, TitleAndFloatingTextEditorsUnderlineMisspeltWords)
{
    // A missing dictionary fails the test at once, because without one the missing underlines
    // would look like a fault in the editors.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        GTEST_FAIL() << "no en_US dictionary installed (tools/packages.txt: hunspell-en-us)";
    const struct
    {
        KPNode *edited;
        const char *misspelt;
    } cases[] = { { a.get(), "Mispeled" }, { note.get(), "wrdo" } };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.misspelt);
        // The topic is opened with F2 and the floating text with a double click, so both ways in
        // are covered.
        KPAutocompleteTextView *editor
            = item.edited->isBranch() ? typeOn(item.edited, Qt::Key_F2) : doubleClick(item.edited);
        ASSERT_TRUE(editor);
        EXPECT_EQ(underlined(editor), QStringList { QString::fromLatin1(item.misspelt) });
        // The caret moves to the end so that the typed words follow the first misspelt one, which
        // must still be underlined afterwards.
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, QStringLiteral(" good speling"));
        EXPECT_EQ(underlined(editor),
            QStringList({ QString::fromLatin1(item.misspelt), QStringLiteral("speling") }));
        KPSpellCheckingController::sharedController().setContinuousSpellChecking(false);
        EXPECT_TRUE(underlined(editor).isEmpty());
        // The controller is shared, so checking has to be on again before the next case opens its
        // editor.
        KPSpellCheckingController::sharedController().setContinuousSpellChecking(true);
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(KPToolManager::sharedManager().currentTool(), nullptr);
    }
    // Escape dropped the typed words, so both titles must read as they did in SetUp.
    EXPECT_EQ(a->title(), QStringLiteral("Mispeled")) << "checking wrote nothing";
    EXPECT_EQ(note->title(), QStringLiteral("Plain wrdo"));
}

// With a Japanese or Korean input method the first key reaches the editor
// one turn of the loop after it opened, and is still typed over the title;
// with others it is typed at once.
TEST_F(InPlaceEditorsTest, AComposingInputMethodGetsTheFirstKeyOnTheNextTurn)
{
    const struct
    {
        QLocale::Language language;
        bool deferred;
    } cases[]
        = { { QLocale::Japanese, true }, { QLocale::Korean, true }, { QLocale::English, false } };
    for (const auto &item : cases) {
        SCOPED_TRACE(QLocale::languageToString(item.language).toStdString());
        // The language is copied into the function, which therefore does not depend on the loop's
        // variable.
        KPBranchTitleTool::setInputLocaleSource(
            [language = item.language] { return QLocale(language); });
        KPAutocompleteTextView *editor = typeOn(b.get(), Qt::Key_X);
        ASSERT_TRUE(editor);
        // Read before the loop turns: a deferred key leaves the title "B" in the editor, while
        // English already shows "x".
        EXPECT_EQ(editor->toPlainText(), item.deferred ? QStringLiteral("B") : QStringLiteral("x"));
        turnRunLoop();
        // The same for all cases: a deferred key has arrived by now, and one typed at once has not
        // been typed again.
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("x"));
        // Cancelling keeps the title at "B", which the next case expects to find in its editor.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    EXPECT_EQ(b->title(), QStringLiteral("B"));
}

} // namespace inplaceeditorstest
