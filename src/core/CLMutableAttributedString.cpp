#include "core/CLMutableAttributedString.h"

#include "core/CLAttributesInfo.h"
#include "core/CLCheck.h"
#include "core/CLMutableArray.h"
#include "core/CLPropertyListSerialization.h"

namespace {
namespace mutableattributeddetail {

    CLAttributesInfo *runAt(CLArray *runs, size_t index)
    {
        return static_cast<CLAttributesInfo *>(runs->objectAtIndex(index));
    }

    enum class Overlap { None, Covers, Splits, CutsTail, CutsHead };

    // How a new range N meets an existing run's range R.
    Overlap overlapOf(CLRange existing, CLRange added)
    {
        const CLRange common = CLIntersectionRange(existing, added);
        if (common.length == 0)
            return Overlap::None;
        if (common == existing)
            return Overlap::Covers;
        const bool beginsBefore = existing.location < added.location;
        const bool endsAfter = CLMaxRange(existing) > CLMaxRange(added);
        if (beginsBefore && endsAfter)
            return Overlap::Splits;
        if (beginsBefore)
            return Overlap::CutsTail;
        return Overlap::CutsHead;
    }

} // namespace mutableattributeddetail
} // namespace

using mutableattributeddetail::Overlap;
using mutableattributeddetail::runAt;

CLMutableAttributedString *CLMutableAttributedString::alloc()
{
    return new CLMutableAttributedString();
}

CLMutableAttributedString *CLMutableAttributedString::init()
{
    CLAttributedString::init();
    return this;
}

void CLMutableAttributedString::dealloc()
{
    CLAttributedString::dealloc();
}

CLMutableAttributedString *CLMutableAttributedString::copy()
{
    CL_PARAM_CHECK_TEXT(!_editing, "!_editing");
    return CLMutableAttributedString::alloc()->initWithAttributedString(this);
}

CLMutableAttributedString *CLMutableAttributedString::retain()
{
    CLObject::retain();
    return this;
}

CLMutableAttributedString *CLMutableAttributedString::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLMutableAttributedString *CLMutableAttributedString::initWithString(CLString *string)
{
    CLAttributedString::initWithString(string);
    return this;
}

CLMutableAttributedString *CLMutableAttributedString::initWithAttributedString(
    CLAttributedString *other)
{
    CLAttributedString::initWithAttributedString(other);
    return this;
}

void CLMutableAttributedString::replaceCharactersInRangeWithString(CLRange, CLString *)
{
    CL_NOT_IMPLEMENTED();
}

void CLMutableAttributedString::beginEditing()
{
    CL_PARAM_CHECK_TEXT(!_editing, "!_editing");
    _editing = true;
}

void CLMutableAttributedString::endEditing()
{
    CL_PARAM_CHECK_TEXT(_editing, "_editing");
    _optimizeAttributes();
    _editing = false;
}

void CLMutableAttributedString::_optimizeAttributes()
{
}

void CLMutableAttributedString::setAttributesRange(CLDictionary *attributes, CLRange range)
{
    CL_PARAM_CHECK_TEXT(_editing, "_editing");
    CLAttributesInfo *run = CLAttributesInfo::alloc()->init();
    run->setAttributes(attributes);
    run->setRange(range);
    ensureRuns();
    if (_runsOrdered && range.length > 0)
        replaceRunsOrdered(run);
    else
        replaceRunsInAnyOrder(run);
    run->release();
}

// With the runs in order only those between the first run ending after N's
// start and the first run starting at or after N's end can meet N, so the
// edit touches those few runs instead of visiting the whole list. The result
// is the one the general walk gives.
void CLMutableAttributedString::replaceRunsOrdered(CLAttributesInfo *run)
{
    const CLRange added = run->range();
    size_t low = 0;
    size_t high = _runs->count();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (CLMaxRange(runAt(_runs, middle)->range()) <= added.location)
            low = middle + 1;
        else
            high = middle;
    }
    size_t index = low;
    while (index < _runs->count()) {
        CLAttributesInfo *existing = runAt(_runs, index);
        const CLRange range = existing->range();
        if (range.location >= CLMaxRange(added))
            break;
        switch (mutableattributeddetail::overlapOf(range, added)) {
        case Overlap::None:
            ++index;
            break;
        case Overlap::Covers:
            _runs->removeObjectAtIndex(index);
            break;
        case Overlap::Splits: {
            CLAttributesInfo *tail = existing->copy();
            tail->setRange(CLMakeRange(CLMaxRange(added), CLMaxRange(range) - CLMaxRange(added)));
            existing->setRange(CLMakeRange(range.location, added.location - range.location));
            _runs->insertObjectAtIndex(tail, index + 1);
            tail->release();
            index += 2;
            break;
        }
        case Overlap::CutsTail:
            existing->setRange(CLMakeRange(range.location, added.location - range.location));
            ++index;
            break;
        case Overlap::CutsHead:
            existing->setRange(
                CLMakeRange(CLMaxRange(added), CLMaxRange(range) - CLMaxRange(added)));
            ++index;
            break;
        }
    }
    size_t at = low;
    while (at < _runs->count() && CLMaxRange(runAt(_runs, at)->range()) <= added.location)
        ++at;
    _runs->insertObjectAtIndex(run, at);
}

void CLMutableAttributedString::replaceRunsInAnyOrder(CLAttributesInfo *run)
{
    const CLRange added = run->range();
    CLMutableArray *edited = CLMutableArray::alloc()->initWithArray(_runs);
    for (size_t k = 0, position = 0; k < _runs->count(); ++k, ++position) {
        CLAttributesInfo *existing = runAt(_runs, k);
        const CLRange range = existing->range();
        switch (mutableattributeddetail::overlapOf(range, added)) {
        case Overlap::None:
            break;
        case Overlap::Covers:
            edited->removeObjectAtIndex(position--);
            break;
        case Overlap::Splits: {
            CLAttributesInfo *tail = existing->copy()->autorelease();
            tail->setRange(CLMakeRange(CLMaxRange(added), CLMaxRange(range) - CLMaxRange(added)));
            existing->setRange(CLMakeRange(range.location, added.location - range.location));
            edited->insertObjectAtIndex(tail, ++position);
            break;
        }
        case Overlap::CutsTail:
            existing->setRange(CLMakeRange(range.location, added.location - range.location));
            break;
        case Overlap::CutsHead:
            existing->setRange(
                CLMakeRange(CLMaxRange(added), CLMaxRange(range) - CLMaxRange(added)));
            break;
        }
    }
    size_t at = 0;
    while (at < edited->count() && CLMaxRange(runAt(edited, at)->range()) <= added.location)
        ++at;
    edited->insertObjectAtIndex(run, at);
    _runs->release();
    _runs = edited;
    // A zero-length run breaks the tiling the direct edits rely on.
    if (added.length == 0)
        _runsOrdered = false;
}
