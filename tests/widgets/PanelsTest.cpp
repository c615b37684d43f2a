/*
 * Checks two panels and a window by their results: the answer and link of the hyperlink panel, the
 * layout of the progress panel after prepare(), and the flags of the borderless window. Only the
 * hyperlink panel runs modally, so its clicks are queued with a zero timer before the call that
 * waits for them.
 */
#include "widgets/QNBorderlessWindow.h"
#include "widgets/QNHyperlinkPanel.h"
#include "widgets/QNProgressPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(HyperlinkPanelTest, OkAnswersOneWithTheTypedLink)
{
    QNHyperlinkPanel panel;
    panel.labelTextField()->setText(QStringLiteral("Home"));
    // Starts as a value the panel would not show, so the later check for an empty string also
    // proves that the timer ran.
    QString shownLink = QStringLiteral("unset");
    QTimer::singleShot(0, &panel, [&] {
        shownLink = panel.linkString();
        QTest::keyClicks(panel.urlTextField(), QStringLiteral("https://example.org/a b"));
        panel.okButton()->click();
    });
    EXPECT_EQ(panel.showModalHyperlinkPanelWithURLString(QString()), 1);
    EXPECT_TRUE(shownLink.isEmpty());
    EXPECT_EQ(panel.linkString(), QStringLiteral("https://example.org/a b"));
    EXPECT_EQ(panel.label(), QStringLiteral("Home"));
    EXPECT_FALSE(panel.isVisible());

    QTimer::singleShot(0, &panel, [&] { panel.cancelButton()->click(); });
    EXPECT_EQ(
        panel.showModalHyperlinkPanelWithURL(QUrl(QStringLiteral("https://example.org/"))), 0);
    // Cancelling answers 0 but leaves the link the panel was opened with.
    EXPECT_EQ(panel.linkString(), QStringLiteral("https://example.org/"));
    EXPECT_EQ(panel.link(), QUrl(QStringLiteral("https://example.org/")));
    // The bracket opens an IPv6 host that is never closed, which QUrl cannot parse, so the link
    // comes back empty.
    panel.setLinkString(QStringLiteral("http://[bad"));
    EXPECT_TRUE(panel.link().isEmpty());
}

TEST(ProgressPanelTest, PrepareClosesTheGaps)
{
    QNProgressPanel panel;
    // Taken before prepare(), as the positions to compare with. With no image and the cancel
    // button hidden, the bar should stretch from the image's left edge to the button's right edge.
    const QRect cancel = panel.cancelButton()->geometry();
    const QRect image = panel.imageView()->geometry();
    const QRect label = panel.labelTextField()->geometry();
    panel.cancelButton()->hide();
    panel.prepare();
    const QRect bar = panel.progressIndicator()->geometry();
    EXPECT_EQ(bar.left(), image.left());
    EXPECT_EQ(bar.right(), cancel.right());
    EXPECT_EQ(panel.labelTextField()->geometry().left(), image.left());
    EXPECT_EQ(panel.labelTextField()->geometry().right(), label.right());

    QNProgressPanel withImage;
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    withImage.imageView()->setPixmap(pixmap);
    // With a picture set and the button left in place there is no gap to close, so the bar must
    // not move.
    const QRect before = withImage.progressIndicator()->geometry();
    withImage.prepare();
    EXPECT_EQ(withImage.progressIndicator()->geometry(), before);
    withImage.cancelButton()->click();
    EXPECT_TRUE(withImage.wasCancelled());
}

TEST(BorderlessWindowTest, StaysFramelessWhateverItIsAskedFor)
{
    // A title bar is asked for on purpose: the window has to drop that flag and add the frameless
    // one.
    QNBorderlessWindow window(nullptr, Qt::Window | Qt::WindowTitleHint);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
}
