#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class KPDocumentSourceController;
class QListWidget;
class QSize;
class QWidget;

// How a start-screen source reports back to the start screen.
class KPDocumentSourceControllerDelegate
{
public:
    virtual ~KPDocumentSourceControllerDelegate() = default;
    // The source made, opened or began importing a document.
    virtual void documentSourceControllerDidApplySource(KPDocumentSourceController *source) = 0;
    virtual void selectionDidChangeForDocumentSourceController(KPDocumentSourceController *source)
        = 0;
    // The source asks for another source of the start screen (by class
    // name) to be shown; nothing when there is none of that name.
    virtual void documentSourceControllerShowSource(const QString &className)
    {
        Q_UNUSED(className)
    }

protected:
    KPDocumentSourceControllerDelegate() = default;
    Q_DISABLE_COPY_MOVE(KPDocumentSourceControllerDelegate)
};

// One source of the start screen (new, templates, import, recent): a view
// the start screen shows while the source is active, and what the choose
// button does with what is chosen in it. Texts come from the string table
// "SourceControllers". Main thread only.
class KPDocumentSourceController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPDocumentSourceController)

public:
    explicit KPDocumentSourceController(QObject *parent = nullptr);
    ~KPDocumentSourceController() override;

    // Made on first use; goes with the source (or with the window holding it).
    QWidget *view();

    QString selectedDocumentURL() const { return _selectedDocumentURL; }
    void setSelectedDocumentURL(const QString &path) { _selectedDocumentURL = path; }
    KPDocumentSourceControllerDelegate *delegate() const { return _delegate; }
    void setDelegate(KPDocumentSourceControllerDelegate *delegate) { _delegate = delegate; }

    // Makes, opens or imports what is chosen; sender is the button pressed
    // (its "tag" property) or the source itself for a double click.
    virtual void applyDocumentSource(QObject *sender) = 0;
    virtual QIcon iconForSource() const = 0;
    virtual QString iconDescriptionForSource() const = 0;
    virtual QString descriptionForSource() const = 0;
    virtual QString descriptionActionForSource() const = 0;
    virtual QString titleForSource() const = 0;
    virtual QString chooseButtonTitle() const;
    virtual bool canApplyDocumentSource() const { return true; }
    virtual bool workWithAI() const { return false; }
    virtual bool activeForAI() const { return false; }
    virtual void updateUI() { }
    virtual void reloadUI() { }

    static QString localized(const QString &key);

protected:
    // A picture the program ships (its "Images" folder): the sidebar and the
    // grids show the same pictures on every desktop, icon theme or none.
    static QIcon imageNamed(const QString &name);
    virtual QWidget *makeView() = 0;
    // A source's thumbnail grid: single selection, cells of `cellSize` with
    // pictures of `iconSize`, titles that follow the window between light
    // and dark.
    QListWidget *makeGrid(const QString &name, QSize iconSize, QSize cellSize);
    // Titles in small type, cut at the end, black on a light window and
    // white on a dark one; a selected title is always white.
    static void adaptToAppearance(QListWidget *grid);
    void tellSelectionChanged();
    void tellApplied();

private:
    QString _selectedDocumentURL;
    KPDocumentSourceControllerDelegate *_delegate = nullptr;
    QPointer<QWidget> _view;
};
