/*
 * Stores a function as sorted, disjoint ranges and measures the clearance between two such
 * functions. New ranges are laid down by the plain setValue alone, which overwrites whatever lies
 * under them; the conditional setValue and setValues break their work into calls to it. Each write
 * also brings the least and greatest value up to date, since calcDist builds on them. calcDist
 * walks two functions side by side with one Cursor each, from boundary to boundary.
 */
#include "layout/QNRangedValue.h"

#include "platform/Assertion.h"

#include <algorithm>

namespace rangedvalue_cpp {

// The first write makes room for 4096 bytes of records.
constexpr std::size_t initialRecords = 4096 / sizeof(QNRangedValue::Record);

// One function walked position by position, its positions moved by a shift.
class Cursor
{
public:
    Cursor(const std::vector<QNRangedValue::Record> &data, qint64 shift)
        : _data(data)
        , _shift(shift)
    {
    }
    // Moves past the ranges that end at or before the position.
    void seek(qint64 position)
    {
        // The index only moves forward, so the positions of successive calls must not decrease.
        // Ends are exclusive, so a range that ends exactly at the position is passed too.
        while (_index < _data.size() && _data[_index].end + _shift <= position)
            ++_index;
    }
    // Holds only after a seek to the same position: the range's end is not tested here.
    bool hasValueAt(qint64 position) const
    {
        return _index < _data.size() && _data[_index].start + _shift <= position;
    }
    // Needs a true hasValueAt first, as the index may stand past the last record.
    float value() const { return _data[_index].value; }
    // The end of the present range, else the start of the next one.
    qint64 nextBoundary(qint64 position, qint64 hi) const
    {
        if (_index >= _data.size())
            return hi;
        const QNRangedValue::Record &record = _data[_index];
        // After a seek both results lie beyond the position, which is what keeps calcDist moving.
        return record.start + _shift <= position ? record.end + _shift : record.start + _shift;
    }

private:
    const std::vector<QNRangedValue::Record> &_data;
    qint64 _shift;
    std::size_t _index = 0;
};

} // namespace rangedvalue_cpp

using namespace rangedvalue_cpp;

// With 10 on [0, 100), writing 4 at 20 for a length of 10 inserts [20, 30), cuts the old range to
// [0, 20) and puts its rest back as [30, 100).
void QNRangedValue::setValue(float value, int offset, int length)
{
    ZT_ASSERT_PARAM(length > 0);
    if (_data.capacity() == 0)
        _data.reserve(initialRecords);
    const qint32 s = offset;
    const qint32 e = offset + length;
    const bool first = _data.empty();
    bool replaced = false;

    auto at = std::lower_bound(_data.begin(), _data.end(), s,
        [](const Record &record, qint32 position) { return record.start < position; });
    // Only a range with the same start that is no longer than the new one is overwritten in place.
    // A longer one stays: the new range goes in before it, and the last step moves its start to e.
    if (at != _data.end() && at->start == s && at->end <= e) {
        *at = { s, e, value };
        replaced = true;
    } else {
        at = _data.insert(at, { s, e, value });
    }
    // An index outlives the inserts below, which may move the vector's storage and invalidate the
    // iterator.
    std::size_t index = std::size_t(at - _data.begin());

    // As the ranges are disjoint, only the one just before can reach past s. If it reaches past e
    // as well, it is split and its tail follows the new range.
    if (index > 0) {
        Record &before = _data[index - 1];
        if (before.end > s) {
            const qint32 oldEnd = before.end;
            const float oldValue = before.value;
            before.end = s;
            if (oldEnd > e)
                _data.insert(_data.begin() + qptrdiff(index + 1), { e, oldEnd, oldValue });
        }
    }

    std::size_t next = index + 1;
    std::size_t last = next;
    // Ranges wholly under the new one go. One that sticks out past e stops the loop and only loses
    // its front.
    while (last < _data.size() && _data[last].start < e && _data[last].end <= e)
        ++last;
    if (last > next) {
        _data.erase(_data.begin() + qptrdiff(next), _data.begin() + qptrdiff(last));
        replaced = true;
    }
    if (next < _data.size() && _data[next].start < e)
        _data[next].start = e;

    if (first) {
        _minVal = _maxVal = value;
    } else if (replaced) {
        // A value that was overwritten may have been an extreme, so all are read again. Trimming
        // and splitting lose no value, so in the other case folding in the new one is enough.
        recomputeExtremes();
    } else {
        foldExtreme(value);
    }
}

void QNRangedValue::setValue(float value, int offset, int length, bool whenGreater)
{
    if (length < 1)
        return;
    const int end = offset + length;
    // Each step covers a stretch where the present value does not change, be it a range or a gap.
    // With 10 on [20, 30), setMinValue(12, 0, 40) writes [0, 20), keeps the smaller 10, and writes
    // [30, 40).
    for (int position = offset; position < end;) {
        const int rest = end - position;
        int effective = rest;
        float present = 0;
        const bool has = getValue(&present, position, &effective);
        const int step = std::min(effective, rest);
        if (!has || (whenGreater ? present < value : present > value))
            setValue(value, position, step);
        position += step;
    }
}

