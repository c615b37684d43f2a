/*
 * Tests small helpers that work on plain Qt widgets: listing and removing a widget's descendants,
 * showing a progress indicator in a search field, and colouring a button's text. They are called
 * from outside on ordinary widgets, so the tests look at the widget tree and at widget properties
 * for the effect.
 */
#include "widgets/WidgetHelpers.h"
#include "widgets/QNSpinningIndicator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>

TEST(ViewUtilitiesTest, AllSubviewsListsChildrenBeforeGrandchildren)
{
    QWidget root;
    auto *a = new QWidget(&root);
    auto *b = new QWidget(&root);
    auto *a1 = new QWidget(a);
    auto *b1 = new QWidget(b);
    // Level by level: both children first, then the grandchildren in the order of their parents.
    EXPECT_EQ(WidgetTree::allSubviews(&root), (QList<QWidget *> { a, b, a1, b1 }));

    WidgetTree::removeAllSubviews(&root);
    EXPECT_TRUE(WidgetTree::allSubviews(&root).isEmpty());

    QScrollArea area;
    // The guarded pointer turns null when the label is destroyed, which shows that removal deletes
    // the content and does not just detach it.
    QPointer<QWidget> content = new QLabel(QStringLiteral("x"));
    area.setWidget(content);
    WidgetTree::removeAllSubviews(&area);
    EXPECT_EQ(area.widget(), nullptr);
    EXPECT_TRUE(content.isNull());
}

TEST(ViewUtilitiesTest, SearchProgressShowsOneIndicatorInPlaceOfTheClearButton)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    field->setGeometry(10, 10, 200, 22);
    field->setClearButtonEnabled(true);

    // Hiding what was never shown must leave the clear button alone.
    SearchFieldProgress::hideProgress(field);
    EXPECT_TRUE(field->isClearButtonEnabled());

    SearchFieldProgress::showProgress(field);
    SearchFieldProgress::showProgress(field);
    EXPECT_EQ(window.findChildren<QNSpinningIndicator *>().size(), 1);
    auto *indicator
        = qobject_cast<QNSpinningIndicator *>(SearchFieldProgress::progressIndicator(field));
    ASSERT_NE(indicator, nullptr);
    // In the window's coordinates. The field ends at x = 210, so 194 + 13 leaves 3 points at the
    // right; vertically, (22 - 13) / 2 = 4.5 goes up to 5 below the field's top at 10.
    EXPECT_EQ(indicator->geometry(), QRect(194, 15, 13, 13));
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_FALSE(field->isClearButtonEnabled());

    SearchFieldProgress::hideProgress(field);
    EXPECT_EQ(SearchFieldProgress::progressIndicator(field), nullptr);
    EXPECT_TRUE(field->isClearButtonEnabled());
}

TEST(ViewUtilitiesTest, ButtonTextColour)
{
    QPushButton button(QStringLiteral("Go"));
    ButtonTextColor::setTextColor(&button, Qt::red);
    EXPECT_EQ(ButtonTextColor::textColor(&button), QColor(Qt::red));
}
