#pragma once

#include <QWidget>

// The date picker's panel: a frameless tool window above its field's window
// that is never activated and never takes the keyboard focus, so typing
// stays in the field while the panel is shown.
class QNDateTimePickerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit QNDateTimePickerWindow(QWidget *parent = nullptr);

    // Shows `view` (made a child of the panel) alone, the panel sized to it.
    void setContentView(QWidget *view);
    QWidget *contentView() const { return _content; }

private:
    QWidget *_content = nullptr;
};
