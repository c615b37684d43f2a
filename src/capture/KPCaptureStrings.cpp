/*
 * Looks up capture texts in one string table and builds picture names from them and a fixed date
 * form; a finished name is stored inside the QImage itself, under one text key.
 */
#include "capture/KPCaptureStrings.h"

#include "platform/Bundle.h"

#include <QImage>
#include <QLocale>

namespace KPCaptureStrings {

QString localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, QStringLiteral("Capture_Localizable"));
}

QString localizedNumbered(const QString &key, qint64 number)
{
    return localized(key).replace(QLatin1String("%ld"), QString::number(number));
}

QString captureDate(const QDateTime &moment)
{
    // The C locale keeps AM and PM the same in each user language; with AP, hh counts twelve
    // hours, so 15:04:05 reads "03:04:05 PM".
    return QLocale::c().toString(moment, QStringLiteral("yyyy MM dd hh:mm:ss AP"));
}

QString screenImageName(int index, const QDateTime &moment)
{
    // Index 0 adds no number; index 2 gives "Screen 2 - " and the date.
    const QString number = index >= 1 ? QStringLiteral(" %1").arg(index) : QString();
    return QStringLiteral("%1%2 - %3")
        .arg(localized(QStringLiteral("Screen")), number, captureDate(moment));
}

QString regionImageName(const QDateTime &moment)
{
    return QStringLiteral("%1 - %2").arg(
        localized(QStringLiteral("Screen Shot")), captureDate(moment));
}

QString pictureImageName(const QDateTime &moment)
{
    return QStringLiteral("%1 - %2").arg(localized(QStringLiteral("Picture")), captureDate(moment));
}

QString imageName(const QImage &image)
{
    return image.text(imageNameKey);
}

void setImageName(QImage &image, const QString &name)
{
    image.setText(imageNameKey, name);
}

} // namespace KPCaptureStrings
