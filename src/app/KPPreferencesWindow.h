#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTime>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTableWidget;
class QToolButton;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimeEdit;

// The preferences window: General, Business (while the Gantt chart is
// enabled), Suggestions (while suggestions are on) and Assistant (while the
// assistant is not switched off) sections over the shell's user defaults.
// The assistant key is read from its protected store only while the
// Assistant section is shown, and shown in plain text only on request. The
// online account's controls show only while an online service is installed. Every change of the defaults, of the profile or of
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

    // Suggestion sources.
    QTableWidget *suggestionTableView() const { return _suggestionTable; }
    QPushButton *deleteSuggestionButton() const { return _delSuggestion; }
    QPushButton *editSuggestionButton() const { return _editSuggestion; }
    QToolButton *addSuggestionButton() const { return _addSuggestion; }
    void updateSuggestionUI();
    void updateActionButtons();
    // A click on a source's check box.
    void suggestionCheckClicked(int row);
    void deleteSelectedSuggestion();
    // Adds a source of the kind at the selected row (at the end without
    // one), selects it and opens its editor.
    void addSuggestion(const QString &type);
    void editSelectedSuggestion();

    // The assistant key.
    static QString assistantSectionId() { return QStringLiteral("ai_tab"); }
    // The stored key while the Assistant section is shown; empty otherwise,
    // without reading the store.
    QString openAIKeyValue() const;
    void setOpenAIKeyValue(const QString &key);
    // Whether the key is hidden (the secure field is the visible one).
    bool keyFieldState() const;
    void toggleOpenAIAPIKey();
    void removeOpenAIAPIKey();
    QLineEdit *ownAIKeySecurityField() const { return _keySecure; }
    QLineEdit *ownAIKeyTextField() const { return _keyPlain; }
    QGroupBox *accountBox() const { return _account; }

protected:
    bool event(QEvent *event) override;

private:
    void postUpdate();
    void updateNewDocumentActions();
    void setupLanguagePopup();
    void appLanguageChanged();
    void chooseFolder(int tag);
    void offerRelaunch();

public:
    // The start screen's new-document source in a sheet; its chosen base
    // template becomes the default template when the sheet is accepted.
    void showDefaultTemplateSheet();
    QLabel *defaultTemplateLabel() const { return _defaultTemplate; }

private:
    QWidget *makeGeneral();
    QWidget *makeBusiness();
    QWidget *makeSuggestions();
    QWidget *makeAssistant();
    QGroupBox *makeAccount(QWidget *page);
    void updateAccount();
    void updateAssistant();
    void storeShownKey();

    QTabWidget *_sections = nullptr;
    QPointer<QWidget> _general;
    QPointer<QWidget> _business;
    QPointer<QWidget> _suggestions;
    QPointer<QWidget> _assistant;
    QPointer<QWidget> _services;
    QComboBox *_newDocActions = nullptr;
    QComboBox *_languagePopup = nullptr;
    QComboBox *_skillLevel = nullptr;
    QCheckBox *_showStartScreen = nullptr;
    QCheckBox *_simpleUI = nullptr;
    QLabel *_templatesFolder = nullptr;
    QLabel *_stylesFolder = nullptr;
    QLabel *_audioFolder = nullptr;
    QLabel *_defaultTemplate = nullptr;
    QDoubleSpinBox *_hoursPerDay = nullptr;
    QDoubleSpinBox *_hoursPerWeek = nullptr;
    QLineEdit *_currencySymbol = nullptr;
    QComboBox *_currencyPlacement = nullptr;
    QTimeEdit *_defStart = nullptr;
    QTimeEdit *_defEnd = nullptr;
    QCheckBox *_activeSuggestions = nullptr;
    QTableWidget *_suggestionTable = nullptr;
    QPushButton *_delSuggestion = nullptr;
    QPushButton *_editSuggestion = nullptr;
    QToolButton *_addSuggestion = nullptr;
    QCheckBox *_ownAIKeyUsed = nullptr;
    QLineEdit *_keySecure = nullptr;
    QLineEdit *_keyPlain = nullptr;
    QGroupBox *_account = nullptr;
    QLabel *_accountTitle = nullptr;
    QLabel *_accountDetails = nullptr;
    QPushButton *_login = nullptr;
    QPushButton *_online = nullptr;
    QPushButton *_drive = nullptr;
    bool _keyShown = false;
    bool _updateQueued = false;
    bool _updating = false;
};
