/*
 * Tests the editor's text, image and metadata panels against single items, with no controller
 * behind them. The show() helper plays the part of a switch between sources: it lets the item
 * being left take back its edits, makes the next one current and loads it into the panel that
 * suits it. Tests then compare the item's stored resource, format and metadata with what the panel
 * displays. prepareResult() is the other way edits reach an item, and it follows different rules
 * for text that was not edited.
 */
#include "capture/KPCaptureSourceItem.h"
#include "capture/editor/KPCaptureEditor.h"
#include "capture/editor/KPCaptureImageEditor.h"
#include "capture/editor/KPCaptureMetaEditor.h"
#include "capture/editor/KPCaptureTextEditor.h"
#include "platform/AlertPresenter.h"
#include "platform/Assertion.h"
#include "platform/RichTextRTF.h"

#include <QLineEdit>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace {

using Item = KPCaptureSourceItem;

// An editor with no controller: the panels work on the item made current.
struct PanelsTest : ::testing::Test
{
    KPCaptureEditor editor { nullptr };

    void show(const Item::Ptr &item)
    {
        // Must come first: the panels still hold the old item's edits, and after
        // setCurrentResource() they would no longer be matched to it. The first call has nothing
        // to store.
        if (editor.currentResource())
            editor.shouldChangeResource();
        editor.setCurrentResource(item);
        editor.adaptViewToResource();
    }
    void type(const QString &text)
    {
        // Moves to the end so that the text is appended, then sends real key events, which mark
        // the document as edited.
        QTextCursor cursor(editor.textEditor()->textView()->document());
        cursor.movePosition(QTextCursor::End);
        editor.textEditor()->textView()->setTextCursor(cursor);
        QTest::keyClicks(editor.textEditor()->textView(), text);
    }
};

TEST_F(PanelsTest, MetadataFieldsStoreWhatWasTypedAndColourTagsToggle)
{
    auto item = std::make_shared<Item>(QString("x"), kTextFormat,
        QVariantMap { { kMetaKeyTitle, "Old" }, { kMetaKeyColor, "#123456" } });
    show(item);
    KPCaptureMetaEditor *meta = editor.metaEditor();
    EXPECT_EQ(meta->titleField()->text(), QStringLiteral("Old"));
    // A code outside the tags selects no swatch.
    for (QToolButton *button : meta->colorButtons())
        EXPECT_FALSE(button->isChecked());

    // A cleared title is stored empty, not removed; a field never typed in
    // stays absent.
    meta->titleField()->clear();
    meta->titleField()->setModified(true);
    meta->commitEditing();
    // A missing key would give an invalid QVariant, which is not equal to one holding an empty
    // QString, so this tells stored empty from removed.
    EXPECT_EQ(item->metadata().value(kMetaKeyTitle), QVariant(QString()));
    EXPECT_FALSE(item->metadata().contains(kMetaKeyURL));

    const QList<QToolButton *> swatches = meta->colorButtons();
    ASSERT_EQ(swatches.size(), 8);
    swatches.at(2)->click();
    EXPECT_EQ(item->metadata().value(kMetaKeyColor).toString(), QStringLiteral("#e0a6aa"));
    swatches.at(7)->click();
    EXPECT_EQ(item->metadata().value(kMetaKeyColor).toString(), QStringLiteral("#96adfc"));
    EXPECT_FALSE(swatches.at(2)->isChecked());
    swatches.at(7)->click(); // the chosen one again: no tag
    EXPECT_FALSE(item->metadata().contains(kMetaKeyColor));

    // The code is in capitals, unlike those the swatches store, and is still found; an unknown
    // code gives an empty name.
    EXPECT_EQ(KPCaptureMetaEditor::colorNameFromHex("#A8F29A"), QStringLiteral("Lime Green"));
    EXPECT_EQ(KPCaptureMetaEditor::colorNameFromHex("#000000"), QString());
}

