/*
 * Translates the resizing of a topic into the two values that determine its size: the text wrap
 * width on the node and the picture size in the picture's style. No cell is resized directly here.
 * resizing_state() and resizing_setState() save and restore these values under the same two keys,
 * while resizing_setFrame() works them out from a dragged frame.
 */
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPPictureCell.h"
#include "layout/KPShapeDrawer.h"
#include "model/KPBranchNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"

#include <algorithm>
#include <cmath>

namespace branchresizing_cpp {
const QString pictureSizeKey = QStringLiteral("pictureSize");
const QString textWidthKey = QStringLiteral("textWidth");
// A topic's picture stays within these sides while its topic is resized.
constexpr double smallestPicture = 20;
constexpr double largestPicture = 400;
} // namespace branchresizing_cpp

using namespace branchresizing_cpp;

QVariantMap KPBranchCell::resizing_state()
{
    const QSizeF picture = _pictureCell ? _pictureCell->pictureStyle()->pictureSize() : QSizeF();
    return { { pictureSizeKey, picture },
        { textWidthKey, static_cast<KPBranchNode *>(node())->branchTextWrapWidth() } };
}

// A key missing from the map leaves its value as it is, and a picture size is ignored while the
// topic has no picture.
void KPBranchCell::resizing_setState(const QVariantMap &state)
{
    if (state.contains(pictureSizeKey) && _pictureCell)
        _pictureCell->pictureStyle()->setPictureSize(state.value(pictureSizeKey).toSizeF());
    if (state.contains(textWidthKey))
        static_cast<KPBranchNode *>(node())->setBranchTextWrapWidth(
            state.value(textWidthKey).toDouble());
}

void KPBranchCell::resizing_setFrame(const QRectF &frame, int tracksX, int tracksY)
{
    auto *branch = static_cast<KPBranchNode *>(node());
    const PMBranchStyle &branchStyle = *style();
    QRectF r = frame;
    if (branchStyle.branchFrameType() != 0)
        r = KPShapeDrawer::contentRectForFrameRect(r, branchStyle);
    // The inset comes off every side: a content width of 200 leaves 180 for a central topic with
    // its picture inside, and 196 otherwise.
    const double inset = branch->level() == 0 && _pictureCell && isPictureInsideBounds() ? 10 : 2;
    r.adjust(inset, inset, -inset, -inset);
    // The lower limits also catch a frame dragged so small that the insets turn its sides
    // negative.
    QSizeF size(std::ceil(std::max<double>(r.width(), branchStyle.branchMinWidth())),
        std::ceil(std::max(r.height(), 20.0)));
    // Written before the picture limits apply, so text may wrap wider than 400. Without a picture
    // this is the one value a resize changes.
    if (context()->documentStyle().documentWordWrap())
        branch->setBranchTextWrapWidth(size.width());
    if (!_pictureCell)
        return;
    size = size.expandedTo(QSizeF(smallestPicture, smallestPicture))
               .boundedTo(QSizeF(largestPicture, largestPicture));
    QSizeF wanted(size.width(), size.height() - boxFrame().height());
    const auto pictureStyle = _pictureCell->pictureStyle();
    // Just whether an axis is being dragged counts here, not its direction.
    if (pictureStyle->pictureKeepAspect())
        wanted = _pictureCell->adjustSize(wanted, tracksX != 0, tracksY != 0);
    pictureStyle->setPictureSize(wanted);
}
