#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <vector>

namespace measuring_cpp {

// Titles per piece of work: small enough to spread evenly over the threads,
// large enough that each piece reuses its fonts.
constexpr size_t titlesPerPiece = 128;

struct Title
{
    KPTextCell *cell;
    KPTextCell::MeasureRequest request;
};

// The titles of the topics about to be laid out. A subtree that needs no
// layout holds none: invalidation marks every ancestor of a changed cell.
void collectTitles(KPLayoutCell *cell, std::vector<Title> &titles)
{
    auto *group = dynamic_cast<KPBranchGroupCell *>(cell);
    if (!group || !group->needsLayout() || !group->node())
        return;
    KPBranchCell *topic = group->branchCell();
    if (topic && topic->needsLayout() && topic->node()) {
        KPTextCell *title = topic->makeTitleCell();
        if (auto request = title->titleMeasureRequest())
            titles.push_back({ title, std::move(*request) });
    }
    for (const auto &child : group->cells())
        collectTitles(child.get(), titles);
}

// A copy of the font with shared data of its own: a font's data caches the
// font engines of the last thread that used it, and threads sharing one would
// take them from each other on every title.
QFont ownCopy(const QFont &font)
{
    QFont copy = font;
    const int weight = copy.weight();
    copy.setWeight(weight == QFont::Normal ? QFont::Bold : QFont::Normal);
    copy.setWeight(QFont::Weight(weight));
    return copy;
}

void shapePiece(Title *begin, Title *end)
{
    std::vector<std::pair<QFont, QFont>> fonts;
    for (Title *title = begin; title != end; ++title) {
        const QFont &font = title->request.font;
        auto found = std::find_if(
            fonts.begin(), fonts.end(), [&](const auto &pair) { return pair.first == font; });
        if (found == fonts.end())
            found = fonts.insert(fonts.end(), { font, ownCopy(font) });
        title->cell->shapeRequest(title->request, found->second);
    }
}

} // namespace measuring_cpp

using namespace measuring_cpp;

void KPLayoutContext::measureTitlesAhead()
{
    if (_workerThreadTitles <= 0 || isTimelineLayout() || !_branchLayer
        || QThreadPool::globalInstance()->maxThreadCount() < 2)
        return;
    std::vector<Title> titles;
    for (const auto &cell : _branchLayer->cells())
        collectTitles(cell.get(), titles);
    if (titles.size() < size_t(_workerThreadTitles))
        return;
    std::vector<std::pair<Title *, Title *>> pieces;
    for (size_t start = 0; start < titles.size(); start += titlesPerPiece)
        pieces.emplace_back(titles.data() + start,
            titles.data() + std::min(titles.size(), start + titlesPerPiece));
    // Waits for every piece: nothing on the main thread runs meanwhile, so
    // no edit can come between the requests and their results.
    QtConcurrent::blockingMap(pieces, [](const auto &piece) { shapePiece(piece.first, piece.second); });
    for (const Title &title : titles)
        title.cell->takeShapedRequest(title.request);
}
