#include <gtest/gtest.h>

#include "core/CLNumericLocale.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string_view>

// The document window's tests run inside the program's own application
// object, which answers the application's commands; the others need a plain one.
#ifdef ZT_TEST_PROGRAM_APPLICATION
#include "app/KPApplication.h"
using TestApplication = KPApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#ifdef ZT_TEST_WEB_PAGES
#include "webhost/ZTWebProfile.h"
#endif
#ifdef ZT_TEST_DESKTOP_TOOLS
#include "DesktopHandOff.h"
#endif
// GCC names AddressSanitizer with a macro, clang 14 only as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(ZT_TEST_WEB_PAGES) && defined(ZT_ADDRESS_SANITIZER)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <link.h>
#include <new>
#endif

namespace {

// Under ctest each program has folders of its own below the build's
// test-home; a run starts from empty settings and user data there, so a
// setting an earlier run changed never decides a later one. Outside that
// folder (a test run by hand) nothing is removed.
void clearTestHome()
{
    if (qEnvironmentVariableIsEmpty("ZT_TEST"))
        return;
    for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME" }) {
        const QString folder = qEnvironmentVariable(variable);
        if (folder.contains(QStringLiteral("/test-home/")))
            QDir(folder).removeRecursively();
    }
    // Documents and Pictures would otherwise be the real HOME's: code that
    // makes its default folders there (user templates, export folders)
    // must not leave them behind in the tester's home.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.contains(QStringLiteral("/test-home/")))
        return;
    const QString home = QFileInfo(config).absolutePath();
    QDir().mkpath(config);
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    if (!dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const char *name : { "DOCUMENTS", "PICTURES" }) {
        const QString folder = home + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        dirs.write(QStringLiteral("XDG_%1_DIR=\"%2\"\n").arg(QLatin1String(name), folder).toUtf8());
    }
}

// Takes the addresses the program gives the desktop, which would otherwise
// start the machine's browser, mail program or file manager.
class DesktopAddresses : public QObject
{
    Q_OBJECT

public:
    // The schemes the program opens itself; Qt takes no handler for all
    // schemes at once. (Under the offscreen platform Qt opens nothing
    // anyway; a run under a real display would start the desktop's programs.)
    static constexpr const char *schemes[] = { "http", "https", "mailto", "file", "ftp", "" };

    DesktopAddresses()
    {
        for (const char *scheme : schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopAddresses() override
    {
        for (const char *scheme : schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

public Q_SLOTS:
    void open(const QUrl &address)
    {
#ifdef ZT_TEST_DESKTOP_TOOLS
        testsupport::desktopUrlRequests().append(address);
#else
        Q_UNUSED(address)
#endif
    }
};

} // namespace

#if defined(ZT_TEST_WEB_PAGES) && defined(ZT_ADDRESS_SANITIZER)
// Chromium inside Qt WebEngine deletes some of its own objects through a
// pointer of another size. AddressSanitizer reports that from its sized
// operator delete, and no suppression file of its runtimes can name that
// report, so the sized deletes are replaced here: one called from a library
// named in tools/delete_size.supp goes on as an unsized delete (every other
// check of the allocator still applies); every other one goes to the
// sanitizer's sized delete that also takes an alignment, given none, which
// checks the size exactly as the plain sized delete does. So our own code
// keeps the size check in the programs that show web pages, under either
// compiler's runtime (GCC's shared one, clang's linked into the program,
// whose own sized delete this definition replaces).
// Plain C only until the table is made: a delete inside it would recurse.
namespace {

struct CodeRange
{
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

struct SuppressedCallers
{
    static constexpr int maxNames = 8;
    static constexpr int maxRanges = 32;
    char names[maxNames][128] {};
    int nameCount = 0;
    CodeRange ranges[maxRanges] {};
    int rangeCount = 0;

    SuppressedCallers()
    {
        // Lines "new_delete_type_mismatch:<library file name>"; '#' starts a comment.
        static const char prefix[] = "new_delete_type_mismatch:";
        if (FILE *file = std::fopen(ZT_SOURCE_DIR "/tools/delete_size.supp", "r")) {
            char line[256];
            while (nameCount < maxNames && std::fgets(line, sizeof line, file)) {
                line[std::strcspn(line, "#\r\n \t")] = 0;
                if (std::strncmp(line, prefix, sizeof prefix - 1) != 0)
                    continue;
                std::snprintf(names[nameCount++], sizeof names[0], "%s", line + sizeof prefix - 1);
            }
            std::fclose(file);
        }
        // The libraries named are linked at start-up, so they are all
        // loaded by the first delete.
        dl_iterate_phdr(&SuppressedCallers::addLibrary, this);
    }

    static int addLibrary(dl_phdr_info *info, size_t, void *data)
    {
        auto *self = static_cast<SuppressedCallers *>(data);
        const char *slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
        const char *file = slash ? slash + 1 : (info->dlpi_name ? info->dlpi_name : "");
        for (int n = 0; n < self->nameCount; ++n) {
            if (std::strncmp(file, self->names[n], std::strlen(self->names[n])) != 0)
                continue;
            for (int i = 0; i < info->dlpi_phnum && self->rangeCount < maxRanges; ++i) {
                const ElfW(Phdr) &segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
                    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                    self->ranges[self->rangeCount++] = { begin, begin + segment.p_memsz };
                }
            }
        }
        return 0;
    }

    bool contains(const void *caller) const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(caller);
        for (int i = 0; i < rangeCount; ++i) {
            if (address >= ranges[i].begin && address < ranges[i].end)
                return true;
        }
        return false;
    }
};

bool suppressedCaller(const void *caller)
{
    static const SuppressedCallers callers;
    return callers.contains(caller);
}

} // namespace

// Defined by every sanitizer runtime; the standard headers declare them only
// where the compiler makes sized deletes.
#ifndef __cpp_sized_deallocation
void operator delete(void *pointer, std::size_t size, std::align_val_t alignment) noexcept;
void operator delete[](void *pointer, std::size_t size, std::align_val_t alignment) noexcept;
#endif

// A plain new records no alignment, so "none" is what the check compares with.
void operator delete(void *pointer, std::size_t size) noexcept
{
    if (suppressedCaller(__builtin_return_address(0)))
        ::operator delete(pointer);
    else
        ::operator delete(pointer, size, std::align_val_t(0));
}

void operator delete[](void *pointer, std::size_t size) noexcept
{
    if (suppressedCaller(__builtin_return_address(0)))
        ::operator delete[](pointer);
    else
        ::operator delete[](pointer, size, std::align_val_t(0));
}
#endif

int main(int argc, char **argv)
{
    // A death test's child runs beside its parent, which keeps its test home.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test"))
            deathTestChild = true;
    }
    if (!deathTestChild)
        clearTestHome();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
#ifdef ZT_TEST_WEB_PAGES
    // Hosted pages' schemes exist only when registered before the
    // application object. CI runs as root, where the engine's sandbox cannot
    // start: the tests, never the program, turn it off. Pages that ask for
    // a camera or microphone get the engine's made-up devices, so no test
    // reaches the machine's own (and a bare machine has some to offer).
    ZTWebProfile::registerSchemes();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")
            + " --disable-gpu --use-fake-device-for-media-stream");
#endif
    TestApplication app(argc, argv);
    CLNumericLocale::useFileNumberFormat();
    const DesktopAddresses addresses;
#ifdef ZT_TEST_DESKTOP_TOOLS
    testsupport::holdDesktopTools();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Objects a test gave up (web pages above all) go before the application
    // object: the web engine's clean-up at exit expects no page of it left.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

#include "qt_test_main.moc"
