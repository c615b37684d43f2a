#pragma once

#include <QPointer>
#include <QDialog>
#include <functional>

class KPCalendarGridView;
class KPDocumentNode;
class KPProjectInfoManager;
class KPProjectResourceTable;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

// The project information sheet: a window-modal dialog over a
// KPProjectInfoManager. A project document gets the tabs "GEN" (dates,
// working hours, defaults, currency), "RES" (the document's resources) and
// "CAL" (the work calendars: month grid, up to five working periods of the
// selected days, and the default calendar); any other document gets only its
// resource list. Every control edits at once through the manager or the
// resource table, whose setters register their own undo steps.
//
//     auto *sheet = new KPProjectInfoSheet(window);
//     sheet->setSection(KPProjectInfoManager::calendars);
//     sheet->beginSheet(document);
//
// Main thread only; the sheet deletes itself when closed.
class KPProjectInfoSheet : public QDialog
{
    Q_OBJECT

public:
    // Tags of the sheet's buttons.
    enum ButtonTag {
        ExportCalendar = 101,
        ImportCalendar = 102,
        SaveAsDefault = 103,
        RestoreFromDefault = 104,
        UseDefault = 105,
        NonWorking = 106,
        DeleteResource = 107,
        ResetDefaultCalendar = 108,
        AddResource = 109,
        ExportResources = 111,
        ImportResources = 112,
    };

    explicit KPProjectInfoSheet(QWidget *parent = nullptr);
    ~KPProjectInfoSheet() override;

    void setSection(const QString &section) { _section = section; }
    void beginSheet(KPDocumentNode *document);
    // Re-reads every value.
    void updateControls();

    QString currentSection() const;
    bool isTaskManagementPanel() const { return !_tabs; }
    KPProjectInfoManager *manager() const { return _manager; }
    KPProjectResourceTable *resourceTable() const { return _resources; }
    QTableView *resourceView() const { return _resourceView; }
    KPCalendarGridView *calendarGrid() const { return _grid; }
    QLineEdit *dateField(bool end) const { return _dates[end ? 1 : 0]; }
    QLineEdit *periodField(int index) const { return _periods[index]; }
    QPushButton *button(int tag) const;
    QString messageText() const;

    // The commands of the buttons, by tag.
    void buttonsAction(int tag);
    // Applies what the period field holds to the selected days.
    void periodAction(int index);

private:
    void buildGeneralTab(QWidget *tab);
    void buildResourcesPanel(QWidget *panel, bool full);
    void buildCalendarTab(QWidget *tab);
    QPushButton *addButton(QWidget *parent, const QString &title, int tag);
    void dateAction(bool end);
    void updateCalendarControls();
    void commitPeriodFields();
    void showMessage(const QString &text);
    // Asks for an exchange XML file, starting in the folder kept under
    // `folderKey`, then runs `use` with the path unless the user cancels.
    void chooseExchangeFile(bool save, const QString &name, const QString &folderKey,
        const std::function<void(const QString &)> &use);
    void alertFailure(const QString &message, const QString &information = {});

    QPointer<KPDocumentNode> _document;
    KPProjectInfoManager *_manager = nullptr;
    QString _section;
    bool _updating = false;

    QTabWidget *_tabs = nullptr;
    QComboBox *_scheduleFrom = nullptr;
    QLineEdit *_dates[2] = {};
    QDoubleSpinBox *_hoursPerDay = nullptr;
    QDoubleSpinBox *_hoursPerWeek = nullptr;
    QSpinBox *_daysPerMonth = nullptr;
    QComboBox *_durationScale = nullptr;
    QCheckBox *_effortDriven = nullptr;
    QComboBox *_schedulingMode = nullptr;
    QLineEdit *_currencySymbol = nullptr;
    QSpinBox *_currencyDigits = nullptr;
    QComboBox *_currencyPlacement = nullptr;

    KPProjectResourceTable *_resources = nullptr;
    QTableView *_resourceView = nullptr;

    QComboBox *_calendarList = nullptr;
    QLabel *_monthTitle = nullptr;
    KPCalendarGridView *_grid = nullptr;
    QLineEdit *_periods[5] = {};

    QLabel *_message = nullptr;
    QList<QPushButton *> _buttons;
};
