/*
 * Runs a conversion from one document format to another, on the calling thread or on a worker, and
 * exchanges everything with its host through one locked property dictionary: paths, progress,
 * status, warnings, errors and the result code. Both entry steps pass through callSafe, which
 * turns exceptions into an error property and a result of -1. Preparation opens the resources, the
 * packagers and a blank document; the run then reads, converts and writes. When the worker needs
 * the host's help it puts a request code in the result property and waits until the host has
 * stored its answer and set the code back to running.
 */
#include "converter/KPConverter.h"

#include "converter/KPPackager.h"
#include "converter/MMDocument.h"
#include "converter/QNImageUtility.h"

#include "core/CLArray.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLFileManager.h"
#include "core/CLFileWrapper.h"
#include "core/CLLock.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLPropertyListSerialization.h"
#include "core/CLRef.h"
#include "core/CLString.h"
#include "core/CLThread.h"
#include "core/CLZipFileWrapper.h"
#include "core/StLock.h"
#include "core/cl_exception.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <thread>
#include <mutex>
#include <cstdarg>
#include <cstdlib>

// callSafe looks for this name: the reason of such an exception is reported as it stands, while
// others get the prefix EXCEPTION.
CLStringConst KPConverterException = { "ConverterException", 0, nullptr };
// Holds the running code, a request code while the worker waits for the host, or the final 0 or
// -1.
CLStringConst KPCvtPrResult = { "KPCvt_Result", 0, nullptr };

namespace kpconverterdetail {

// The number at the start of a text: white space, one sign, digits.
long long leadingInteger(CLString *text)
{
    // A null text gives 0, and so does a text without leading digits; "42 pages" gives 42.
    return text ? std::strtoll(text->UTF8String(), nullptr, 10) : 0;
}

// Clearing the pointer makes a second call harmless, which doCleanup needs because it runs before
// a preparation, after a run and again in dealloc.
template <typename T> void releaseAndClear(T *&object)
{
    if (object) {
        object->release();
        object = nullptr;
    }
}

[[noreturn]] void raiseConverter(cl_string format, const char *argument)
{
    CLException::raiseFormat(KPConverterException, format, argument);
    // raiseFormat is expected to throw; the abort keeps the noreturn promise should it ever
    // return.
    std::abort();
}

} // namespace kpconverterdetail

using namespace kpconverterdetail;

KPConverter *KPConverter::alloc()
{
    return new KPConverter();
}

KPConverter *KPConverter::init()
{
    CLObject::init();
    return this;
}

void KPConverter::dealloc()
{
    // callSafe holds a reference for the whole step, so the last release cannot come in the middle
    // of one.
    CL_PARAM_CHECK(!_running);
    // Only reached without endWorker() when the worker itself drops the
    // last reference: it cannot join itself.
    if (_hasWorker) {
        pthread_detach(_worker);
        _hasWorker = false;
    }
    releaseAndClear(_lock);
    releaseAndClear(_properties);
    doCleanup();
    CLObject::dealloc();
}

KPConverter *KPConverter::retain()
{
    CLObject::retain();
    return this;
}

KPConverter *KPConverter::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLLock *KPConverter::lock()
{
    // One mutex for all converters guards the creation, so two threads asking at the same time
    // cannot end up with different locks.
    static std::mutex creation;
    std::lock_guard guard(creation);
    if (!_lock)
        _lock = CLLock::alloc()->init();
    return _lock;
}

CLLock *KPConverter::propertiesLock()
{
    // The same lock guards the properties and the running state. It must allow nested locking by
    // one thread: the setters hold it when they call properties(), which takes it again.
    return lock();
}

CLMutableDictionary *KPConverter::properties()
{
    StLock locked(propertiesLock());
    if (!_properties)
        _properties = CLMutableDictionary::alloc()->init();
    return _properties;
}

void KPConverter::setPropertyString(cl_string name, cl_string value)
{
    StLock locked(propertiesLock());
    CL_PARAM_CHECK_TEXT(!value.isNull(), "anObject");
    properties()->setObjectForKey(CLString::stringWithString(value), name.clString());
}

void KPConverter::setPropertyInt(cl_string name, int value)
{
    StLock locked(propertiesLock());
    properties()->setObjectForKey(CLNumber::numberWithInt(value), name.clString());
}

