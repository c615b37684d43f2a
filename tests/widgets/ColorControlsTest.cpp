/*
 * Exercises a coloured view, colour wells and a font field: colours and fonts go in through
 * setters, the colour dialog or changeFont, and are checked in getters, painted pixels and bound
 * models. The wells share one colour dialog, and its changes go to the well that is active. That
 * dialog outlives a single test, so the tests leave it hidden and without an active well.
 */
#include "foundation/text/QNFontAttributes.h"
#include "widgets/QNColorWell.h"
#include "widgets/QNColoredView.h"
#include "widgets/QNFontTextField.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QTest>
#include <gtest/gtest.h>

namespace colorcontrolstest {

// Target for the "value" bindings. A QVariant property takes whatever a widget pushes, a colour or
// a map of font attributes. It declares no notify signal, so the tests follow values from the
// widget to the model alone.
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
    // A fully transparent background means no fill at all, reported as an invalid colour.
    EXPECT_FALSE(view.fillColor().isValid());

    view.setBackgroundColor(Qt::blue);
    view.setAlpha(0.5);
    EXPECT_NEAR(view.fillColor().alphaF(), 0.5, 0.01);
    QColor translucent(0, 0, 255);
    translucent.setAlphaF(0.3f);
    view.setBackgroundColor(translucent);
    // The view's alpha is still 0.5, but a background with its own translucency keeps it: 0.3, not
    // 0.3 * 0.5 = 0.15.
    EXPECT_NEAR(view.fillColor().alphaF(), 0.3, 0.01);

    view.setAlpha(1);
    view.setBackgroundColor(Qt::blue);
    view.setBorderWidth(3);
    const QImage image = view.grab().toImage();
    // Column 1 lies within the 3 wide border, column 10 in the fill.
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
    // Pure red has no green, so a value above 90 shows that the disabled well is painted paler.
    EXPECT_GT(washed.green(), 90);
    well.setEnabled(true);

    QTest::mouseClick(&well, Qt::LeftButton);
    EXPECT_TRUE(well.isActive());
    QColorDialog *panel = QNAbstractColorWell::sharedColorPanel();
    panel->setCurrentColor(Qt::green);
    EXPECT_EQ(well.color(), QColor(Qt::green));

    QNColorWell other;
    // Activating a second well takes the panel away from the first, which keeps its last colour
    // while the panel moves on to blue.
    other.activate(true);
    EXPECT_FALSE(well.isActive());
    panel->setCurrentColor(Qt::blue);
    EXPECT_EQ(well.color(), QColor(Qt::green));
    EXPECT_EQ(other.color(), QColor(Qt::blue));
    // The panel lives on after both wells, so it is released and hidden for the tests that follow.
    other.deactivate();
    panel->hide();
}

TEST(ColorWellTest, SetColourPushesThroughTheValueBinding)
{
    Model model;
    QNColorWell well;
    well.bindings().bind(QStringLiteral("value"), &model, QStringLiteral("value"));
    // Setting the colour in code is enough to write the model; no click or dialog is involved.
    well.setColor(Qt::yellow);
    EXPECT_EQ(model.value.value<QColor>(), QColor(Qt::yellow));
}

// The dialog closes with OK or Cancel; a swatch picked for a well that had
// no colour shows, opaque, and Cancel takes the pick back.
TEST(ColorWellTest, TheDialogHasOKAndCancelAndASwatchPickIsOpaque)
{
    QColorDialog *panel = QNAbstractColorWell::sharedColorPanel();
    // Finds a button by role, which does not depend on the translated label, and skips buttons
    // hidden within the dialog. isVisibleTo() asks relative to the panel, so it also works while
    // the panel itself is closed.
    const auto button = [panel](QDialogButtonBox::ButtonRole role) -> QAbstractButton * {
        for (auto *box : panel->findChildren<QDialogButtonBox *>())
            for (QAbstractButton *button : box->buttons())
                if (box->buttonRole(button) == role && button->isVisibleTo(panel))
                    return button;
        return nullptr;
    };
    // The grid of basic colours; its first swatch.
    const auto swatches = [panel]() -> QWidget * {
        // Qt's swatch grid is a private class of the dialog, so it can be recognised by its class
        // name alone.
        for (auto *child : panel->findChildren<QWidget *>())
            if (QByteArray(child->metaObject()->className()).contains("WellArray")
                || QByteArray(child->metaObject()->className()).contains("ColorWell"))
                return child;
        return nullptr;
    };

    // Both ways of having no colour are tried. The transparent one matters because its alpha of 0
    // could carry over to the picked swatch.
    for (const QColor none : { QColor(), QColor(Qt::transparent) }) {
        QNColorWell well;
        well.setColor(none);
        well.activate(true);
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(button(QDialogButtonBox::AcceptRole));
        ASSERT_TRUE(button(QDialogButtonBox::RejectRole));
        QWidget *grid = swatches();
        ASSERT_TRUE(grid);
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_TRUE(well.color().isValid());
        EXPECT_EQ(well.color().alpha(), 255);
        const QColor picked = well.color();

        QTest::mouseClick(button(QDialogButtonBox::AcceptRole), Qt::LeftButton);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(well.isActive());
        EXPECT_EQ(well.color(), picked);

        // Back to no colour, so that Cancel has something other than the pick to return to. The
        // grid pointer stays good because the dialog is shared and not rebuilt.
        well.setColor(none);
        well.activate(true);
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_EQ(well.color(), picked);
        QTest::mouseClick(button(QDialogButtonBox::RejectRole), Qt::LeftButton);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(well.color(), none);
    }
}

TEST(FontTextFieldTest, FontChangesUpdateAttributesWithOrWithoutBinding)
{
    QNFontTextField field;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(18);
    field.changeFont(font);
    EXPECT_EQ(field.selectedFontAttributes().value(QNFontAttributes::sizeKey()).toDouble(), 18);
    EXPECT_EQ(field.selectedFont().family(), QStringLiteral("DejaVu Sans"));
    // Family and size make up the text, and the size shows without decimals when it is whole.
    EXPECT_EQ(field.text(), QStringLiteral("DejaVu Sans - 18"));

    Model model;
    field.bindings().bind(QStringLiteral("value"), &model, QStringLiteral("value"));
    font.setPointSizeF(9);
    field.changeFont(font);
    // The bound model receives the whole attribute map, so the new size is looked up under its
    // key.
    EXPECT_EQ(model.value.toMap().value(QNFontAttributes::sizeKey()).toDouble(), 9);
}

#include "ColorControlsTest.moc"
