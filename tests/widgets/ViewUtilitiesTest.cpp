#include "widgets/NSViewAdditions.h"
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
    EXPECT_EQ(NSViewAdditions::allSubviews(&root), (QList<QWidget *> { a, b, a1, b1 }));

    NSViewAdditions::removeAllSubviews(&root);
    EXPECT_TRUE(NSViewAdditions::allSubviews(&root).isEmpty());

    QScrollArea area;
    QPointer<QWidget> content = new QLabel(QStringLiteral("x"));
    area.setWidget(content);
    NSViewAdditions::removeAllSubviews(&area);
    EXPECT_EQ(area.widget(), nullptr);
    EXPECT_TRUE(content.isNull());
}

TEST(ViewUtilitiesTest, SearchProgressShowsOneIndicatorInPlaceOfTheClearButton)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    field->setGeometry(10, 10, 200, 22);
    field->setClearButtonEnabled(true);

    NSSearchFieldProgress::hideProgress(field);
    EXPECT_TRUE(field->isClearButtonEnabled());

    NSSearchFieldProgress::showProgress(field);
    NSSearchFieldProgress::showProgress(field);
    EXPECT_EQ(window.findChildren<QNSpinningIndicator *>().size(), 1);
    auto *indicator
        = qobject_cast<QNSpinningIndicator *>(NSSearchFieldProgress::progressIndicator(field));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->geometry(), QRect(194, 15, 13, 13));
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_FALSE(field->isClearButtonEnabled());

    NSSearchFieldProgress::hideProgress(field);
    EXPECT_EQ(NSSearchFieldProgress::progressIndicator(field), nullptr);
    EXPECT_TRUE(field->isClearButtonEnabled());
}

TEST(ViewUtilitiesTest, ButtonTextColour)
{
    QPushButton button(QStringLiteral("Go"));
    NSButtonTextColor::setTextColor(&button, Qt::red);
    EXPECT_EQ(NSButtonTextColor::textColor(&button), QColor(Qt::red));
}
