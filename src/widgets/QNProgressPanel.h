#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The panel long operations show: an optional image, a progress bar, a
// label and a cancel button. Callers fill it, call `prepare` to close the
// gaps a hidden cancel button or a missing image leave, and show it.
class QNProgressPanel : public QDialog
{
    Q_OBJECT

public:
    explicit QNProgressPanel(QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return _cancelButton; }
    QProgressBar *progressIndicator() const { return _progressIndicator; }
    QLabel *labelTextField() const { return _labelTextField; }
    QLabel *imageView() const { return _imageView; }
    // Whether the user pressed Cancel.
    bool wasCancelled() const { return _cancelled; }

    void prepare();

    // The image view shows the bundle image of that name (scaled to fit);
    // an empty name or a missing image leaves it empty.
    void setImageNamed(const QString &name);
    // Prepares the panel, centres it over the active window (else the
    // screen) and shows it application-modal, drawn before the caller's
    // work goes on.
    void showModal();

    // Escape and the title bar's close press Cancel while it shows; a run
    // without one keeps its panel until it ends.
    void reject() override;

private:
    QPushButton *_cancelButton;
    QProgressBar *_progressIndicator;
    QLabel *_labelTextField;
    QLabel *_imageView;
    bool _cancelled = false;
};
