#pragma once

#include "app/KPDocumentSourceController.h"

#include <QUrl>
#include <functional>

class QLabel;
class QProgressBar;
class QStackedLayout;

// The start screen's "Zentaly Drive": the account's file manager page in a
// web view, from which the user opens a drive map online or makes a local
// copy. Offered only while the account has a drive and the skill level
// shows it. The page asks to open a file by navigating to an address whose
// fragment holds "action=open&fileid=<id>".
//
// The web view comes from the web host, which installs a page factory;
// without one the source says that the drive cannot be shown. Main thread
// only.
class KPSourceControllerShared : public KPDocumentSourceController
{
    Q_OBJECT

public:
    enum class Navigation { Allow, Cancel };
    // The page the factory makes: its widget (parented to the given one) and
    // how to load an address. The factory applies the policy to every
    // navigation and injects userScript() into every frame when a document
    // has loaded.
    struct Page
    {
        QWidget *widget = nullptr;
        std::function<void(const QUrl &)> load;
    };
    using PageFactory = std::function<Page(QWidget *parent, std::function<Navigation(const QUrl &)> policy)>;
    static void setPageFactory(PageFactory factory);
    // Hides the page's upload and download controls.
    static QString userScript();

    // Where the local copy goes: a path, or empty when the user cancelled.
    using SavePanel = std::function<QString(const QString &suggestedName)>;
    void setSavePanel(SavePanel panel) { _savePanel = std::move(panel); }
    // Opens the saved copy; the application's by default.
    void setDocumentOpener(std::function<void(const QString &path)> opener) { _opener = std::move(opener); }

    explicit KPSourceControllerShared(QObject *parent = nullptr);
    ~KPSourceControllerShared() override;

    QString selectedFileId() const { return _selectedFileId; }
    void setSelectedFileId(const QString &fileId) { _selectedFileId = fileId; }

    // "blob:" addresses never load; a fragment's "action" of "open" asks
    // about its "fileid" (the last one given) once the navigation went on;
    // any other action is refused; no action is a plain link.
    Navigation decidePolicyForNavigation(const QUrl &address);
    void actionOpen(const QString &fileId);
    void showOpenWithFileId(const QString &fileId);
    void saveDownloadedFile(const QString &name, const QByteArray &data);
    void showProgressIndicator();
    void hideProgressIndicator();
    bool isProgressShown() const;

    void applyDocumentSource(QObject *sender) override;
    QIcon iconForSource() const override;
    QString iconDescriptionForSource() const override;
    QString descriptionForSource() const override;
    QString descriptionActionForSource() const override;
    QString titleForSource() const override;
    // Asks for the file manager page anew each time the source shows.
    void reloadUI() override;

protected:
    QWidget *makeView() override;

private:
    void hideStartScreen();

    QString _selectedFileId;
    Page _page;
    QWidget *_downloadInProgressView = nullptr;
    QProgressBar *_progressIndicator = nullptr;
    SavePanel _savePanel;
    std::function<void(const QString &)> _opener;
};
