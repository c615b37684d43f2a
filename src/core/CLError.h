#pragma once

#include "core/CLObject.h"

class CLArray;
class CLDictionary;

// Stand-in for the recovery protocol of errors; never offered.
class CLErrorRecoveryAttempting;

// A recoverable failure: a domain, a code and user information (the readable
// failure text under "reason").
class CLError : public CLObject
{
public:
    static CLError *alloc();
    static CLError *errorWithDomainCodeUserInfo(CLString *domain, int code, CLDictionary *userInfo);

    CLError *init() override;
    void dealloc() override;
    CLError *retain() override;
    CLError *autorelease() override;
    virtual CLError *initWithDomainCodeUserInfo(CLString *domain, int code, CLDictionary *userInfo);
    virtual CLString *domain();
    virtual int code();
    virtual CLDictionary *userInfo();
    virtual CLString *localizedDescription();
    virtual CLString *localizedFailureReason();
    virtual CLString *localizedRecoverySuggestion();
    virtual CLArray *localizedRecoveryOptions();
    virtual CLErrorRecoveryAttempting *recoveryAttempter();

protected:
    CLError() = default;

private:
    int32_t _code = 0;
    CLString *_domain = nullptr;
    CLDictionary *_userInfo = nullptr;
};