void KPConverter::setPropertyFile(cl_string name, CLFileWrapper *file)
{
    StLock locked(propertiesLock());
    properties()->setObjectForKey(file, name.clString());
}

void KPConverter::setPropertyData(cl_string name, CLData *data)
{
    StLock locked(propertiesLock());
    CL_PARAM_CHECK_TEXT(!name.isNull(), "name");
    properties()->setObjectForKey(data, name.clString());
}

void KPConverter::removeProperty(cl_string name)
{
    StLock locked(propertiesLock());
    properties()->removeObjectForKey(name.clString());
}

CLString *KPConverter::propertyString(cl_string name)
{
    return propertyStringDefault(name, nullptr);
}

// For a list the last element counts. Values that are not strings are returned as their
// description, so a stored number comes back as text.
CLString *KPConverter::propertyStringDefault(cl_string name, CLString *defaultValue)
{
    StLock locked(propertiesLock());
    CLObject *value = properties()->objectForKey(name.clString());
    if (auto *list = dynamic_cast<CLArray *>(value)) {
        value = list->lastObject();
    }
    if (!value)
        return defaultValue;
    if (auto *string = dynamic_cast<CLString *>(value))
        return string;
    return value->description();
}

int KPConverter::propertyInt(cl_string name, int defaultValue)
{
    StLock locked(propertiesLock());
    CLObject *value = properties()->objectForKey(name.clString());
    if (!value)
        return defaultValue;
    if (auto *number = dynamic_cast<CLNumber *>(value))
        return number->intValue();
    // Text is read up to its first non-digit, so "80%" gives 80. Text without a number gives 0,
    // not the default, which is meant for a missing property.
    CLString *text = value->description();
    return text ? static_cast<int>(leadingInteger(text)) : defaultValue;
}

CLArray *KPConverter::propertyArray(cl_string name)
{
    StLock locked(propertiesLock());
    CLObject *value = properties()->objectForKey(name.clString());
    if (!value)
        return nullptr;
    if (auto *list = dynamic_cast<CLArray *>(value))
        return list;
    // A single value is wrapped as text in a new list that is not stored, so adding to it would
    // not change the property.
    return CLArray::arrayWithObject(value->description());
}

// Replaces whatever is stored by a mutable list and returns that same list, so that adding to it
// changes the property. A single value becomes the first element, and a missing property becomes
// an empty list.
CLMutableArray *KPConverter::propertyMutableArray(cl_string name)
{
    StLock locked(propertiesLock());
    CLObject *value = properties()->objectForKey(name.clString());
    if (auto *list = dynamic_cast<CLMutableArray *>(value))
        return list;
    CLArray *existing = propertyArray(name);
    CLMutableArray *list = existing ? CLMutableArray::arrayWithArray(existing)
                                    : CLMutableArray::arrayWithCapacity(4);
    properties()->setObjectForKey(list, name.clString());
    return list;
}

CLFileWrapper *KPConverter::propertyFile(cl_string name)
{
    StLock locked(propertiesLock());
    CL_PARAM_CHECK_TEXT(!name.isNull(), "name");
    CLObject *value = properties()->objectForKey(name.clString());
    if (auto *file = dynamic_cast<CLFileWrapper *>(value))
        return file;
    if (auto *data = dynamic_cast<CLData *>(value)) {
        const auto file = CLRef<CLFileWrapper>::adopt(
            CLFileWrapper::alloc()->initRegularFileWithContents(data));
        // The wrapper replaces the data, so the next call finds the same object. The local
        // reference ends on return, and from then on the dictionary keeps the wrapper alive.
        properties()->setObjectForKey(file.get(), name.clString());
        return file.get();
    }
    return nullptr;
}

CLData *KPConverter::propertyData(cl_string name)
{
    StLock locked(propertiesLock());
    CL_PARAM_CHECK_TEXT(!name.isNull(), "name");
    CLObject *value = properties()->objectForKey(name.clString());
    if (auto *data = dynamic_cast<CLData *>(value))
        return data;
    // The file's contents are handed out, but the property stays a file.
    if (auto *file = dynamic_cast<CLFileWrapper *>(value))
        return file->regularFileContents();
    return nullptr;
}

