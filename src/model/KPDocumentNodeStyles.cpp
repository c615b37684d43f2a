/*
 * Keeps the document's style parts by name and makes them on first request. The named accessors
 * end in styleForName(), which returns the held part, else reads the stored XML of that name, else
 * starts an empty part. The parts live in _styles, with the document as owner and observer, and
 * the context that style accessors go through is made lazily beside them.
 */
#include "model/KPDocumentNode.h"

#include "foundation/QNLogger.h"
#include "model/KPDocumentLayout.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "properties/PMContext.h"
#include "properties/PMDefinition.h"
#include "properties/PMStorage.h"

PMContext *KPDocumentNode::defaultContext()
{
    if (!_defaultContext)
        _defaultContext = std::make_unique<PMContext>(this);
    // Set on each call because _documentLayout can be assigned directly, without telling the
    // context.
    _defaultContext->setLayoutTag(_documentLayout);
    return _defaultContext.get();
}

std::shared_ptr<PMStorage> KPDocumentNode::commonStyle()
{
    return styleForName(QStringLiteral("common.styles"));
}

std::shared_ptr<PMStorage> KPDocumentNode::userStyle()
{
    return styleForName(QStringLiteral("user.styles"));
}

std::shared_ptr<PMStorage> KPDocumentNode::sharedStyle()
{
    return styleForName(QStringLiteral("shared.styles"));
}

// Null means no layout or a layout without a part of its own, so callers must test the result.
std::shared_ptr<PMStorage> KPDocumentNode::layoutStyleForTag(qint32 tag)
{
    if (tag == KPDocumentLayoutNone)
        return nullptr;
    ZT_ASSERT_PARAM(KPDocumentLayoutTagValid(tag));
    const QString name = KPDocumentLayoutStyleForTag(tag);
    return name.isNull() ? nullptr : styleForName(name);
}

std::shared_ptr<PMStorage> KPDocumentNode::styleForName(const QString &name)
{
    if (auto known = _styles.value(name))
        return known;
    if (_styles.isEmpty())
        _styles.reserve(32);

    std::shared_ptr<PMStorage> part;
    const QByteArray data = dataNamed(name);
    if (!data.isEmpty()) {
        platform::Error error;
        const auto document = loadXMLData(data, &error);
        if (!document) {
            PMDefinition::logger().error(
                QStringLiteral("ERROR LOADING %1\n%2").arg(name, error.localizedDescription));
        } else if (const auto root = document->rootElement()) {
            const auto groups = root->elementsForName(QStringLiteral("stylegroup"));
            if (!groups.isEmpty()) {
                // If the file holds several groups the last one wins; a root with no group falls
                // through to a new part.
                part = std::make_shared<PMStorage>(*groups.last());
                part->setInfo(name);
            }
        } else {
            PMDefinition::logger().error(
                QStringLiteral("ERROR LOADING %1\n%2").arg(name, error.localizedDescription));
        }
    }
    // Unreadable data is logged and then treated like missing data; the suffix in the info tells
    // such a part from a loaded one.
    if (!part) {
        part = PMStorage::storage();
        part->setName(QStringLiteral("stylegroup"));
        part->setInfo(name + QStringLiteral("!new"));
    }
    part->assignOwner(this);
    part->setDefaults(PMDefinition::shared().globalDefaultsForName(name));
    part->addObserver(this);
    _styles.insert(name, part);
    part->postLogState();
    return part;
}
