/*
 * Writes a branch with its whole subtree to XML and reads it back. writeXMLInto puts out
 * properties, content, resources, task, subbranches and custom properties, and calls itself for
 * each subbranch; initWithParentXMLElement takes the same parts back in while undo is paused, with
 * subbranches recursing through branchesFromXMLElement. Parts that are nodes are mostly read by
 * readNode, which drops an unreadable one with a warning instead of failing the branch. Task nodes
 * come from a reader set through setTaskNodeReader, which must be in place before a branch with
 * task data is read.
 */
#include "model/KPBranchNode.h"

#include "model/KPBranchNodeDetail.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPCustomProperty.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPTextNode.h"
#include "model/KPWarning.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"

namespace {
namespace branchxmldetail {

    // The static sits inside the function so that it is made on first use, whichever of setting or
    // reading comes first.
    KPBranchNode::TaskNodeReader &taskNodeReader()
    {
        static KPBranchNode::TaskNodeReader reader;
        return reader;
    }

    // A part of a document that was repaired or left out while reading; the
    // warning goes where the user sees it, the document when there is one.
    void warnLoading(KPNode *owner, const QString &message)
    {
        auto warning = KPWarning::warningWithTitle(QStringLiteral("Loading"), message, owner, {});
        if (KPDocumentNode *document = owner->documentNode())
            document->addWarning(warning);
        else
            owner->addWarning(warning);
    }

    QString skippedMessage(const QString &elementName, const platform::Error &error)
    {
        // The failure reason is preferred over the general description. If both are empty,
        // trimming takes off the space left at the end of the message.
        const QString reason = error.localizedFailureReason.isEmpty()
            ? error.localizedDescription
            : error.localizedFailureReason;
        return QStringLiteral("The element \"%1\" could not be read and was left out. %2")
            .arg(elementName, reason)
            .trimmed();
    }

    // Reads a node of the class from the element; a node that cannot be read
    // leaves its parent again and is dropped with a warning on the owner.
    template <class T>
    std::shared_ptr<T> readNode(KPNode *owner, KPNode *parent, const platform::XMLElement &element)
    {
        auto node = std::make_shared<T>(KPNode::Uninitialised {});
        platform::Error error;
        if (node->initWithParentXMLElement(parent, element, &error))
            return node;
        node->setParentNode(nullptr);
        // The warning goes to the owner and not the parent, because floating nodes and custom
        // properties are read with a null parent.
        warnLoading(owner, skippedMessage(element.name(), error));
        return nullptr;
    }

} // namespace branchxmldetail
} // namespace

// XML ----------------------------------------------------------------------------------

void KPBranchNode::setTaskNodeReader(TaskNodeReader reader)
{
    branchxmldetail::taskNodeReader() = std::move(reader);
}

void KPBranchNode::storeCommentQuietly()
{
    // Saving is no edit: keeping the stored comment in step with the comment
    // node must leave neither an undo step nor a change message.
    const QString text = commentText();
    PMStorage &storage = *propertyStorage();
    // Must be paired with resumeNotify below; a return between the two would leave the storage
    // silent for later edits.
    storage.suspendNotify();
    // Only a null text clears the property. An empty text that is not null is still stored as a
    // value.
    if (text.isNull())
        storage.clearProperty(branchdetail::p_branchComment);
    else
        storage.makeProperty(branchdetail::p_branchComment)->setValue(text);
    storage.resumeNotify();
}

std::shared_ptr<platform::XMLElement> KPBranchNode::resourcesXMLElement()
{
    // Inside a document the document knows which floating nodes are linked to the branch; outside
    // one the branch's own list holds them, just as readResources files them.
    KPDocumentNode *document = documentNode();
    const QList<std::shared_ptr<KPNode>> linked
        = document ? document->nodesLinkedTo(this) : _linkedNodes;
    // Most branches have none of these: no element is made for them.
    if (_attachments.isEmpty() && _textnotes.isEmpty() && linked.isEmpty()
        && _connections.isEmpty())
        return nullptr;
    auto list = platform::XMLElement::create(QStringLiteral("branchresources.list"));
    const auto addElements = [&list](const auto &nodes) {
        for (const auto &node : nodes) {
            if (auto element = node->XMLElement())
                list->addChild(element);
        }
    };
    addElements(_attachments);
    addElements(_textnotes);
    // Linked nodes are sorted by kind first, so that all pictures are written before all texts,
    // whatever order they were linked in.
    QList<std::shared_ptr<KPNode>> pictures;
    QList<std::shared_ptr<KPNode>> texts;
    for (const auto &node : linked) {
        if (node->isPicture())
            pictures.append(node);
        else if (node->isComment())
            texts.append(node);
    }
    addElements(pictures);
    addElements(texts);
    addElements(_connections);
    // A node may give no element, so the list can still be empty here; then none is written.
    return list->childCount() > 0 ? list : nullptr;
}

