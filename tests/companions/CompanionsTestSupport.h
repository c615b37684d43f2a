#pragma once

#include "foundation/ZipTestBuilder.h"

#include <QBuffer>
#include <QImage>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

// Packages built in the test (hand-made zip archives, so that each case
// shapes exactly what the readers meet), and the programs run as children.
namespace companionstest {

struct ZipEntry
{
    std::string name;
    std::string data;
    bool deflate = false;
    // When set, the catalogue claims this inflated size instead of the real one.
    long long claimedSize = -1;
};

inline std::string deflated(const std::string &data)
{
    return ziptest::rawDeflate(QByteArray::fromStdString(data)).toStdString();
}

inline std::string zip(const std::vector<ZipEntry> &entries)
{
    QList<ziptest::Entry> built;
    for (const ZipEntry &entry : entries) {
        ziptest::Entry one;
        one.name = QByteArray::fromStdString(entry.name);
        one.contents = QByteArray::fromStdString(entry.data);
        one.deflated = entry.deflate;
        if (entry.claimedSize >= 0)
            one.declaredSize = quint32(entry.claimedSize);
        built.append(one);
    }
    return ziptest::buildZip(built).toStdString();
}

inline std::string picture(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// A PNG whose header claims width × height, with one tiny row of data.
inline std::string pngClaiming(uint32_t width, uint32_t height)
{
    const auto chunk = [](const std::string &type, const std::string &data) {
        std::string out;
        const auto be32 = [&](uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out += char((v >> shift) & 0xFF);
        };
        be32(uint32_t(data.size()));
        out += type + data;
        const std::string crcd = type + data;
        be32(uint32_t(crc32(0, reinterpret_cast<const Bytef *>(crcd.data()), uInt(crcd.size()))));
        return out;
    };
    std::string header;
    for (uint32_t v : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char((v >> shift) & 0xFF);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
        + chunk("IDAT", deflated(std::string(64, '\0'))) + chunk("IEND", "");
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

// A fresh folder under /tmp, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/zt-companions-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder()
    {
        (void)!std::system(("chmod -R u+w '" + path + "' 2>/dev/null; rm -rf '" + path + "'").c_str());
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    std::string operator/(const std::string &name) const { return path + "/" + name; }
    std::string path;
};

struct ChildResult
{
    int exitCode = -1; // -1: killed by a signal or by the time limit
    long peakKilobytes = 0;
    std::string output; // standard output
};

// Runs a program and waits at most limitSeconds, measuring its peak memory.
inline ChildResult runChild(const std::vector<std::string> &arguments, int limitSeconds = 60)
{
    ChildResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::thread reader([&] {
        char buffer[4096];
        ssize_t got;
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            result.output.append(buffer, size_t(got));
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    int status = 0;
    rusage usage {};
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    close(pipeEnds[0]);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKilobytes = usage.ru_maxrss;
    return result;
}

} // namespace companionstest
