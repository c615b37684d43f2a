#pragma once

#include "webhost/ZTHostHandler.h"

#include <QPointer>

struct KPWindowServices;

class KPWindowController;
class QFileDialog;
class ZTHostAISuggestions;
class ZTHostAPIDialog;

// The assistant page's bridge: the page reads and writes the assistant's
// data keys, names its change ("saveState") and asks the host to post its
// chat request ("postChatCompletion", answered when the service replies).
// The user's own key is never handed to the page. A window's assistant
// handler opens the page as a hosted dialog; the dialog's handler, made from
// it, serves the page the run's assistant. Main thread only.
class ZTHostAssistantPage : public ZTHostHandler
{
    Q_OBJECT

public:
    explicit ZTHostAssistantPage(ZTHostAISuggestions *assistant = nullptr);

    // Makes the assistant command show the page over the window, working on
    // the window's selection; the page ends the dialog with "endmodal".
    static void install(KPWindowServices &services);
    // The dialog the page shows in once it asks to be, or null when the
    // bundle's page cannot be loaded.
    static ZTHostAPIDialog *show(KPWindowController *controller, const QVariantMap &options);

    ZTHostAISuggestions *assistant() const { return _assistant; }
    ZTHostHandler *makeDialogHandler() const override { return new ZTHostAssistantPage; }
    void createFromParent(ZTHostHandler *parent) override;

    QVariant dataForKey(const QString &key) override;
    void setDataForKey(const QVariant &value, const QString &key) override;
    // The page's file chooser offers the types the assistant takes, with a
    // "Show All Types" switch; no chooser at all while uploads are off.
    bool configureOpenPanel(QFileDialog *dialog) override;
    // Name filters of the chooser: the assistant's types, or every file.
    static void toggleFileFilter(QFileDialog *dialog, const QStringList &types, bool all);

private:
    QPointer<ZTHostAISuggestions> _assistant;
};
