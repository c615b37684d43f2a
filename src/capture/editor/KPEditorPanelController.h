#pragma once

#include <QObject>
#include <QString>

class KPCaptureEditor;
class QToolBar;
class QWidget;

// A panel of the capture editor that edits one kind of captured item: its
// view, the toolbar the editor shows while the panel is current, and the
// target kind the panel remembers between sessions. The editor tells it
// when its view comes and goes; before the editor moves to another item it
// asks shouldChangeResource, and the panel stores its pending edits into the
// item being left.
class KPEditorPanelController : public QObject
{
    Q_OBJECT

public:
    explicit KPEditorPanelController(KPCaptureEditor *editor);
    ~KPEditorPanelController() override;

    KPCaptureEditor *editor() const { return _editor; }
    virtual QWidget *view() const = 0;
    QToolBar *toolbar() const { return _toolbar; }

    int targetType() const { return _targetType; }
    void setTargetType(int type) { _targetType = type; }

    virtual void editorViewWillAddToView(QWidget *container);
    virtual void editorViewDidAddToView();
    virtual void editorViewWillRemove();
    virtual void editorViewDidRemove();
    virtual void editorWillShow();
    virtual void editorDidShow();
    virtual bool shouldChangeResource();

    // The target choice of a control whose selected entry carries the type
    // as its data.
    Q_INVOKABLE void chooseTarget(QObject *sender);

protected:
    // The remembered target kind is kept under the panel's class name.
    void restoreTargetType(int fallback);
    void storeTargetType() const;

    QToolBar *_toolbar;

private:
    KPCaptureEditor *_editor;
    int _targetType = 0;
};