std::shared_ptr<platform::XMLElement> KPBranchNode::XMLElement()
{
    auto element = platform::XMLElement::create(QStringLiteral("branch"));
    writeXMLInto(element);
    return element;
}

// Fills an element made by the caller, so a subbranch is written straight into its parent's list.
// XMLElement uses it for a branch on its own.
void KPBranchNode::writeXMLInto(const std::shared_ptr<platform::XMLElement> &element)
{
    element->setAttribute(QStringLiteral("OId"), uniqueId());
    // Has to run before the property list is written, or the file would get the comment text of an
    // earlier state.
    storeCommentQuietly();
    addPropertyListToXMLElement(element);

    const auto content = element->addElement(QStringLiteral("branchcontent.list"));
    if (_picture)
        content->addChild(elementRenamed(_picture->XMLElement(), QStringLiteral("branchpicture")));
    // A title never asked for is the default title, which the reader makes
    // again; saving does not make it.
    if (_titleNode)
        _titleNode->writeXMLInto(content->addElement(QStringLiteral("branchtext")));

    if (auto resources = resourcesXMLElement())
        element->addChild(resources);

    if (_taskNode) {
        element->addChild(_taskNode->XMLElement());
        // The branch names its task by id as well; readTask finds the task by element name.
        element->setAttribute(QStringLiteral("taskinfo.ref"), _taskNode->uniqueId());
    }

    QStringList resourceIds;
    // References without a target id are left out. Ids a and b are joined to "a;b", which
    // _load_zttaskResources splits again.
    for (const auto &reference : std::as_const(_resources)) {
        const QString id = reference->targetReferenceId();
        if (!id.isEmpty())
            resourceIds.append(id);
    }
    if (!resourceIds.isEmpty()) {
        auto resources = platform::XMLElement::create(QStringLiteral("resources.list"));
        resources->setAttribute(QStringLiteral("resources"), resourceIds.join(QLatin1Char(';')));
        element->addChild(resources);
    }

    if (!_branches.isEmpty()) {
        const auto subbranches = element->addElement(QStringLiteral("subbranches.list"));
        for (const auto &branch : std::as_const(_branches))
            branch->writeXMLInto(subbranches->addElement(QStringLiteral("branch")));
    }

    if (!_customProperties.isEmpty()) {
        auto list = platform::XMLElement::create(QStringLiteral("cp.list"));
        QStringList keys = _customProperties.keys();
        // Sorted, so that the written order depends on the keys alone.
        keys.sort();
        for (const QString &key : std::as_const(keys))
            list->addChild(_customProperties.value(key)->XMLElement());
        element->addChild(list);
    }
}

bool KPBranchNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    // Lives until the method returns, on the failure path too, so all the reading steps below run
    // within the pause.
    const branchdetail::UndoPause pause(parent ? parent->documentNode() : nullptr);
    // Only a failure here makes the branch itself unreadable, and readNode then drops it with
    // everything below it. Later trouble costs just the part concerned.
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    if (auto content = element.firstElementForName(QLatin1String("branchcontent.list")))
        readContent(*content);
    if (auto resources = element.firstElementForName(QLatin1String("branchresources.list")))
        readResources(*resources);

    // The reverse of storeCommentQuietly: the comment node is made again from the stored property,
    // and a branch without a value gets no node.
    const auto comment = propertyStorage()->property(branchdetail::p_branchComment);
    if (comment && comment->hasValue()) {
        auto made = std::make_shared<KPCommentNode>();
        // Must come before the text is set, because setTextString stores a plain text as the title
        // and a rich one as note text.
        made->setPlainText(true);
        made->setTextString(comment->stringValue());
        _comment = made;
        made->setParentNode(this);
    }

    readTask(element);
    platform::Error error;
    _load_zttaskResources(
        element.firstElementForName(QLatin1String("resources.list")).get(), &error);
    _load_ztbranches(element.firstElementForName(QLatin1String("subbranches.list")).get(), &error);
    readCustomProperties(element);
    fixIconsAfterReading();
    return true;
}

void KPBranchNode::readContent(const platform::XMLElement &content)
{
    // An unreadable title leaves a null pointer, the same state as a title never asked for, so the
    // default title applies.
    if (auto text = content.firstElementForName(QLatin1String("branchtext")))
        _titleNode = branchxmldetail::readNode<KPTextNode>(this, this, *text);
    if (auto picture = content.firstElementForName(QLatin1String("branchpicture")))
        _picture = branchxmldetail::readNode<KPPictureNode>(this, this, *picture);
}

