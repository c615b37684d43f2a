#include "widgets/QNProgressPanel.h"

#include "platform/Bundle.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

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
    connect(_cancelButton, &QPushButton::clicked, this, [this] { _cancelled = true; });
}

void QNProgressPanel::prepare()
{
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
            frame.setLeft(left);
            widget->setGeometry(frame);
        }
    }
}
