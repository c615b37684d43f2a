#pragma once

#include "core/CLObject.h"
#include "core/CLRange.h"

class CLDictionary;
class CLMutableDictionary;

// One run of an attributed string: a range of characters and the attributes
// that hold over it.
class CLAttributesInfo : public CLObject
{
public:
    static CLAttributesInfo *alloc();

    CLAttributesInfo *init() override;
    void dealloc() override;
    // Runs are distinct objects even with equal ranges and attributes.
    bool isEqual(CLObject *object) override;
    CLAttributesInfo *copy() override;
    CLAttributesInfo *retain() override;
    CLAttributesInfo *autorelease() override;

    virtual bool isEqualAttributes(CLDictionary *attributes);
    virtual CLAttributesInfo *initWithInfo(CLAttributesInfo *other);
    virtual CLRange range();
    virtual void setRange(CLRange range);
    // Not retained for the caller.
    virtual CLMutableDictionary *attributes();
    virtual void setAttributes(CLDictionary *attributes);

protected:
    CLAttributesInfo() = default;

private:
    CLRange _range {};
    CLMutableDictionary *_attributeDictionary = nullptr;
};