void KPConverter::setStatusText(cl_string format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const auto text
        = CLRef<CLString>::adopt(CLString::alloc()->initWithFormatArguments(format, arguments));
    va_end(arguments);
    setPropertyString("KPCvt_Status", text.get());
}

// Looks for a translation of the finished text first, then of its format, which is filled in with
// the arguments again. A translated format must therefore take the same arguments in the same
// order. Without a strings table, as before a preparation, the text is returned unchanged.
CLString *KPConverter::localised(CLString *text, cl_string format, va_list arguments)
{
    if (!_stringsTable)
        return text;
    if (auto *translation = dynamic_cast<CLString *>(_stringsTable->objectForKey(text)))
        return translation;
    if (auto *translated = dynamic_cast<CLString *>(_stringsTable->objectForKey(format.clString()))) {
        CLString *again = CLString::alloc()->initWithFormatArguments(translated, arguments);
        return again->autorelease();
    }
    return text;
}

void KPConverter::addWarning(cl_string format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first formatting uses up the argument list, and localised may need to go through it a
    // second time.
    va_copy(again, arguments);
    CLString *text = CLString::alloc()->initWithFormatArguments(format, arguments);
    text->autorelease();
    CLString *warning = localised(text, format, again);
    va_end(again);
    va_end(arguments);
    // Held across both the look-up and the addition, so another thread cannot replace the list in
    // between.
    StLock locked(propertiesLock());
    propertyMutableArray("KPCvt_Warnings")->addObject(warning);
}

// Returns the folder of the input file, not the file itself: /in/a.doc gives /in.
CLString *KPConverter::inputFilePath()
{
    CLString *path = propertyString("InputFilePath");
    return path ? path->stringByDeletingLastPathComponent() : nullptr;
}

CLString *KPConverter::outputFilePath()
{
    CLString *path = propertyString("OutputFilePath");
    return path ? path->stringByDeletingLastPathComponent() : nullptr;
}

long KPConverter::prepare()
{
    return callSafe(&KPConverter::doPrepare);
}

long KPConverter::run()
{
    return callSafe(&KPConverter::doRun);
}

// The argument is ignored.
long KPConverter::runInThread(CLObject *)
{
    return run();
}

// Starts the selector on a new thread and returns 0 at once; the outcome arrives later through the
// result property and the listener. The lock is held throughout, so the worker cannot get past its
// first property access before _thread is set.
long KPConverter::performInThread(CLSelector selector)
{
    StLock locked(lock());
    CL_PARAM_CHECK(!_running);
    // Set before the thread exists, so that a second call arriving before the worker reaches
    // callSafe fails the check above.
    _running = true;
    _stopRequest = false;
    // Stored before the start so that a host polling the result does not take the previous run's
    // code for this one's.
    setPropertyInt(KPCvtPrResult, KPCVT_RESULT_RUNNING);
    // As _running is already true, this detaches the previous thread instead of joining it. That
    // thread may still be in its listener, and if the listener wanted the lock held here, a join
    // would wait forever.
    endWorker();
    CLThread *thread = CLThread::alloc()->initWithTargetSelector(this, selector, nullptr);
    thread->setJoinable(true);
    thread->start();
    if (thread->hasThread()) {
        _worker = thread->handle();
        _hasWorker = true;
    }
    // A borrowed pointer: the thread object is autoreleased below, and callSafe clears the field
    // when the step ends.
    _thread = thread;
    thread->autorelease();
    return 0;
}

// Gives up the thread handle exactly once, as a handle must not be joined or detached twice. A
// running worker is left to finish by itself and keeps the converter alive through callSafe's
// reference; a finished one is joined.
void KPConverter::endWorker()
{
    if (!_hasWorker)
        return;
    _hasWorker = false;
    if (_running)
        pthread_detach(_worker);
    else
        pthread_join(_worker, nullptr);
}

void KPConverter::terminate()
{
    _stopRequest = true;
    // The running code wakes a worker waiting in postRequestAndWait without calling the listener.
    // The worker then sees the flag and raises an exception.
    resultDidChange(KPCVT_RESULT_RUNNING);
}

