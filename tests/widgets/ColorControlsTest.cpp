#include "foundation/text/QNFontAttributes.h"
#include "widgets/QNColorWell.h"
#include "widgets/QNColoredView.h"
#include "widgets/QNFontTextField.h"

#include <QColorDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace colorcontrolstest {

class Model : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value MEMBER value)

public:
    QVariant value;
};

QColor centre(QWidget &widget)
{
    return widget.grab().toImage().pixelColor(widget.width() / 2, widget.height() / 2);
}

} // namespace colorcontrolstest

using namespace colorcontrolstest;

TEST(ColoredViewTest, FillFollowsBackgroundAndAlpha)
{
    QNColoredView view;
    view.resize(20, 20);
    view.setBorderColor(Qt::red);
    view.setBackgroundColor(Qt::transparent);
    EXPECT_FALSE(view.fillColor().isValid());

    view.setBackgroundColor(Qt::blue);
    view.setAlpha(0.5);
    EXPECT_NEAR(view.fillColor().alphaF(), 0.5, 0.01);
    QColor translucent(0, 0, 255);
    translucent.setAlphaF(0.3f);
    view.setBackgroundColor(translucent);
    EXPECT_NEAR(view.fillColor().alphaF(), 0.3, 0.01);

    view.setAlpha(1);
    view.setBackgroundColor(Qt::blue);
    view.setBorderWidth(3);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::blue));
}

TEST(ColorWellTest, PaintsColourAndStates)
{
    QNColorWell well;
    well.resize(40, 20);
    well.setColor(Qt::red);
    EXPECT_EQ(centre(well), QColor(Qt::red));
    well.setEnabled(false);
    const QColor washed = centre(well);
    EXPECT_GT(washed.green(), 90);
    well.setEnabled(true);

    QTest::mouseClick(&well, Qt::LeftButton);
    EXPECT_TRUE(well.isActive());
    QColorDialog *panel = QNAbstractColorWell::sharedColorPanel();
    panel->setCurrentColor(Qt::green);
    EXPECT_EQ(well.color(), QColor(Qt::green));

    QNColorWell other;
    other.activate(true);
    EXPECT_FALSE(well.isActive());
    panel->setCurrentColor(Qt::blue);
    EXPECT_EQ(well.color(), QColor(Qt::green));
    EXPECT_EQ(other.color(), QColor(Qt::blue));
    other.deactivate();
    panel->hide();
}

TEST(ColorWellTest, SetColourPushesThroughTheValueBinding)
{
    Model model;
    QNColorWell well;
    well.bindings().bind(QStringLiteral("value"), &model, QStringLiteral("value"));
    well.setColor(Qt::yellow);
    EXPECT_EQ(model.value.value<QColor>(), QColor(Qt::yellow));
}

TEST(FontTextFieldTest, FontChangesUpdateAttributesWithOrWithoutBinding)
{
    QNFontTextField field;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(18);
    field.changeFont(font);
    EXPECT_EQ(field.selectedFontAttributes().value(QNFontAttributes::sizeKey()).toDouble(), 18);
    EXPECT_EQ(field.selectedFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(field.text(), QStringLiteral("DejaVu Sans - 18"));

    Model model;
    field.bindings().bind(QStringLiteral("value"), &model, QStringLiteral("value"));
    font.setPointSizeF(9);
    field.changeFont(font);
    EXPECT_EQ(model.value.toMap().value(QNFontAttributes::sizeKey()).toDouble(), 9);
}

#include "ColorControlsTest.moc"
