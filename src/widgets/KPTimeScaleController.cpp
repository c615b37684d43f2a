/*
 * Builds one radio button for each time scale and keeps the chosen number in step with the user's
 * clicks. The numbers serve as the group's button ids, so a click needs no translation and
 * updateSelection can find the button by comparing ids.
 */
#include "widgets/KPTimeScaleController.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

KPTimeScaleController::KPTimeScaleController(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Time Scale"));
    setObjectName(QStringLiteral("KPTimeScaleController"));
    auto *layout = new QVBoxLayout(this);
    _group = new QButtonGroup(this);
    const auto add = [&](const QString &title, qint32 tag) {
        auto *button = new QRadioButton(title, this);
        _group->addButton(button, tag);
        layout->addWidget(button);
        return button;
    };
    _standardRadioButton = add(tr("Standard"), 0);
    _dailyRadioButton = add(tr("Daily"), 1);
    _weeklyRadioButton = add(tr("Weekly"), 2);
    _historicRadioButton = add(tr("Historic"), 3);
    _geologicalRadioButton = add(tr("Geological"), 4);
    // idClicked comes from user clicks, not from setChecked, so marking a button in
    // updateSelection leaves _timeScale alone: a proposal of 7 shows Standard and still reads 7
    // until a button is clicked.
    connect(_group, &QButtonGroup::idClicked, this, [this](int tag) { _timeScale = tag; });
    auto *doneButton = new QPushButton(tr("Done"), this);
    doneButton->setDefault(true);
    layout->addWidget(doneButton, 0, Qt::AlignRight);
    _doneButton = doneButton;
    // The 1 becomes what exec returns; a dialog dismissed with Escape returns 0.
    connect(doneButton, &QPushButton::clicked, this, [this] { done(1); });
}

void KPTimeScaleController::updateSelection()
{
    for (QRadioButton *button :
        { _historicRadioButton, _geologicalRadioButton, _dailyRadioButton, _weeklyRadioButton }) {
        if (_group->id(button) == _timeScale) {
            button->setChecked(true);
            return;
        }
    }
    _standardRadioButton->setChecked(true);
}

int KPTimeScaleController::showModalPanel()
{
    updateSelection();
    const int response = exec();
    hide();
    return response;
}
