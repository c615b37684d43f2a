#include "core/CLAttributedString.h"

#include "core/CLAttributesInfo.h"
#include "core/CLCheck.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLMutableString.h"
#include "core/CLRTFUtility.h"

CLStringConst CLFontAttributeName = { "CLFontAttributeName", 0, nullptr };
CLStringConst CLSuperscriptAttributeName = { "CLSuperscriptAttributeName", 0, nullptr };
CLStringConst CLUnderlineStyleAttributeName = { "CLUnderlineStyleAttributeName", 0, nullptr };
CLStringConst CLLinkAttributeName = { "CLLinkAttributeName", 0, nullptr };

namespace {
namespace attributedstringdetail {

    CLAttributesInfo *runAt(CLMutableArray *runs, size_t index)
    {
        return static_cast<CLAttributesInfo *>(runs->objectAtIndex(index));
    }

    bool contains(CLRange range, size_t index)
    {
        return index >= range.location && index - range.location < range.length;
    }

} // namespace attributedstringdetail
} // namespace

using attributedstringdetail::runAt;

CLAttributedString *CLAttributedString::alloc()
{
    return new CLAttributedString();
}

CLAttributedString *CLAttributedString::init()
{
    CLObject::init();
    if (_runs)
        _runs->release();
    _runs = CLMutableArray::alloc()->init();
    _runsOrdered = true;
    return this;
}

void CLAttributedString::dealloc()
{
    if (_string)
        _string->release();
    if (_runs)
        _runs->release();
    _string = nullptr;
    _runs = nullptr;
    CLObject::dealloc();
}

bool CLAttributedString::isEqual(CLObject *)
{
    CL_NOT_IMPLEMENTED();
    return false;
}

CLComparisonResult CLAttributedString::compare(CLObject *)
{
    CL_NOT_IMPLEMENTED();
    return CLOrderedSame;
}

CLAttributedString *CLAttributedString::copy()
{
    return CLAttributedString::alloc()->initWithAttributedString(this);
}

CLAttributedString *CLAttributedString::retain()
{
    CLObject::retain();
    return this;
}

CLAttributedString *CLAttributedString::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLString *CLAttributedString::string()
{
    if (!_string)
        return CLMutableString::alloc()->init()->autorelease();
    return _string->copy()->autorelease();
}

size_t CLAttributedString::length()
{
    return _string ? _string->length() : 0;
}

CLDictionary *CLAttributedString::attributesAtIndexEffectiveRange(
    size_t index, CLRange *effectiveRange)
{
    CL_PARAM_CHECK_TEXT(
        index < length(), "CLLocationInRange(location, CLMakeRange(0, _string->length()))");
    if (!_runs)
        return nullptr;
    CLAttributesInfo *found = nullptr;
    if (_runsOrdered) {
        // The runs tile their part of the text in order: halve towards the
        // only run that can hold the index.
        size_t low = 0;
        size_t high = _runs->count();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (CLMaxRange(runAt(_runs, middle)->range()) <= index)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < _runs->count()
            && attributedstringdetail::contains(runAt(_runs, low)->range(), index))
            found = runAt(_runs, low);
    } else {
        for (size_t i = 0; i < _runs->count() && !found; ++i) {
            if (attributedstringdetail::contains(runAt(_runs, i)->range(), index))
                found = runAt(_runs, i);
        }
    }
    if (!found)
        return nullptr;
    if (effectiveRange)
        *effectiveRange = found->range();
    return CLMutableDictionary::alloc()->initWithDictionary(found->attributes())->autorelease();
}

bool CLAttributedString::isEqualToAttributedString(CLAttributedString *other)
{
    if (!other || !string()->isEqualToString(other->string()))
        return false;
    const size_t count = _runs ? _runs->count() : 0;
    const size_t otherCount = other->_runs ? other->_runs->count() : 0;
    if (count != otherCount)
        return false;
    for (size_t i = 0; i < count; ++i) {
        CLAttributesInfo *mine = runAt(_runs, i);
        CLAttributesInfo *theirs = runAt(other->_runs, i);
        if (mine->range() != theirs->range())
            return false;
        CLMutableDictionary *a = mine->attributes();
        CLMutableDictionary *b = theirs->attributes();
        if (a != b && (!a || !a->isEqualToDictionary(b)))
            return false;
    }
    return true;
}

CLAttributedString *CLAttributedString::initWithString(CLString *string)
{
    return initWithStringAttributes(string, nullptr);
}

CLAttributedString *CLAttributedString::initWithStringAttributes(
    CLString *string, CLDictionary *attributes)
{
    init();
    if (_string)
        _string->release();
    _string = string ? CLMutableString::stringWithString(string)->retain()
                     : CLMutableString::alloc()->init();
    _runs->removeAllObjects();
    CLAttributesInfo *run = CLAttributesInfo::alloc()->init()->autorelease();
    run->setRange(CLMakeRange(0, _string->length()));
    run->setAttributes(attributes);
    _runs->addObject(run);
    _runsOrdered = _string->length() > 0;
    return this;
}

CLAttributedString *CLAttributedString::initWithAttributedString(CLAttributedString *other)
{
    initWithString(other->_string);
    _runs->removeAllObjects();
    if (other->_runs) {
        for (size_t i = 0; i < other->_runs->count(); ++i)
            _runs->addObject(runAt(other->_runs, i)->copy()->autorelease());
    }
    _runsOrdered = other->_runsOrdered;
    return this;
}

CLAttributedString *CLAttributedString::initWithRTFDocumentAttributes(CLData *rtf, CLDictionary **)
{
    if (!rtf)
        return this;
    if (CLAttributedString *text = CLRTFUtility::textFromRTFData(rtf)) {
        autorelease();
        return text->retain();
    }
    if (CLString *plain = CLRTFUtility::stringFromRTFData(rtf))
        return initWithString(plain);
    return this;
}

CLAttributedString *CLAttributedString::initWithRTFDDocumentAttributes(CLData *, CLDictionary **)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLAttributedString *CLAttributedString::initWithRTFDFileWrapperDocumentAttributes(
    CLFileWrapper *, CLDictionary **)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLAttributedString *CLAttributedString::initWithHTMLDocumentAttributes(CLData *, CLDictionary **)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLDictionary *CLAttributedString::attributesAtIndexLongestEffectiveRangeInRange(
    size_t, CLRange *, CLRange)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void CLAttributedString::ensureRuns()
{
    if (_runs)
        return;
    _runs = CLMutableArray::alloc()->init();
    CLAttributesInfo *run = CLAttributesInfo::alloc()->init()->autorelease();
    run->setRange(CLMakeRange(0, length()));
    run->setAttributes(nullptr);
    _runs->addObject(run);
    _runsOrdered = length() > 0;
}
