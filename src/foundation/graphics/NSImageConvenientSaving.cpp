/*
 * Turns an image into file data in memory and writes that data to disk. Each save function first
 * calls its encoder and passes the result to one shared save step, where empty data is the sign of
 * a failed encoding. PNG, JPEG and TIFF go through Qt's image writer; GIF is built here by hand:
 * the pixels are scanned once to choose a palette and a second time to compress palette indexes
 * with LZW. Both scans must treat a pixel alike, or its index would not match the colour table.
 */
#include "foundation/graphics/NSImageConvenientSaving.h"

#include "foundation/KPErrors.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>

#include <algorithm>

namespace ConvenientSaving {

namespace {
    namespace convenientsavingdetail {

        QByteArray encoded(const QImage &image, const char *format)
        {
            if (image.isNull())
                return {};
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, format))
                return {};
            return data;
        }

        bool save(const QByteArray &data, const QString &path, platform::Error *outError)
        {
            // Encoding is over before the file is opened, so a picture that gives no data leaves
            // an existing file as it was.
            if (data.isEmpty()) {
                if (outError)
                    *outError = KPErrors::errorWithFailureReason(
                        QStringLiteral("The picture cannot be encoded."));
                return false;
            }
            QFile file(path);
            // The flush pushes out what QFile still buffers, so a write that fails late, as on a
            // full disk, is reported here and not lost when the file closes.
            if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush())
                return true;
            if (outError)
                *outError = KPErrors::errorWithFailureReason(
                    QStringLiteral("The picture cannot be written to \u201C%1\u201D: %2")
                        .arg(path, file.errorString()));
            return false;
        }

        // LZW codes written least significant bit first, in sub-blocks of at
        // most 255 bytes.
        class GIFCodeWriter
        {
        public:
            explicit GIFCodeWriter(QByteArray &out)
                : _out(out)
            {
            }
            void write(int code, int size)
            {
                // At most 7 bits wait from earlier calls and a code has at most 12, so 32 bits are
                // enough. The three-bit codes 4, 1 and 5 build up 4, 12 and 332 (0x14C); the byte
                // 0x4C goes out and one bit, 1, stays.
                _bits |= quint32(code) << _count;
                _count += size;
                while (_count >= 8) {
                    byte(quint8(_bits & 0xff));
                    _bits >>= 8;
                    _count -= 8;
                }
            }
            // The last bits go out as a byte padded with zeros; the zero-length block after it
            // ends the image data.
            void finish()
            {
                if (_count > 0)
                    byte(quint8(_bits & 0xff));
                flushBlock();
                _out.append('\0');
            }

        private:
            void byte(quint8 value)
            {
                _block.append(char(value));
                if (_block.size() == 255)
                    flushBlock();
            }
            void flushBlock()
            {
                // An empty block would write a length of zero, which readers take for the end of
                // the data.
                if (_block.isEmpty())
                    return;
                _out.append(char(_block.size()));
                _out.append(_block);
                _block.clear();
            }
            QByteArray &_out;
            QByteArray _block;
            quint32 _bits = 0;
            int _count = 0;
        };

        void little16(QByteArray &out, int value)
        {
            out.append(char(value & 0xff));
            out.append(char((value >> 8) & 0xff));
        }

        QByteArray gif(const QImage &source)
        {
            // A GIF's sides are 16-bit numbers.
            if (source.isNull() || source.width() > 0xffff || source.height() > 0xffff)
                return {};
            const QImage image = source.convertToFormat(QImage::Format_ARGB32);
            const auto transparentPixel = [](QRgb pixel) { return qAlpha(pixel) < 128; };
            // The colours in the order met, one index kept for transparency;
            // more than fit give the cube.
            bool transparent = false;
            bool cube = false;
            QList<QRgb> palette;
            QHash<QRgb, int> indexes;
            for (int y = 0; y < image.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if (transparentPixel(line[x])) {
                        transparent = true;
                        continue;
                    }
                    // With the alpha forced to opaque, pixels of one colour that differ in alpha
                    // share an entry; the lookup in the second scan forces it too.
                    const QRgb colour = line[x] | 0xff000000u;
                    if (cube || indexes.contains(colour))
                        continue;
                    // One index must stay free for transparency, so the 256th colour switches to
                    // the cube. The scan goes on, since a later pixel may still be transparent.
                    if (palette.size() == 255) {
                        cube = true;
                        continue;
                    }
                    indexes.insert(colour, int(palette.size()));
                    palette.append(colour);
                }
            }
            // Rounds a channel to the nearest of the cube's six levels, which lie 51 apart: 25
            // gives 0, 26 gives 1 and 255 gives 5.
            const auto step = [](int value) { return (value + 25) / 51; };
            if (cube) {
                palette.clear();
                for (int r = 0; r < 6; ++r)
                    for (int g = 0; g < 6; ++g)
                        for (int b = 0; b < 6; ++b)
                            palette.append(qRgb(r * 51, g * 51, b * 51));
            }
            const int transparentIndex = int(palette.size());
            palette.append(qRgb(0, 0, 0));
            // The table size must be a power of two, here from 2 to 256: three colours and the
            // transparent entry take 2 bits, the cube's 217 entries take 8.
            int bits = 1;
            while ((1 << bits) < palette.size())
                ++bits;

            QByteArray out("GIF89a");
            little16(out, image.width());
            little16(out, image.height());
            out.append(char(0x80 | ((bits - 1) << 4) | (bits - 1)));
            out.append('\0');
            out.append('\0');
            for (int i = 0; i < (1 << bits); ++i) {
                const QRgb colour = i < palette.size() ? palette.at(i) : 0;
                out.append(char(qRed(colour)));
                out.append(char(qGreen(colour)));
                out.append(char(qBlue(colour)));
            }
            if (transparent)
                out.append(QByteArray("\x21\xf9\x04\x01\x00\x00", 6)).append(char(transparentIndex)).append('\0');
            out.append(char(0x2c));
            little16(out, 0);
            little16(out, 0);
            little16(out, image.width());
            little16(out, image.height());
            out.append('\0');

            const int minimum = std::max(2, bits);
            out.append(char(minimum));
            const int clear = 1 << minimum;
            GIFCodeWriter writer(out);
            int size = minimum + 1;
            // The codes clear and clear + 1 are reserved, so new sequences start at clear + 2:
            // with minimum 2, clear is 4, the end code 5 and the first new code 6.
            int highest = clear + 1;
            QHash<quint32, int> table;
            writer.write(clear, size);
            int current = -1;
            for (int y = 0; y < image.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = line[x];
                    int index = transparentIndex;
                    if (!transparentPixel(pixel))
                        index = cube ? step(qRed(pixel)) * 36 + step(qGreen(pixel)) * 6 + step(qBlue(pixel))
                                     : indexes.value(pixel | 0xff000000u);
                    if (current < 0) {
                        current = index;
                        continue;
                    }
                    // current is below 4096 and index below 256, so each pair has a key of its
                    // own.
                    const quint32 key = (quint32(current) << 8) | quint32(index);
                    if (const auto found = table.constFind(key); found != table.constEnd()) {
                        current = *found;
                        continue;
                    }
                    writer.write(current, size);
                    table.insert(key, ++highest);
                    // The width grows as soon as the code just added needs it: adding code 8 moves
                    // from 3 to 4 bits, in time for the next code written, which may be that very
                    // one.
                    if (highest >= (1 << size))
                        ++size;
                    // GIF codes stop at 12 bits, so the table is emptied at 4095 and both writer
                    // and reader begin again with the short width.
                    if (highest == 4095) {
                        writer.write(clear, size);
                        table.clear();
                        size = minimum + 1;
                        highest = clear + 1;
                    }
                    current = index;
                }
            }
            writer.write(current, size);
            writer.write(clear, size);
            writer.write(clear + 1, minimum + 1);
            writer.finish();
            out.append(char(0x3b));
            return out;
        }

    } // namespace convenientsavingdetail
} // namespace

using namespace convenientsavingdetail;

QByteArray PNGRepresentation(const QImage &image)
{
    return encoded(image, "PNG");
}

QByteArray JPGRepresentation(const QImage &image)
{
    return encoded(image, "JPEG");
}

QByteArray TIFFRepresentation(const QImage &image)
{
    return encoded(image, "TIFF");
}

QByteArray GIFRepresentation(const QImage &image)
{
    return gif(image);
}

bool saveAsPNGToFile(const QImage &image, const QString &path, platform::Error *outError)
{
    return save(PNGRepresentation(image), path, outError);
}

bool saveAsJPGToFile(const QImage &image, const QString &path, platform::Error *outError)
{
    return save(JPGRepresentation(image), path, outError);
}

bool saveAsTIFFToFile(const QImage &image, const QString &path, platform::Error *outError)
{
    return save(TIFFRepresentation(image), path, outError);
}

bool saveAsGIFToFile(const QImage &image, const QString &path, platform::Error *outError)
{
    return save(GIFRepresentation(image), path, outError);
}

} // namespace ConvenientSaving
