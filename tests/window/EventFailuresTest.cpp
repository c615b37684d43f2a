// The program's application object keeps an exception from leaving an event
// handler: the user is told the action failed and the program goes on.
#include "app/KPApplication.h"
#include "platform/AlertPresenter.h"

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A widget whose key handler fails as a programming error would.
class FailingWidget : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent *) override { throw std::logic_error("the handler failed"); }
};

TEST(EventFailures, AnExceptionFromAHandlerIsReportedAndTheProgramGoesOn)
{
    ASSERT_TRUE(qobject_cast<KPApplication *>(QCoreApplication::instance()));
    QStringList told;
    platform::AlertPresenter::setScriptedResponder([&told](const platform::AlertRequest &r) {
        told << r.messageText + QStringLiteral(": ") + r.informativeText;
        return 0;
    });
    const int before = KPApplication::failedEventCount();
    FailingWidget widget;
    QTest::keyClick(&widget, Qt::Key_A);
    EXPECT_EQ(KPApplication::failedEventCount(), before + 1);
    EXPECT_EQ(told,
        QStringList { QStringLiteral("The action could not be completed.: The handler failed") });
    // Delivery goes on, queued work included.
    bool ran = false;
    QTimer::singleShot(0, &widget, [&ran] { ran = true; });
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 1000));
    platform::AlertPresenter::setScriptedResponder({});
}

} // namespace
