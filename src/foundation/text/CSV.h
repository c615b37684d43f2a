#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The ";" lists of the outline and task views (no quoting, no spaces).
namespace CSV {

QString stringCSVFromList(const QStringList &list);
// The items' string forms joined with ";".
QString stringCSVFromList(const QVariantList &list);
// Appends ";" and the text (the text alone to an empty string; nothing for "").
void appendCSVString(QString &receiver, const QString &text);

} // namespace CSV
