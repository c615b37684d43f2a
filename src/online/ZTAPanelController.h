#pragma once

#include "inspectors/KPInspectorController.h"
#include "widgets/KPOwnedWidget.h"
#include "window/KPCaptureClientInterface.h"

#include <QPointer>

class KPInspectorView;
class QLabel;
class ZTWebViewHost;
struct ZTAResearchCapture;

// The "Research" pane of a document window's sidebar, showing the research
// page, and the research service as a capture target: a capture sent to it
// becomes a new research note. Both are offered only while the signed-in
// account has research switched on.
//
//     ZTAPanelController::install();   // the pane in every window, the capture target
//     ...
//     ZTAPanelController::uninstall();
//
// The sidebar makes one pane per window; one shared instance, which never
// shows a page, is the capture client. Main thread only.
class ZTAPanelController : public KPInspectorController, public KPCaptureClientInterface
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZTAPanelController)

public:
    static constexpr qint32 ResearchInspectorType = 4;
    static constexpr int ResearchTargetType = 1;

    ZTAPanelController();
    ~ZTAPanelController() override;

    static void install();
    static void uninstall();
    // The account's research switch is on.
    static bool isResearchAvailable();
    static ZTAPanelController *sharedController();
    // The shared instance while research is available, else null.
    static KPCaptureClientInterface *sharedCaptureClient();
    // The capture as the research upload takes it (a picture as JPEG, a
    // text as UTF-8).
    static ZTAResearchCapture researchCapture(const KPCapturedResource &item);
    // Uploads a recorded audio note ("audio/wav" or "audio/m4a") as a note
    // of its own; failures are shown to the user.
    static void uploadSoundNote(const QByteArray &data, const QString &format, const QVariantMap &metadata);

    // The pane.
    bool isApplicable() const override;
    QStringList inspectorTitles() const override;
    QList<QWidget *> inspectorViews() override;
    QWidget *inspectorView() override;
    // The research page's host; null while the page has no usable address.
    ZTWebViewHost *host();
    QWidget *webView();
    void dismiss();
    static bool isValidType(int type) { return type >= 1 && type <= 4; }

    // KPCaptureClientInterface
    std::optional<QList<int>> allowTargetsForType(int resourceType) const override;
    int targetType() const override { return ResearchTargetType; }
    QString targetName() const override;
    bool addCapturedResource(const KPCapturedResource &item, int targetType) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillContainer();
    void fitToSidebar();

    QPointer<ZTWebViewHost> _host;
    KPOwnedWidget<KPInspectorView> _containerView;
    QPointer<QLabel> _notice;
    QPointer<QWidget> _viewport;
};
