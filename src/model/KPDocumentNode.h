#pragma once

#include "model/KPNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceHost.h"
#include "model/KPTaskSupport.h"
#include "model/KPTaskSyncSupport.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <memory>

class KPBranchNode;
class KPCustomPropertyManager;
class KPFilterNode;
class KPFilterSetNode;
class KPReferenceNode;
class KPWarning;
class PMContext;
class PMReference;
class PMStorage;
class QNDateTimeFormatter;
class QNZipArchive;

namespace platform {
class NotificationCenter;
class XMLDocument;
} // namespace platform

// The root node and owner of one document: its node collections, style
// parts, property context, undo manager link and change broadcaster.
//
// The document object makes one document node, fills it (with `loading` set,
// which silences the broadcaster) and calls destroy() when it closes; the
// destructor tears down what destroy() has not:
//
//     auto document = std::make_shared<KPDocumentNode>();
//     document->addToObservers(view);            // hears every change
//     ...
//     document->destroy();
//
// Nodes attached to the document are found by id through an index kept by
// attaching and detaching. Main thread only.
class ZTStyleDocument;
class PMDocumentStyle;
class PMInfoStyle;

class KPDocumentNode : public KPNode,
                       public KPReferenceHost,
                       public KPNodeObserving::BranchNodeChange,
                       public KPNodeObserving::ReferenceNodeChange,
                       public KPNodeObserving::CommentNodeChange,
                       public KPNodeObserving::TaskResourceNodeChange,
                       public KPNodeObserving::SettingsContainerNodeChange
{
    Q_OBJECT

public:
    // The fixed id under which the package writes the document node.
    static const QString mainDocumentId;

    KPDocumentNode();
    // A document node without storage, for the package reader to fill from
    // the main part's "document" element.
    explicit KPDocumentNode(Uninitialised);
    ~KPDocumentNode() override;

    // The package whose "Resources" folder holds the embedded files; an empty
    // one until the package reader hands over the document's own.
    QNZipArchive &resourceArchive() override;
    // Task, relation and calendar nodes are attached nodes of the document,
    // so the id index finds them.
    KPNode *taskCalendarForId(const QString &uniqueId) override;
    KPNode *taskForId(const QString &uniqueId) override;
    KPNode *taskRelationForId(const QString &uniqueId) override;

    // A document node cannot be copied.
    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;
    // A document node has no parent: none is accepted, anything else fails.
    void setParentNode(KPNode *parent) override;

    // Tears the document down: detaches every node, leaves the undo manager
    // and the broadcaster. The destructor calls it when nobody did.
    void destroy();
    bool destroying() const { return _deallocating; }
    void setDestroying(bool destroying) { _deallocating = destroying; }

    bool isDocument() const override { return true; }
    qint32 length() const { return 0; }

    // Flags.
    bool isReadonly() const override { return _readonly; }
    void setReadonly(bool readonly);
    bool loading() const { return _loading; }
    void setLoading(bool loading);
    bool viewing() const { return _viewing; }
    void setViewing(bool viewing) { _viewing = viewing; }
    qint32 timeScaleType() const { return _timeScaleType; }
    // Gives a project-management document the project a reader built; the
    // node is attached here.
    void setProject(const std::shared_ptr<KPNode> &project)
    {
        if (_project)
            _project->setParentNode(nullptr);
        _project = project;
        if (_project)
            _project->setParentNode(this);
    }
    // Set when a style file is opened as a document: style edits then go to
    // the level styles of the shared part.
    bool isStyleTemplate() const { return _isStyleTemplate; }
    void setStyleTemplate(bool styleTemplate) { _isStyleTemplate = styleTemplate; }
    bool documentIsStyleTemplate() const override { return _isStyleTemplate; }

    // The document's custom property definitions, made on first request.
    KPCustomPropertyManager *customPropertyManager();

    // Broadcaster.
    QNBroadcaster *observers();
    void addToObservers(QNBroadcastObserver *observer);
    void removeFromObservers(QNBroadcastObserver *observer);
    void addObserverForTarget(QNBroadcastObserver *observer, const KPNode *target);

    // Undo. Changes made in quick succession form one undo step: the first
    // change opens a group and the group closes undoGroupingDelay seconds
    // after the last one. The step is named by the first change whose name
    // does not begin with "_".
    static constexpr double undoGroupingDelay = 0.3;
    // The undo manager; none while the document is torn down or undo is off.
    platform::UndoManager *undoManager() const;
    // Closes the open step of the current manager before it is replaced.
    void setUndoManager(platform::UndoManager *undoManager);
    // Nesting: undo stays off until every disable is matched by an enable.
    void disableUndo() { ++_undoDisabled; }
    void enableUndo();
    // The manager, ready to record the inverse operation of a change of the
    // target in the open step; none when undo is off.
    KPUndoProxy undoActionWithTarget(const QString &actionName, const void *target);
    // Closes the open step at once; a name given replaces the step's name.
    void undoSaveState(const QString &actionName);

    // Announces a change of the document through its broadcaster.
    void notifyDocumentChange(const QString &key);
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &key) override;
    void notifiedOfCommentNodeChange(KPNode *comment, const QString &key) override;
    void notifiedOfTaskResourceNodeChange(KPNode *resource, const QString &key) override;
    void notifiedOfSettingsContainerNodeChange(KPNode *container, const QString &name) override;

    // Root branches; the first is the central topic.
    using BranchList = QList<std::shared_ptr<KPBranchNode>>;
    using NodeList = QList<std::shared_ptr<KPNode>>;
    const BranchList &rootBranches() const { return _branches; }
    const BranchList &branches() const { return _branches; }
    void setBranches(const BranchList &branches);
    void addRootBranch(const std::shared_ptr<KPBranchNode> &branch);
    // Appends for -1 or an index beyond the end; ignores an index below -1.
    void insertRootBranch(const std::shared_ptr<KPBranchNode> &branch, qint64 index);
    void insertBranch(const std::shared_ptr<KPBranchNode> &branch, qint64 index)
    {
        insertRootBranch(branch, index);
    }
    void removeRootBranch(const std::shared_ptr<KPBranchNode> &branch);
    void removeBranch(const std::shared_ptr<KPBranchNode> &branch) { removeRootBranch(branch); }
    KPBranchNode *branchForId(const QString &uniqueId);

    // Floating pictures and text notes.
    const NodeList &pictures() const { return _pictures; }
    void setPictures(const NodeList &pictures);
    void addPicture(const std::shared_ptr<KPNode> &picture);
    void removePicture(const std::shared_ptr<KPNode> &picture);
    KPNode *pictureForId(const QString &uniqueId) const;
    const NodeList &comments() const { return _comments; }
    void setComments(const NodeList &comments);
    void addComment(const std::shared_ptr<KPNode> &comment);
    void removeComment(const std::shared_ptr<KPNode> &comment);
    KPNode *commentForId(const QString &uniqueId) const;
    // Pictures and text notes alike; other nodes are ignored.
    void addFloatingNode(const std::shared_ptr<KPNode> &node);
    void removeFloatingNode(const std::shared_ptr<KPNode> &node);
    // The floating nodes whose floating target is the node, in list order.
    NodeList picturesLinkedTo(const KPNode *node) const;
    NodeList commentsLinkedTo(const KPNode *node) const;
    NodeList nodesLinkedTo(const KPNode *node) const;

    // Embedded icon items.
    const NodeList &iconItems() const { return _iconItems; }
    void setIconItems(const NodeList &iconItems);
    void addIconItem(const std::shared_ptr<KPNode> &iconItem);
    void removeIconItem(const std::shared_ptr<KPNode> &iconItem);
    void removeIconItemForId(const QString &uniqueId);
    KPNode *iconItemForId(const QString &uniqueId) const;
    // Icons in use (KPDocumentNodeIcons.cpp): those the branches carry, each
    // once in order of first use; then, for allIcons, the legend's not
    // already listed.
    QStringList documentIcons();
    QStringList allIcons();
    // Puts the icon on the branch: in place of the branch's first icon of
    // the same group when the installed library makes that group exclusive,
    // else after its icons. One undo step.
    void applyIcon(const QString &icon, KPBranchNode *branch);
    // Brings the icon items in line with allIcons: items of icons no longer
    // used are removed, an icon in use without an item gets one from the
    // installed icon library (none when no library is installed or it lacks
    // the icon), and every item keeps its bytes in the package.
    void updateEmbeddedIcons();
    // A new icon item holding the installed library's bytes of the icon;
    // none when there is no library or it has no bytes for the icon.
    KPNode *embedLibraryIcon(const QString &iconId);
    // The icon's picture: the document's own item's, else the installed
    // library's (which may give a stand-in for an icon it lacks); null when
    // neither has one.
    QImage iconImageForId(const QString &iconId);

    // Task resources.
    NodeList taskResources() const { return _taskResources; }
    qint64 countOfTaskResources() const { return _taskResources.size(); }
    void setTaskResources(const NodeList &taskResources);
    void addTaskResource(const std::shared_ptr<KPNode> &taskResource);
    void removeTaskResources(const NodeList &taskResources);
    void removeTaskResource(const std::shared_ptr<KPNode> &taskResource);
    KPNode *taskResourceForId(const QString &uniqueId) const;
    // The first resource of that name; none for an empty name.
    KPNode *taskResourceForName(const QString &name) const;
    // The resource of that name, made and added when there is none.
    KPNode *addTaskResourceForName(const QString &name);
    // The same; a resource made here also gets the address.
    KPNode *addTaskResourceForName(const QString &name, const QString &address);

    // Every branch in depth-first order, made on first request.
    const QList<KPBranchNode *> &allBranches();
    // 1-based position in allBranches; 0 for a branch not in it.
    qint64 entryForBranch(const KPBranchNode *branch);
    KPBranchNode *branchAtEntry(qint64 entry);

    // Connections of the other branches that point at the branch, in the
    // order of allBranches and of each branch's connections.
    QList<std::shared_ptr<KPReferenceNode>> connectionsToBranch(KPBranchNode *branch);
    // Removes the connections that joined since the last check (outside
    // reading) and point at no branch of the document: a branch copied from
    // another map leaves behind its connections to that map. Runs at the end
    // of the turn a connection joined in, so branches pasted together first
    // all arrive; a document being installed runs it at once.
    void checkJoinedConnections();
    // The same for every connection between the document's branches.
    void removeConnectionsLeadingNowhere();

    // Context and style parts.
    PMContext *defaultContext();
    std::shared_ptr<PMStorage> commonStyle();
    std::shared_ptr<PMStorage> userStyle();
    std::shared_ptr<PMStorage> sharedStyle();
    std::shared_ptr<PMStorage> layoutStyleForTag(qint32 tag);
    std::shared_ptr<PMStorage> styleForName(const QString &name);

    // Node registry.
    void addNode(KPNode *node);
    void removeNode(KPNode *node);
    KPNode *nodeForId(const QString &uniqueId);
    // Re-files a registered node whose id changed.
    void nodeIdDidChange(KPNode *node, const QString &oldId);

    // The package.
    // The bytes of the package part of exactly that name; empty when none.
    QByteArray dataNamed(const QString &name) const;
    // The data parsed as an XML document; null with an error when it is not one.
    static std::shared_ptr<platform::XMLDocument> loadXMLData(
        const QByteArray &data, platform::Error *outError);

    // Typed facades over the document's resolver, the whole document's
    // task information, per-node style entries and the colours the styles
    // use, each listed once in order of first use (KPDocumentNodeStyle.cpp).
    std::shared_ptr<PMDocumentStyle> documentStyle();
    std::shared_ptr<PMInfoStyle> infoStyle();
    // The task information topics may show here: it depends on the time
    // scale and on the kind of the document's layout (a timeline shows the
    // dates on its axis, the web-drawn layouts show none).
    QStringList infoProperties();
    void setShowAllBranchData(bool show);
    void resetShowBranchData();
    void clearStyleAttributesForNode(KPNode *node);
    void clearAllCustomStyleAttributes();
    static qsizetype colorsForProperties(
        const QList<std::shared_ptr<PMProperty>> &properties, QList<QColor> &colors);
    static qsizetype appendUsedColorsToList(QList<QColor> &colors, const PMStorage &storage);
    QList<QColor> documentColors();

    // Summary values, names and option lists (KPDocumentNodeSummary.cpp).
    // The title, else the file's name without extension, else the first root
    // branch's title on one line, else empty.
    QString documentName();
    QString narrationString() { return documentName(); }
    QString documentTitle();
    void setDocumentTitle(const QString &title);
    // The user's full name while none is set.
    QString userName();
    void setUserName(const QString &name);
    QString lastAuthor();
    void setLastAuthor(const QString &name);
    QString documentSubject();
    void setDocumentSubject(const QString &text);
    QString documentCompany();
    void setDocumentCompany(const QString &text);
    QString documentManager();
    void setDocumentManager(const QString &text);
    QString documentCategory();
    void setDocumentCategory(const QString &text);
    QString documentKeywords();
    void setDocumentKeywords(const QString &text);
    QString documentComments();
    void setDocumentComments(const QString &text);
    // Stamps of saving and reading: announced, but no undo step.
    qint64 documentRevision();
    void setDocumentRevision(qint64 revision);
    std::optional<QNDateTime> documentLastAccessed();
    void setDocumentLastAccessed(const std::optional<QNDateTime> &date);
    std::shared_ptr<QNDateTime> createDate();
    void setCreateDate(const std::shared_ptr<QNDateTime> &date);
    std::shared_ptr<QNDateTime> saveDate();
    void setSaveDate(const std::shared_ptr<QNDateTime> &date);
    std::shared_ptr<QNDateTime> printDate();
    void setPrintDate(const std::shared_ptr<QNDateTime> &date);
    // Clears what a new document made from another must not inherit; the
    // title stays.
    void cleanDocumentSettings();
    // Option lists kept with the document, changed in place by their users;
    // on first request the package's list of that name, else an empty one.
    QVariantMap &optionsForName(const QString &name);
    QVariantMap &userInterfaceOptions() { return optionsForName(QStringLiteral("ui-state")); }

    // Additional folders (KPDocumentNodeAdditionalFolders.cpp): the folders
    // of the files the document links, and those the user adds, by key (the
    // folder's last component, lengthened with parent components to stay
    // unique). "//folders//" lists the keys in order; each key's entry holds
    // "path", "files" (the linked files in it), "datas" (file path to bytes)
    // and "selected" (kept without files, copied by the exports);
    // "//references//" maps a reference's id to its file. The class
    // operations work on any such dictionary, the others on the document's.
    static QString addAdditionalFolder(const QString &folder, QVariantMap &info);
    static void removeAdditionalFolder(const QString &key, QVariantMap &info);
    // Answers "<folder key>/<file name>".
    static QString addAdditionalFolderForFilePath(
        const QString &filePath, const QByteArray &data, const QString &refId, QVariantMap &info);
    // A folder left without files and not selected goes.
    static void removeAdditionalFolderForFilePath(
        const QString &filePath, const QString &refId, QVariantMap &info);
    // Drops the first components of lengthened keys of folders with files
    // while the shorter key is free.
    static void optimizeAdditionalFoldersInfo(QVariantMap &info);
    // The option list "additional_folders", edited in place.
    QVariantMap &additionalFolders() { return optionsForName(QStringLiteral("additional_folders")); }
    // A copy of it the caller may change freely.
    QVariantMap copyAdditionalFolders() { return additionalFolders(); }
    QString addAdditionalFolder(const QString &folder);
    void removeAdditionalFolder(const QString &key);
    QString addAdditionalFolderForFilePath(const QString &filePath);
    void removeAdditionalFolderForFilePath(const QString &filePath);
    // The linked file of a reference, which its id names from then on.
    QString addAdditionalFolderForFilePath(const QString &filePath, const QString &refId) override;
    void removeAdditionalFolderForReferenceId(const QString &refId) override;
    QString additionalFilePathForReferenceId(const QString &refId) override;
    // The views' settings containers kept with the document: on first request
    // read from the package, else made empty, with the document as parent;
    // none while no package support is installed.
    KPNode *ztSettingsForName(const QString &name);
    KPNode *ganttOutlineSettings() { return ztSettingsForName(QStringLiteral("ganttoutline")); }
    KPNode *projectOutlineSettings() { return ztSettingsForName(QStringLiteral("setoutlinepm")); }
    KPNode *taskOutlineSettings() { return ztSettingsForName(QStringLiteral("setoutlinetask")); }
    KPNode *outlineSettings() { return ztSettingsForName(QStringLiteral("setoutline")); }
    KPNode *taskdistributionSettings()
    {
        return ztSettingsForName(QStringLiteral("taskdistribution"));
    }
    // The words spell checking ignores, one list for all of the user's documents.
    QStringList ignoredWords();
    void setIgnoredWords(const QStringList &words) { _ignoredWords = words; }
    void saveIgnoredWords();
    // The file's modification date, read once; now while there is no file
    // (KPDocumentNodeOrigin.cpp).
    QDateTime modificationDate();
    // The document's spell-checking tag, taken once; never 0.
    qint64 spellDocumentTag();
    // Nothing makes a document a base template.
    bool isBaseTemplate() const { return false; }
    // Who wrote the file (1 this program, 2 the other known writer, 0 not
    // known) and its version, as the package reader found them.
    qint32 documentGenerator() const { return _documentGenerator; }
    quint64 generatorVersion() const { return _generatorVersion; }
    void setDocumentOrigin(qint32 generator, quint64 version);

    // Filter state, focus, numbering and layout, kept as values of the
    // document style (KPDocumentNodeFocusAndLayout.cpp).
    bool isFilterActive();
    void resetActiveFilter();
    // The document's filters, made on first request: from the package's
    // main part when it held them, else from its old filters part, else
    // empty (KPDocumentNodeFilters.cpp).
    std::shared_ptr<KPFilterSetNode> filterSet();
    // The filter of the set that the document style names as active, while
    // filtering is on; none otherwise.
    KPFilterNode *currentFilter();
    // Makes the filter (none: no filter) the active one; "activefilter" is
    // announced even when it already was.
    void setCurrentFilter(KPFilterNode *filter);
    // Filtering is on with a filter of the set (not an icon or legend filter).
    bool isCustomFilterActive();
    // Quick filters (KPDocumentNodeFilters.cpp): a branch is visible when it
    // or a branch below it carries the icon, or matches the legend item (its
    // icon, or its colour as the frame fill); every branch is marked.
    void applyFilterIcon(const QString &icon);
    // None resets the filter.
    void applyFilterLegend(KPNode *legendItem);
    KPBranchNode *focusedBranch();
    void setFocusedBranch(KPBranchNode *branch);
    qint32 documentNumbering();
    void setDocumentNumbering(qint32 scheme);
    qint64 documentNumberingStartLevel();
    void setDocumentNumberingStartLevel(qint64 level);
    // The layout tag the document type and subtypes name; 0 when they name none.
    qint32 documentLayout();
    // A valid new tag is stored, written to the document style and announced.
    void setDocumentLayout(qint32 tag);
    void updateDocumentLayout();
    static qint32 layoutTagForDocumentType(qint32 layoutType, const QString &subType);
    static QList<qint32> documentTagsForType(qint32 layoutType);

    // Legend, citations and bibliography sources (KPDocumentNodeLegendAndCitations.cpp).
    // Each list is edited with undo and announced under its key ("legend",
    // "citations", "bibliographySources"); citations and sources are read
    // through the installed bibliography support.
    const NodeList &legend() const { return _legendItems; }
    void setLegend(const NodeList &items);
    void addLegendItem(const std::shared_ptr<KPNode> &item);
    void insertLegendItem(const std::shared_ptr<KPNode> &item, qint64 index);
    void removeLegendItem(const std::shared_ptr<KPNode> &item);
    void removeLegendItems(const QList<qint64> &indexes);
    // A grey colour item or a "happy" icon item labelled "Label", inserted at
    // an index inside the list, else appended.
    std::shared_ptr<KPNode> addLegendItemWithType(qint32 type, qint64 index);
    qint64 indexForLegendItem(const KPNode *item) const;
    KPNode *legendItemForId(const QString &uniqueId) const;
    // Each once, in list order.
    QStringList legendIcons();
    QList<QColor> legendColors();

    const NodeList &citations() const { return _citationItems; }
    void setCitations(const NodeList &citations);
    void addCitation(const std::shared_ptr<KPNode> &citation);
    void insertCitation(const std::shared_ptr<KPNode> &citation, qint64 index);
    void removeCitation(const std::shared_ptr<KPNode> &citation);
    void removeCitations(const NodeList &citations) override;
    qint64 indexForCitation(const KPNode *citation) const;
    KPNode *citationsForId(const QString &uniqueId) const;
    // None for no source and no owner, and when nothing matches.
    std::optional<NodeList> citationsForSourceAndOwner(
        const QString &sourceId, const QString &ownerId);
    std::optional<NodeList> citationsForSource(const QString &sourceId);
    std::optional<NodeList> citationsForOwner(const QString &ownerId);
    QStringList allCitationOwners();
    NodeList citationsOwnedBy(const QString &ownerId) override;
    void addCitations(const NodeList &citations) override;

    const NodeList &bibliographySources() const { return _bibliographyItems; }
    void setBibliographySources(const NodeList &sources);
    // Nothing when a source of the same source id is listed.
    void addBibliographySource(const std::shared_ptr<KPNode> &source);
    // Removes the citations of the source with it, in the same undo step.
    void removeBibliographySource(const std::shared_ptr<KPNode> &source);
    // Made and appended quietly when there is none, so a citation never
    // lacks its source.
    std::shared_ptr<KPNode> bibliographySourceForId(const QString &sourceId);
    std::shared_ptr<KPNode> bibliographySourceForCitation(KPNode *citation);
    KPNode *bibliographySourceForAttribute(const QString &name, const QVariant &value);
    KPNode *bibliographySourceForType(const QString &type, const QVariantMap &attributes);

    // Solutions the warnings pane offers (KPDocumentNodeWarningSolving.cpp):
    // extracting a resource an unpacked document still embeds, removing an
    // icon the document lacks from its branch or legend item.
    QString warningSolveTitle(const KPWarning &warning);
    bool warningSolve(const KPWarning &warning);
    // Asks where to save an embedded resource and writes it there.
    bool extractResource(const QString &resource);
    // Asks for the file to save into: the start folder (empty for none), the
    // proposed name and the file extension; empty when the user cancels. The
    // warnings pane installs its save dialog; without one nothing is extracted.
    using SavePathChooser = std::function<QString(
        const QString &folder, const QString &proposedName, const QString &extension)>;
    static void setSavePathChooser(SavePathChooser chooser);

    // Time scale, project, engine and task lookups (KPDocumentNodeTimeScale.cpp).
    // The project node and the engine come from the installed task support.
    static qint32 defaultDateResolutionForScaleType(qint32 type);
    QNDateTimeFormatter &timeScaleFormatter();
    // Converts the whole document to the scale: leaving a date scale clears
    // every branch's dates, nothing is announced but the scale, and the undo
    // history is emptied. The window asks branchesLosingDates() first.
    void setTimeScaleType(qint32 type);
    // The branches whose dates switching to the scale would clear.
    qint64 branchesLosingDates(qint32 type);
    // Changes the scale as an undoable edit, leaving the branches alone.
    void setTimeScaleTypeWithoutCreatingPMEngine(qint32 type);
    static QNDateTime applyEndTimeDefinitionsForDate(const QNDateTime &date, qint32)
    {
        return date;
    }
    // None outside project management.
    KPNode *project();
    KPTaskSupport::Engine *pmEngine();
    // Drops the task links whose predecessor left the document, without undo.
    void analizeAndFix();
    void updateTaskDependencies();
    // A pass the user did not ask for (a project just made or imported): its
    // dates are no undo step. False when the document has no engine.
    bool scheduleOutsideUndo();
    void updateCosts();
    QList<KPNode *> allTasks();
    QList<KPNode *> allTasksRelations();
    QString documentTaskSyncProjectId();
    void notifyTaskSyncChange(const QString &key) { notifyDocumentChange(key); }
    // The online task service (KPTaskSyncSupport): off, and no
    // synchronising object, while no service is installed.
    bool isShowTaskSync() const;
    // With requireProjectId, also only when the document names its online project.
    bool isTaskSyncEnabled(bool requireProjectId);
    // The document's synchronising object, made on first request, in task
    // and project management only; `drop` destroys it and answers none.
    KPTaskSyncSupport::TaskSync *taskSyncBrowser(bool drop = false);

    // Fills style parts from style documents (KPDocumentNodeStyleLoading.cpp).
    // Replaces a part's style values with a source's.
    void updateStyleFromStyle(const QString &partName, const PMStorage &source);
    // Replaces the parts of one layout with those the style holds.
    void applyDocumentStyle(const ZTStyleDocument *style, qint32 layoutTag);
    bool loadStyleDefined() const { return !_loadedStyles.isEmpty(); }
    // Applies the style files the document names for its layout families. A
    // named style is applied once: its name is then cleared, so the parts the
    // user edits and saves are what the next open shows.
    void _loadStyles();
    void _loadStyle(const QString &key, qint32 layoutTag);

    // Getters of the virtual and read-only document keys.
    Q_INVOKABLE QVariant documentTimetype() const;
    Q_INVOKABLE QVariant documentUndostatechanged() const;