void KPBranchNode::readResources(const platform::XMLElement &list)
{
    // The last argument is a null pointer used for its type alone: it tells the lambda which class
    // to make and is never followed.
    const auto readInto = [this](ReferenceList &target, const auto &elements, auto *kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        for (const auto &node : elements) {
            // The XPath result holds general nodes, so anything that is not an element is passed
            // over.
            const auto child = node->asElement();
            if (!child)
                continue;
            if (auto read = branchxmldetail::readNode<Kind>(this, this, *child))
                target.append(read);
        }
    };
    const auto named
        = [&list](const char *name) { return list.elementsForName(QString::fromLatin1(name)); };
    readInto(_textnotes, named("branchtextnote"), static_cast<KPCommentNode *>(nullptr));
    // Matches by the start of the name, so every child element whose name begins with
    // branchrelation is read as a connection.
    readInto(_connections,
        list.nodesForXPath(QStringLiteral("*[starts-with(name(),'branchrelation')]")),
        static_cast<KPConnectionNode *>(nullptr));
    // Attachments and hyperlinks share one list, attachments first, whatever their order in the
    // file.
    readInto(_attachments, named("attachment"), static_cast<KPReferenceNode *>(nullptr));
    readInto(_attachments, named("hyperlink"), static_cast<KPReferenceNode *>(nullptr));

    // Floating nodes belong to the document and are linked to the branch;
    // while the branch is out of a document it keeps them itself.
    KPDocumentNode *document = documentNode();
    const auto readFloating = [&](const QString &name, auto *kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        for (const auto &child : list.elementsForName(name)) {
            // Read with a null parent, since the branch does not own floating nodes; the link to
            // it is made below. A plain comment given a branch as its parent would link itself
            // during reading.
            auto node = branchxmldetail::readNode<Kind>(this, nullptr, *child);
            if (!node)
                continue;
            node->setFloatingTargetNode(this);
            if (document)
                document->addFloatingNode(node);
            else
                _linkedNodes.append(node);
        }
    };
    readFloating(QStringLiteral("floatingpicture"), static_cast<KPPictureNode *>(nullptr));
    readFloating(QStringLiteral("floatingtext"), static_cast<KPCommentNode *>(nullptr));
}

void KPBranchNode::readTask(const platform::XMLElement &element)
{
    const auto times = element.elementsForName(QStringLiteral("time"));
    const auto tasks = element.elementsForName(QStringLiteral("task"));
    if (times.isEmpty() && tasks.isEmpty())
        return;
    // Both forms of the task data at once is a damaged file; the newer form wins.
    if (!times.isEmpty() && !tasks.isEmpty())
        branchxmldetail::warnLoading(this, QStringLiteral("DOCUMENT ERROR: time && task"));
    // If the chosen form occurs more than once, its last element counts. One time element and two
    // task elements give the second task.
    const auto &taskElement = tasks.isEmpty() ? times.constLast() : tasks.constLast();
    const TaskNodeReader &reader = branchxmldetail::taskNodeReader();
    if (!reader)
        return;
    platform::Error error;
    if (auto task = reader(this, *taskElement, &error))
        _taskNode = task;
    else
        branchxmldetail::warnLoading(
            this, branchxmldetail::skippedMessage(taskElement->name(), error));
}

bool KPBranchNode::_load_zttaskResources(
    const platform::XMLElement *element, platform::Error *outError)
{
    if (outError && !outError->isNull())
        return false;
    if (!element)
        return true;
    const QString ids = element->attributeValue(QStringLiteral("resources")).value_or(QString());
    // Empty entries are skipped: "a;;b" makes two references, to a and b.
    for (const QString &id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        auto reference = std::make_shared<KPReferenceNode>();
        reference->setTargetRef(
            KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationResource, id));
        reference->setParentNode(this);
        _resources.append(reference);
    }
    return true;
}

bool KPBranchNode::_load_ztbranches(const platform::XMLElement *element, platform::Error *outError)
{
    if (outError && !outError->isNull())
        return false;
    if (element)
        _branches = branchesFromXMLElement(this, *element);
    return true;
}

KPBranchNode::BranchList KPBranchNode::branchesFromXMLElement(
    KPNode *parent, const platform::XMLElement &list)
{
    // The parent also serves as the owner for warnings, which readNode follows without a test when
    // a branch cannot be read.
    ZT_ASSERT_PARAM(parent);
    BranchList branches;
    for (const auto &child : list.elementsForName(QStringLiteral("branch"))) {
        // Each call reads the subbranch's whole subtree before the next sibling, and the file's
        // order is kept.
        if (auto branch = branchxmldetail::readNode<KPBranchNode>(parent, parent, *child))
            branches.append(branch);
    }
    return branches;
}

void KPBranchNode::readCustomProperties(const platform::XMLElement &element)
{
    const auto list = element.firstElementForName(QLatin1String("cp.list"));
    if (!list)
        return;
    // Custom properties have neither parent nor document: their fields are
    // definitions, not edits of the map.
    for (const auto &child : list->elementsForName(QStringLiteral("cp"))) {
        // Stored by key, so of two properties with the same key the later one stays.
        if (auto property = branchxmldetail::readNode<KPCustomProperty>(this, nullptr, *child))
            _customProperties.insert(property->propKey(), property);
    }
}
