/*
 * Walks the time scale chooser through a list of proposed scales, then through a choice made by
 * the user. One chooser serves all cases, so each proposal also has to move the mark away from the
 * previous one. A proposal shows only after updateSelection().
 */
#include "widgets/KPTimeScaleController.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QRadioButton>

namespace {

TEST(TimeScaleControllerTest, ProposalIsMarkedAndTheChoiceKept)
{
    KPTimeScaleController chooser;
    const struct
    {
        qint32 proposed;
        QRadioButton *checked;
    } cases[] = {
        { 0, chooser.standardRadioButton() },
        { 1, chooser.dailyRadioButton() },
        { 2, chooser.weeklyRadioButton() },
        { 3, chooser.historicRadioButton() },
        { 4, chooser.geologicalRadioButton() },
        // The task scales have no button: standard shows, the proposal stays.
        { 6, chooser.standardRadioButton() },
    };
    for (const auto &c : cases) {
        chooser.setTimeScale(c.proposed);
        chooser.updateSelection();
        EXPECT_TRUE(c.checked->isChecked()) << c.proposed;
        // Marking a button must not write back: 6 stays 6 although the standard button, whose
        // value is 0, is checked.
        EXPECT_EQ(chooser.timeScale(), c.proposed);
    }
    chooser.weeklyRadioButton()->click();
    EXPECT_EQ(chooser.timeScale(), 2);
    chooser.open();
    chooser.doneButton()->click();
    EXPECT_EQ(chooser.result(), 1);
    EXPECT_FALSE(chooser.isVisible());
}

} // namespace