void KPConverter::setResultListener(ResultListener listener, void *userData)
{
    // The same mutex is held while the listener is called, so once a call from another thread
    // returns, the old listener and its data are no longer in use.
    std::lock_guard guard(_listenerMutex);
    _listener = listener;
    _listenerData = userData;
}

void KPConverter::resultDidChange(long long value)
{
    {
        std::lock_guard guard(_resultMutex);
        // Waiters compare this count instead of the value, so a change is noticed even if the
        // value is the same as before.
        ++_resultChanges;
    }
    _resultChanged.notify_all();
    // The listener hears about host requests and final results, not about a return to the running
    // state.
    if (value == KPCVT_RESULT_RUNNING)
        return;
    std::lock_guard guard(_listenerMutex);
    if (_listener)
        _listener(_listenerData);
}

bool KPConverter::isRunning()
{
    return _running;
}

// Runs one step and returns 0, or -1 if it threw. No exception leaves the step, so this can be the
// body of a thread.
long KPConverter::callSafe(Step step)
{
    // The run keeps its converter alive, whatever it throws; the retain is
    // paid after the pools drained.
    const auto self = CLRef<KPConverter>::retaining(this);
    long result = 0;
    // The final store makes objects too; it gets a pool of its own.
    CLAutoreleasePoolScope outer;
    {
        // Drains before the final result is stored, so the temporary objects of the step are gone
        // by the time the host learns that it has ended.
        CLAutoreleasePoolScope pool;
        // performInThread has set this already; a direct prepare or run sets it here.
        _running = true;
        {
            // A run reports only its own failure and warnings.
            StLock locked(propertiesLock());
            removeProperty("KPCvt_Error");
            removeProperty("KPCvt_Warnings");
        }
        try {
            (this->*step)();
        } catch (const cl_exception &exception) {
            CLException *raised = exception.exception();
            // The converter's own exceptions carry a message written for the user, which is stored
            // without a prefix; a missing reason becomes an empty text.
            if (raised && raised->name() && raised->name()->isEqualToString(KPConverterException))
                setPropertyString("KPCvt_Error", raised->reason() ? raised->reason() : CLString::string());
            else
                setPropertyString("KPCvt_Error", CLString::stringWithFormat("EXCEPTION: %s", exception.what()));
            result = -1;
        } catch (const std::exception &exception) {
            setPropertyString("KPCvt_Error", CLString::stringWithFormat("EXCEPTION: %s", exception.what()));
            result = -1;
        } catch (...) {
            setPropertyString("KPCvt_Error", "SYSTEM EXCEPTION");
            result = -1;
        }
    }
    // The state and the result change under one hold of the lock, so a thread that takes it cannot
    // find the run ended while the result still says running.
    lock()->lock();
    _running = false;
    _thread = nullptr;
    setPropertyInt(KPCvtPrResult, static_cast<int>(result));
    lock()->unlock();
    // Called after unlocking, so a listener may wait for another thread that reads properties, or
    // start the next run.
    resultDidChange(result);
    return result;
}

// The property dictionary is left alone, so the result, error and warnings can still be read after
// the run.
void KPConverter::doCleanup()
{
    releaseAndClear(_document);
    releaseAndClear(_input);
    releaseAndClear(_output);
    releaseAndClear(_template);
    releaseAndClear(_resources);
    releaseAndClear(_stringsTable);
}

namespace kpconverterdetail {

void mergeStrings(CLMutableDictionary *table, CLData *data)
{
    // A missing strings file is not an error, and neither is data that does not hold a dictionary.
    if (!data)
        return;
    CLObject *list = CLPropertyListSerialization::propertyListFromDataMutabilityOptionFormatErrorDescription(
        data, 0, nullptr, nullptr);
    if (auto *dictionary = dynamic_cast<CLDictionary *>(list))
        table->addEntriesFromDictionary(dictionary);
}

} // namespace kpconverterdetail

