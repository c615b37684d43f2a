// The topic's icons, its marks for attachments and a note, and the task
// information below its box.
#include "layout/KPBranchCell.h"

#include "layout/KPIconsCell.h"
#include "layout/KPInfoCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPNumberingCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace branchcellmarks_cpp {

const QString attachmentMark = QStringLiteral("canvas_attachment_indicator");
const QString noteMark = QStringLiteral("canvas_branch_note_indicator");
const QString outlineMark = QStringLiteral("canvas_outline_indicator");
// The marks are drawn from images this many times their size, so they stay
// sharp when the map is zoomed in.
constexpr int markResolution = 4;

// A mark cell of the given height, as wide as its image's aspect asks.
std::unique_ptr<KPLayoutCell> makeMark(KPBranchCell *topic, double height, const QString &image)
{
    auto mark = std::make_unique<KPLayoutCell>(topic->context(), topic, topic->node());
    const QImage &picture = KPBranchCell::markImage(image);
    const double width = std::floor(height * picture.width() / picture.height());
    mark->setFrame(QRectF(0, 0, width, height));
    return mark;
}

void keep(std::unique_ptr<KPLayoutCell> &cell, bool wanted, KPBranchCell *topic, double height,
    const QString &image)
{
    if (wanted && !cell) {
        cell = makeMark(topic, height, image);
    } else if (!wanted && cell) {
        cell->invalidate();
        cell.reset();
    }
}

} // namespace branchcellmarks_cpp

using namespace branchcellmarks_cpp;

const QImage &KPBranchCell::markImage(const QString &name)
{
    static QHash<QString, QImage> images;
    auto found = images.find(name);
    if (found == images.end()) {
        QImageReader reader(platform::Bundle::main().pathForResource(
            name, QStringLiteral("svg"), QStringLiteral("Images")));
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size * markResolution);
        found = images.insert(name, reader.read());
    }
    ZT_ASSERT_PARAM(!found->isNull());
    return *found;
}

void KPBranchCell::reloadMarks()
{
    auto *branch = static_cast<KPBranchNode *>(node());
    const qint32 mask = context()->drawMask();
    const bool hasIcons = branch->iconCount() > 0;
    if (hasIcons && !_iconsCell) {
        _iconsCell = std::make_unique<KPIconsCell>(context(), this, node());
    } else if (!hasIcons && _iconsCell) {
        _iconsCell->invalidate();
        _iconsCell.reset();
    }
    keep(_attachmentsCell,
        branch->referencesCount() > 0 && (mask & KPLayoutContext::DrawAttachmentMarks), this, 20,
        attachmentMark);
    keep(_commentCell, branch->comment() && (mask & KPLayoutContext::DrawNoteMarks), this, 16,
        noteMark);
    keep(_outlineCell,
        context()->isTimelineLayout()
            && context()->documentStyle().documentLayoutTimelineLevelDisplay()
            && !branch->branches().isEmpty(),
        this, 10, outlineMark);
    if (!_taskInfoCell)
        _taskInfoCell = std::make_unique<KPInfoCell>(context(), this, node());
}

std::vector<KPLayoutCell *> KPBranchCell::rowCells() const
{
    std::vector<KPLayoutCell *> cells;
    for (KPLayoutCell *cell : { static_cast<KPLayoutCell *>(_iconsCell.get()),
             static_cast<KPLayoutCell *>(_numberingCell.get()),
             static_cast<KPLayoutCell *>(_titleCell.get()), _commentCell.get(),
             _attachmentsCell.get(), _outlineCell.get() })
        if (cell)
            cells.push_back(cell);
    return cells;
}

void KPBranchCell::placeRowCells(double tH, double &x)
{
    const auto centred = [tH](double height) { return tH == 0 ? 0 : std::floor((tH - height) / 2); };
    if (_iconsCell) {
        const QSizeF icons = _iconsCell->frame().size();
        if (icons.width() > 0) {
            _iconsCell->setOrigin(QPointF(x, centred(icons.height())));
            x += icons.width();
        }
    }
    if (_numberingCell) {
        const QSizeF number = _numberingCell->frame().size();
        if (number.width() > 0) {
            _numberingCell->setOrigin(QPointF(x, tH - number.height()));
            x += number.width();
        }
    }
    _titleCell->setOrigin(QPointF(x, 0));
    x += _titleCell->frame().width();
    // Each mark a step of 1 after what comes before it.
    for (KPLayoutCell *mark : { _commentCell.get(), _attachmentsCell.get(), _outlineCell.get() }) {
        if (!mark || mark->frame().width() <= 0)
            continue;
        x += 1;
        mark->setOrigin(QPointF(x, centred(mark->frame().height())));
        x += mark->frame().width();
    }
}

void KPBranchCell::placeTaskInfo(QRectF &box, QRectF &bounds)
{
    // The table holds the rows the branch shows among those the document
    // offers; asking it, rather than every switch of the branch, keeps the
    // lookups per topic to the offered rows.
    const QSizeF info = _taskInfoCell ? _taskInfoCell->frame().size() : QSizeF();
    _showTaskInfo = !info.isEmpty();
    if (!_showTaskInfo)
        return;
    // Centred under the box when narrower, widening it when wider.
    const double x = info.width() < box.width()
        ? box.x() + std::ceil((box.width() - info.width()) / 2)
        : box.x();
    _taskInfoCell->setOrigin(QPointF(x, box.y() - info.height() - 4));
    bounds = bounds.united(_taskInfoCell->frame());
    box.setLeft(bounds.left());
    box.setRight(bounds.right());
}

namespace branchcellmarks_cpp {
// A mark scaled once to the size it is shown at; drawing at that size is
// a plain copy, which large maps with many marks depend on.
const QImage &markAtDeviceSize(const QString &name, QSize size)
{
    static QHash<QString, QImage> scaled;
    const QString key = QStringLiteral("%1@%2x%3").arg(name).arg(size.width()).arg(size.height());
    auto found = scaled.find(key);
    if (found == scaled.end() && scaled.size() >= 64) {
        // Zooming through many scales leaves sizes nobody shows any more.
        scaled.clear();
    }
    if (found == scaled.end())
        found = scaled.insert(key,
            KPBranchCell::markImage(name).scaled(
                size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return *found;
}
} // namespace branchcellmarks_cpp

void KPBranchCell::drawMarks(QPainter &painter)
{
    const std::pair<KPLayoutCell *, const QString *> marks[]
        = { { _attachmentsCell.get(), &attachmentMark }, { _commentCell.get(), &noteMark },
              { _outlineCell.get(), &outlineMark } };
    for (const auto &[cell, name] : marks) {
        if (!cell)
            continue;
        const QRectF frame = cell->frame();
        const QSizeF device = context()->convertSizeFromCell(frame.size(), this);
        const QSize pixels(int(std::ceil(std::abs(device.width()))),
            int(std::ceil(std::abs(device.height()))));
        if (pixels.isEmpty())
            continue;
        // Images run downwards: upright within the mark's frame.
        painter.save();
        painter.translate(0, 2 * frame.y() + frame.height());
        painter.scale(1, -1);
        painter.drawImage(frame, markAtDeviceSize(*name, pixels));
        painter.restore();
    }
}

void KPBranchCell::invalidateMarks()
{
    for (KPLayoutCell *cell : { static_cast<KPLayoutCell *>(_iconsCell.get()),
             static_cast<KPLayoutCell *>(_taskInfoCell.get()) })
        if (cell)
            cell->invalidateLayout();
}
