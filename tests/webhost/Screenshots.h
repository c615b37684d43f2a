#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QString>

// Keeps a picture of what a page showed in the build's "screenshots" folder
// for a person to look at (CI lists and copies them). Beside each PNG a line
// of text says its size and how much of it is not background, the commonest
// colour: a share near zero is a blank page.
inline bool saveScreenshot(const QImage &picture, const QString &name)
{
    const QDir folder(QStringLiteral(ZT_BUILD_DIR "/screenshots"));
    folder.mkpath(QStringLiteral("."));
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || !image.save(folder.filePath(name + QStringLiteral(".png"))))
        return false;
    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x]];
    }
    QRgb background = 0;
    qsizetype most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const qsizetype total = qsizetype(image.width()) * image.height();
    const double share = total ? 100.0 * double(total - most) / double(total) : 0;
    QFile note(folder.filePath(name + QStringLiteral(".txt")));
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    note.write(QStringLiteral("%1.png %2x%3, %4% not background (%5)%6\n")
                   .arg(name)
                   .arg(image.width())
                   .arg(image.height())
                   .arg(share, 0, 'f', 1)
                   .arg(QColor(background).name(), share < 0.2 ? QStringLiteral(": BLANK?") : QString())
                   .toUtf8());
    return true;
}
