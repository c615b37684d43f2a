#pragma once

#include "core/CLObject.h"
#include "core/CLRange.h"
#include "core/CLStringConst.h"

class CLData;
class CLDictionary;
class CLFileWrapper;
class CLMutableArray;
class CLMutableString;

// Attribute keys of attributed strings.
extern CLStringConst CLFontAttributeName;
extern CLStringConst CLSuperscriptAttributeName;
extern CLStringConst CLUnderlineStyleAttributeName;
extern CLStringConst CLLinkAttributeName;

// A fixed text with runs of attributes (CLAttributesInfo) in text order.
// Usage: CLAttributedString::alloc()->initWithStringAttributes(text, attrs),
// then attributesAtIndexEffectiveRange(index, &range) run by run.
class CLAttributedString : public CLObject
{
public:
    static CLAttributedString *alloc();

    CLAttributedString *init() override;
    void dealloc() override;
    bool isEqual(CLObject *object) override;
    CLComparisonResult compare(CLObject *object) override;
    CLAttributedString *copy() override;
    CLAttributedString *retain() override;
    CLAttributedString *autorelease() override;

    virtual CLString *string();
    // A copy of the attributes of the run holding index; nil when none does.
    virtual CLDictionary *attributesAtIndexEffectiveRange(size_t index, CLRange *effectiveRange);
    virtual size_t length();
    virtual bool isEqualToAttributedString(CLAttributedString *other);
    virtual CLAttributedString *initWithString(CLString *string);
    virtual CLAttributedString *initWithStringAttributes(
        CLString *string, CLDictionary *attributes);
    virtual CLAttributedString *initWithAttributedString(CLAttributedString *other);
    // May answer another object than the receiver (owned by the caller).
    virtual CLAttributedString *initWithRTFDocumentAttributes(
        CLData *rtf, CLDictionary **documentAttributes);
    virtual CLAttributedString *initWithRTFDDocumentAttributes(
        CLData *rtfd, CLDictionary **documentAttributes);
    virtual CLAttributedString *initWithRTFDFileWrapperDocumentAttributes(
        CLFileWrapper *wrapper, CLDictionary **documentAttributes);
    virtual CLAttributedString *initWithHTMLDocumentAttributes(
        CLData *html, CLDictionary **documentAttributes);
    virtual CLDictionary *attributesAtIndexLongestEffectiveRangeInRange(
        size_t index, CLRange *longestRange, CLRange inRange);

protected:
    CLAttributedString() = default;

    // Makes one empty run over the text when there is no run list yet.
    void ensureRuns();

    CLMutableString *_string = nullptr;
    CLMutableArray *_runs = nullptr;
    // Runs sorted by location, without overlap and none empty: lookups and
    // edits can then go straight to the runs concerned.
    bool _runsOrdered = false;
};
