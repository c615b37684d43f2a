#pragma once

#include <QDateTime>
#include <QString>

class QImage;

// The capture texts of the string table "Capture_Localizable" and the names
// captures give their pictures.
namespace KPCaptureStrings {

QString localized(const QString &key);
// A localized key with one number, such as "Screen %ld".
QString localizedNumbered(const QString &key, qint64 number);

// The moment of a capture as picture names show it. The calendar year: the
// week-based year would name the last days of December after the next year.
QString captureDate(const QDateTime &moment);
// "Screen", " <index>" from the second screen on, " - " and the date.
QString screenImageName(int index, const QDateTime &moment);
// "Screen Shot - " and the date.
QString regionImageName(const QDateTime &moment);
// "Picture - " and the date.
QString pictureImageName(const QDateTime &moment);

// A QImage carries its name as this text key.
inline const QString imageNameKey = QStringLiteral("Name");
QString imageName(const QImage &image);
void setImageName(QImage &image, const QString &name);

} // namespace KPCaptureStrings
