#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTime>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimeEdit;

// The preferences window: General, Business (while the Gantt chart is
// enabled) and Suggestions (while suggestions are on) sections over the
// shell's user defaults. Every change of the defaults, of the profile or of
// the section refreshes it on a later pass of the event loop.
class KPPreferencesWindow : public QDialog
{
    Q_OBJECT

public:
    struct NewDocumentAction
    {
        QString title;
        int tag = -1;
        bool operator==(const NewDocumentAction &other) const = default;
    };

    explicit KPPreferencesWindow(QWidget *parent = nullptr);
    ~KPPreferencesWindow() override;

    // The sections offered now, in order.
    static QStringList sectionIdentifiers();
    // "Show Templates" (-1), then a base template per layout the profile
    // allows. A stored choice not among them becomes -1.
    static QList<NewDocumentAction> newDocumentActions();
    // The symbol before, after, before with a space and after with a space
    // a one written with the given decimals.
    static QStringList currencyPlacements(const QString &symbol, int decimals);

    static double hoursPerDay();
    static void setHoursPerDay(double hours);
    static double hoursPerWeek();
    static void setHoursPerWeek(double hours);
    static QString currencySymbol();
    static void setCurrencySymbol(const QString &symbol);
    // Working-day times, kept as "hh:mm:ss" of the day in UTC.
    static QTime defaultStartTime();
    static void setDefaultStartTime(const QTime &time);
    static QTime defaultEndTime();
    static void setDefaultEndTime(const QTime &time);
    // Whether start-up skips the start screen.
    static bool showTemplateIndex();
    static void setShowTemplateIndex(bool skip);

    void showPreferences();
    void showPreferencesSection(const QString &identifier);
    QString selectedSection() const;
    // Runs the queued refresh now.
    void update();
    // Asks before dropping a chosen display language, then restores every
    // registered default, the default profile and the language.
    void resetPreferences();

    QTabWidget *sections() const { return _sections; }
    QComboBox *newDocumentActionsButton() const { return _newDocActions; }

private:
    void postUpdate();
    void updateNewDocumentActions();
    void setupLanguagePopup();
    void appLanguageChanged();
    void chooseFolder(int tag);
    void offerRelaunch();
    QWidget *makeGeneral();
    QWidget *makeBusiness();
    QWidget *makeSuggestions();

    QTabWidget *_sections = nullptr;
    QPointer<QWidget> _general;
    QPointer<QWidget> _business;
    QPointer<QWidget> _suggestions;
    QComboBox *_newDocActions = nullptr;
    QComboBox *_languagePopup = nullptr;
    QComboBox *_skillLevel = nullptr;
    QCheckBox *_showStartScreen = nullptr;
    QCheckBox *_simpleUI = nullptr;
    QLabel *_templatesFolder = nullptr;
    QLabel *_stylesFolder = nullptr;
    QLabel *_audioFolder = nullptr;
    QDoubleSpinBox *_hoursPerDay = nullptr;
    QDoubleSpinBox *_hoursPerWeek = nullptr;
    QLineEdit *_currencySymbol = nullptr;
    QComboBox *_currencyPlacement = nullptr;
    QTimeEdit *_defStart = nullptr;
    QTimeEdit *_defEnd = nullptr;
    QCheckBox *_activeSuggestions = nullptr;
    bool _updateQueued = false;
    bool _updating = false;
};
