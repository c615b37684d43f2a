#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class KPBranchNode;
class KPDocumentNode;
class KPHTMLExportViewController;
class KPPictureExportViewController;
class KPSelectRootPanelController;
class KPWindowController;
class KPWordBibliographyStyles;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// Every export of a window passes through one of these: the export sheet
// (format tiles, the chosen format's options, the branch to export, Next)
// or quick export (a save panel with a format choice, using the option sets
// the document keeps), then the run of the chosen format. A format whose
// writer is not installed (KPExportWriters) has its tile disabled and is not
// offered by quick export.
//
//     auto sheet = std::make_unique<KPExportPanelController>();
//     sheet->setExportType(-1); // start where the last sheet ended
//     sheet->beginSheetForWindowController(controller);
//
// The panels go through KPExportPanels, alerts through QNRunAlertPanel, so
// tests script both. Main thread only.
class KPExportPanelController : public QObject
{
    Q_OBJECT

public:
    enum ExportType : qint32 {
        None = -1,
        Word = 0,
        PowerPoint = 1,
        Pages = 2,
        Keynote = 3,
        RTF = 4,
        Picture = 5,
        HTML = 6,
        ProjectXML = 7,
        ZentalyXML = 8,
        OPML = 9,
    };

    KPExportPanelController();
    ~KPExportPanelController() override;

    // By the format table: Word, PowerPoint, RTF, pictures, the exchange XML
    // and OPML always; HTML unless the window shows the Gantt chart; Project
    // XML for project-management documents; nothing else.
    // An export template entry as the template browsers show it, a grid
    // item dictionary: the entry's "FileName" (else its "TemplateName") as
    // id, its preview picture and its readable title.
    static QVariantMap templateBrowserItem(const QVariant &entry);
    static bool isAllowedExportType(qint32 type, const KPWindowController *controller);
    bool isAllowedExportType(qint32 type) const;
    static QString titleForType(qint32 type);
    // The tile's picture in the bundle's "Images"; none for the types without a tile.
    static QString imageNameForType(qint32 type);
    // The file extension of a type, by the option sets the document keeps.
    static QString extensionForType(qint32 type, KPDocumentNode *node);
    // The XML formats are built in; the others need their writer.
    static bool hasWriterForType(qint32 type);
    // A branch's title on one line, as a file name.
    static QString fileNameForBranch(KPBranchNode *branch);

    qint32 exportType() const { return _exportType; }
    void setExportType(qint32 type) { _exportType = type; }
    bool isExporting() const { return _exporting; }
    // Both do nothing while a sheet or panel of this controller is up.
    void beginSheetForWindowController(KPWindowController *controller);
    void beginQuickExportSheetForWindowController(KPWindowController *controller);

    // The sheet, for tests and the window: its tiles carry their type in
    // the property "tag".
    QDialog *exportPanel() const;
    QList<QAbstractButton *> tiles() const;
    qint32 shownPaneType() const { return _shownPaneType; }
    KPPictureExportViewController *pictureViewController() const;
    void toolAction(qint32 type);
    void nextButtonClick();
    void cancelButtonClick();

    KPSelectRootPanelController *selectRootPanelController() const
    {
        return _selectRootPanelController.get();
    }
    void setSelectedRootBranchesIndex(qint32 index);
    KPBranchNode *branchToExport() const { return _branchToExport.get(); }
    QString chosenRootId() const;
    // The unique ids of the nodes the window's filter matches and of their
    // ancestor branches, each once; empty without a filter.
    QStringList filteredBranches() const;
    const QVariantMap &exportOptions() const { return _exportOptions; }

    // The pane of a type once built (Word, PowerPoint and RTF with the
    // sheet; Picture when first shown). Its option controls carry their
    // option key as object name.
    QWidget *exportOptionsView(qint32 type) const;
    // A new Word set from the Word pane's controls, as the sheet's OK takes it.
    QVariantMap wordExportOptionsFromPane() const;
    // The custom template check boxes and their Choose… buttons.
    void useCustomWordTemplateClick();
    void useCustomPowerPointTemplateClick();
    void customWordTemplateOpen();
    void customPowerPointTemplateOpen();

