#pragma once

#include "inspectors/KPInspectorController.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>

struct KPWindowServices;

class KPDocumentSearchEnumerator;
class KPNode;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;

// The one find-and-replace panel of the application. It follows the active
// document window (not its selection) and searches that document's titles,
// comments, note texts and object labels, forwards with a wrap back to the
// first object after a miss, backwards without wrapping:
//
//     KPSearchController &search = KPSearchController::sharedController();
//     search.setFindString(QStringLiteral("plan"));
//     if (search.findForwardAndShow(true))
//         search.doReplaceAndShow(true);            // exactly the hit just shown
//
// Options live in the user default "KPSearchOptions", written when the panel
// closes or the application quits once an option was changed. Each
// replacement is one undo step; so is Replace All. Main thread only.
class KPSearchController : public KPInspectorController
{
    Q_OBJECT

public:
    static const QString FindInBranchText; // "findInBranchText"
    static const QString FindInBranchComments; // "findInBranchComments"
    static const QString FindInFloatingComments; // "findInFloatingComments"
    static const QString FindInTextNotes; // "findInTextNotes"
    static const QString FindInObjectLabels; // "findInObjectLabels"
    static const QString FindInPictureLabels; // "findInPictureLabels"
    static const QString OptionMatchCase; // "optionMatchCase"
    static const QString OptionWholeWords; // "optionWholeWords"
    static const QString SearchOptionsKey; // "KPSearchOptions"

    static KPSearchController &sharedController();
    // Makes the shared controller the window's find panel.
    static void install(KPWindowServices &services);
    static QVariantMap defaultOptions();
    static QStringList optionKeys();

    // The panel's window, built on first use.
    QDialog *panel();

    // Menu items: tag 1 shows the panel, 2 finds the next hit, 3 the previous.
    Q_INVOKABLE void kpFindPanelAction(QObject *sender);
    bool validateFindPanelTag(int tag) const;
    void orderFrontFindPanel();
    // The find field's text becomes the find string (and a recent).
    void findNext();
    // Find Next (Ctrl+Return in the panel) that puts the panel away once it
    // found something; after a miss the find field's text is selected for
    // typing another.
    Q_INVOKABLE void findNextAndOrderFindPanelOut(QObject *sender);
    void findPrevious();
    void replace();
    void replaceAndFind();
    void replaceAll();

    // The engine, usable without the panel.
    QString findString() const { return _findString; }
    // A different string restarts the search at the first object.
    void setFindString(const QString &string);
    QString replaceString() const { return _replaceString; }
    void setReplaceString(const QString &string);
    bool findForwardAndShow(bool show);
    bool findBackwardAndShow(bool show);
    bool doReplaceAndShow(bool show);
    // Replaces every hit from the first object on; the number replaced.
    int replaceAllHits();

    // Most recent first, at most five; they last until the program quits.
    QStringList findRecents() const { return _findRecents; }
    QStringList replaceRecents() const { return _replaceRecents; }
    void addFindRecent(const QString &string);
    void addReplaceRecent(const QString &string);

    bool option(const QString &key) const;
    // Restarts the search at the first object.
    void setOption(const QString &key, bool on);
    // Stores the options in the user defaults when one was changed.
    void saveOptions();

    // Also without a find string when `ignoringFindString`.
    bool nextEnabled(bool ignoringFindString = false) const;
    bool previousEnabled() const;
    bool replaceEnabled() const;
    bool replaceAllEnabled() const { return nextEnabled(); }
    bool replaceAndFindEnabled() const { return replaceEnabled(); }
    bool lastFindWasSuccessful() const { return _lastFindWasSuccessful; }
    QString statusText() const { return _status; }
    // The hit the last search found: the object's type (0 none) and range.
    qint64 currentObjectType() const;
    KPNode *currentNode() const;

    bool isApplicable() const override { return true; }
    QString inspectorTitle() const override;
    void updateControls() override;

    // Forgets the panel state between tests: strings, recents, options
    // (reloaded from the defaults) and the window's enumerator.
    void resetForTesting();

protected:
    void controllerWillChange() override;

private:
    KPSearchController();
    ~KPSearchController() override;

    void loadOptions();
    KPDocumentSearchEnumerator *enumerator();
    bool isFilteredNode(KPNode *node, qint64 type) const;
    bool isDelimitedMatch(const QString &text, qsizetype start, qsizetype length) const;
    void commitOpenNote();
    void reloadOpenNote();
    void activateFoundObject(KPNode *node, qint64 type, qsizetype location, qsizetype length);
    void setStatus(const QString &status);
    void resetInterface();
    void enableButtons();
    void showInField(QComboBox *field, const QString &string);
    void buildPanel();
    void takeFieldStrings();

    QString _findString;
    QString _replaceString;
    QStringList _findRecents;
    QStringList _replaceRecents;
    qsizetype _maxRecentsCount = 5;
    bool _lastFindWasSuccessful = false;
    bool _andFinding = false;
    QVariantMap _options;
    bool _optionsLoaded = false;
    bool _dirtyOptions = false;
    QString _status;
    std::unique_ptr<KPDocumentSearchEnumerator> _searchEnumerator;
    // The range the last search or replacement showed in the current object.
    qsizetype _hitLocation = -1;
    qsizetype _hitLength = 0;

    QPointer<QDialog> _panel;
    QComboBox *_findField = nullptr;
    QComboBox *_replaceField = nullptr;
    QLabel *_statusField = nullptr;
    QPushButton *_findNextButton = nullptr;
    QPushButton *_findPreviousButton = nullptr;
    QPushButton *_replaceButton = nullptr;
    QPushButton *_replaceFindButton = nullptr;
    QPushButton *_replaceAllButton = nullptr;
    QList<QCheckBox *> _optionBoxes;
};
