#pragma once

#include <QFrame>
#include <QPointer>

class QAbstractButton;

// A plain box that enables or disables every control inside it, at any
// depth, at once; while disabled, clicks inside reach no control.
class QNControlsFrameBox : public QFrame
{
    Q_OBJECT

public:
    explicit QNControlsFrameBox(QWidget *parent = nullptr);

    bool isControlsEnabled() const { return _enabled; }
    void setControlsEnabled(bool enabled);
    static void setEnabled(bool enabled, const QList<QWidget *> &views);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    bool _enabled = true;
};

// A table cell holding a check box.
class QNTableCheckView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    QAbstractButton *checkView() const { return _checkView; }
    void setCheckView(QAbstractButton *view) { _checkView = view; }

private:
    QPointer<QAbstractButton> _checkView;
};
