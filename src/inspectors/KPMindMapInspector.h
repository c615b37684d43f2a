#pragma once

#include "inspectors/KPDocumentAttributes.h"
#include "inspectors/KPInspectorController.h"
#include "inspectors/KPPaneControls.h"
#include "inspectors/KPPrintSettings.h"
#include "model/KPNodeObserving.h"

#include <QHash>
#include <QPointer>
#include <memory>

class DragDropImageView;
class KPDocumentNode;
class KPInspectorView;
class QCheckBox;
class QComboBox;

// The document pane: what belongs to the whole document rather than to one
// topic. In the "Mind Map" tab it shows the layout, the document type,
// numbering, author and citations of the document, and the branch-data
// switches of the selected topics ("Topic") or of the document; in the
// "Format" tab the view options of the current layout under its title; in
// the print preview only the print settings. Its values are document-wide
// (KPDocumentAttributes, KPPrintSettings):
//
//     KPMindMapInspector pane;
//     pane.initWithController(controller);
//     pane.inspectorTitles();        // {"Document"} for the document selected
//     pane.inspectorViews();         // one container per title
//
// Every observed change refreshes the controls once, a moment later.
// Main thread only.
class KPMindMapInspector : public KPInspectorController,
                           public KPNodeObserving::NodeDidChangeProperty,
                           public KPNodeObserving::DocumentNodeChange
{
    Q_OBJECT

public:
    // The sections, by the names the pane's interface gives them.
    enum Section {
        // The window's gallery of layouts, then the one of the layout's
        // subtypes when it has subtypes.
        LayoutGallerySection,
        SubtypeGallerySection,
        DocumentTypeSection,
        ProjectSection,
        TaskProjectSection,
        NumberingSection,
        DocumentInfoSection,
        BibliographySection,
        SchemesSection,
        DisplaySection,
        SpacingSection,
        OutlineSizeSection,
        OutlineTextNoteSection,
        TimelineSection,
        TimelineColorsSection,
        KanbanSizeSection,
        YearwheelSizeSection,
        StylesGallerySection,
        GanttScaleSection,
        GanttItemsSection,
        GanttGridSection,
        GanttColorsSection,
        BranchDataTMSection,
        BranchDataPMSection,
        BranchDataTMTLSection,
        BranchDataPMTLSection,
        PrintOptionsSection,
    };
    // The tags of the two branch-data controls that only task and project
    // documents enable.
    static constexpr int taskOnlyTag = 555777555;
    static constexpr int projectOnlyTag = 555777556;

    explicit KPMindMapInspector(QObject *parent = nullptr);
    ~KPMindMapInspector() override;

    void setController(KPWindowController *controller) override;
    KPDocumentAttributes &attributes() { return _attributes; }
    KPPrintSettings &printSettings() { return _print; }

    bool isApplicable() const override;
    QStringList inspectorTitles() const override;
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;
    QList<QWidget *> inspectorViews() override;
    QWidget *inspectorViewForTitle(const QString &title);
    // The sections the title's container holds, in order, as last assembled.
    QList<Section> sectionsForTitle(const QString &title) const;
    // The section's widget in the title's container; null before it was made.
    QWidget *sectionWidget(const QString &title, Section section) const;
    void updateControls() override;
    void invalidate() override;

    // The text of a layout's title; empty for tags without one.
    static QString tooltipForLayout(qint32 tag);
    // The action of the layout galleries: switches to the picked item's
    // "LayoutTag"; any other sender goes to the window's switchToView.
    Q_INVOKABLE void toggleDocumentView(QObject *sender);
    // Chooses a logo file and shows the result.
    void choosePrintLogo(const QString &path);

    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;

protected:
    void controllerDidChange() override;
    void selectionWillChange() override;
    void selectionDidChange() override;

private:
    struct Container
    {
        QPointer<KPInspectorView> view;
        std::unique_ptr<QWidget> holder;
        KPPaneControls controls;
        QHash<int, KPPaneSection *> sections;
        // The Gantt chart's scale controls, pointed at the window's chart.
        QPointer<QWidget> ganttScale;
        // The window's gallery views it took in, which outlive the pane.
        QList<QPointer<QWidget>> galleryViews;
        QList<Section> shown;
    };
    qint32 inspectorType() const;
    bool isDocumentSelection() const;
    QList<Section> sectionsFor(const QString &title) const;
    QWidget *section(Container &container, Section section);
    // The gallery of a gallery section, made by the window; null without one.
    QObject *gallery(Section section) const;
    QWidget *ganttScaleView(Container &container);
    void selectCurrentLayouts();
    KPPaneSection *makeSection(Container &container, Section section);
    void addBranchDataControls(Container &container, KPPaneSection *section, bool timeline);
    void addPrintControls(Container &container, KPPaneSection *section);
    void addAlignment(Container &container, KPPaneSection *section, const QString &title,
        std::function<qint64()> horizontal, std::function<qint64()> vertical,
        std::function<void(qint64, qint64)> set);
    void observeDocument(bool observe);

    KPDocumentAttributes _attributes;
    KPPrintSettings _print;
    QHash<QString, std::shared_ptr<Container>> _containers;
    QPointer<KPDocumentNode> _observed;
    QPointer<DragDropImageView> _printLogoView;
};
