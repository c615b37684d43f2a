#pragma once

#include "platform/AlertPresenter.h"

// Shows alerts as application-modal message boxes, and sheets as boxes
// modal to their window. The application installs one at start-up:
//
//     MessageBoxAlertPresenter alerts;
//     platform::AlertPresenter::setCurrent(&alerts);
class MessageBoxAlertPresenter : public platform::AlertPresenter
{
public:
    MessageBoxAlertPresenter() = default;
    Q_DISABLE_COPY(MessageBoxAlertPresenter)

    int runModal(const platform::AlertRequest &request) override;
    // A window-modal box on the widget's window (application-modal without one).
    void beginSheet(const platform::AlertRequest &request, QObject *window,
        std::function<void(int index)> done) override;
};