TEST_F(PanelsTest, TextItemsShowTheirTextInEveryReadableFormat)
{
    const QString text = QStringLiteral("Grüße\nzwei");
    // Two bytes for each UTF-16 unit, in the machine's own byte order and without a byte order
    // mark.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const struct
    {
        Item::Resource resource;
        QString format;
    } cases[] = {
        { text, kTextFormat },
        { platform::AttributedString(text), kTextFormat },
        { text.toUtf8(), kUTF8DataFormat },
        { utf16, kUTF16DataFormat },
        { platform::RichTextRTF::rtfFromAttributedString(platform::AttributedString(text)),
            kRTFDataFormat },
        { QByteArray("<p>Grüße</p><p>zwei</p>"), kHTMLDataFormat },
    };
    for (const auto &sample : cases) {
        show(std::make_shared<Item>(sample.resource, sample.format));
        EXPECT_EQ(editor.currentEditor(), editor.textEditor());
        EXPECT_EQ(editor.textEditor()->textView()->toPlainText(), text)
            << sample.format.toStdString();
        // Loading must not count as an edit, or Undo would take the captured text away.
        EXPECT_FALSE(editor.textEditor()->textView()->document()->isUndoAvailable());
    }
}

TEST_F(PanelsTest, CapturedHtmlNeverLoadsTheFilesItNames)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("secret.png"));
    QImage secret(8, 8, QImage::Format_ARGB32);
    secret.fill(Qt::red);
    // The file must really exist: otherwise an empty resource below would prove nothing.
    ASSERT_TRUE(secret.save(path));
    const QUrl url = QUrl::fromLocalFile(path);
    show(std::make_shared<Item>(
        QStringLiteral("<p>Look <img src=\"%1\"></p>").arg(url.toString()).toUtf8(),
        kHTMLDataFormat));
    QTextDocument *document = editor.textEditor()->textView()->document();
    EXPECT_TRUE(document->resource(QTextDocument::ImageResource, url).value<QImage>().isNull());
    EXPECT_TRUE(document->resource(QTextDocument::ImageResource, url).toByteArray().isEmpty());
}

TEST_F(PanelsTest, TextEditsGoBackInTheItemsOwnFormatOnlyWhenMade)
{
    auto rtf = std::make_shared<Item>(
        platform::RichTextRTF::rtfFromAttributedString(platform::AttributedString("abc")),
        kRTFDataFormat);
    const Item::Resource captured = rtf->resource();
    // The length is given because the bytes contain zeros: they are "ab" in little-endian UTF-16.
    auto utf16 = std::make_shared<Item>(QByteArray("a\0b\0", 4), kUTF16DataFormat);
    auto plain = std::make_shared<Item>(QString("plain"), kTextFormat);

    show(rtf);
    show(plain); // left unedited: untouched
    EXPECT_EQ(rtf->resource(), captured);

    // From here each show() stores the edit just typed into the item being left: plain becomes an
    // AttributedString under the same format name, while utf16 and rtf are encoded back into their
    // own bytes.
    type("!");
    show(utf16);
    EXPECT_EQ(plain->resourceDataFormat(), kTextFormat);
    ASSERT_TRUE(std::holds_alternative<platform::AttributedString>(plain->resource()));
    EXPECT_EQ(
        std::get<platform::AttributedString>(plain->resource()).string(), QStringLiteral("plain!"));

    type("c");
    show(rtf);
    EXPECT_EQ(utf16->resourceDataFormat(), kUTF16DataFormat);
    EXPECT_EQ(
        QString(QStringDecoder(QStringDecoder::Utf16)(std::get<QByteArray>(utf16->resource()))),
        QStringLiteral("abc"));

    type("d");
    show(plain);
    EXPECT_EQ(rtf->resourceDataFormat(), kRTFDataFormat);
    // trimmed() leaves out white space at the ends, so a closing line break from the RTF round
    // trip does not matter.
    EXPECT_EQ(platform::RichTextRTF::attributedStringFromRTF(std::get<QByteArray>(rtf->resource()))
                  .string()
                  .trimmed(),
        QStringLiteral("abcd"));
}

