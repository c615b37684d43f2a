#pragma once

#include "app/KPAppController.h"
#include "app/KPKeychainStore.h"
#include "online/KPOnlineSetup.h"
#include "widgets/FileDialogWatch.h"
#include "widgets/LostWindowWatch.h"
#include "widgets/MessageBoxAlertPresenter.h"
#include "window/KPWindowServices.h"

#include <optional>

// Everything the program puts in place before its first window, in layer
// order: the alert presenter, the application controller and each library's
// installation, which fills the program's window services (current while
// the program lives). Made once, after the application object, by the program and
// by the tests that walk the whole program; it goes before the application
// object does, taking its windows with it.
//
//     KPApplication application(argc, argv);
//     ZentalyProgram program;
//     program.controller().openFiles(files);
class ZentalyProgram
{
    Q_DISABLE_COPY_MOVE(ZentalyProgram)

public:
    ZentalyProgram();
    ~ZentalyProgram();

    KPAppController &controller() { return *_controller; }
    KPOnlineSetup &online() { return *_online; }

private:
    // The assistant key's store; it outlives every window that may ask.
    KPKeychainStore _keychain;
    MessageBoxAlertPresenter _alerts;
    FileDialogWatch _fileDialogs;
    LostWindowWatch _lostWindows;
    // What the windows reach in the libraries above theirs; it outlives them.
    KPWindowServicesScope _services { KPWindowServices() };
    // Made once the store and the presenter are in place, in this order.
    std::optional<KPAppController> _controller;
    std::optional<KPOnlineSetup> _online;
};
