/*
 * Lays out and shows a small panel with a progress bar, a label, an image and a cancel button.
 * Cancelling only raises a flag that the running operation has to poll; nothing here stops the
 * work or closes the panel.
 */
#include "widgets/QNProgressPanel.h"

#include "foundation/graphics/NSImageEx.h"
#include "platform/Bundle.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

QNProgressPanel::QNProgressPanel(QWidget *parent)
    : QDialog(parent)
    , _cancelButton(
          new QPushButton(platform::Bundle::main().localizedString(QStringLiteral("Cancel")), this))
    , _progressIndicator(new QProgressBar(this))
    , _labelTextField(new QLabel(this))
    , _imageView(new QLabel(this))
{
    // Fixed places, as `prepare` moves them by their frames.
    setFixedSize(432, 84);
    _imageView->setGeometry(20, 20, 40, 40);
    _imageView->setScaledContents(true);
    _progressIndicator->setGeometry(72, 22, 248, 20);
    _progressIndicator->setTextVisible(false);
    _cancelButton->setGeometry(328, 20, 84, 24);
    _labelTextField->setGeometry(72, 48, 340, 18);
    // Nothing here clears the flag, so it stays set if the panel is used for another run.
    connect(_cancelButton, &QPushButton::clicked, this, [this] { _cancelled = true; });
}

void QNProgressPanel::prepare()
{
    // `isHidden` tells an explicitly hidden button from one whose panel is not shown yet. The bar
    // then runs from 72 to the button's last pixel, 411, and is 340 wide.
    if (_cancelButton->isHidden()) {
        QRect bar = _progressIndicator->geometry();
        bar.setRight(_cancelButton->geometry().right());
        _progressIndicator->setGeometry(bar);
    }
    if (_imageView->pixmap().isNull()) {
        const int left = _imageView->x();
        for (QWidget *widget : { static_cast<QWidget *>(_progressIndicator),
                 static_cast<QWidget *>(_labelTextField) }) {
            QRect frame = widget->geometry();
            // `setLeft` keeps the right edge, so the label grows from 340 to 392 wide.
            frame.setLeft(left);
            widget->setGeometry(frame);
        }
    }
}

void QNProgressPanel::reject()
{
    // Hiding the panel would leave the run going on with nothing to show
    // it or to stop it.
    if (!_cancelButton->isHidden() && _cancelButton->isEnabled())
        _cancelButton->click();
}

void QNProgressPanel::setImageNamed(const QString &name)
{
    const QImage image = name.isEmpty()
        ? QImage()
        : NSImageEx::imageNamedInDirectory(name, QStringLiteral("Images"));
    if (image.isNull())
        _imageView->clear();
    else
        _imageView->setPixmap(QPixmap::fromImage(image.scaled(
            _imageView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void QNProgressPanel::showModal()
{
    // The button and image must be settled before this; gaps closed here are not reopened later.
    prepare();
    setWindowModality(Qt::ApplicationModal);
    const QWidget *over = QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry()
        : screen()          ? screen()->availableGeometry()
                            : QRect();
    // Without a window or screen the position is left alone.
    if (area.isValid())
        move(area.center() - rect().center());
    // Unlike `exec`, `show` returns at once, so the caller can go on working.
    show();
    raise();
    // The caller's work runs on this thread: the panel is drawn first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