protected:
    // The package side of the node (src/package) reads and writes these fields.
    friend class KPDocumentPackage;

    static void registerDocumentProperties();

    void _undoGroupingBegin(platform::UndoManager *manager);
    void _undoGroupingEnd(const QString &actionName);
    void _scheduleUndoGroupingEnd(double delay);
    void _subscribeUndoManager();
    void _unsubscribeUndoManager();
    void _unwatchUndoManager();
    void _undoUpdate(const QString &notificationName);
    void _notifyChange();
    // Removes the connections whose target branch left the document.
    void _updateBranchRelations();
    void removeConnectionsLeadingNowhere(const QSet<KPNode *> &connections);

    bool _deallocating = false;
    bool _loading = false;
    bool _viewing = false;
    bool _readonly = false;
    bool _isStyleTemplate = false;
    std::unique_ptr<KPCustomPropertyManager> _customPropertyManager;
    std::unique_ptr<QNZipArchive> _zipArchive;
    QDateTime _modificationDate;
    qint64 _spellDocumentTag = 0;
    qint32 _documentGenerator = 0;
    quint64 _generatorVersion = 0;
    // The parts the package reader could not read, in package order.
    QStringList _damagedParts;
    QPointer<platform::UndoManager> _undo;
    // Where the manager posts; known while the manager lives.
    platform::NotificationCenter *_undoCenter = nullptr;
    QMetaObject::Connection _undoManagerWatch;
    qint32 _undoDisabled = 0;
    qint64 _undoCounter = 0;
    std::unique_ptr<QNBroadcaster> _observers;
    qint32 _documentLayout = -1;
    std::unique_ptr<PMContext> _defaultContext;
    QHash<QString, std::shared_ptr<PMStorage>> _styles;
    QHash<QString, std::shared_ptr<ZTStyleDocument>> _loadedStyles;

    // The collections; their kinds narrow these lists as they are built.
    BranchList _branches;
    QList<std::shared_ptr<KPNode>> _pictures;
    QList<std::shared_ptr<KPNode>> _comments;
    QList<std::shared_ptr<KPNode>> _iconItems;
    // Items a refresh took out because no topic or legend used their icon,
    // by icon: an undo after the save that gives a topic the icon back finds
    // its picture again, also one no icon library has.
    QHash<QString, std::shared_ptr<KPNode>> _retiredIconItems;
    QList<std::shared_ptr<KPNode>> _legendItems;
    QList<std::shared_ptr<KPNode>> _bibliographyItems;
    QList<std::shared_ptr<KPNode>> _citationItems;
    QList<std::shared_ptr<KPNode>> _taskResources;
    std::shared_ptr<KPFilterSetNode> _filters;
    QMap<QString, std::shared_ptr<KPNode>> _ztsettings;
    std::shared_ptr<KPNode> _project;
    std::unique_ptr<KPTaskSupport::Engine> _pmEngine;
    std::unique_ptr<KPTaskSyncSupport::TaskSync> _taskSync;
    std::unique_ptr<QNDateTimeFormatter> _timeScaleFormatter;
    QList<KPBranchNode *> _allBranches;
    qint32 _timeScaleType = 0;
    QHash<QString, QVariantMap> _plists;
    QStringList _ignoredWords;
    QSet<QString> _embeddedResources;

