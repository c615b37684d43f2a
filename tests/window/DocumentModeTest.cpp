/*
 * Drives the controller's setDocumentMode against a real document node and checks its return
 * value, the alert it raises and the time scale type left on the node. Alerts are answered by a
 * scripted responder, so each test picks the button in advance and then reads back what was asked.
 * Because that responder is installed through a static call, a helper object has to be alive
 * before the mode change and gone before the next script takes over.
 */
#include "window/WindowTestSupport.h"

#include "dates/QNDateTime.h"
#include "model/KPDocumentLayout.h"
#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"

namespace {

using windowtest::WindowTest;

// Answers every alert with one button and remembers what was asked.
class ModeConfirmations
{
public:
    // The responder captures this, so the object must stay alive and in place until its destructor
    // installs an empty responder.
    explicit ModeConfirmations(int button)
    {
        platform::AlertPresenter::setScriptedResponder(
            [this, button](const platform::AlertRequest &request) {
                asked << request.messageText;
                style = request.style;
                return button;
            });
    }
    ~ModeConfirmations() { platform::AlertPresenter::setScriptedResponder({}); }
    QStringList asked;
    platform::AlertRequest::Style style = platform::AlertRequest::Style::Warning;
};

class DocumentModeTest : public WindowTest
{
};

TEST_F(DocumentModeTest, ConfirmedConversionsAskWhatTheyLose)
{
    struct Case
    {
        qint32 from;
        qint32 to;
        QString question;
    };
    // The wording depends on the source as well as the target: Historic is reached here from three
    // types, with three different questions.
    const QList<Case> cases = {
        { KPDocumentTimeScaleStandard, KPDocumentTimeScaleProjectManagement,
            QStringLiteral("Turn this document into a project?") },
        { KPDocumentTimeScaleProjectManagement, KPDocumentTimeScaleTaskManagement,
            QStringLiteral("Turn this document into a task list?") },
        { KPDocumentTimeScaleProjectManagement, KPDocumentTimeScaleHistoric,
            QStringLiteral("Turn this document into a task list?") },
        { KPDocumentTimeScaleStandard, KPDocumentTimeScaleTaskManagement,
            QStringLiteral("Turn this document into a task list?") },
        { KPDocumentTimeScaleTaskManagement, KPDocumentTimeScaleHistoric,
            QStringLiteral("Turn this task list into a timeline?") },
        { KPDocumentTimeScaleDaily, KPDocumentTimeScaleHistoric,
            QStringLiteral("Change the document type?") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        // Sets the starting type directly, so a case does not depend on where the previous one
        // ended.
        node()->setTimeScaleType(c.from);
        ModeConfirmations alerts(0);
        EXPECT_TRUE(controller->setDocumentMode(c.to));
        // Comparing the whole list also fails on a second alert or on none.
        EXPECT_EQ(alerts.asked, QStringList { c.question });
        EXPECT_EQ(alerts.style, platform::AlertRequest::Style::Critical);
        EXPECT_EQ(node()->timeScaleType(), c.to);
    }
}

TEST_F(DocumentModeTest, CancelAndRefusedTypesChangeNothing)
{
    {
        // Button 1 declines, where 0 confirms. The inner block removes this responder before the
        // next one is installed.
        ModeConfirmations alerts(1);
        EXPECT_FALSE(controller->setDocumentMode(KPDocumentTimeScaleProjectManagement));
        EXPECT_EQ(alerts.asked.size(), 1);
    }
    EXPECT_EQ(node()->timeScaleType(), KPDocumentTimeScaleStandard);

    // The same type, and types this command does not convert to, ask nothing.
    ModeConfirmations alerts(0);
    // The scripted answer is 0, so a conversion wrongly offered here would go through and show up
    // in the checks below.
    for (const qint32 type : { 0, 1, 2, 4, 7, -1 })
        EXPECT_FALSE(controller->setDocumentMode(type)) << type;
    EXPECT_TRUE(alerts.asked.isEmpty());
    EXPECT_EQ(node()->timeScaleType(), KPDocumentTimeScaleStandard);
}

TEST_F(DocumentModeTest, HistoricScaleClearsRootDatesAndIsNoUndoStep)
{
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    root->setBeginDate(QNDateTime::initWithYears(2020, 3, 1));
    // Without a date in place first, the later check that it was cleared would prove nothing.
    ASSERT_TRUE(root->beginDate());
    windowtest::pauseBetweenEdits();

    ModeConfirmations alerts(0);
    ASSERT_TRUE(controller->setDocumentMode(KPDocumentTimeScaleHistoric));
    EXPECT_FALSE(root->beginDate());
    windowtest::pauseBetweenEdits();
    // Looks at the whole undo stack, so a step left by the setup edits would fail this too.
    EXPECT_FALSE(node()->undoManager()->canUndo());
}

} // namespace
