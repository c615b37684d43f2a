#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// A piecewise-constant function over integer positions: sorted, disjoint,
// non-empty ranges [start, end) each holding one value; between ranges there
// is no value. The compact layout keeps the outline of a subtree this way.
//
//     QNRangedValue left;
//     left.setMinValue(10, 0, 100);   // x >= 10 over y in [0, 100)
//     left.setMinValue(4, 20, 10);    // now three ranges
//     float x;
//     left.getMinValue(&x, 0, 100);   // 4
//
// The extremes of all values are kept up to date by every write.
class QNRangedValue
{
public:
    struct Record
    {
        qint32 start;
        qint32 end;
        float value;
    };

    // The value holds exactly on [offset, offset + length); the length must
    // be above 0.
    void setValue(float value, int offset, int length);
    // Sets the value where there is none, or where the present one is smaller
    // (whenGreater) or greater (not whenGreater); nothing for a length below 1.
    void setValue(float value, int offset, int length, bool whenGreater);
    void setMaxValue(float value, int offset, int length) { setValue(value, offset, length, true); }
    void setMinValue(float value, int offset, int length)
    {
        setValue(value, offset, length, false);
    }
    // Every range of the other function, moved by shift with increment added
    // to its value, through setValue(..., whenGreater).
    void setValues(const QNRangedValue &other, bool whenGreater, int shift, float increment);
    void setMaxValues(const QNRangedValue &other, int shift = 0, float increment = 0)
    {
        setValues(other, true, shift, increment);
    }
    void setMinValues(const QNRangedValue &other, int shift = 0, float increment = 0)
    {
        setValues(other, false, shift, increment);
    }

    // Inside a range: true, its value and the distance to its end. In a gap
    // before a range: false and the distance to its start. Past the last
    // range: false with the length left as it was.
    bool getValue(float *value, int offset, int *effectiveLength) const;
    // The greatest (or least) value over the range, gaps skipped; false when
    // the range's first position has no value.
    bool getValue(float *value, int offset, int length, bool greatest) const;
    bool getMaxValue(float *value, int offset, int length) const
    {
        return getValue(value, offset, length, true);
    }
    bool getMinValue(float *value, int offset, int length) const
    {
        return getValue(value, offset, length, false);
    }

    float minValue() const { return _minVal; }
    float maxValue() const { return _maxVal; }
    int minOffset() const { return _data.empty() ? 0 : _data.front().start; }
    int maxOffset() const { return _data.empty() ? 0 : _data.back().end; }
    qsizetype valuesCount() const { return qsizetype(_data.size()); }
    const std::vector<Record> &records() const { return _data; }

    void increment(float amount);
    void clean();

    // How far the other function, lying above this one moved by shift, can
    // come down before touching it; see calcDist.
    float calcNonOverlappingDistanceWithValuesAbove(const QNRangedValue *above, int shift) const;
    QString description() const;

private:
    void recomputeExtremes();
    void foldExtreme(float value);

    std::vector<Record> _data;
    float _maxVal = 0;
    float _minVal = 0;
};

// The clearance between two outlines: with the lowest point of `above` and the
// highest point of `below` (its positions moved by shift) brought to one
// level, the least vertical distance over the positions where both have a
// value; the sum of both value ranges when they share no position, 0 when
// either is empty or both are flat.
float calcDist(const QNRangedValue &below, int shift, const QNRangedValue &above);