void KPConverter::doPrepare()
{
    CLAutoreleasePoolScope pool;
    setStatusText("preparing");
    // doRun prepares again even if prepare was called before; without this the objects of the
    // first preparation would leak.
    doCleanup();

    CLString *resourcesPath = propertyString("ResourcesFilePath");
    if (!resourcesPath || !CLFileManager::defaultManager()->fileExistsAtPath(resourcesPath))
        raiseConverter("Required property %s is missing", "ResourcesFilePath");
    // This and the other members filled below hold owned references. If a later step throws, they
    // stay until the next preparation or dealloc releases them.
    _resources = CLZipFileWrapper::alloc()->initWithPath(resourcesPath);
    CL_PARAM_CHECK(_resources);

    _stringsTable = CLMutableDictionary::alloc()->init();
    if (CLFileWrapper *strings = _resources->lookupFilename("Localizable.strings"))
        mergeStrings(_stringsTable, strings->regularFileContents());
    for (const char *name : { "LocalizableStringsFilePath", "AnotherLocalizableStringsFilePath" }) {
        if (CLString *path = propertyString(name))
            mergeStrings(_stringsTable, CLData::dataWithContentsOfFile(path));
    }

    // The input and the template are read now. The output path merely selects a packager, since
    // its file is yet to be written.
    _input = initPackage("InputFilePath", "InputFileFormat", true, true);
    _output = initPackage("OutputFilePath", "OutputFileFormat", true, false);
    _template = initPackage("TemplateFilePath", "TemplateFileFormat", false, true);
    if (!_input->canConvertToDocument())
        raiseConverter("Could not import from %s format", _input->fileFormat()->UTF8String());
    // The template may be null here, as it is the one optional package.
    if (!_output->canConvertFromDocumentUsingTemplate(_template))
        raiseConverter("Could not export to %s format", _output->fileFormat()->UTF8String());

    _document = static_cast<MMDocument *>(MMDocument::alloc()->initWithFormatConverter(nullptr, this));
    // The newer of two places is not assumed: ztd/template.ztd is tried first, and
    // kpd/template.kpd serves when it is absent.
    CLFileWrapper *blankEntry = _resources->lookupFileWrapperAtPath("ztd/template.ztd");
    if (!blankEntry)
        blankEntry = _resources->lookupFileWrapperAtPath("kpd/template.kpd");
    if (!blankEntry)
        CLException::raiseFormat(KPConverterException, "Could not find essential resources");
    CLData *blankBytes = blankEntry->regularFileContents();
    CL_PARAM_CHECK_TEXT(blankBytes, "file");
    // The blank document is itself an archive stored inside the resources archive, so its bytes
    // are opened as a second one.
    const auto blank
        = CLRef<CLZipFileWrapper>::adopt(CLZipFileWrapper::alloc()->initWithData(blankBytes));
    CL_PARAM_CHECK_TEXT(blank, "file");
    blank->setPreferredFilename("blank");
    _document->setFileWrapper(blank.get());
}

// Returns an owned packager, or null for an optional package whose path is not set. A path that is
// set but empty raises an exception even for an optional package.
KPPackager *KPConverter::initPackage(cl_string pathName, cl_string formatName, bool required, bool load)
{
    CLString *path = propertyString(pathName);
    CLString *format = propertyString(formatName);
    if (!path && !required)
        return nullptr;
    if (!path || path->length() == 0)
        raiseConverter("Required property %s is missing", pathName.cstr());
    if (!format) {
        // Without an explicit format the extension decides: report.docx gives DOCX. A format given
        // as a property is used as written.
        format = path->pathExtension()->uppercaseString();
        if (!format || format->length() == 0)
            raiseConverter("Required property %s is missing", formatName.cstr());
    }
    KPPackager *packager = KPPackager::packagerWithFormatConverter(format, this);
    if (!packager)
        raiseConverter("File format %s is not supported", format->UTF8String());
    if (load)
        packager->readFromFile(path);
    // The reference is taken last, so a read that throws leaves none behind. It lets the packager
    // outlive the pool in doPrepare.
    return packager->retain();
}

