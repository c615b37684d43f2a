#pragma once

#include <QDialog>
#include <QList>
#include <optional>

#include "dates/QNDateTime.h"

class KPBranchNode;
class KPDocumentNode;
class KPTaskNode;
class KPTaskPredecessorTable;
class KPTaskResourceTable;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QComboBox;

// The task information sheet: edits the task values of the selected
// branches, the first task's predecessors and the first branch's resources.
// Every edit goes at once through the node setters, which record their own
// undo steps; the sheet records none.
//
//     auto *sheet = new KPTaskInfoManager(window);
//     sheet->setSection(KPTaskInfoManager::Predecessors);
//     sheet->beginSheet(document, selectedBranches);
//
// Project documents (time-scale type 6) get the general, predecessors and
// resources tabs; other documents the general values and the resource list.
// Main thread only.
class KPTaskInfoManager : public QDialog
{
    Q_OBJECT

public:
    static const QString General; // "GEN"
    static const QString Predecessors; // "PRE"
    static const QString Resources; // "RES"
    enum DateField { BeginDate, EndDate };

    explicit KPTaskInfoManager(QWidget *parent = nullptr);
    ~KPTaskInfoManager() override;

    void setSection(const QString &section) { _section = section; }
    // For the predecessors section: the link from item to item2 is selected.
    void setItem(KPTaskNode *predecessor) { _item = predecessor; }
    void setItem2(KPTaskNode *successor) { _item2 = successor; }
    // Shows the sheet window-modal on its parent.
    void beginSheet(KPDocumentNode *document, const QList<KPBranchNode *> &branches);

    // Re-reads every value from the nodes.
    void updateControls();

    QString currentSection() const;
    KPTaskPredecessorTable *predecessorTable() const { return _predecessors; }
    KPTaskResourceTable *resourceTable() const { return _resources; }
    QTableView *predecessorView() const { return _predecessorView; }

    // Typed values, as the fields send them. A date that does not read, or
    // lies outside the years the scheduler handles, is refused with a message
    // and no branch changes; the empty text clears the date.
    bool setDateText(DateField field, const QString &text, QString *error = nullptr);
    // A duration text without a number leaves the durations as they are.
    bool setDurationText(const QString &text);
    void setBranchTitle(const QString &title);
    QString messageText() const;

    // The date field's text: empty when the selected branches differ.
    QString dateText(DateField field) const;
    QString durationText() const;

private:
    void buildPanel();
    void showMessage(const QString &text);
    void addPredecessorFromMenu(int index);
    void deleteRelation();
    void removeResource();
    std::optional<QNDateTime> branchDate(KPBranchNode *branch, DateField field) const;
    bool isProject() const;

    KPDocumentNode *_document = nullptr;
    QList<KPBranchNode *> _branches;
    QString _section;
    KPTaskNode *_item = nullptr;
    KPTaskNode *_item2 = nullptr;

    QTabWidget *_tabs = nullptr;
    QLineEdit *_title = nullptr;
    QLineEdit *_duration = nullptr;
    QLineEdit *_dates[2] = {};
    QLabel *_message = nullptr;
    QComboBox *_addPredecessor = nullptr;
    QTableView *_predecessorView = nullptr;
    QTableView *_resourceView = nullptr;
    KPTaskPredecessorTable *_predecessors = nullptr;
    KPTaskResourceTable *_resources = nullptr;
};
