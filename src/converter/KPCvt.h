#pragma once

#include <stdint.h>

// The converter's flat interface for the application: a context holds one
// converter; properties go in and out by name; a run goes on in a worker
// thread while the host watches "KPCvt_Result" and answers requests.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPCvtContext KPCvtContext;

enum {
    KPCVT_ERROR_BAD_CONTEXT = -100,
    KPCVT_ERROR_NO_NAME = -101,
    KPCVT_ERROR_EXCEPTION = -102,
};

KPCvtContext *KPCvtContextCreate(void);
int64_t KPCvtContextRelease(KPCvtContext *context);
int64_t KPCvtSetPropertyData(KPCvtContext *context, const char *name, const void *bytes, uint32_t length);
int64_t KPCvtSetPropertyStr(KPCvtContext *context, const char *name, const char *value);
int64_t KPCvtSetPropertyStrWithIndex(KPCvtContext *context, const char *name, uint32_t index, const char *value);
int64_t KPCvtSetPropertyInt(KPCvtContext *context, const char *name, int64_t value);
int64_t KPCvtGetPropertyData(KPCvtContext *context, const char *name, const void **bytes, uint32_t *length);
const char *KPCvtGetPropertyInfo(KPCvtContext *context, const char *name, const char *key);
const char *KPCvtGetPropertyStr(KPCvtContext *context, const char *name, const char *defaultValue);
const char *KPCvtGetPropertyStrWithIndex(
    KPCvtContext *context, const char *name, int64_t index, const char *defaultValue);
int64_t KPCvtGetPropertyInt(KPCvtContext *context, const char *name, int64_t defaultValue);
int64_t KPCvtGetPropertyCount(KPCvtContext *context, const char *name);
int64_t KPCvtRun(KPCvtContext *context);

// Called, on the thread that made the change, whenever "KPCvt_Result" turns
// to a request code or to the run's end, so the host need not poll for it.
// It must be quick and must not call back into the context. A null listener
// stops the calls: when this returns, none is running or will run.
typedef void (*KPCvtResultListener)(void *userData);
int64_t KPCvtSetResultListener(KPCvtContext *context, KPCvtResultListener listener, void *userData);

#ifdef __cplusplus
}
#endif
