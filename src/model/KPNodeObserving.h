#pragma once

#include "foundation/QNBroadcaster.h"

#include <QVariant>
#include <memory>

class KPBranchNode;
class KPDocumentNode;
class KPNode;
class KPReferenceNode;
class KPWarning;
class PMProperty;
class PMReference;
class QNZipArchive;
class QObject;
class QString;

namespace platform {
struct Error;
} // namespace platform

// The change messages of the document model, sent through the document's
// broadcaster. An observer derives from the messages it wants to hear; a
// message that no observer implements is dropped.
namespace KPNodeObserving {

// A stored value of the node (or a style-part entry of the node) changed; the
// first of a pair.
struct NodeDidChangeProperty : virtual QNBroadcastObserver
{
    virtual void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property)
        = 0;
};

// The second of the pair, keyed by the property's reference.
struct PropertyNodeDidChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue)
        = 0;
};

// A warning was added to the node, or (with none) one or all were removed.
struct NodeWarning : virtual QNBroadcastObserver
{
    virtual void notifiedOfNodeWarning(KPNode *node, const std::shared_ptr<KPWarning> &warning) = 0;
};

// The node has just joined the document.
struct NodeAttach : virtual QNBroadcastObserver
{
    virtual void notifiedOfNodeAttach(KPNode *node) = 0;
};

// The node is about to leave the document; it is still attached.
struct NodeDetach : virtual QNBroadcastObserver
{
    virtual void notifiedOfNodeDetach(KPNode *node) = 0;
};

// A document operation changed what the key names ("rootBranches",
// "pictures", "textnote" ...).
struct DocumentNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) = 0;
};

// The package is about to be made: an observer writes its own parts into the
// archive, or fails the save by filling the error.
struct DocumentNodeWillSave : virtual QNBroadcastObserver
{
    virtual void notifiedOfDocumentNodeWillSaveOutError(
        KPDocumentNode *document, QNZipArchive *archive, platform::Error *outError)
        = 0;
};

// A branch changed ("branches", "level", "picture" ...).
struct BranchNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) = 0;
};

// A reference changed; its kinds send this before their own message.
struct ReferenceNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &key) = 0;
};

// The kinds whose classes live elsewhere (references' kinds, legend, filters,
// bibliography, scheduling) announce themselves as nodes.
struct PictureNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfPictureNodeChange(KPNode *picture, const QString &key) = 0;
};

struct CommentNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfCommentNodeChange(KPNode *comment, const QString &key) = 0;
};

struct ConnectionNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfConnectionNodeChange(KPNode *connection, const QString &key) = 0;
};

struct LegendNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfLegendNodeChange(KPNode *legendItem, const QString &key) = 0;
};

struct FilterSetNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfFilterSetNodeChange(KPNode *filterSet, const QString &key) = 0;
};

struct FilterNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfFilterNodeChange(KPNode *filter, const QString &key) = 0;
};

struct BibliographySourceNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfBibliographySourceNodeChange(KPNode *source, const QString &key) = 0;
};

struct TaskNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfTaskNodeChange(KPNode *task, const QString &key) = 0;
};

struct TaskRelationNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfTaskRelationNodeChange(KPNode *relation, const QString &key) = 0;
};

struct TaskResourceNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfTaskResourceNodeChange(KPNode *resource, const QString &key) = 0;
};

struct ResourceAssignmentNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfResourceAssignmentNodeChange(KPNode *assignment, const QString &key) = 0;
};

struct ProjectNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfProjectNodeChange(KPNode *project, const QString &key) = 0;
};

struct CalendarNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfCalendarNodeChange(KPNode *calendar, const QString &key) = 0;
};

struct WeekDayNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfWeekDayNodeChange(KPNode *weekDay, const QString &key) = 0;
};

struct WorkingTimeNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfWorkingTimeNodeChange(KPNode *workingTime, const QString &key) = 0;
};

// A document setting was stored under the name.
struct SettingsContainerNodeChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfSettingsContainerNodeChange(KPNode *container, const QString &name) = 0;
};

// The print layout of the document must be redone; the sender is the print
// or publishing view, or none.
struct PrintInfoDidChange : virtual QNBroadcastObserver
{
    virtual void printInfoDidChange(QObject *sender) = 0;
};

} // namespace KPNodeObserving
