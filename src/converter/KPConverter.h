#pragma once

#include "core/CLObject.h"
#include "core/CLStringConst.h"
#include "core/cl_string.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>

class CLArray;
class CLData;
class CLFileWrapper;
class CLLock;
class CLMutableArray;
class CLMutableDictionary;
class CLString;
class CLThread;
class CLZipFileWrapper;
class KPPackager;
class MMDocument;

// "KPCvt_Result" while a run goes on, and the requests a worker posts there.
enum KPConverterRequestCode : int32_t {
    KPCVT_RESULT_RUNNING = 0x7FFFFF01,
    KPCVT_REQUEST_NONE = 0x7FFFFF02,
    KPCVT_REQUEST_MISSING_IMAGE = 0x7FFFFF03,
    KPCVT_REQUEST_RESOURCES_FOLDER = 0x7FFFFF04,
    KPCVT_REQUEST_MISSING_FILE = 0x7FFFFF05,
    KPCVT_REQUEST_HTML2RTF = 0x7FFFFF06,
    KPCVT_REQUEST_HTML2WORDML = 0x7FFFFF07,
    KPCVT_REQUEST_RTF2WORDML = 0x7FFFFF08,
    KPCVT_REQUEST_WORDML2HTML = 0x7FFFFF09,
    KPCVT_REQUEST_WORDML2RTF = 0x7FFFFF0A,
    KPCVT_REQUEST_HTML2UTF8 = 0x7FFFFF0B,
    KPCVT_REQUEST_RTF2UTF8 = 0x7FFFFF0C,
    KPCVT_REQUEST_RTF2DOCX = 0x7FFFFF0D,
    KPCVT_REQUEST_HTML2DOCX = 0x7FFFFF0E,
};

extern CLStringConst KPConverterException;
extern CLStringConst KPCvtPrResult;

// One conversion from an input package to an output package through the
// intermediate document. The property bag is the only state the host and the
// worker share; every access holds the converter's recursive lock.
class KPConverter : public CLObject
{
public:
    static KPConverter *alloc();

    KPConverter *init() override;
    void dealloc() override;
    KPConverter *retain() override;
    KPConverter *autorelease() override;

    virtual long prepare();
    virtual long run();
    virtual long performInThread(CLSelector selector);
    virtual void terminate();
    virtual bool isRunning();
    // The host's end of a run: waits until the worker's system thread has
    // left, so none outlives its context (a thread still unwinding when the
    // program exits races with whatever runs at exit); a worker still
    // running is let go instead.
    void endWorker();
    virtual CLLock *lock();
    virtual CLLock *propertiesLock();
    virtual CLMutableDictionary *properties();

    // The worker entry: run() on the converter's own thread.
    long runInThread(CLObject *unused);

    void setPropertyString(cl_string name, cl_string value);
    void setPropertyInt(cl_string name, int value);
    void setPropertyFile(cl_string name, CLFileWrapper *file);
    void setPropertyData(cl_string name, CLData *data);
    void removeProperty(cl_string name);
    CLString *propertyString(cl_string name);
    CLString *propertyStringDefault(cl_string name, CLString *defaultValue);
    int propertyInt(cl_string name, int defaultValue);
    CLArray *propertyArray(cl_string name);
    CLMutableArray *propertyMutableArray(cl_string name);
    CLFileWrapper *propertyFile(cl_string name);
    CLData *propertyData(cl_string name);
    void setStatusText(cl_string format, ...);
    void addWarning(cl_string format, ...);
    CLString *inputFilePath();
    CLString *outputFilePath();

    // Host requests, worker thread only, during a run.
    CLString *Html2Rtf(cl_string html);
    CLData *Html2WordML(CLData *data);
    CLData *WordML2Html(CLData *data);
    CLData *WordML2Rtf(CLData *data);
    CLData *Rtf2Docx(CLData *data);
    CLData *Html2Docx(CLData *data);
    CLData *RTF2UTF8String(CLData *data);
    CLData *HTML2UTF8String(CLData *data);
    CLString *askMissingFile(cl_string path);
    CLFileWrapper *askMissingImage(cl_string uri, cl_string mimeType, int width, int height);
    // Asks the host for the folder that extracted resources go to; the
    // answer is "OutputResourcesFilePath", unset when the host cancelled.
    void askResourcesFolder();

    // Told whenever "KPCvt_Result" changes to anything but running (a request
    // posted, the run ended), on the thread that changed it, so a host can
    // wake at once instead of polling. None (null) stops the calls; once that
    // returns, the listener is not called any more.
    using ResultListener = void (*)(void *userData);
    void setResultListener(ResultListener listener, void *userData);
    // Wakes whoever waits for "KPCvt_Result" to change; every store of it
    // calls this, also the host's through the flat interface.
    void resultDidChange(long long value);

    // How long the worker waits for one host answer before it gives up the run.
    void setHostAnswerTimeout(int milliseconds) { _hostAnswerTimeout = milliseconds; }

    CLZipFileWrapper *resources() const { return _resources; }
    CLMutableDictionary *stringsTable() const { return _stringsTable; }
    MMDocument *document() const { return _document; }

protected:
    KPConverter() = default;

private:
    using Step = void (KPConverter::*)();

    long callSafe(Step step);
    void doPrepare();
    void doRun();
    void doCleanup();
    KPPackager *initPackage(cl_string pathName, cl_string formatName, bool required, bool load);
    CLString *localised(CLString *text, cl_string format, va_list arguments);
    // Posts a request code and waits for the host to set the result back.
    void postRequestAndWait(int32_t code, int pollMilliseconds, const char *condition);
    void requireRunning(const char *condition);
    CLData *dataRequest(int32_t code, cl_string name, CLData *data);

    CLMutableDictionary *_properties = nullptr;
    CLLock *_lock = nullptr;
    CLThread *_thread = nullptr;
    // The worker's system thread, joinable until endWorker() (host side).
    pthread_t _worker {};
    bool _hasWorker = false;
    std::atomic<bool> _stopRequest = false;
    std::atomic<bool> _running = false;
    MMDocument *_document = nullptr;
    KPPackager *_input = nullptr;
    KPPackager *_output = nullptr;
    KPPackager *_template = nullptr;
    CLZipFileWrapper *_resources = nullptr;
    CLMutableDictionary *_stringsTable = nullptr;
    int _hostAnswerTimeout = 10 * 60 * 1000;
    // A count of result changes under its own mutex (never held together
    // with the properties lock), so a waiting worker sleeps until the host
    // answers instead of looking on a timer.
    std::mutex _resultMutex;
    std::condition_variable _resultChanged;
    std::uint64_t _resultChanges = 0;
    std::mutex _listenerMutex;
    ResultListener _listener = nullptr;
    void *_listenerData = nullptr;
};