    // The runs, with the destination the save panel gave.
    void performWordExportToPath(const QString &path);
    void performPowerPointExportToPath(const QString &path);
    void performHTMLExportToPath(const QString &path);
    void performRTFExportToPath(const QString &path);
    void performWordExportToPath(const QString &path, const QString &resourcesPath);
    void performPowerPointExportToPath(const QString &path, const QString &resourcesPath);
    void performHTMLExportToPath(const QString &path, const QString &resourcesPath);
    void performRTFExportToPath(const QString &path, const QString &resourcesPath);
    void performPictureExportToPath(const QString &path);
    void performZTXMLExportToPath(const QString &path);
    void performProjectExportToPath(const QString &path);
    void performOPMLExportToPath(const QString &path);

private:
    KPDocumentNode *documentNode() const;
    QVariantMap &storedOptions(const QString &name) const;
    void initDefaults(bool sheet);
    void updateRootBranch();
    void loadExportPanel();
    void setupToolMatrix();
    QWidget *buildWordPane();
    QWidget *buildPowerPointPane();
    // A pane's template browser and its own-template row, named by the
    // option keys of the prefix ("WordExport", "PowerPointExport").
    // The pane is made with it, the row's check box and button call the
    // actions.
    struct TemplateChoice
    {
        QWidget *pane;
        QVBoxLayout *layout;
        QListWidget *browser;
        QCheckBox *useCustom;
        QLineEdit *customField;
        QPushButton *openCustom;
    };
    TemplateChoice buildTemplateChoice(const QVariantList &templates, const QString &prefix,
        void (KPExportPanelController::*useAction)(),
        void (KPExportPanelController::*openAction)());
    // Shows the stored set's template, custom template and its check box.
    static void showTemplateChoice(const QVariantMap &stored, const QString &prefix,
        QListWidget *browser, QCheckBox *useCustom, QLineEdit *customField);
    void setupWordOptions();
    void setupPowerPointOptions();
    bool confirmCustomTemplate(qint32 type);
    void showPane(qint32 type);
    void sheetDidEnd(int returnCode);
    void openSavePanel(bool quick);
    void savePanelDidEnd(const QString &path, qint32 type, bool quick);
    void startRun(const QString &path);
    bool confirmSiteReplacement(const QString &path);
    void setupExportView(QWidget *pane);
    bool hasAttachedResources() const;
    QString askForResourcesFolder(const QString &path) const;
    void runWithProgress(
        qint32 type, const QString &path, const QString &resourcesPath, const QVariantMap &options);
    void askToOpen(const QString &title, const QString &path) const;

    QPointer<KPWindowController> _parentWindowController;
    QPointer<QDialog> _exportPanel;
    QPointer<QButtonGroup> _toolMatrix;
    QPointer<QWidget> _emptyBox;
    QPointer<QComboBox> _rootBranchPopUp;
    QPointer<QPushButton> _nextButton;
    QList<QWidget *> _exportOptionsViews;
    // The Word pane; its other check boxes are found by their option key.
    QPointer<QListWidget> _wordImageViewIB;
    QPointer<QCheckBox> _wordUseCustomTemplateButton;
    QPointer<QLineEdit> _wordCustomTemplateField;
    QPointer<QPushButton> _wordOpenCustomTemplateButton;
    QPointer<QComboBox> _wordNumberingUntilPopUpButton;
    QPointer<QCheckBox> _wordMapImageButton;
    QPointer<QButtonGroup> _wordPictureExportTypeMatrix;
    QPointer<QComboBox> _wordBibliographyThemePopUpButton;
    QPointer<KPWordBibliographyStyles> _wordBibliographyStyles;
    // The PowerPoint pane; its other controls edit the stored set directly.
    QPointer<QListWidget> _pptImageViewIB;
    QPointer<QCheckBox> _powerPointUseCustomTemplateButton;
    QPointer<QLineEdit> _powerPointCustomTemplateField;
    QPointer<QPushButton> _powerPointOpenCustomTemplateButton;
    QPointer<QCheckBox> _powerPointMapImageButton;
    std::unique_ptr<KPPictureExportViewController> _pictureViewController;
    std::unique_ptr<KPHTMLExportViewController> _htmlViewController;
    std::unique_ptr<KPSelectRootPanelController> _selectRootPanelController;
    std::shared_ptr<KPBranchNode> _branchToExport;
    bool _rootBranchChosen = false;
    // The user agreed to replace the site folder the next HTML run writes.
    bool _replaceSite = false;
    QVariantMap _exportOptions;
    qint32 _exportType = None;
    qint32 _shownPaneType = None;
    bool _exporting = false;
    // A save panel of this sheet is up and its answer not yet taken.
    bool _awaitingSavePath = false;
};