TEST_F(PanelsTest, TextThatCannotBeShownIsNeverSentEmpty)
{
    auto rtfd = std::make_shared<Item>(QByteArray("rtfd bytes"), kRTFDDataFormat);
    show(rtfd);
    EXPECT_TRUE(editor.textEditor()->textView()->isReadOnly());
    // The view has no text for this item, so storing it would replace the bytes with nothing;
    // prepareResult() must leave the item alone.
    editor.prepareResult();
    EXPECT_EQ(rtfd->resourceDataFormat(), kRTFDDataFormat);
    EXPECT_EQ(std::get<QByteArray>(rtfd->resource()), QByteArray("rtfd bytes"));

    // A readable one after it is editable again and goes as rich text.
    auto utf8 = std::make_shared<Item>(QByteArray("hello"), kUTF8DataFormat);
    show(utf8);
    EXPECT_FALSE(editor.textEditor()->textView()->isReadOnly());
    // Unlike a switch, which leaves unedited text as captured, this converts it even without an
    // edit: the UTF-8 bytes become an AttributedString and the format becomes kTextFormat.
    editor.prepareResult();
    EXPECT_EQ(utf8->resourceDataFormat(), kTextFormat);
    EXPECT_EQ(
        std::get<platform::AttributedString>(utf8->resource()).string(), QStringLiteral("hello"));
}

TEST_F(PanelsTest, ImagePanelKeepsEditsAcrossSwitchesAndResetsToTheStoredPicture)
{
    QImage picture(30, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    auto image = std::make_shared<Item>(picture);
    auto text = std::make_shared<Item>(QString("t"), kTextFormat);
    show(image);
    KPCaptureImageEditor *panel = editor.imageEditor();
    QNIKImageView *view = panel->imageView();

    // A tool segment and then an action segment end with no tool.
    panel->segment(205)->click();
    EXPECT_EQ(view->currentToolMode(), QNIKImageView::ToolModeCrop);
    EXPECT_EQ(panel->selectedSegment(), 205);
    panel->segment(103)->click();
    EXPECT_EQ(view->currentToolMode(), QNIKImageView::ToolModeNone);
    EXPECT_EQ(panel->selectedSegment(), 0);
    EXPECT_EQ(view->rotationAngle(), 270);

    show(text);
    ASSERT_EQ(editor.currentEditor(), editor.textEditor());
    EXPECT_EQ(image->image().size(), QSize(10, 30));
    show(image);
    EXPECT_EQ(view->currentImage().size(), QSize(10, 30));

    // Reset goes back to the picture stored on switching; Cancel keeps all.
    view->flipImageHorizontal();
    long answer = 0;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        EXPECT_EQ(request.messageText, QStringLiteral("Do you want to reset changes?"));
        return int(answer);
    });
    // The responder reads answer at each alert: 1 keeps the flip and its undo step, 0 drops both.
    answer = 1;
    panel->resetResource();
    EXPECT_TRUE(view->undoStack()->canUndo());
    answer = 0;
    panel->resetResource();
    platform::AlertPresenter::setScriptedResponder(nullptr);
    // 10 x 30, not the captured 30 x 10: the turn was stored in the item on switching, so it
    // belongs to the picture that Reset returns to.
    EXPECT_EQ(view->currentImage().size(), QSize(10, 30));
    EXPECT_FALSE(view->undoStack()->canUndo());
}

TEST_F(PanelsTest, AWrongPanelOrAForeignOneIsAProgrammingError)
{
    // The right kind of panel, but not the editor's own instance, so it is refused at once.
    KPCaptureTextEditor foreign(&editor);
    EXPECT_THROW(editor.setCurrentEditor(&foreign), platform::InternalInconsistency);
    auto image = std::make_shared<Item>(QImage(4, 4, QImage::Format_ARGB32));
    editor.setCurrentResource(image);
    // The editor's own text panel is accepted here even for a picture; the mismatch is caught only
    // when the result is prepared.
    editor.setCurrentEditor(editor.textEditor());
    EXPECT_THROW(editor.prepareResult(), platform::InternalInconsistency);
}

} // namespace