void KPConverter::doRun()
{
    CLAutoreleasePoolScope pool;
    // Does the whole preparation itself, so run needs no earlier call to prepare.
    doPrepare();
    setPropertyInt("KPCvt_Progress", 0);
    CLFileWrapper *inputTree = _input->fileWrapper();
    CLString *inputName = inputTree ? inputTree->preferredFilename() : nullptr;
    setStatusText("Reading %s", inputName ? inputName->UTF8String() : "");
    setPropertyInt("KPCvt_Progress", 5);
    _input->convertToDocument(_document);
    setPropertyInt("KPCvt_Progress", 20);
    setStatusText("Converting to %s", _output->fileFormat() ? _output->fileFormat()->UTF8String() : "");
    _output->convertFromDocumentUsingTemplate(_document, _template);
    setPropertyInt("KPCvt_Progress", 80);
    // Read again from the properties, so a path changed during the conversion is the one written
    // to.
    CLString *outputPath = propertyString("OutputFilePath");
    CL_PARAM_CHECK_TEXT(outputPath, "outputFilepath");
    setStatusText("Writing %s", outputPath->UTF8String());
    _output->writeToFile(outputPath);
    setPropertyInt("KPCvt_Progress", 100);
    setStatusText("Done");
    // Reached on success; after an exception the next preparation or dealloc does this work.
    doCleanup();
}

// Host requests ------------------------------------------------------------

void KPConverter::requireRunning(const char *condition)
{
    StLock locked(propertiesLock());
    // _thread is set by performInThread alone, so a host request made during a direct run on the
    // caller's thread fails here instead of waiting for an answer.
    CL_PARAM_CHECK_TEXT(_running && _thread, "_running && _thread");
    CL_PARAM_CHECK_TEXT(propertyInt(KPCvtPrResult, 0) == KPCVT_RESULT_RUNNING, condition);
}

// Posts a request code and blocks the worker until the host replaces it. The host must store its
// answer first and set the result back to running last, because the worker reads the answer as
// soon as the code has changed.
void KPConverter::postRequestAndWait(int32_t code, int pollMilliseconds, const char *condition)
{
    requireRunning(condition);
    // A steady clock keeps the timeout unaffected by changes to the system time.
    const auto started = std::chrono::steady_clock::now();
    setPropertyInt(KPCvtPrResult, code);
    resultDidChange(code);
    // The host's answer wakes the worker; the poll interval only bounds how
    // late a stop or the timeout is noticed.
    const auto slice = std::chrono::milliseconds(std::max(pollMilliseconds, 1));
    // A host that has gone or stopped answering must not keep the worker forever.
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard guard(_resultMutex);
            seen = _resultChanges;
        }
        // Read after the count, so an answer stored in between is seen here
        // or counted as a change below.
        if (propertyInt(KPCvtPrResult, 0) != code)
            break;
        // Tested after the answer, so a reply that is already in place wins over a stop request.
        if (_stopRequest)
            CLException::raiseFormat(KPConverterException, "The conversion was stopped");
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        // Measured in milliseconds from the posting of the request, over all rounds of the loop.
        if (waited.count() >= _hostAnswerTimeout)
            CLException::raiseFormat(KPConverterException,
                "The application did not answer the converter's request %#x in time", code);
        // If seen was 7 and an answer has since made the count 8, the condition already holds and
        // the wait returns at once, so no wake-up is lost.
        std::unique_lock waiting(_resultMutex);
        _resultChanged.wait_for(waiting, slice,
            [&] { return _resultChanges != seen || _stopRequest.load(); });
    }
    StLock locked(propertiesLock());
    // Any code other than running is taken as a failed request and trips this check.
    CL_PARAM_CHECK_TEXT(propertyInt(KPCvtPrResult, 0) == KPCVT_RESULT_RUNNING, condition);
}

namespace kpconverterdetail {
const char *const kResultRunning = "propertyInt(KPCvtPrResult) == KPCVT_RESULT_RUNNING";
}

// One property carries both question and answer, so a host that sets the code back without storing
// anything returns the input. The answer may also be a file, whose contents are then used.
CLData *KPConverter::dataRequest(int32_t code, cl_string name, CLData *data)
{
    setPropertyData(name, data);
    postRequestAndWait(code, 10, kResultRunning);
    return propertyData(name);
}

CLString *KPConverter::Html2Rtf(cl_string html)
{
    setPropertyString("Html2Rtf", html);
    postRequestAndWait(KPCVT_REQUEST_HTML2RTF, 10, kResultRunning);
    return propertyString("Html2Rtf");
}

CLData *KPConverter::Html2WordML(CLData *data)
{
    return dataRequest(KPCVT_REQUEST_HTML2WORDML, "Html2WordML", data);
}

