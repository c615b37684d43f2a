/*
 * Checks how a warning's text is split into title and message, and how a branch offers to solve a
 * warning about one of its references. The first test needs only the text; the second builds a
 * branch with an attachment and asks the branch itself. Solving goes through a callback shared by
 * the whole class, so the test that installs it also removes it.
 */
#include "ChangeRecorder.h"

#include "model/KPWarning.h"

#include <gtest/gtest.h>

namespace {

TEST(Warning, MessageSplitsAtTheFirstSeparator)
{
    // The cut needs a colon followed by a space: "A: b: c" gives "A" and "b: c", while "Time:12"
    // stays whole under the title "Warnings".
    const struct
    {
        QString text;
        QString title;
        QString message;
    } cases[] = {
        { QStringLiteral("Missing icon: happy"), QStringLiteral("Missing icon"),
            QStringLiteral("happy") },
        { QStringLiteral("A: b: c"), QStringLiteral("A"), QStringLiteral("b: c") },
        { QStringLiteral("No separator"), QStringLiteral("Warnings"),
            QStringLiteral("No separator") },
        { QStringLiteral("Time:12"), QStringLiteral("Warnings"), QStringLiteral("Time:12") },
    };
    for (const auto &c : cases) {
        const auto warning = KPWarning::warningWithMessage(c.text, nullptr, {});
        EXPECT_EQ(warning->title(), c.title) << c.text.toStdString();
        EXPECT_EQ(warning->message(), c.message) << c.text.toStdString();
    }
}

using WarningSolveTest = RecordedDocumentTest;

TEST_F(WarningSolveTest, OnlyTheBranchsOwnReferenceOffersTheLocateTool)
{
    const auto branch = makeBranch(QStringLiteral("b"));
    document->addRootBranch(branch);
    const auto attachment = branch->addAttachment();
    // QVariant keeps the exact static type, so the attachment is stored as a pointer to KPNode,
    // not to its own class.
    const auto warning
        = KPWarning::warningWithMessage(QStringLiteral("Missing file: plan.pdf"), branch.get(),
            { { QStringLiteral("referenceNode"),
                QVariant::fromValue(std::static_pointer_cast<KPNode>(attachment)) } });
    QList<KPReferenceNode *> located;
    KPWarning::setLocateReference([&located](KPReferenceNode *reference) { located << reference; });

    EXPECT_EQ(branch->warningSolveTitle(*warning), QStringLiteral("Locate"));
    EXPECT_FALSE(branch->warningSolve(*warning));
    EXPECT_EQ(located, QList<KPReferenceNode *> { attachment.get() });

    // The warning still names the attachment after this, so the null title comes from the branch
    // no longer holding it.
    branch->removeReference(attachment);
    EXPECT_TRUE(branch->warningSolveTitle(*warning).isNull());
    EXPECT_FALSE(branch->warningSolve(*warning));
    EXPECT_EQ(located.size(), 1);
    const auto bare = KPWarning::warningWithMessage(QStringLiteral("x"), branch.get(), {});
    EXPECT_TRUE(branch->warningSolveTitle(*bare).isNull());
    // The callback refers to the local list, so it must be gone before the list is.
    KPWarning::setLocateReference({});
}

} // namespace
