/*
 * Puts an alert's question to whoever can answer it and turns the chosen button's index into that
 * button's tag. The presenter, the scripted responder and the count of running alerts are
 * process-wide state held in function-local statics. A modal run goes through chooseButton() and
 * then tagOf(); a sheet goes straight to the presenter and maps its index when the sheet ends, or
 * falls back to the modal run.
 */
#include "platform/AlertPresenter.h"

#include "platform/Assertion.h"

#include <QtDebug>

namespace platform {

namespace {
    namespace alertdetail {

        // Returns a reference to the pointer, so that setCurrent() can assign through it.
        AlertPresenter *&currentPresenter()
        {
            static AlertPresenter *presenter = nullptr;
            return presenter;
        }

        // A count and not a flag, because alerts can nest: a second one asked from the first one's
        // loop makes it 2, and its end leaves 1.
        int &runningCount()
        {
            static int count = 0;
            return count;
        }

        AlertPresenter::Responder &scriptedResponder()
        {
            static AlertPresenter::Responder responder;
            return responder;
        }

        // Reasons passed up from lower layers may start in lower case; what
        // the user reads begins as a sentence.
        QString sentence(QString text)
        {
            // The empty test must come first, as at(0) needs a character. "disk full" becomes
            // "Disk full"; a text that starts with a digit stays as it is.
            if (!text.isEmpty() && text.at(0).isLower())
                text[0] = text.at(0).toUpper();
            return text;
        }

        AlertRequest asShown(const AlertRequest &asked)
        {
            AlertRequest request = asked;
            request.messageText = sentence(request.messageText);
            request.informativeText = sentence(request.informativeText);
            return request;
        }

        // With buttons tagged 10 and 20, index 1 gives 20. Without buttons only index 0 is valid
        // and gives 1000.
        long tagOf(const AlertRequest &request, int index)
        {
            if (request.buttons.isEmpty()) {
                ZT_ASSERT_PARAM(index == 0);
                return AlertPresenter::FirstButtonReturn;
            }
            ZT_ASSERT_PARAM(index >= 0 && index < request.buttons.size());
            return request.buttons.at(index).tag;
        }

        int chooseButton(const AlertRequest &asked)
        {
            const AlertRequest request = asShown(asked);
            if (const auto &responder = scriptedResponder())
                return responder(request);
            if (AlertPresenter *presenter = currentPresenter())
                return presenter->runModal(request);
            qWarning().noquote() << "Alert without a presenter:" << request.messageText << "-"
                                 << request.informativeText;
            // Index 0 makes the first button the answer when nobody can be asked, so the order of
            // a request's buttons matters here too.
            return 0;
        }

    } // namespace alertdetail
} // namespace

void AlertPresenter::setCurrent(AlertPresenter *presenter)
{
    alertdetail::currentPresenter() = presenter;
}

AlertPresenter *AlertPresenter::current()
{
    return alertdetail::currentPresenter();
}

void AlertPresenter::setScriptedResponder(Responder responder)
{
    alertdetail::scriptedResponder() = std::move(responder);
}

int AlertPresenter::running()
{
    return alertdetail::runningCount();
}

long AlertPresenter::run(const AlertRequest &request)
{
    ZT_ASSERT_MAIN_THREAD();
    // The destructor lowers the count however the scope is left, also by an exception.
    struct Running
    {
        Running() { ++alertdetail::runningCount(); }
        ~Running() { --alertdetail::runningCount(); }
    };
    int index = 0;
    {
        const Running running;
        index = alertdetail::chooseButton(request);
    }
    return alertdetail::tagOf(request, index);
}

void AlertPresenter::runSheet(
    const AlertRequest &asked, QObject *window, std::function<void(long tag)> done)
{
    ZT_ASSERT_MAIN_THREAD();
    // Prepared here because beginSheet() is called directly, without the preparation in
    // chooseButton().
    const AlertRequest request = alertdetail::asShown(asked);
    AlertPresenter *presenter = alertdetail::currentPresenter();
    if (alertdetail::scriptedResponder() || !presenter) {
        // On this path `done` is called before runSheet() returns, so callers must be ready for
        // the answer at once.
        done(run(asked));
        return;
    }
    // The callback holds its own copy of the request and of `done`, since it may run after this
    // function has returned. The request passed by reference ends with this call, so a presenter
    // that returns earlier must copy what it still needs.
    presenter->beginSheet(request, window,
        [request, done = std::move(done)](int index) { done(alertdetail::tagOf(request, index)); });
}

} // namespace platform
