/*
 * Drives the custom, link and collapse buttons and the controls box through their setters and
 * synthetic events, then checks painted pixels, accessibility answers and click counts. Pixels
 * come from grab(), which renders a widget even when it was not shown. The link test routes the
 * https scheme of the whole process to a local object, so the registration has to be withdrawn
 * before that test ends. The moc include at the end is needed because a Q_OBJECT class is declared
 * in this source file.
 */
#include "widgets/KPCollapseButton.h"
#include "widgets/NCLinkButton.h"
#include "widgets/QNControlsFrameBox.h"
#include "widgets/QNCustomButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace buttonstest {

// QDesktopServices calls its handler by slot name through the meta-object, hence Q_OBJECT and a
// slot taking a QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

// Samples the left edge halfway down, where the state frame is painted; for a 60 by 24 button that
// is (0, 12), well away from the marker read at (2, 2).
QColor edge(QWidget &button)
{
    return button.grab().toImage().pixelColor(0, button.height() / 2);
}

} // namespace buttonstest

using namespace buttonstest;

TEST(CustomButtonTest, StateFramesAndMarker)
{
    QNCustomButton button(QStringLiteral("Bold"));
    button.resize(60, 24);
    EXPECT_FALSE(button.stateFrameColor().isValid());
    button.setState(QNCustomButton::On);
    // rgb() reduces both sides to 8 bits a channel. QColor's == compares 16 bits, where 0.5 is
    // held as 32768 but a pixel of 128 reads back as 128 * 257 = 32896.
    EXPECT_EQ(edge(button).rgb(), QColor::fromRgbF(1, 0.5f, 0).rgb());
    button.setState(QNCustomButton::Mixed);
    EXPECT_EQ(edge(button), QColor(Qt::blue));
    button.setCustomColor(Qt::green);
    // The state's frame wins over the custom colour, which shows once the state is Off.
    EXPECT_EQ(edge(button), QColor(Qt::blue));
    button.setState(QNCustomButton::Off);
    EXPECT_EQ(edge(button), QColor(Qt::green));
    button.setMarkerColor(Qt::red);
    EXPECT_EQ(button.grab().toImage().pixelColor(2, 2), QColor(Qt::red));
}

TEST(CustomButtonTest, ArchivedColoursAndAccessibility)
{
    QNCustomButton button(QStringLiteral("Bold"));
    button.setOnColor(Qt::red);
    button.setMarkerColor(Qt::cyan);
    QNCustomButton copy;
    copy.setArchivedColors(button.archivedColors());
    EXPECT_EQ(copy.onColor(), QColor(Qt::red));
    EXPECT_EQ(copy.markerColor(), QColor(Qt::cyan));
    // No mix colour was set on the source, so the round trip has to leave it invalid rather than
    // turn it into black.
    EXPECT_FALSE(copy.mixColor().isValid());
    EXPECT_TRUE(button.archivedColors().contains(QStringLiteral("CustomButtonCell_onColor")));

    // QAccessible caches this interface and owns it, so the test does not delete it.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Cell);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Bold"));
    EXPECT_EQ(accessible->tableCellInterface(), nullptr) << "in no matrix";
    EXPECT_FALSE(accessible->state().checked);
    button.setState(QNCustomButton::Mixed);
    EXPECT_TRUE(accessible->state().checkStateMixed);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    // The button offers press alone, even though it has states; asking about toggle gives a fixed
    // text instead of an empty one.
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::toggleAction()),
        QStringLiteral("Unsupported action"));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // No event loop runs in between, so the press action has to emit clicked before doAction
    // returns.
    EXPECT_EQ(clicks.count(), 1);
}

TEST(LinkButtonTest, DeliversOnceToListenersOrOpensTheLink)
{
    NCLinkButton link(QStringLiteral("Zentaly"));
    link.setURL(QUrl(QStringLiteral("https://example.org/help")));
    EXPECT_EQ(link.alternateTitle(), QStringLiteral("https://example.org/help"));
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.palette().color(QPalette::ButtonText), QColor(Qt::blue));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QTest::mouseClick(&link, Qt::LeftButton);
    // Nothing is connected to clicked yet, so the click falls through to opening the URL.
    EXPECT_EQ(catcher.urls, QList<QUrl> { QUrl(QStringLiteral("https://example.org/help")) });

    int clicks = 0;
    // From here on there is a listener: clicks go to it, and the catcher stays at its single URL.
    QObject::connect(&link, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Takes the same route as a mouse click, and the result tells whether the action was
    // delivered.
    EXPECT_TRUE(link.sendAction());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(catcher.urls.size(), 1);

    link.setEnabled(false);
    EXPECT_FALSE(link.sendAction());
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_NE(link.cursor().shape(), Qt::PointingHandCursor);
    // The handler is registered for the whole process while catcher lives in this test alone.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(CollapseButtonTest, TogglesItsTriangle)
{
    KPCollapseButton button(QStringLiteral("Details"));
    EXPECT_TRUE(button.isCheckable());
    // Mode and size are equal in both calls, so a difference can come from the on and off states
    // alone.
    const QImage closed = button.icon().pixmap(12, 12, QIcon::Normal, QIcon::Off).toImage();
    const QImage open = button.icon().pixmap(12, 12, QIcon::Normal, QIcon::On).toImage();
    EXPECT_NE(closed, open);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(button.isChecked());

    // The bundle's tile behind it, framed in the shadow colour.
    button.resize(80, 22);
    const QImage shown = button.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 11).rgb(), button.palette().color(QPalette::Shadow).rgb());
    // Both samples lie in column 40, at rows 2 and 19 of 22, to compare the tile near its top and
    // near its bottom.
    const QColor tile = shown.pixelColor(40, 2);
    EXPECT_GT(tile.lightness(), 200);
    EXPECT_GT(tile.lightness(), shown.pixelColor(40, 19).lightness()) << "the tile shades downwards";
}

TEST(ControlsFrameBoxTest, DisablesNestedControlsAndSwallowsClicks)
{
    QNControlsFrameBox box;
    // The layout reparents what is added to it, so box owns and deletes the button and the inner
    // box made below without a parent.
    auto *layout = new QVBoxLayout(&box);
    auto *direct = new QPushButton(QStringLiteral("A"));
    auto *inner = new QNControlsFrameBox;
    // Sits two levels down, so the outer box's switch has to reach through the inner box.
    auto *nested = new QPushButton(QStringLiteral("B"), inner);
    layout->addWidget(direct);
    layout->addWidget(inner);
    box.show();
    box.setControlsEnabled(false);
    EXPECT_FALSE(direct->isEnabled());
    EXPECT_FALSE(nested->isEnabled());
    QSignalSpy clicks(direct, &QAbstractButton::clicked);
    QTest::mouseClick(direct, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);
    box.setControlsEnabled(true);
    EXPECT_TRUE(nested->isEnabled());
    // The same spy now counts one click, which shows that the earlier zero came from the disabled
    // state and not from a missed target.
    QTest::mouseClick(direct, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);

    QNTableCheckView cell;
    auto *check = new QPushButton(&cell);
    cell.setCheckView(check);
    EXPECT_EQ(cell.checkView(), check);
}

#include "ButtonsTest.moc"
