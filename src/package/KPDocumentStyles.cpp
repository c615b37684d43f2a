// Applying style files to a document: the base, default and last styles of
// its layouts, and spreading the root branches of imported maps.
#include "package/KPDocument.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "styles/KPStylesStorage.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/ZTStyleDocument.h"

#include <QDir>
#include <QFileInfo>

namespace {
namespace documentstylesdetail {

    // The map layouts share their styles and their settings.
    bool isMapLayout(qint32 tag)
    {
        // Type 0 is the one that the map layouts have in common.
        return KPDocumentLayoutTypeForTag(tag) == 0;
    }

    // A stored style: an absolute path as it is, a name through the library,
    // which finds the user's own styles too (the gallery stores a picked
    // style by its file name, wherever it lies).
    QString resolvedStylePath(const QString &value, qint32 tag)
    {
        // A path whose file is gone gives an empty string and is not searched for by name in the
        // library. applyLastStyleForLayout takes the empty result as the sign to forget the
        // setting.
        if (QDir::isAbsolutePath(value))
            return QFileInfo(value).isFile() ? value : QString();
        return KPStylesStorage::sharedStorage().pathForStyleName(value, tag);
    }

} // namespace documentstylesdetail
} // namespace

// A negative tag stands for the layout of the document. Without a document it comes back
// unchanged, so callers can still end up with a negative tag.
qint32 KPDocument::layoutTagOr(qint32 layoutTag) const
{
    if (layoutTag >= 0 || !_documentNode)
        return layoutTag;
    return _documentNode->documentLayout();
}

// A null node means this document's own.
void KPDocument::applyDocumentStyle(const ZTStyleDocument *style, KPDocumentNode *node)
{
    KPDocumentNode *target = node ? node : _documentNode.get();
    if (!style || !target)
        return;
    const QStringList layouts = style->layouts();
    // A style made for exactly one layout is applied to that layout, even if the document shows
    // another. With none, several or an unknown name, the target's current layout is used.
    qint32 tag = layouts.size() == 1 ? KPDocumentLayoutTagForName(layouts.first()) : -1;
    if (!KPDocumentLayoutTagValid(tag))
        tag = target->documentLayout();
    target->applyDocumentStyle(style, tag);
}

// The suffix is compared in lower case, so "Blue.STYLES" passes. An empty path has no suffix and
// fails here, which lets callers hand over the result of a lookup that found nothing.
bool KPDocument::applyDocumentStyleAtPath(const QString &path, KPDocumentNode *node)
{
    if (QFileInfo(path).suffix().toLower() != QLatin1String("styles"))
        return false;
    platform::Error error;
    const ZTStyleDocument style(path, ZTStyleDocument::type(), &error);
    if (!error.isNull())
        return false;
    applyDocumentStyle(&style, node);
    return true;
}

QString KPDocument::pathForStyleName(const QString &name, qint32 layoutTag) const
{
    if (name.isEmpty())
        return {};
    return KPStylesStorage::sharedStorage().URLToStyleName(name, layoutTagOr(layoutTag));
}

bool KPDocument::applyBaseStyle()
{
    return _documentNode && applyBaseStyleToNode(*_documentNode);
}

// The name and the layout both come from the given node, not from the open document, so this also
// works for a node that is not installed in it.
bool KPDocument::applyBaseStyleToNode(KPDocumentNode &node)
{
    const QString base = node.documentStyle()->documentBaseStyle();
    if (base.isEmpty())
        return false;
    const QString path
        = KPStylesStorage::sharedStorage().URLToStyleName(base, node.documentLayout());
    return applyDocumentStyleAtPath(path, &node);
}

bool KPDocument::applyDefaultStyle()
{
    const QString name
        = platform::UserDefaults::standard().string(QStringLiteral("KPDefaultApplicationStyle"));
    return !name.isEmpty() && applyDocumentStyleAtPath(pathForStyleName(name));
}

bool KPDocument::applyDefaultStyleForLayout(qint32 layoutTag)
{
    const qint32 tag = layoutTagOr(layoutTag);
    // Map layouts share the plain key, the one applyDefaultStyle reads; another layout has its own
    // key ending in its name.
    const QString key = documentstylesdetail::isMapLayout(tag)
        ? QStringLiteral("KPDefaultApplicationStyle")
        : QStringLiteral("KPDefaultApplicationStyle_%1").arg(KPDocumentLayoutNameForTag(tag));
    const QString name = platform::UserDefaults::standard().string(key);
    return !name.isEmpty() && applyDocumentStyleAtPath(pathForStyleName(name, tag));
}

// Tries the last used style first, if that setting is on, and then the default one. A last style
// that is found decides the result: if its file cannot be applied, the default is not tried.
bool KPDocument::applyLastStyleForLayout(qint32 layoutTag)
{
    using documentstylesdetail::resolvedStylePath;
    const qint32 tag = layoutTagOr(layoutTag);
    const QString layout = KPDocumentLayoutNameForTag(tag);
    if (layout.isEmpty())
        return false;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // A setting naming a style that is gone is forgotten, so the next
    // document does not look for it again.
    if (defaults.boolValue(QStringLiteral("KPApplyLastStyle"))) {
        const QString lastKey = QStringLiteral("LastZTStyle_%1").arg(layout);
        const QString last = defaults.string(lastKey);
        if (!last.isEmpty()) {
            const QString path = resolvedStylePath(last, tag);
            if (!path.isEmpty())
                return applyDocumentStyleAtPath(path);
            // Only the stale entry is removed, and control goes on to the default style.
            defaults.removeObject(lastKey);
        }
    }
    const QString defaultKey = QStringLiteral("DefaultZTStyle_%1").arg(layout);
    const QString fallback = defaults.string(defaultKey);
    if (fallback.isEmpty())
        return false;
    const QString path = resolvedStylePath(fallback, tag);
    if (path.isEmpty()) {
        defaults.removeObject(defaultKey);
        return false;
    }
    return applyDocumentStyleAtPath(path);
}

void KPDocument::applyLastStyle()
{
    // One tag for each kind of layout; 400 and 500 are passed without their variants 401, 402 and
    // 501. The results are ignored, so a layout with no stored style does not stop the ones after
    // it.
    for (const qint32 tag : { 0, 100, 200, 300, 400, 500 })
        applyLastStyleForLayout(tag);
}

// Spreads root branches of a map that lie on the same spot. The first root stays where it is, and
// a root with an offset of its own is not touched.
void KPDocument::fixLayout()
{
    if (!_documentNode || !documentstylesdetail::isMapLayout(_documentNode->documentLayout()))
        return;
    const auto &roots = _documentNode->rootBranches();
    qint32 moved = 0;
    for (qsizetype i = 1; i < roots.size(); ++i) {
        const auto style = roots[i]->branchStyle();
        // The counter grows only for roots that are moved, so they get even steps: with four roots
        // of which the third has an offset, the second goes to 300 and the fourth to 600. Moved
        // roots no longer have a zero offset, so a second run leaves them in place.
        if (style->branchParentOffset() == QPointF(0, 0))
            style->setBranchParentOffset(QPointF(0, 300.0 * ++moved));
    }
}
