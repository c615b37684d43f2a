// The page's access to the document's objects: reading and writing
// properties, the map structure, the selection both ways, and the edits.
#include "webhost/document/ZTHostAPI.h"

#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPLegendNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPTextNode.h"
#include "platform/RunLoop.h"
#include "properties/PMContext.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "views/KPDropTool.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// What a page reads for a task date or resolution the branch does not have.
std::shared_ptr<PMProperty> taskDefault(PMReference *ref)
{
    const QString &name = ref->propertyName();
    QVariant value;
    if (name == QLatin1String("task.start") || name == QLatin1String("task.end"))
        value = QStringLiteral("0001-01-01T00:00:00");
    else if (name == QLatin1String("task.startresolution")
        || name == QLatin1String("task.endresolution"))
        value = -1;
    // Any other name gets null, which tells getProperty to keep the result it already has.
    if (!value.isValid())
        return nullptr;
    auto property = PMProperty::propertyWithRef(ref);
    property->setValue(value);
    return property;
}

} // namespace

QStringList ZTHostAPI::stringList(const QVariant &value)
{
    // An invalid variant converts to an empty list, so callers need no check of their own for an
    // argument that is absent.
    QStringList list;
    for (const QVariant &item : value.toList())
        list << item.toString();
    return list;
}

PMReference *ZTHostAPI::referenceByName(const QString &name)
{
    PMReference *ref = ZTHostChanges::referenceNamed(name);
    // A name the property model does not know is reported once.
    if (ref && ref->f_warning()) {
        PMDefinition::logger().debug(QStringLiteral("UNKNOWN PROPERTY %1 FOR %2")
                                         .arg(name, QLatin1String(metaObject()->className())));
        ref->setF_warning(false);
    }
    return ref;
}

// Properties declared on this class are read from this object and ignore the node; the rest are
// resolved by the property context for the node. The result may be null, or a property without a
// value, so callers have to check both.
std::shared_ptr<PMProperty> ZTHostAPI::getProperty(const QString &name, KPNode *node)
{
    PMReference *ref = referenceByName(name);
    if (!ref)
        return nullptr;
    std::shared_ptr<PMProperty> property;
    if (ref->targetClass() == &ZTHostAPI::staticMetaObject) {
        property = PMProperty::propertyWithRef(ref, this);
    } else if (PMContext *context = propertyContext()) {
        property = context->lookupProperty(ref, node);
    }
    // The task default replaces only a missing or valueless result. A branch without a start date
    // answers "task.start" with 0001-01-01T00:00:00, while a valueless property of another name is
    // returned as it was found.
    if (!property || !property->hasValue()) {
        if (auto fallback = taskDefault(ref))
            return fallback;
    }
    return property;
}

// Writes through the same split as getProperty: own properties here, the rest through the context.
// An invalid value is allowed and is how resetProperty clears a property. Null means the name
// resolved to nothing, there was no context, or the context made no property.
std::shared_ptr<PMProperty> ZTHostAPI::setProperty(
    const QString &name, const QVariant &value, KPNode *node)
{
    PMReference *ref = referenceByName(name);
    if (!ref)
        return nullptr;
    if (ref->targetClass() == &ZTHostAPI::staticMetaObject) {
        auto property = PMProperty::propertyWithRef(ref, this);
        property->setValue(value);
        return property;
    }
    PMContext *context = propertyContext();
    if (!context)
        return nullptr;
    // Keys kept by a part of the node (a topic's title keeps the text keys)
    // are written there, where the node's own readers look.
    if (node) {
        // A new topic has no title part until something asks for it; a title
        // written before then would land on the topic, where nobody reads it.
        auto *branch = qobject_cast<KPBranchNode *>(node);
        // Calling titleNode() is done for its side effect of creating the title. It must come
        // before nodeForProperty below, which could otherwise find no title to answer with. The
        // last test leaves out keys whose class the branch itself derives from, since those belong
        // to the branch.
        if (branch && ref->targetClass() && KPTextNode::staticMetaObject.inherits(ref->targetClass())
            && !branch->metaObject()->inherits(ref->targetClass()))
            branch->titleNode();
        // If no KPNode is named as the keeper of the key, the write stays on the node that was
        // passed in.
        if (auto *owner = qobject_cast<KPNode *>(node->nodeForProperty(ref)))
            node = owner;
    }
    auto property = context->makeProperty(ref, node);
    if (property)
        property->setValue(value);
    return property;
}

