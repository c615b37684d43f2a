#pragma once

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QRadioButton;

// A small modal chooser of a document's date time scale: standard, daily,
// weekly, historic or geological (time-scale types 0 to 4). The caller sets
// the proposal, runs it and reads the choice:
//
//     KPTimeScaleController chooser(parent);
//     chooser.setTimeScale(document->timeScaleType());
//     if (chooser.showModalPanel() == 1)
//         use(chooser.timeScale());
class KPTimeScaleController : public QDialog
{
    Q_OBJECT

public:
    explicit KPTimeScaleController(QWidget *parent = nullptr);

    qint32 timeScale() const { return _timeScale; }
    void setTimeScale(qint32 scale) { _timeScale = scale; }

    // Marks the proposal's button, runs the dialog and answers 1 when it is
    // closed through the done button.
    int showModalPanel();
    // Turns the proposal's button on; a scale no button stands for (the
    // task scales) shows the standard one while the proposal is kept.
    void updateSelection();

    QRadioButton *standardRadioButton() const { return _standardRadioButton; }
    QRadioButton *dailyRadioButton() const { return _dailyRadioButton; }
    QRadioButton *weeklyRadioButton() const { return _weeklyRadioButton; }
    QRadioButton *historicRadioButton() const { return _historicRadioButton; }
    QRadioButton *geologicalRadioButton() const { return _geologicalRadioButton; }
    QAbstractButton *doneButton() const { return _doneButton; }

private:
    QRadioButton *_historicRadioButton = nullptr;
    QRadioButton *_geologicalRadioButton = nullptr;
    QRadioButton *_dailyRadioButton = nullptr;
    QRadioButton *_weeklyRadioButton = nullptr;
    QRadioButton *_standardRadioButton = nullptr;
    QAbstractButton *_doneButton = nullptr;
    QButtonGroup *_group = nullptr;
    qint32 _timeScale = 0;
};
