#pragma once

#include "core/CLAttributedString.h"

class CLAttributesInfo;

// An attributed string whose attributes change inside an editing bracket:
// beginEditing, setAttributesRange..., endEditing. Its text stays fixed.
class CLMutableAttributedString : public CLAttributedString
{
public:
    static CLMutableAttributedString *alloc();

    CLMutableAttributedString *init() override;
    void dealloc() override;
    CLMutableAttributedString *copy() override;
    CLMutableAttributedString *retain() override;
    CLMutableAttributedString *autorelease() override;
    CLMutableAttributedString *initWithString(CLString *string) override;
    CLMutableAttributedString *initWithAttributedString(CLAttributedString *other) override;

    virtual void replaceCharactersInRangeWithString(CLRange range, CLString *string);
    virtual void setAttributesRange(CLDictionary *attributes, CLRange range);
    virtual void beginEditing();
    virtual void endEditing();
    virtual void _optimizeAttributes();

protected:
    CLMutableAttributedString() = default;

private:
    void replaceRunsOrdered(CLAttributesInfo *run);
    void replaceRunsInAnyOrder(CLAttributesInfo *run);

    bool _editing = false;
};
