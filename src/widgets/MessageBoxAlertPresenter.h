#pragma once

#include "platform/AlertPresenter.h"

// Shows alerts as application-modal message boxes. The application installs
// one at start-up:
//
//     MessageBoxAlertPresenter alerts;
//     platform::AlertPresenter::setCurrent(&alerts);
class MessageBoxAlertPresenter : public platform::AlertPresenter
{
public:
    MessageBoxAlertPresenter() = default;
    Q_DISABLE_COPY(MessageBoxAlertPresenter)

    int runModal(const platform::AlertRequest &request) override;
};
