#pragma once

#include "app/KPSourceControllerShared.h"

// The online drive's page on the start screen: a web view of its own,
// forgetting its cookies when it goes, that asks the drive source about
// every navigation and hides the page's upload and download controls.
namespace KPDrivePage {

KPSourceControllerShared::Page make(
    QWidget *parent, std::function<KPSourceControllerShared::Navigation(const QUrl &)> policy);

} // namespace KPDrivePage
