#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class QObject;
class QStandardItemModel;

// The installed font families and their faces, and a family to use for one
// that is not installed.
//
// The store is built on first use and kept for the process's life: fonts
// installed later do not appear. Main thread only.
namespace FontList {

// A family with its name and its faces each written in its own typeface, at
// the application's font size.
struct Family
{
    QString name;
    QFont font;
    // The faces' own names ("Bold Oblique"), the same as the user reads
    // them, and the fonts they are written in; parallel lists.
    QStringList faceNames;
    QStringList localizedFaceNames;
    QList<QFont> faceFonts;
};

// Registers a font file for this process; false when it is no readable font.
bool registerFontFromURL(const QString &path);

// The families by name.
const QHash<QString, Family> &namesStorage();
// The family names, sorted.
QStringList availableFontFamilyNames();
QList<Family> availableAttributedFontFamilies();
std::optional<Family> attributedFontFamilyName(const QString &name);
QStringList fontFacesForFamilyName(const QString &name);

// Lists for a font pop-up (QComboBox::setModel), new on every call and owned
// by `parent`: each row shows its name in its own font (Qt::FontRole) and
// holds the family or face name as Qt::UserRole.
//
//     families->setModel(FontList::fontsAttributedMenu(families));
//
// The families, sorted by name.
QStandardItemModel *fontsAttributedMenu(QObject *parent);
// The faces of a family, in the family's order, with the family as header
// title; none for a family that is not installed.
QStandardItemModel *facesAttributedMenuForFamily(const QString &family, QObject *parent);

// The family to draw a font of that name with: for the families the style
// defaults and most documents name (Helvetica, Arial, Times, Courier and
// their "New" forms) the metric-compatible Liberation font the set-up
// installs, whatever else is installed, so a map measures alike on every
// machine; else the name itself when it is installed (also with leading and trailing dots removed),
// else the substitution table's family for the name or for the table's first name it begins with,
// else the first installed family it begins with, else the family that stands in for Helvetica.
// Names compare without regard to case and leading blanks. Never empty.
QString similarFamilyForName(const QString &name);
// The family the font controls show for a font of that name: the name when
// it is installed, else the family it is drawn with (similarFamilyForName).
QString shownFamilyForName(const QString &name);

// Builds the lists now, so that the first menu does not wait for them, and
// again after fonts were registered.
void loadFonts();

// The families every text falls back on for characters its own family lacks,
// before the system's choice: colour emoji. (Korean, Chinese and Japanese
// come from the CJK fonts the system picks per language.)
const QStringList &fallbackFamilies();
// The font with, after its own family, the family the font list picks for it
// and the fallback families. Qt draws with the first listed family that is
// installed, so a name such as Helvetica, which other fonts may claim through
// fontconfig on some machines, draws with the font list's choice everywhere,
// while the font keeps its name.
QFont withFallbacks(QFont font);

} // namespace FontList

// Weights between the desktop scale 0 to 15 and the Windows scale 100 to 900.
namespace MacWinFontWeightConverting {

qint64 windowsFontWieghtFromMac(qint64 weight);
qint64 macFontWieghtFromWindows(qint64 weight);

} // namespace MacWinFontWeightConverting

// Fonts written as "family<TAB>size<TAB>style" (style bit 1 bold, bit 2 italic).
namespace KPFontInfo {

std::optional<QFont> fontWithStringFontInfo(const QString &info);

} // namespace KPFontInfo

namespace KPFont {

// The font of that family and face at that size; what is not given (empty,
// size 0) is taken from `font`. None when the family has no such face.
std::optional<QFont> fontWithFamilyFaceSize(
    const QFont &font, const QString &family, const QString &face, qreal size);
QString faceName(const QFont &font);

} // namespace KPFont

class QPainter;
class QRectF;
class QColor;

// Strings drawn centred in a rectangle.
namespace Drawing {

// Without a font, in the bold application font in the colour; with one, in
// that font and the painter's pen.
void drawCenteredInFrame(QPainter &painter, const QString &text, const QRectF &frame,
    const QColor &color, const std::optional<QFont> &font = std::nullopt);

} // namespace Drawing
