#include "core/CLError.h"

#include "core/CLCheck.h"
#include "core/CLDictionary.h"
#include "core/CLString.h"

CLError *CLError::alloc()
{
    return new CLError();
}

CLError *CLError::errorWithDomainCodeUserInfo(CLString *domain, int code, CLDictionary *userInfo)
{
    return CLError::alloc()->initWithDomainCodeUserInfo(domain, code, userInfo)->autorelease();
}

CLError *CLError::init()
{
    CLObject::init();
    return this;
}

CLError *CLError::retain()
{
    CLObject::retain();
    return this;
}

CLError *CLError::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLError *CLError::initWithDomainCodeUserInfo(CLString *domain, int code, CLDictionary *userInfo)
{
    CL_INIT_PARAM_CHECK_TEXT(domain, "domain");
    CLObject::init();
    _domain = domain->retain();
    _code = code;
    _userInfo = userInfo ? userInfo->copy() : nullptr;
    return this;
}

void CLError::dealloc()
{
    if (_domain)
        _domain->release();
    if (_userInfo)
        _userInfo->release();
    _domain = nullptr;
    _userInfo = nullptr;
    CLObject::dealloc();
}

CLString *CLError::domain()
{
    return _domain;
}

int CLError::code()
{
    return _code;
}

CLDictionary *CLError::userInfo()
{
    return _userInfo;
}

CLString *CLError::localizedDescription()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *CLError::localizedFailureReason()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *CLError::localizedRecoverySuggestion()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLArray *CLError::localizedRecoveryOptions()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLErrorRecoveryAttempting *CLError::recoveryAttempter()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}
