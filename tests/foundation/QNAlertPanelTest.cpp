/*
 * Drives the alert functions without a window: a scripted responder answers in the user's place
 * with a fixed button index and keeps the request for inspection. The alert tests check how titles
 * become buttons and how button indexes become answers. The others check the error made from a
 * failure reason and the assertion raised when the reason is empty.
 */
#include "foundation/QNAlertPanel.h"
#include "foundation/KPErrors.h"
#include "platform/AlertPresenter.h"
#include "platform/Assertion.h"

#include <gtest/gtest.h>

using platform::AlertPresenter;
using platform::AlertRequest;

namespace {

// Presses the button at `press` and keeps the request it was shown.
class ScriptedAlerts
{
public:
    // The responder holds this object's address, so the object has to stay alive for as long as
    // alerts are run through it.
    explicit ScriptedAlerts(int press)
    {
        AlertPresenter::setScriptedResponder([this, press](const AlertRequest &request) {
            shown = request;
            return press;
        });
    }
    // Takes the responder out before shown goes away; otherwise a later alert would write into a
    // dead object.
    ~ScriptedAlerts() { AlertPresenter::setScriptedResponder({}); }

    AlertRequest shown;
};

QStringList titles(const AlertRequest &request)
{
    QStringList result;
    for (const auto &button : request.buttons)
        result << button.title;
    return result;
}

} // namespace

TEST(QNAlertPanelTest, ButtonsAnswerOneZeroMinusOneInTitleOrder)
{
    // The answer is 1 - press: the first button gives 1, the second 0 and the third -1.
    for (const auto &[press, answer] : { std::pair { 0, 1L }, { 1, 0L }, { 2, -1L } }) {
        ScriptedAlerts alerts(press);
        EXPECT_EQ(QNRunAlertPanel(QStringLiteral("Message"), QStringLiteral("Details"),
                      QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Other")),
            answer);
        EXPECT_EQ(titles(alerts.shown), QStringList({ "OK", "Cancel", "Other" }));
        EXPECT_EQ(alerts.shown.messageText, "Message");
        EXPECT_EQ(alerts.shown.informativeText, "Details");
    }
}

TEST(QNAlertPanelTest, EachFunctionShowsItsStyle)
{
    ScriptedAlerts alerts(0);
    QNRunAlertPanel({}, {}, QStringLiteral("OK"));
    EXPECT_EQ(alerts.shown.style, AlertRequest::Style::Warning);
    QNRunCriticalAlertPanel({}, {}, QStringLiteral("OK"));
    EXPECT_EQ(alerts.shown.style, AlertRequest::Style::Critical);
    QNRunInformationalAlertPanel({}, {}, QStringLiteral("OK"));
    EXPECT_EQ(alerts.shown.style, AlertRequest::Style::Informational);
}

TEST(QNAlertPanelTest, ANullTitleEndsTheButtonList)
{
    ScriptedAlerts alerts(0);
    // A null first title leaves no buttons, even though two titles follow it; the answer is then
    // the presenter's FirstButtonReturn.
    EXPECT_EQ(QNRunAlertPanel(QStringLiteral("M"), {}, QString(), QStringLiteral("Second"),
                  QStringLiteral("Third")),
        AlertPresenter::FirstButtonReturn);
    EXPECT_TRUE(alerts.shown.buttons.isEmpty());

    EXPECT_EQ(QNRunAlertPanel(QStringLiteral("M"), {}, QStringLiteral("First"), QString(),
                  QStringLiteral("Third")),
        1);
    EXPECT_EQ(titles(alerts.shown), QStringList({ "First" }));
}

TEST(KPErrorsTest, FailureReasonMakesAnErrorOfTheProgramsDomain)
{
    const platform::Error error = KPErrors::errorWithFailureReason(QStringLiteral("Disk full"));
    EXPECT_EQ(error.domain, "Zentaly");
    EXPECT_EQ(error.domain, KPErrorDomain);
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.localizedFailureReason, "Disk full");
    EXPECT_TRUE(error.userInfo.isEmpty());
}

TEST(KPErrorsTest, EmptyFailureReasonIsAProgrammingError)
{
    for (const QString &reason : { QString(), QStringLiteral("") }) {
        // Null and empty reasons both have length 0. The assertion arrives as a C++ exception, and
        // a call that returns normally is reported as a failure.
        try {
            KPErrors::errorWithFailureReason(reason);
            ADD_FAILURE() << "no assertion";
        } catch (const platform::InternalInconsistency &failure) {
            EXPECT_EQ(failure.reason(), "Invalid parameter not satisfying: [reason length] > 0");
        }
    }
}
