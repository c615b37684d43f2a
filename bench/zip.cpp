// Reading and rewriting a package-sized zip: 2,000 deflated entries, about
// 50 MB on disk. The data is made once in the temporary folder and kept, so
// other tools can be timed on the same files. readAllEntries_Floor reads the
// same file and inflates every entry with zlib alone, from the central
// directory's offsets, no checks; readAllEntries should stay within 1.5x.
#include "foundation/zip/QNZipArchive.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstring>
#include <zlib.h>

namespace {

constexpr int entryCount = 2000;

QString dataFolder()
{
    return QDir::temp().filePath(QStringLiteral("zt-zip-bench"));
}

QString zipPath()
{
    return dataFolder() + QStringLiteral("/data.zip");
}

// Text from a vocabulary of made-up words with numbers mixed in: deflate gets
// about 3:1 out of it, as it does from real document parts.
QByteArray makeContents(QRandomGenerator &random, const QList<QByteArray> &words)
{
    // The loop ends at the first size of 68000 or more. The longest last step, from 67999, adds a
    // 10-letter word, 5 digits and a line end, 68015 in all, so the reserve holds the text without
    // growing.
    QByteArray text;
    text.reserve(70000);
    while (text.size() < 68000) {
        text.append(words.at(random.bounded(words.size())));
        if (random.bounded(10) == 0)
            text.append(QByteArray::number(random.bounded(100000))).append('\n');
        else
            text.append(' ');
    }
    return text;
}

void ensureData()
{
    // Only the zip's presence is tested, so a change to the generator below shows in the timings
    // once the kept zip has been deleted.
    if (QFile::exists(zipPath()))
        return;
    // The fixed seed makes the same words and contents each time the data has to be made again.
    QRandomGenerator random(20240517);
    QList<QByteArray> words;
    for (int i = 0; i < 500; ++i) {
        QByteArray word;
        for (int length = 2 + random.bounded(9); length > 0; --length)
            word.append(char('a' + random.bounded(26)));
        words.append(word);
    }
    const QDir folder(dataFolder() + QStringLiteral("/files"));
    QNZipArchive archive;
    for (int i = 0; i < entryCount; ++i) {
        const QString name = QStringLiteral("part%1/entry%2.xml").arg(i % 20).arg(i);
        const QByteArray contents = makeContents(random, words);
        // QFile makes no folders, so the part's folder must exist before the open. Entry 41 goes
        // to part1/entry41.xml.
        folder.mkpath(QStringLiteral("part%1").arg(i % 20));
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
        archive.setDataForFilePath(contents, name);
    }
    QFile zip(zipPath());
    if (zip.open(QIODevice::WriteOnly))
        zip.write(archive.getZipData());
}

void readAllEntries(benchmark::State &state)
{
    ensureData();
    qint64 bytes = 0;
    for (auto _ : state) {
        // Opened inside the loop, so opening the archive is timed along with the inflating. The
        // byte count sums the inflated sizes over all iterations and is therefore reported without
        // multiplying by their number.
        auto archive = QNZipArchive::initWithFilePath(zipPath());
        for (const QNZipArchiveItem &item : archive->items())
            bytes += archive->dataByPath(item.name()).size();
    }
    state.SetBytesProcessed(bytes);
}

quint32 le32(const char *p)
{
    // Header fields follow names of varying length and need not be aligned, so the bytes are
    // copied out rather than read through a cast pointer.
    quint32 value;
    std::memcpy(&value, p, 4);
    return qFromLittleEndian(value);
}

quint16 le16(const char *p)
{
    quint16 value;
    std::memcpy(&value, p, 2);
    return qFromLittleEndian(value);
}

// The bench's own zip only: one disk, no comment, no zip64.
void readAllEntries_Floor(benchmark::State &state)
{
    ensureData();
    for (auto _ : state) {
        QFile file(zipPath());
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no data");
            return;
        }
        const QByteArray zip = file.readAll();
        const char *bytes = zip.constData();
        // Without an archive comment the end record is exactly the last 22 bytes. Its offset 10
        // holds the number of entries and offset 16 the start of the central directory.
        const char *end = bytes + zip.size() - 22;
        const char *record = bytes + le32(end + 16);
        for (quint16 i = le16(end + 10); i > 0; --i) {
            const quint32 compressed = le32(record + 20);
            const char *local = bytes + le32(record + 42);
            // The name and extra lengths come from the local header, after its 30 fixed bytes,
            // because its extra field may differ in length from the one in the central record.
            const char *data = local + 30 + le16(local + 26) + le16(local + 28);
            QByteArray out(qsizetype(le32(record + 24)), Qt::Uninitialized);
            z_stream stream {};
            // Negative window bits select raw deflate: zip entries carry no zlib header or
            // checksum. The output buffer has the full inflated size, so one call with Z_FINISH is
            // enough.
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
            stream.avail_in = compressed;
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            benchmark::DoNotOptimize(out.data());
            // A central record is 46 fixed bytes plus name, extra field and comment: for
            // part1/entry41.xml with neither of the last two, 46 + 17 = 63 bytes to the next.
            record += 46 + le16(record + 28) + le16(record + 30) + le16(record + 32);
        }
    }
}

void rewriteAllEntries(benchmark::State &state)
{
    ensureData();
    auto source = QNZipArchive::initWithFilePath(zipPath());
    // All entries are inflated before the loop, so the timing covers only filling a new archive
    // and producing its bytes.
    QList<QPair<QString, QByteArray>> contents;
    for (const QNZipArchiveItem &item : source->items())
        contents.append({ item.name(), source->dataByPath(item.name()) });
    for (auto _ : state) {
        QNZipArchive archive;
        for (const auto &[name, data] : contents)
            archive.setDataForFilePath(data, name);
        benchmark::DoNotOptimize(archive.getZipData());
    }
}

void resaveUnchanged(benchmark::State &state)
{
    ensureData();
    for (auto _ : state) {
        // No entry is read or set between opening and writing, which leaves the cost of a save
        // that changes nothing; compare with rewriteAllEntries.
        auto archive = QNZipArchive::initWithFilePath(zipPath());
        benchmark::DoNotOptimize(archive->getZipData());
    }
}

} // namespace

BENCHMARK(readAllEntries)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(readAllEntries_Floor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(rewriteAllEntries)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(resaveUnchanged)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