void ZTHostAPI::notifiedOfLayoutContextDidChangeSelection(
    KPLayoutContext *, const KPSelection::Ptr &selection)
{
    if (!navigationComplete() || !_viewReady || !selection)
        return;
    // The page's commands may follow the selection (editing a topic needs
    // one): the states it gave are asked again once it knows the new one,
    // whoever changed it.
    QPointer<ZTHostAPI> self(this);
    // The work goes through a QPointer because this object may be destroyed before the run loop
    // gets to it; the call then does nothing.
    platform::RunLoop::main().perform(this, QStringLiteral("refreshButtonStates"), [self] {
        if (!self)
            return;
        // keys() returns a copy, so the loop is not disturbed if buttonUpdate changes _uistate.
        for (const QString &command : self->_uistate.keys())
            self->buttonUpdate(command);
    }, 0.0);
    // This test stands after the refresh on purpose: a selection set by the page still refreshes
    // its button states, but is not sent back to it as news.
    if (_changingSelection)
        return;
    QVariantList ids;
    for (KPBranchNode *branch : selection->allBranches())
        ids << branch->uniqueId();
    // The ids are wrapped in a list of their own, so the page function gets one array argument.
    // Two selected topics A and B arrive as ([A, B]), not as (A, B).
    jsEval(jsCall(QStringLiteral("window.OnSelectionChange"), QVariantList { QVariant(ids) }));
}

// Adds the content of the last drop to the target topic, trying a local file first, then a
// picture, then text. Success is answered with a list holding the drop type the page asked for; in
// the other cases the answer is empty.
QVariant ZTHostAPI::dropItems(ZTHostMsg &msg)
{
    const QVariantMap options = msg.arg(QStringLiteral("options")).toMap();
    const QString dropType = options.value(QStringLiteral("preferredDropType")).toString();
    KPBranchNode *branch = _documentNode
        ? _documentNode->branchForId(options.value(QStringLiteral("targetObjectId")).toString())
        : nullptr;
    if (dropType.isEmpty() || !branch) {
        msg.setError(QStringLiteral("dropItems needs a drop type and a target topic"));
        return {};
    }
    // What the page's web view took from the drop the page now handles.
    const QMimeData *data = host() ? host()->draggedPasteboard() : nullptr;
    // A research note goes in as what it holds: its first file, its picture
    // or its text.
    const KPDropTool::ResearchNote research = KPDropTool::readResearchNote(data);
    // This raw pointer belongs to the research note above, which therefore has to live until the
    // end of the function.
    const QMimeData *held = research.contents.get();
    // One that holds nothing usable is never its raw text.
    if (held || KPDropTool::isResearchNote(data))
        data = held;
    // For a research note without usable content, data is null by now, so the file, picture and
    // text tests all fail and the call ends in the log message below.
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    const QUrl file = urls.isEmpty() ? QUrl() : urls.first();
    // Pictures are read only out of a research note. The picture is null whenever held is, which
    // is why held->text() below needs no null check.
    const QImage picture = held ? KPDropTool::imageOfMimeData(held) : QImage();
    // Only the first URL counts. A web address is not a local file, so such a drop falls through
    // to the later tests and may be added as text.
    if (file.isLocalFile() && !file.toLocalFile().isEmpty()) {
        const QString path = file.toLocalFile();
        auto attachment = branch->addAttachmentWithType(KPReferenceNode::SubtypeFile);
        // The attachment starts as a plain file and is then refined by its suffix. For
        // /tmp/plan.v2.pdf the suffix is "pdf" and the title becomes "plan.v2", since only the
        // last suffix is cut off.
        attachment->setSubtype(KPReferenceNode::referenceTypeForFileType(QFileInfo(path).suffix()));
        attachment->setFilePath(path);
        attachment->setTitle(QFileInfo(path).completeBaseName());
    } else if (!picture.isNull()) {
        KPDropTool::addPictureOfImage(branch, picture, held->text());
    } else if (data && data->hasText()) {
        branch->addTextnote()->setTextString(data->text());
    } else {
        effectiveLog()->error(QStringLiteral("CANNOT PERFORM DROP TYPES: %1")
                                  .arg(data ? data->formats().join(QLatin1Char(',')) : QString()));
        return {};
    }
    return QVariantList { dropType };
}

