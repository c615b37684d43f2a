/*
 * Builds the zoom buttons and their popup panel, and keeps the controls showing one percentage.
 * The slider, the presets and the field set the value through setZoomValue(), which clamps it,
 * refreshes the controls and then tells the delegate. Zooming in or out, fitting and centring are
 * passed to the delegate instead, and the shown value changes when the owner calls setZoomValue()
 * in return. Without a delegate those four do nothing.
 */
#include "views/KPZoomViewController.h"

#include "views/QNZoomSlider.h"
#include "widgets/WidgetHelpers.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

const QList<int> KPZoomViewController::presets { 25, 50, 75, 100, 125, 150, 200, 300, 400 };

// The popover is declared before the controls inside it, so it already exists when they take it as
// their parent.
KPZoomViewController::KPZoomViewController(QWidget *parent)
    : QWidget(parent)
    , _zoomButton(new QToolButton(this))
    , _zoomInButton(new QToolButton(this))
    , _zoomOutButton(new QToolButton(this))
    , _zoomPopover(new QFrame(this, Qt::Popup))
    , _zoomSlider(new QNZoomSlider(_zoomPopover))
    , _zoomMatrix(new QButtonGroup(_zoomPopover))
    , _zoomField(new QLineEdit(_zoomPopover))
    , _zoomFit(new QToolButton(_zoomPopover))
    , _zoomCenter(new QToolButton(_zoomPopover))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    _zoomOutButton->setText(QStringLiteral("−"));
    _zoomInButton->setText(QStringLiteral("+"));
    _zoomOutButton->setToolTip(tr("Zoom Out"));
    _zoomInButton->setToolTip(tr("Zoom In"));
    row->addWidget(_zoomOutButton);
    row->addWidget(_zoomButton);
    row->addWidget(_zoomInButton);
    QFont small = _zoomButton->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    _zoomButton->setFont(small);

    _zoomPopover->setFrameShape(QFrame::StyledPanel);
    auto *panel = new QVBoxLayout(_zoomPopover);
    panel->addWidget(_zoomSlider);
    auto *grid = new QGridLayout;
    for (int i = 0; i < presets.size(); ++i) {
        auto *preset = new QToolButton(_zoomPopover);
        preset->setText(QStringLiteral("%1%").arg(presets[i]));
        preset->setCheckable(true);
        // The percentage itself is the button's id: idClicked() then delivers the value to set,
        // and updateControls() finds the preset to check by comparing ids.
        _zoomMatrix->addButton(preset, presets[i]);
        // Three to a row: 125 has index 4 and lands in row 1, column 1.
        grid->addWidget(preset, i / 3, i % 3);
    }
    // An exclusive group would refuse to uncheck its last checked button, but at 110 % no preset
    // may stay checked.
    _zoomMatrix->setExclusive(false);
    panel->addLayout(grid);
    auto *bottom = new QHBoxLayout;
    // Accepts more than the limits allow; setZoomValue() clamps, so 1000 becomes 400. With a
    // validator set, returnPressed() is not sent for an empty field.
    _zoomField->setValidator(new QIntValidator(0, 100000, _zoomField));
    _zoomFit->setText(tr("Fit"));
    _zoomCenter->setText(tr("Center"));
    bottom->addWidget(_zoomField);
    bottom->addWidget(_zoomFit);
    bottom->addWidget(_zoomCenter);
    panel->addLayout(bottom);

    connect(_zoomButton, &QToolButton::clicked, this, [this] { zoomAction(_zoomButton); });
    connect(_zoomInButton, &QToolButton::clicked, this, [this] { zoomAction(_zoomInButton); });
    connect(_zoomOutButton, &QToolButton::clicked, this, [this] { zoomAction(_zoomOutButton); });
    connect(_zoomSlider, &QNZoomSlider::actionTriggered, this, [this] { zoomAction(_zoomSlider); });
    connect(_zoomMatrix, &QButtonGroup::idClicked, this, [this](int id) {
        // zoomAction() learns only which control was used, so the choice has to be stored before
        // the call.
        _matrixChoice = id;
        zoomAction(_zoomMatrix);
    });
    connect(_zoomField, &QLineEdit::returnPressed, this, [this] { zoomAction(_zoomField); });
    connect(_zoomFit, &QToolButton::clicked, this, [this] { fitAction(); });
    connect(_zoomCenter, &QToolButton::clicked, this, [this] { centerAction(); });

    _zoomSlider->setMaxValue(_maxZoomValue);
    _zoomSlider->setMinValue(_minZoomValue);
    _zoomSlider->setCentered(true);
    // Called directly because setZoomValue(100) would return early on the initial value and leave
    // the controls unfilled.
    updateControls();
}

void KPZoomViewController::setZoomValue(double value)
{
    if (value == _zoomValue)
        return;
    _zoomValue = std::min(_maxZoomValue, std::max(_minZoomValue, value));
    // The value is stored and shown before the delegate hears of it, so zoomValue() already gives
    // the clamped number there.
    updateControls();
    if (_delegate)
        _delegate->zoomViewControllerValueDidChange(this);
}

void KPZoomViewController::updateControls()
{
    // Limits go in before the value, since the slider works out its knob position from them. None
    // of these setters triggers zoomAction(), so a refresh cannot loop.
    _zoomSlider->setMaxValue(_maxZoomValue);
    _zoomSlider->setMinValue(_minZoomValue);
    _zoomSlider->setDoubleValue(_zoomValue);
    // Cut, not rounded: 100.6 shows as 100 % and checks that preset.
    const int whole = int(_zoomValue);
    for (QAbstractButton *button : _zoomMatrix->buttons())
        button->setChecked(_zoomMatrix->id(button) == whole);
    _zoomField->setText(QString::number(whole));
    _zoomButton->setText(QStringLiteral("%1%").arg(whole));
    // Rounded so that a value a fraction off a limit counts as there: at 10.4 with a minimum of
    // 10, zooming out is disabled.
    const double rounded = std::round(_zoomValue);
    _zoomInButton->setEnabled(_maxZoomValue > rounded);
    _zoomOutButton->setEnabled(_minZoomValue < rounded);
}

void KPZoomViewController::zoomAction(QObject *sender)
{
    if (sender == _zoomButton) {
        // Below the button, or above it near the screen's bottom; the
        // style gives the panel its final size only once it is shown.
        _zoomPopover->adjustSize();
        _zoomPopover->move(PopupPlacement::originBelow(_zoomButton, _zoomPopover->size()));
        _zoomPopover->show();
        _zoomPopover->move(PopupPlacement::originBelow(_zoomButton, _zoomPopover->size()));
    } else if (sender == _zoomSlider) {
        setZoomValue(_zoomSlider->doubleValue());
    } else if (sender == _zoomInButton) {
        // The delegate chooses the step; no value is changed here.
        if (_delegate)
            _delegate->zoomIn(nullptr);
    } else if (sender == _zoomOutButton) {
        if (_delegate)
            _delegate->zoomOut(nullptr);
    } else if (sender == _zoomMatrix) {
        setZoomValue(_matrixChoice);
    } else if (sender == _zoomField) {
        setZoomValue(_zoomField->text().toInt());
        _zoomPopover->hide();
    }
}

void KPZoomViewController::fitAction()
{
    if (_delegate)
        _delegate->scaleToFit(nullptr);
}

void KPZoomViewController::centerAction()
{
    if (_delegate)
        _delegate->center(nullptr);
}
