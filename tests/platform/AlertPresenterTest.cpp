#include "platform/AlertPresenter.h"
#include "platform/Assertion.h"

#include <gtest/gtest.h>

using platform::AlertPresenter;
using platform::AlertRequest;

namespace {

class FixedChoicePresenter : public AlertPresenter
{
public:
    explicit FixedChoicePresenter(int choice)
        : _choice(choice)
    {
    }
    int runModal(const AlertRequest &) override
    {
        ++calls;
        return _choice;
    }
    int calls = 0;

private:
    int _choice;
};

AlertRequest requestWithTags(std::initializer_list<long> tags)
{
    AlertRequest request;
    for (long tag : tags)
        request.buttons.append({ QStringLiteral("B%1").arg(tag), tag });
    return request;
}

} // namespace

TEST(AlertPresenterTest, WithoutPresenterAnswersTheFirstButton)
{
    EXPECT_EQ(AlertPresenter::run(requestWithTags({ 7, 8 })), 7);
    EXPECT_EQ(AlertPresenter::run(AlertRequest {}), AlertPresenter::FirstButtonReturn);
}

TEST(AlertPresenterTest, ResponderTakesPrecedenceOverThePresenter)
{
    FixedChoicePresenter presenter(1);
    AlertPresenter::setCurrent(&presenter);
    EXPECT_EQ(AlertPresenter::run(requestWithTags({ 1, 0, -1 })), 0);

    AlertPresenter::setScriptedResponder([](const AlertRequest &) { return 2; });
    EXPECT_EQ(AlertPresenter::run(requestWithTags({ 1, 0, -1 })), -1);
    EXPECT_EQ(presenter.calls, 1);

    AlertPresenter::setScriptedResponder({});
    AlertPresenter::setCurrent(nullptr);
}

TEST(AlertPresenterTest, AChoiceOutsideTheButtonsIsAProgrammingError)
{
    AlertPresenter::setScriptedResponder([](const AlertRequest &) { return 3; });
    EXPECT_THROW(
        AlertPresenter::run(requestWithTags({ 1, 0, -1 })), platform::InternalInconsistency);
    AlertPresenter::setScriptedResponder({});
}

// A reason passed up from a lower layer in lower case still reads as a sentence.
TEST(AlertPresenterTest, TextsBeginWithACapitalLetter)
{
    AlertRequest shown;
    AlertPresenter::setScriptedResponder([&shown](const AlertRequest &request) {
        shown = request;
        return 0;
    });
    const struct
    {
        const char *message;
        const char *informative;
        const char *shownMessage;
        const char *shownInformative;
    } cases[] = {
        { "could not save", "the folder “/x” cannot be written", "Could not save",
            "The folder “/x” cannot be written" },
        { "Already capital", "“quoted.ztdx” is damaged", "Already capital", "“quoted.ztdx” is damaged" },
        { "", "", "", "" },
    };
    for (const auto &c : cases) {
        AlertRequest request = requestWithTags({ 1 });
        request.messageText = QString::fromUtf8(c.message);
        request.informativeText = QString::fromUtf8(c.informative);
        AlertPresenter::run(request);
        EXPECT_EQ(shown.messageText, QString::fromUtf8(c.shownMessage));
        EXPECT_EQ(shown.informativeText, QString::fromUtf8(c.shownInformative));
    }
    AlertPresenter::setScriptedResponder({});
}