void ZTHostAPI::bindObjectFunctions()
{
    // The lookup reads _documentNode at each call, so the handlers bound below follow a change of
    // document without being bound again.
    auto nodeFor = [this](const QVariant &oid) -> KPNode * {
        return ZTHostObjects(_documentNode).nodeForId(oid.toString());
    };
    bindFunction(QStringLiteral("getProperty"), [this, nodeFor](ZTHostMsg &msg) -> QVariant {
        const QVariant oid = msg.arg(QStringLiteral("oid"));
        // Leaving out the oid means the document itself. An oid that is given but matches nothing
        // yields a null node instead, and does not fall back to the document.
        KPNode *node = oid.isValid() ? nodeFor(oid) : _documentNode.data();
        auto property = getProperty(msg.stringArg(QStringLiteral("property")), node);
        const QString value = property ? property->jsonValueAsString() : QString();
        // A null string means there is no value and gives an empty answer; a value that is merely
        // an empty string is still returned as a string.
        return value.isNull() ? QVariant() : QVariant(value);
    });
    bindFunction(QStringLiteral("setProperty"), [this, nodeFor](ZTHostMsg &msg) {
        KPNode *node = nodeFor(msg.arg(QStringLiteral("oid")));
        if (node)
            setProperty(
                msg.stringArg(QStringLiteral("property")), msg.arg(QStringLiteral("value")), node);
        // The answer says whether the object was found, not whether the property could be written.
        return QVariant(node != nullptr);
    });
    bindFunction(QStringLiteral("resetProperty"), [this, nodeFor](ZTHostMsg &msg) {
        KPNode *node = nodeFor(msg.arg(QStringLiteral("oid")));
        // The invalid QVariant is the reset: it travels through setProperty to the same node an
        // ordinary write would reach.
        if (node)
            setProperty(msg.stringArg(QStringLiteral("property")), QVariant(), node);
        return QVariant(node != nullptr);
    });
    bindFunction(QStringLiteral("getProperties"), [this, nodeFor](ZTHostMsg &msg) {
        const QStringList names = stringList(msg.arg(QStringLiteral("properties")));
        const bool own = msg.boolArg(QStringLiteral("overwrittenOnly"));
        QVariantList objects;
        // Unknown objects and unresolved properties are left out, so the answer can be shorter
        // than the lists asked for. The page has to match entries by "o" and "n", not by position.
        for (const QVariant &oid : msg.arg(QStringLiteral("oids")).toList()) {
            KPNode *node = nodeFor(oid);
            if (!node)
                continue;
            QVariantList properties;
            for (const QString &name : names) {
                // With overwrittenOnly the lookup uses a prefixed name, for example
                // "@.branch.priority" for "branch.priority". The answer still carries the name the
                // page sent.
                auto property = getProperty(own ? QStringLiteral("@.") + name : name, node);
                if (!property)
                    continue;
                QString value = property->jsonValueAsString();
                if (value.isNull()) {
                    effectiveLog()->warning(QStringLiteral("EMPTY PROPERTY: %1").arg(name));
                    // The value becomes an empty string that is not null, so "v" is a string in
                    // each entry.
                    value = QLatin1String("");
                }
                properties << QVariantMap { { QStringLiteral("n"), name },
                    { QStringLiteral("v"), value } };
            }
            objects << QVariantMap { { QStringLiteral("o"), node->uniqueId() },
                { QStringLiteral("p"), properties } };
        }
        return QVariant(objects);
    });
    bindFunction(QStringLiteral("getMapStructure"), [this](ZTHostMsg &msg) {
        return QVariant(ZTHostObjects(_documentNode)
                            .mapStructure(msg.stringArg(QStringLiteral("rootId")),
                                msg.integerArg(QStringLiteral("levels"))));
    });
    bindFunction(QStringLiteral("getSelection"), [this](ZTHostMsg &) {
        QVariantList ids;
        if (_layoutContext) {
            // Nodes of any kind are listed here, whereas the selection message sent to the page
            // names branches only.
            for (const auto &node : _layoutContext->selection()->nodes())
                ids << node->uniqueId();
        }
        return QVariant(ids);
    });
    bindFunction(QStringLiteral("setSelection"), [this, nodeFor](ZTHostMsg &msg) {
        QList<KPNode *> nodes;
        for (const QVariant &oid : msg.arg(QStringLiteral("oids")).toList()) {
            if (KPNode *node = nodeFor(oid))
                nodes << node;
        }
        // When no id resolves, the document node is selected in place of an empty selection.
        if (nodes.isEmpty() && _documentNode)
            nodes << _documentNode.data();
        if (_layoutContext) {
            // The flag covers only notifications that arrive while setSelection runs. It must be
            // lowered right afterwards, or later selections made by the user would no longer reach
            // the page.
            _changingSelection = true;
            _layoutContext->setSelection(KPSelection::selectionWithArray(nodes));
            _changingSelection = false;
        }
        return QVariant(true);
    });
    bindFunction(QStringLiteral("createObject"), [this](ZTHostMsg &msg) -> QVariant {
        const QString type = msg.stringArg(QStringLiteral("type"));
        const QString oid = ZTHostObjects(_documentNode)
                                .createObject(type, msg.stringArg(QStringLiteral("ownerId")));
        // An empty id is how createObject reports failure. The page gets an error on the message,
        // unlike deleteObject below, which logs the failure and answers false.
        if (oid.isEmpty()) {
            msg.setError(QStringLiteral("cannot create %1").arg(type));
            return {};
        }
        return oid;
    });
    bindFunction(QStringLiteral("deleteObject"), [this](ZTHostMsg &msg) {
        const QString oid = msg.stringArg(QStringLiteral("oid"));
        const bool deleted = ZTHostObjects(_documentNode).deleteObject(oid);
        if (!deleted)
            effectiveLog()->error(QStringLiteral("cannot delete %1").arg(oid));
        return QVariant(deleted);
    });
    bindFunction(QStringLiteral("insertBefore"), [this](ZTHostMsg &msg) {
        return QVariant(ZTHostObjects(_documentNode)
                            .insertBefore(msg.stringArg(QStringLiteral("targetOid")),
                                stringList(msg.arg(QStringLiteral("sourceOidsList"))),
                                msg.stringArg(QStringLiteral("referenceOid"))));
    });
    bindFunction(QStringLiteral("triggerObject"), [nodeFor](ZTHostMsg &msg) {
        // qobject_cast gives null for an unknown id as well as for a node of another kind, so both
        // are ignored quietly.
        if (auto *reference
            = qobject_cast<KPReferenceNode *>(nodeFor(msg.arg(QStringLiteral("objectId")))))
            reference->execute();
        return QVariant();
    });
    bindFunction(QStringLiteral("applyFilter"), [this, nodeFor](ZTHostMsg &msg) {
        if (!_documentNode)
            return QVariant(false);
        const QString oid = msg.stringArg(QStringLiteral("objectId"));
        // An empty id removes the active filter. An id that names something other than a legend
        // item answers false and leaves the current filter as it is.
        if (oid.isEmpty()) {
            _documentNode->resetActiveFilter();
            return QVariant(true);
        }
        auto *item = qobject_cast<KPLegendNode *>(nodeFor(oid));
        if (!item)
            return QVariant(false);
        _documentNode->applyFilterLegend(item);
        return QVariant(true);
    });
    bindFunction(QStringLiteral("saveState"), [this](ZTHostMsg &msg) {
        if (_documentNode)
            _documentNode->undoSaveState(msg.stringArg(QStringLiteral("savestateType")));
        return QVariant();
    });
    bindFunction(QStringLiteral("dropItems"), [this](ZTHostMsg &msg) { return dropItems(msg); });
}
