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