CLData *KPConverter::WordML2Html(CLData *data)
{
    return dataRequest(KPCVT_REQUEST_WORDML2HTML, "WordML2Html", data);
}

CLData *KPConverter::WordML2Rtf(CLData *data)
{
    return dataRequest(KPCVT_REQUEST_WORDML2RTF, "WordML2Rtf", data);
}

CLData *KPConverter::Rtf2Docx(CLData *data)
{
    return dataRequest(KPCVT_REQUEST_RTF2DOCX, "Rtf2Docx", data);
}

CLData *KPConverter::Html2Docx(CLData *data)
{
    return dataRequest(KPCVT_REQUEST_HTML2DOCX, "Html2Docx", data);
}

CLData *KPConverter::RTF2UTF8String(CLData *data)
{
    return dataRequest(KPCVT_REQUEST_RTF2UTF8, "Rtf2UTF8", data);
}

CLData *KPConverter::HTML2UTF8String(CLData *data)
{
    // The property name is part of the exchange with the host, so it cannot be changed on this
    // side alone.
    return dataRequest(KPCVT_REQUEST_HTML2UTF8, "HtmlML2UTF8", data);
}

CLString *KPConverter::askMissingFile(cl_string path)
{
    setPropertyString("MissingFile", path);
    postRequestAndWait(KPCVT_REQUEST_MISSING_FILE, 10, kResultRunning);
    CLString *answer = propertyString("MissingFile");
    // A path that comes back unchanged means the host has found no replacement.
    if (!answer || answer->isEqualToString(path))
        return nullptr;
    return answer;
}

// The host can answer in two ways: by putting an image with content in MissingImage, or by putting
// the path of another file in MissingImageURI. The first is tried before the second, and null
// means that neither gave a usable image.
CLFileWrapper *KPConverter::askMissingImage(cl_string uri, cl_string mimeType, int width, int height)
{
    // The request is an empty file whose metadata tells the host the wanted type and size. Being
    // empty, it is not mistaken for an answer below.
    const auto request
        = CLRef<CLFileWrapper>::adopt(CLFileWrapper::alloc()->initRegularFileWithContents(nullptr));
    request->metadata()->setObjectForKey(CLString::stringWithString(mimeType), "mimetype"_cl.clString());
    request->metadata()->setObjectForKey(CLNumber::numberWithInt(width), "image.width"_cl.clString());
    request->metadata()->setObjectForKey(CLNumber::numberWithInt(height), "image.height"_cl.clString());
    setPropertyString("MissingImageURI", uri);
    setPropertyFile("MissingImage", request.get());
    postRequestAndWait(KPCVT_REQUEST_MISSING_IMAGE, 10, kResultRunning);

    // Keeps both properties from changing while the answer is examined.
    StLock locked(propertiesLock());
    CLFileWrapper *answer = propertyFile("MissingImage");
    CLData *bytes = answer ? answer->regularFileContents() : nullptr;
    if (bytes && bytes->length() > 0)
        return answer;
    CLString *path = propertyString("MissingImageURI");
    if (!path || path->isEqualToString(uri) || !CLFileManager::defaultManager()->fileExistsAtPath(path))
        return nullptr;
    CLFileWrapper *file = CLFileWrapper::alloc()->initWithPath(path);
    if (!file)
        return nullptr;
    // Balances the alloc for the returns that follow, including those that reject the file.
    file->autorelease();
    CLData *contents = file->isRegularFile() ? file->regularFileContents() : nullptr;
    if (!contents || contents->length() == 0)
        return nullptr;
    // The extension must stand for the type that was asked for, so a .jpg path offered for
    // image/png is turned down.
    if (QNImageUtility::typeForExtension(path->pathExtension()) != QNImageUtility::typeForMimeType(mimeType))
        return nullptr;
    // Storing the file makes it the property's value, as if the host had supplied the image
    // directly.
    setPropertyFile("MissingImage", file);
    return file;
}

void KPConverter::askResourcesFolder()
{
    // No answer is read here; the call just returns once the host has set the code back. The long
    // interval does not delay that, since an announced change ends the wait early.
    postRequestAndWait(KPCVT_REQUEST_RESOURCES_FOLDER, 1000,
        "converter->propertyInt(KPCvtPrResult) == KPCVT_RESULT_RUNNING");
}