public:
    // The undo key of a list's replace operation and the list's change key.
    struct ListKeys
    {
        QString replaceUndoKey;
        QString changeKey;
    };

private:
    template <class List> void detachAll(List &nodes);
    // Registers the list's replace operation with its current content.
    void registerNodesUndo(const QString &undoKey, NodeList &list, const ListKeys &keys);
    void registerBranchesUndo(const QString &undoKey);
    // The generic list edits: replace, add (parenting first or last) and remove.
    void replaceNodes(NodeList &list, const NodeList &nodes, const ListKeys &keys);
    void appendNode(NodeList &list, const std::shared_ptr<KPNode> &node, const QString &undoKey,
        const ListKeys &keys, bool parentFirst);
    void removeNodeFromList(NodeList &list, const std::shared_ptr<KPNode> &node,
        const QString &undoKey, const ListKeys &keys);
    // Parents the node, then inserts it at an index within 0 and the count.
    void insertNodeInList(NodeList &list, const std::shared_ptr<KPNode> &node, qint64 index,
        const QString &undoKey, const ListKeys &keys);

    // Connections attached to the document, so relation checks and incoming
    // connection lookups need not walk every branch.
    QSet<KPNode *> _connectionNodes;
    // Connections that joined outside reading since the last check.
    QSet<KPNode *> _joinedConnections;
    // Ids of the branches that left since the last relation check: only
    // connections to them lose their target. A connection whose target never
    // named a branch of this document is kept, so reading a file or setting
    // the root branches loses none.
    QSet<QString> _departedBranchIds;
    // The open undo step is ours: it closes after the quiet period.
    bool _manualUndoGroup = false;

    // Attached nodes by id, in the order they joined.
    // Ids are nearly always unique: one node is kept in place, with no list
    // to allocate per node.
    // The key carries its hash: growing the table then moves entries without
    // hashing every id again, and a probe compares hashes before it reads the
    // text of another id.
    struct NodeIdKey
    {
        explicit NodeIdKey(const QString &id)
            : id(id)
            , hash(qHash(id))
        {
        }
        QString id;
        size_t hash;
        friend bool operator==(const NodeIdKey &a, const NodeIdKey &b)
        {
            return a.hash == b.hash && a.id == b.id;
        }
        friend size_t qHash(const NodeIdKey &key, size_t seed) { return key.hash ^ seed; }
    };
    QHash<NodeIdKey, QVarLengthArray<KPNode *, 1>> _nodesById;
};
