#pragma once

#include "capture/KPCaptureEditing.h"
#include "capture/KPCaptureSourceItem.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class KPCaptureCoordinator;
class KPDesktopCaptureController;
class KPCaptureImageEditor;
class KPCaptureMetaEditor;
class KPCaptureTextEditor;
class KPEditorPanelController;
class QPropertyAnimation;
class QPushButton;
class QToolBar;
class QVBoxLayout;

// The capture editor: the coordinator's sources and targets in a sidebar
// on the left, the panel that edits the chosen item (pictures or texts)
// above the metadata panel, and the done and cancel buttons. Done writes
// the panel's edits into the item and asks the capture controller to send
// it; the controller closes the window when the target took it. The editor
// is made once and reused for every editing period; installFactory makes
// it the controller's editor.
class KPCaptureEditor : public QMainWindow, public KPCaptureEditing
{
    Q_OBJECT
    Q_PROPERTY(int sidebarOffset READ sidebarOffset WRITE setSidebarOffset)

public:
    explicit KPCaptureEditor(KPDesktopCaptureController *delegate, QWidget *parent = nullptr);
    ~KPCaptureEditor() override;

    // Makes every capture controller's editor one of these.
    static void installFactory();

    KPDesktopCaptureController *delegate() const { return _delegate; }
    KPCaptureCoordinator *coordinator() const;
    KPCaptureMetaEditor *metaEditor() const { return _metaEditor; }
    KPCaptureImageEditor *imageEditor() const { return _imageEditor.get(); }
    KPCaptureTextEditor *textEditor() const { return _textEditor.get(); }
    QList<KPEditorPanelController *> availableEditors() const;
    KPEditorPanelController *currentEditor() const { return _currentEditor; }
    // Only null or one of availableEditors(); anything else is a
    // programming error.
    void setCurrentEditor(KPEditorPanelController *panel);

    KPCaptureSourceItem::Ptr currentResource() override { return _currentResource; }
    const KPCaptureSourceItem::Ptr &currentItem() const { return _currentResource; }
    void setCurrentResource(const KPCaptureSourceItem::Ptr &item);

    QPushButton *doneButton() const { return _doneButton; }
    QPushButton *cancelButton() const { return _cancelButton; }
    QPushButton *sideButton() const { return _sideButton; }
    QWidget *container() const { return _container; }
    QWidget *coordinatorContainer() const { return _sidebar; }

    void showWindow() override;
    void closeWindow() override;
    void updateUI();
    void adaptViewToResource();
    // Writes the current panel's content into the current item.
    void prepareResult();
    // Done (the done button) or cancel (any other sender).
    void buttonAction(QObject *sender);
    bool shouldChangeResource() override;

    bool showSidebar() const { return _showSidebar; }
    void setShowSidebar(bool show) override { _showSidebar = show; }
    bool isSidebarVisible() const;
    void showSidebarWithAnimation(bool animate);
    void hideSidebarWithAnimation(bool animate);
    void toggleSidebar();

    // Text read from a picture joins the editing period as a new item.
    void addRecognizedText(const QString &text, const QVariantMap &meta);

    int sidebarOffset() const { return _sidebarOffset; }
    void setSidebarOffset(int offset);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void coordinatorSourceDidChange();
    void coordinatorTargetDidChange();
    void layoutContent();
    void setToolbar(QToolBar *toolbar);
    void updateMinimumSize();

    KPDesktopCaptureController *_delegate;
    KPCaptureMetaEditor *_metaEditor = nullptr;
    std::unique_ptr<KPCaptureImageEditor> _imageEditor;
    std::unique_ptr<KPCaptureTextEditor> _textEditor;
    KPEditorPanelController *_currentEditor = nullptr;
    KPCaptureSourceItem::Ptr _currentResource;
    bool _showSidebar = true;
    bool _coordinatorPlaced = false;
    int _sidebarOffset = 0;
    QWidget *_content;
    QWidget *_sidebar;
    QWidget *_container;
    QVBoxLayout *_containerLayout;
    QPushButton *_doneButton;
    QPushButton *_cancelButton;
    QPushButton *_sideButton;
    QPointer<QPropertyAnimation> _animation;
    QToolBar *_shownToolbar = nullptr;
    QList<QMetaObject::Connection> _observations;
};