void QNRangedValue::setValues(
    const QNRangedValue &other, bool whenGreater, int shift, float increment)
{
    // The loop below writes to _data while it reads the other's records, so a function merged into
    // itself is read from a copy.
    if (&other == this) {
        const QNRangedValue copy = other;
        setValues(copy, whenGreater, shift, increment);
        return;
    }
    for (const Record &record : other._data)
        setValue(
            record.value + increment, record.start + shift, record.end - record.start, whenGreater);
}

bool QNRangedValue::getValue(float *value, int offset, int *effectiveLength) const
{
    // The first range that ends after the offset.
    const auto at = std::upper_bound(_data.begin(), _data.end(), offset,
        [](int position, const Record &record) { return position < record.end; });
    if (at == _data.end())
        return false;
    if (at->start <= offset) {
        *value = at->value;
        *effectiveLength = at->end - offset;
        return true;
    }
    *effectiveLength = at->start - offset;
    return false;
}

bool QNRangedValue::getValue(float *value, int offset, int length, bool greatest) const
{
    int effective = length;
    float found = 0;
    // A gap at the offset fails the call even if later positions have values, and *value is then
    // left as it was.
    if (!getValue(&found, offset, &effective))
        return false;
    const int end = offset + length;
    auto at = std::upper_bound(_data.begin(), _data.end(), offset,
        [](int position, const Record &record) { return position < record.end; });
    for (; at != _data.end() && at->start < end; ++at)
        found = greatest ? std::max(found, at->value) : std::min(found, at->value);
    *value = found;
    return true;
}

void QNRangedValue::increment(float amount)
{
    for (Record &record : _data)
        record.value += amount;
    // Taken from the stored values again, so the extremes match them after float rounding and stay
    // 0 when there are no ranges.
    recomputeExtremes();
}

void QNRangedValue::clean()
{
    _data.clear();
    _minVal = _maxVal = 0;
}

float QNRangedValue::calcNonOverlappingDistanceWithValuesAbove(
    const QNRangedValue *above, int shift) const
{
    ZT_ASSERT_PARAM(above);
    return calcDist(*this, shift, *above);
}

QString QNRangedValue::description() const
{
    QString text = QStringLiteral("%1 [%2 %3] (%4 %5)")
                       .arg(valuesCount())
                       .arg(minOffset())
                       .arg(maxOffset())
                       .arg(int(_minVal))
                       .arg(int(_maxVal));
    for (const Record &record : _data)
        text += QStringLiteral(" | %1 %2 %3")
                    .arg(record.start)
                    .arg(record.end)
                    .arg(int(record.value));
    return text;
}

void QNRangedValue::recomputeExtremes()
{
    if (_data.empty()) {
        _minVal = _maxVal = 0;
        return;
    }
    _minVal = _maxVal = _data.front().value;
    for (const Record &record : _data)
        foldExtreme(record.value);
}

void QNRangedValue::foldExtreme(float value)
{
    _minVal = std::min(_minVal, value);
    _maxVal = std::max(_maxVal, value);
}

float calcDist(const QNRangedValue &below, int shift, const QNRangedValue &above)
{
    const float span
        = (above.maxValue() - above.minValue()) + (below.maxValue() - below.minValue());
    if (span <= 0 || above.valuesCount() == 0 || below.valuesCount() == 0)
        return 0;
    // Widened to 64 bits before the shift is added, so the sum cannot overflow an int.
    const qint64 lo = std::min<qint64>(above.minOffset(), qint64(below.minOffset()) + shift);
    const qint64 hi = std::max<qint64>(above.maxOffset(), qint64(below.maxOffset()) + shift);
    if (hi <= lo)
        return 0;
    Cursor a(above.records(), 0);
    Cursor b(below.records(), shift);
    float result = span;
    // Neither term of a candidate can be negative, so the walk may stop once the result is 0.
    for (qint64 position = lo; position < hi && result > 0;) {
        a.seek(position);
        b.seek(position);
        if (a.hasValueAt(position) && b.hasValueAt(position)) {
            // With above spanning 10 to 14 and below 0 to 5, the result starts at 9; where above
            // is 12 and below is 3, the candidate is 2 + 2 = 4.
            const float candidate = (a.value() - above.minValue()) + (below.maxValue() - b.value());
            result = std::min(result, candidate);
        }
        const qint64 next = std::min(a.nextBoundary(position, hi), b.nextBoundary(position, hi));
        ZT_ASSERT_PARAM(next > position);
        position = next;
    }
    return result;
}
