#pragma once

#include "dates/QNDateTime.h"
#include "dates/QNDateTimeFormatter.h"
#include "properties/PMContext.h"
#include "properties/PMContextNode.h"
#include "inspectors/KPBranchInspectorSections.h"
#include "inspectors/KPInspectorController.h"
#include "inspectors/KPPaneControls.h"
#include "model/KPNodeObserving.h"
#include "widgets/KPOwnedWidget.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class KPBranchNode;
class KPDocumentNode;
class KPNode;
class KPTaskNode;
class PMBranchStyle;
class PMTaskStyle;
class QCheckBox;
class QComboBox;
class QCompleter;
class QLineEdit;
class QStringListModel;
class QTimeEdit;

// The topic format pane: the text, frame, fill, line, boundary and shadow
// format of the selected topics, their title font, dates and, in task
// documents, their task data. Every attribute reads the value the selected
// topics share as a Mixed and writes one value to all of them through the
// model's setters, so one edit is one undo step:
//
//     pane.setColor(KPBranchInspector::ColorAttribute::TextFg, Qt::red);
//     pane.color(KPBranchInspector::ColorAttribute::TextFg);   // red, or multiple
//
// The pane keeps no values: it reads the model whenever a control asks.
// The style facades of the selection are made once per selection change.
// Main thread only.
class KPBranchInspector : public KPInspectorController,
                          public KPNodeObserving::NodeDidChangeProperty,
                          public KPNodeObserving::BranchNodeChange,
                          public KPNodeObserving::TaskNodeChange,
                          public KPNodeObserving::DocumentNodeChange,
                          public KPNodeObserving::CommentNodeChange,
                          public KPNodeObserving::NodeDetach
{
    Q_OBJECT

public:
    using Section = KPBranchInspectorSections::Section;

    explicit KPBranchInspector(QObject *parent = nullptr);
    ~KPBranchInspector() override;

    const QList<KPBranchNode *> &branches() const { return _branches; }

    // Style attributes of the selected topics, as tables of typed getter
    // and setter pairs (KPBranchInspectorAttributes.cpp).
    enum class ColorAttribute {
        TextFg,
        TextBg,
        Frame, // not applicable without a frame
        FrameFill1,
        FrameFill2, // not applicable without a frame
        Line,
        BoundaryFill,
        BoundaryFill2,
        BoundaryLine,
        Shadow,
    };
    enum class NumberAttribute {
        FrameWidth,
        FillMode,
        HatchPattern, // also the gradient direction
        LineWidth,
        BoundaryFillMode,
        BoundaryHatchPattern,
        BoundaryLineStyle,
        BoundaryLineWidth, // stored within 0 to 6
        BoundaryLineRoundness, // stored within 0 to 50, as both corner radii
        ShadowType,
        ShadowWidth,
        ShadowOffset,
        ShadowAngle,
        TitleFontSize,
    };
    enum class FlagAttribute { Collapsed, BoundaryShow };

    Mixed<QColor> color(ColorAttribute attribute) const;
    void setColor(ColorAttribute attribute, const QColor &value);
    Mixed<double> number(NumberAttribute attribute) const;
    void setNumber(NumberAttribute attribute, double value);
    Mixed<bool> flag(FlagAttribute attribute) const;
    void setFlag(FlagAttribute attribute, bool value);

    // 0 left, 1 centre, 2 right, 3 justified; a stored natural alignment
    // reads 4294967295, and a mixed or missing one 0.
    quint32 branchTextAlignment() const;
    void setBranchTextAlignment(quint32 code);
    bool isAvailableBranchTextAlignment() const;
    // Yes for multiple frame types.
    bool branchHasFrame() const;
    Mixed<std::optional<QFont>> branchTitleFont() const;
    void setBranchTitleFont(const std::optional<QFont> &font);
    // Shadow type 2 (a plain offset shadow) names and limits its controls apart.
    QString branchFrameShadowTitle1() const;
    QString branchFrameShadowTitle2() const;
    double branchFrameShadowMaxOffset() const;
    double branchFrameShadowMaxWidth() const;

    // Topic fields.
    Mixed<QString> branchTitle() const;
    void setBranchTitle(const QString &title);
    Mixed<QString> branchComment() const;
    void setBranchComment(const QString &comment);
    Mixed<bool> branchIncludeInExport() const;
    void setBranchIncludeInExport(bool include);

    // The last selected topic's picture position (4, 8 or 12) and the frame
    // layout of its picture (0 to 3), kept apart: each setter leaves the
    // other value as it is. Both read 4 without a selection.
    qint64 picturePosition() const;
    void setPicturePosition(qint64 position);
    qint64 pictureFrameLayout() const;
    void setPictureFrameLayout(qint64 layout);
    // Read from the last selected topic, written to all.
    qint64 timelineTopicPosition() const;
    void setTimelineTopicPosition(qint64 position);

    // Swap the first and second fill colours of every selected topic.
    void swapBranchColors();
    void swapBoundaryColors();

    // Title font controls (KPBranchInspectorFont.cpp): the last selected
    // topic's font; a choice applies a font built from it to every topic.
    std::optional<QFont> branchTitleFontSingle() const;
    // A family lacking the shown font's face takes its first face.
    void fontListAction(const QString &family);
    void fontFaceAction(const QString &face);
    void fontSizeAction(double size);
    // The family shown for a font: an installed one.
    static QString shownFamilyForFont(const QFont &font);

    // Dates (KPBranchInspectorDates.cpp). The entries are texts typed into
    // the date fields of the document's time scale.
    // `resolution`: how much of the date the entry holds, as the field's
    // picker left it; -1 keeps the topic's.
    void beginDateAction(const QString &text, int resolution = -1);
    void endDateAction(const QString &text, int resolution = -1);
    // Task management: the time of day of the begin or end date.
    void beginTimeAction(int hour, int minute);
    void endTimeAction(int hour, int minute);
    bool beginDateActive() const;
    void setBeginDateActive(bool active);
    bool endDateActive() const;
    void setEndDateActive(bool active);
    bool beginTimeResolution() const;
    void setBeginTimeResolution(bool time);
    bool endTimeResolution() const;
    void setEndTimeResolution(bool time);
    void deleteTimes();
    bool canResetTime() const;
    const std::optional<QNDateTime> &currentBeginDate() const { return _currentBeginDate; }
    const std::optional<QNDateTime> &currentEndDate() const { return _currentEndDate; }
    // What the date fields show, read afresh.
    struct DateFieldState
    {
        QString text;
        QString placeholder;
        bool editable = false;
        bool enabled = true;
    };
    // How a begin or end field reads and writes its date now.
    QNDateTimeFormatter dateFieldFormatter(bool end) const;
    DateFieldState beginDateField()
    {
        fillDates();
        return _beginField;
    }
    DateFieldState endDateField()
    {
        fillDates();
        return _endField;
    }

    // Task fields (KPBranchInspectorTasks.cpp).
    Mixed<qint64> priority() const;
    void setPriority(qint64 priority);
    // Task management rounds to tens, halves to even.
    Mixed<qint64> completion() const;
    void setCompletion(qint64 percent);
    // Text up to its "%" sign.
    void setCompletionText(const QString &text);
    // The selection's duration in its unit; several topics of different
    // durations show as multiple values, as their differing dates do.
    Mixed<QString> duration() const;
    void setDuration(const QString &text);
    // 0 minutes, 1 hours, 2 days, 3 weeks, 4 months; the shown number stays.
    qint64 durationFormat() const;
    void setDurationFormat(qint64 unit);
    bool canChangeDuration() const;
    Mixed<bool> isActiveTask() const;
    void setActiveTask(bool active);
    Mixed<bool> isHiddenTask() const;
    void setHiddenTask(bool hidden);
    Mixed<bool> activeOnlineTasks() const;
    void setActiveOnlineTasks(bool online);
    void toggleOnlineTasks();

    // Task bar style of the first task (project management), written to all.
    enum class TaskColorAttribute { Fill, FillAlt, Border, Text, Resources };
    std::optional<QColor> taskColor(TaskColorAttribute attribute) const;
    void setTaskColor(TaskColorAttribute attribute, const QColor &value);
    std::optional<double> taskBorderWidth() const;
    void setTaskBorderWidth(double width);
    qint64 taskHatchPattern() const;
    void setTaskHatchPattern(qint64 pattern);
    qint64 taskFillMode() const;
    void setTaskFillMode(qint64 kind);
    void swapTaskColors();

    // Resources: the first topic's, and those it could still take.
    QList<KPNode *> selectedTaskResources() const;
    QList<KPNode *> allowResources() const;
    // Names of allowed resources beginning with the text, regardless of
    // case and accents.
    QStringList resourceCompletions(const QString &prefix);
    // The committed field: names separated by commas. Names the document
    // lacks become new resources now, and every selected topic gets the list.
    void resourcesEdited(const QString &text);
    static QString foldedForMatching(const QString &text);

    // The pane.
    bool isApplicable() const override;
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;
    void updateControls() override;
    void invalidate() override;
    bool isStyleEditor() const;
    QString citationButtonTitle() const;
    // The sections the last inspectorView() chose.
    QList<Section> shownSections() const { return _shownSections; }
    KPBranchInspectorSections::Inputs sectionInputs() const;

    // Model notices.
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfTaskNodeChange(KPNode *task, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    // The comment of a selected topic, made or typed after it was selected.
    void notifiedOfCommentNodeChange(KPNode *comment, const QString &key) override;
    void notifiedOfNodeDetach(KPNode *node) override;

protected:
    void selectionWillChange() override;
    void selectionDidChange() override;

private:
    template <class T, class Getter> Mixed<T> styleAttribute(Getter getter) const;
    template <class Setter, class V> void setStyleAttribute(Setter setter, const V &value);
    QList<PMBranchStyle *> styles() const;
    qint32 timeScale() const;
    qint32 layoutTag() const;
    KPDocumentNode *documentNode() const;
    bool computeHasBoundary() const;
    Mixed<QColor> readColor(ColorAttribute attribute) const;
    // Reads of the selection's colours and numbers, kept until the document
    // or the selection changes, so a rebuild and its refresh walk a large
    // selection once.
    void forgetReads() const;
    // The context whose remembered defaults serve a pass of reads of the
    // whole selection.
    PMContext *readingContext() const;
    void setDurations(double seconds, std::optional<qint32> format);
    void modelChanged();

    // Building the sections.
    void loadInterface();
    KPPaneSection *section(Section which, const QString &title);
    KPPaneControls &controlsOf(KPPaneSection *owner);
    void buildTextSections();
    void buildFrameSections();
    void buildBoundarySections();
    void buildDateSections();
    void buildTaskSections();
    void buildFontControls(KPPaneSection *font);
    void refreshFontControls();
    void refreshDateControls();
    QWidget *galleryView(Section which);
    QList<QWidget *> pictureSections();
    void releaseForeignSections(const QList<QWidget *> &kept);

    // Dates.
    struct DateInput
    {
        std::optional<QNDateTime> value;
        bool readable = true;
        // Why unreadable text is no date.
        QString error;
    };
    DateInput readDate(const QString &text, bool end) const;
    // An entry a field refuses: the "Invalid value" alert with the reason,
    // and the fields show the selection's values again.
    void refuseEntry(const QString &reason);
    void alertOnceLater(const QString &title, const QString &message);
    // The container joined a window: the controls are read again shortly.
    void inspectorViewDidMoveToWindow();
    // The resolution an entry is stored with: the picker's where the scale
    // leaves it to the field's formatter.
    int entryResolution(bool end, int entered) const;
    int fieldResolution(bool end) const;
    void fillDates();
    void setDates(const std::optional<QNDateTime> &begin, bool setBegin,
        const std::optional<QNDateTime> &end, bool setEnd);

    QList<KPBranchNode *> _branches;
    QList<std::shared_ptr<PMBranchStyle>> _styles;
    QList<KPTaskNode *> _tasks;
    bool _hasTasks = false;
    QSet<const KPNode *> _observedNodes;
    mutable std::map<ColorAttribute, Mixed<QColor>> _colorReads;
    mutable std::map<NumberAttribute, Mixed<double>> _numberReads;
    // Per selected topic, gathered once for all the attributes read: the keys
    // it and its title hold values of (sorted), and whether the style parts
    // keep a group of its own. Empty when forgotten.
    struct OwnKeys
    {
        bool gathered = false;
        bool grouped = false;
        std::vector<const PMReference *> held;
    };
    mutable std::vector<OwnKeys> _ownKeys;
    mutable quint64 _ownKeysGeneration = 0;
    // Whether the topic may read other than its level for the keys, as
    // PMStyle::holdsOwnValues tells, for a plain topic and keys it keeps itself.
    bool holdsOwnKeys(qsizetype index, PMContextNode *node,
        const QList<PMReference *> &sortedReferences, const QSet<QString> &styleGroups) const;
    QPointer<KPDocumentNode> _observed;
    bool _hasRootBranches = false;
    bool _hasBoundary = false;
    bool _viewUpdateWanted = false;
    bool _boundaryChanged = false;

    std::optional<QNDateTime> _currentBeginDate;
    std::optional<QNDateTime> _currentEndDate;
    DateFieldState _beginField;
    DateFieldState _endField;
    int _beginResolution = 2;
    int _endResolution = 2;
    bool _beginTimeOn = false;
    bool _endTimeOn = false;

    std::optional<QStringList> _resourcesKeywords;
    QStringList _matches;

    KPOwnedWidget<QWidget> _containerView;
    std::unique_ptr<QWidget> _holder;
    // Each section's controls, so a refresh reads only what is shown.
    std::map<const KPPaneSection *, KPPaneControls> _controls;
    QMap<Section, KPPaneSection *> _sections;
    QList<Section> _shownSections;
    QPointer<QWidget> _pictureHome;
    QList<QPointer<QWidget>> _pictureWidgets;
    QCheckBox *_inExportButton = nullptr;
    QComboBox *_fontsList = nullptr;
    QComboBox *_fontFaces = nullptr;
    QLineEdit *_resourcesField = nullptr;
    QLineEdit *_resourcesPMField = nullptr;
    QStringListModel *_completionModel = nullptr;
    QList<QLineEdit *> _beginDateFields;
    QList<QLineEdit *> _endDateFields;
    QCheckBox *_beginDateChkTM = nullptr;
    QCheckBox *_endDateChkTM = nullptr;
    QCheckBox *_beginTimeChkTM = nullptr;
    QCheckBox *_endTimeChkTM = nullptr;
    QTimeEdit *_beginTimeViewTM = nullptr;
    QTimeEdit *_endTimeViewTM = nullptr;
};
