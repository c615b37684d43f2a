/*
 * Keeps one process-wide table of the installed font families, their faces in a fixed order, and
 * picks from it the family to draw a requested name with. The table and its sorted name list are
 * function-local statics, filled on first use and replaced only by loadFonts(). The lookups, the
 * menu models and withFallbacks() all read them, so a QGuiApplication must exist before the first
 * call. The helpers for font strings, weights, faces and centred drawing keep no state of their
 * own.
 */
#include "foundation/text/FontList.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRectF>
#include <QStandardItemModel>

#include <algorithm>
#include <array>
#include <span>
#include <tuple>

namespace {
namespace fontlist {

    // One table row: a requested name and the family that replaces it. Plain char pointers let the
    // tables be constexpr; both strings are read as Latin-1.
    struct Substitution
    {
        const char *missing;
        const char *instead;
    };

    // Families documents name that a Debian desktop lacks, with the family of
    // the fonts the set-up script installs (DejaVu, Liberation) that comes
    // closest. Longer names of one stem come first, so that the prefix rule
    // picks the most specific entry.
    constexpr std::array substitutions {
        Substitution { "Cambria", "Liberation Serif" },
        Substitution { "Calibri", "Liberation Sans" },
        Substitution { "Consolas", "Liberation Mono" },
        Substitution { "Franklin Gothic Book", "DejaVu Sans" },
        Substitution { "Franklin Gothic", "DejaVu Sans" },
        Substitution { "Segoe UI", "DejaVu Sans" },
        Substitution { "Segoe", "DejaVu Sans" },
        Substitution { "Lato", "Liberation Sans" },
        Substitution { "Open Sans", "Liberation Sans" },
        Substitution { "Montserrat", "Liberation Sans" },
        Substitution { "Roboto Slab", "DejaVu Serif" },
        Substitution { "Roboto", "Liberation Sans" },
        Substitution { "Bahnschrift", "DejaVu Sans Condensed" },
        Substitution { "Nunito Sans", "DejaVu Sans" },
        Substitution { "Quicksand", "DejaVu Sans" },
        Substitution { "Rubik", "DejaVu Sans" },
        // The families the substitutes above stood for elsewhere (and see
        // the pinned ones below).
        Substitution { "Helvetica Neue", "Liberation Sans" },
        Substitution { "Charter", "DejaVu Serif" },
        Substitution { "Georgia", "DejaVu Serif" },
        Substitution { "Monaco", "DejaVu Sans Mono" },
        Substitution { "Menlo", "DejaVu Sans Mono" },
        Substitution { "Gill Sans", "DejaVu Sans" },
        Substitution { "Tahoma", "DejaVu Sans" },
        Substitution { "Verdana", "DejaVu Sans" },
        Substitution { "DIN Alternate", "DejaVu Sans Condensed" },
        Substitution { "Avenir Next", "DejaVu Sans" },
        Substitution { "Avenir", "DejaVu Sans" },
    };

    // The families pinned whatever else is installed: those whose Liberation
    // font has the same metrics, so a map laid out anywhere keeps its sizes.
    constexpr std::array pinned {
        Substitution { "Helvetica", "Liberation Sans" },
        Substitution { "Arial", "Liberation Sans" },
        Substitution { "Times", "Liberation Serif" },
        Substitution { "Times New Roman", "Liberation Serif" },
        Substitution { "Courier", "Liberation Mono" },
        Substitution { "Courier New", "Liberation Mono" },
    };

    const QString &lastResort()
    {
        static const QString family = QStringLiteral("Liberation Sans");
        return family;
    }

    QStringView trimmedStart(QStringView text)
    {
        qsizetype start = 0;
        while (start < text.size() && text[start].isSpace())
            ++start;
        return text.mid(start);
    }

    // Only the name's leading blanks are dropped, not the stem's. This is a plain prefix test
    // without a word boundary, so "Calibri Light" begins with "Calibri", and so would "Calibrix".
    bool beginsWith(QStringView name, const QString &stem)
    {
        return trimmedStart(name).startsWith(stem, Qt::CaseInsensitive);
    }

    // Asks the font database for each family and face once, so that later lookups and menus need
    // no further queries. Every font in the result has the same point size.
    QHash<QString, FontList::Family> buildStore()
    {
        QHash<QString, FontList::Family> store;
        // The application's size; a font set in pixels has none.
        const int size
            = QGuiApplication::font().pointSize() > 0 ? QGuiApplication::font().pointSize() : 12;
        for (const QString &family : QFontDatabase::families()) {
            if (family == QLatin1String("GB18030 Bitmap") || QFontDatabase::isPrivateFamily(family))
                continue;
            FontList::Family entry { family, QFontDatabase::font(family, {}, size), {}, {}, {} };
            // Faces in the order of a font panel, the upright face of normal
            // weight and width first (fontconfig's order puts any first):
            // what a family's "first face" stands for.
            using Rank = std::tuple<bool, bool, bool, int, int>;
            // Tuples compare field by field and false sorts before true. Regular (false, false,
            // false, 400, 100) thus comes before Italic (false, false, true, 400, 100), then
            // Condensed (false, true, false, 400, 75), and Bold (true, false, false, 700, 100)
            // follows them all.
            QList<std::pair<Rank, QString>> faces;
            for (const QString &face : QFontDatabase::styles(family)) {
                const QFont font = QFontDatabase::font(family, face, size);
                // A stretch of 0 is Qt's "any stretch"; it counts as the normal 100, or such a
                // face would rank as an unusual width.
                const int stretch = font.stretch() == 0 ? 100 : font.stretch();
                faces.append(
                    { Rank { font.weight() != QFont::Normal, stretch != 100,
                          QFontDatabase::italic(family, face), int(font.weight()), stretch },
                        face });
            }
            // Only the ranks are compared, so faces of equal rank keep the database's order, which
            // the stable sort preserves.
            std::stable_sort(faces.begin(), faces.end(),
                [](const auto &a, const auto &b) { return a.first < b.first; });
            for (const auto &ranked : std::as_const(faces)) {
                const QString &face = ranked.second;
                // The three lists grow together, one entry per face;
                // facesAttributedMenuForFamily() reads them by a common index.
                entry.faceNames << face;
                entry.localizedFaceNames << face;
                entry.faceFonts << QFontDatabase::font(family, face, size);
            }
            store.insert(family, entry);
        }
        return store;
    }

    // The visible title and the name in UserRole are separate, so a selection is read from
    // UserRole and does not depend on the shown text. The caller hands the item to a model, which
    // then owns it.
    QStandardItem *menuItem(const QString &title, const QFont &font, const QString &name)
    {
        auto *item = new QStandardItem(title);
        item->setData(font, Qt::FontRole);
        item->setData(name, Qt::UserRole);
        item->setEditable(false);
        return item;
    }

    // Returns a mutable reference so that loadFonts() can replace the contents in place.
    // References to the table stay valid after that, but iterators and references to its entries
    // do not.
    QHash<QString, FontList::Family> &store()
    {
        static QHash<QString, FontList::Family> families = buildStore();
        return families;
    }

    QStringList sortedKeys()
    {
        QStringList list = store().keys();
        std::sort(list.begin(), list.end());
        return list;
    }

    // Built from store(), so the first call also builds the table if nothing has done so yet. It
    // does not follow later changes to the table by itself.
    QStringList &sortedNames()
    {
        static QStringList names = sortedKeys();
        return names;
    }

} // namespace fontlist
} // namespace

bool FontList::registerFontFromURL(const QString &path)
{
    // Qt returns an id from 0 upwards, or -1 on failure. The table is not touched here: the new
    // family appears in the lists only after loadFonts().
    return QFontDatabase::addApplicationFont(path) >= 0;
}

const QHash<QString, FontList::Family> &FontList::namesStorage()
{
    return fontlist::store();
}

QStringList FontList::availableFontFamilyNames()
{
    return fontlist::sortedNames();
}

QList<FontList::Family> FontList::availableAttributedFontFamilies()
{
    return namesStorage().values();
}

// Matches the exact spelling, case included, and returns a copy that outlives a later loadFonts().
std::optional<FontList::Family> FontList::attributedFontFamilyName(const QString &name)
{
    const auto &store = namesStorage();
    const auto found = store.constFind(name);
    if (found == store.constEnd())
        return std::nullopt;
    return *found;
}

QStringList FontList::fontFacesForFamilyName(const QString &name)
{
    const auto family = attributedFontFamilyName(name);
    return family ? family->faceNames : QStringList();
}

QStandardItemModel *FontList::fontsAttributedMenu(QObject *parent)
{
    auto *menu = new QStandardItemModel(parent);
    const auto &store = namesStorage();
    for (const QString &name : availableFontFamilyNames())
        menu->appendRow(fontlist::menuItem(name, store.value(name).font, name));
    return menu;
}

QStandardItemModel *FontList::facesAttributedMenuForFamily(const QString &family, QObject *parent)
{
    const auto found = attributedFontFamilyName(family);
    if (!found)
        return nullptr;
    auto *menu = new QStandardItemModel(parent);
    menu->setHorizontalHeaderLabels({ family });
    for (qsizetype i = 0; i < found->faceNames.size(); ++i)
        menu->appendRow(fontlist::menuItem(
            found->localizedFaceNames.at(i), found->faceFonts.at(i), found->faceNames.at(i)));
    return menu;
}

// Differs from similarFamilyForName() for the pinned names: an installed Arial is shown as Arial
// although it is drawn with Liberation Sans.
QString FontList::shownFamilyForName(const QString &name)
{
    return namesStorage().contains(name) ? name : similarFamilyForName(name);
}

// The steps run from the strictest match to the loosest and the first hit wins, so their order is
// the rule itself. An installed family beats the substitution table, but not the pinned names.
QString FontList::similarFamilyForName(const QString &name)
{
    // Must come before the installed check, or a machine that has its own Arial would lay text out
    // with other metrics. The whole name has to match: "Arial Black" passes on to the later steps.
    for (const auto &entry : fontlist::pinned) {
        if (name.compare(QLatin1String(entry.missing), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.instead);
    }
    const auto &store = namesStorage();
    if (store.contains(name))
        return name;
    QString trimmed = name;
    while (trimmed.startsWith(QLatin1Char('.')))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char('.')))
        trimmed.chop(1);
    if (store.contains(trimmed))
        return trimmed;
    // Exact names are tried over the whole table before any prefix is.
    for (const auto &entry : fontlist::substitutions) {
        if (name == QLatin1String(entry.missing))
            return QString::fromLatin1(entry.instead);
    }
    // The pinned table takes part here only as prefixes, after the substitutions: "Arial Black",
    // when not installed, begins with "Arial" and gives Liberation Sans.
    for (const auto &table : { std::span<const fontlist::Substitution>(fontlist::substitutions),
             std::span<const fontlist::Substitution>(fontlist::pinned) }) {
        for (const auto &entry : table) {
            if (fontlist::beginsWith(name, QString::fromLatin1(entry.missing)))
                return QString::fromLatin1(entry.instead);
        }
    }
    // Goes through the sorted list and not the hash, whose order is arbitrary, so the same
    // installed fonts give the same answer.
    for (const QString &family : fontlist::sortedNames()) {
        if (fontlist::beginsWith(name, family))
            return family;
    }
    return fontlist::lastResort();
}

void FontList::loadFonts()
{
    // Fonts registered since the lists were first built join them.
    fontlist::store() = fontlist::buildStore();
    // Must follow the line above, because sortedKeys() reads the table just replaced; the other
    // way round the names would be those of the old table.
    fontlist::sortedNames() = fontlist::sortedKeys();
}

const QStringList &FontList::fallbackFamilies()
{
    static const QStringList families { QStringLiteral("Noto Color Emoji") };
    return families;
}

// Calibri, when not installed, becomes Calibri, Liberation Sans, Noto Color Emoji. Families
// already listed are not added again, so applying this twice changes nothing more.
QFont FontList::withFallbacks(QFont font)
{
    QStringList families = font.families();
    // Guarantees at least one entry, which first() and the insertion at index 1 below rely on.
    if (families.isEmpty())
        families << font.family();
    // Qt draws with the first listed family that is installed, so the family
    // the font list picks for the name follows the name itself.
    const QString similar = similarFamilyForName(families.first());
    if (!families.contains(similar))
        families.insert(1, similar);
    for (const QString &family : fallbackFamilies()) {
        if (!families.contains(family))
            families << family;
    }
    font.setFamilies(families);
    return font;
}

// Multiplies by a hundred up to 9, so 4 gives 400; everything from 10 upwards becomes 900.
qint64 MacWinFontWeightConverting::windowsFontWieghtFromMac(qint64 weight)
{
    return weight < 10 ? weight * 100 : 900;
}

// Whole-number division: 400 gives 4 and 450 gives 4 as well. Since 10 to 15 all map to 900 in the
// other direction, a weight of 12 comes back as 9.
qint64 MacWinFontWeightConverting::macFontWieghtFromWindows(qint64 weight)
{
    return weight <= 900 ? weight / 100 : 15;
}

// "Arial", 12 and 3 give Liberation Sans at 12 points, bold and italic. Fields after the third are
// ignored, and a style that is no number reads as 0, which is plain.
std::optional<QFont> KPFontInfo::fontWithStringFontInfo(const QString &info)
{
    const QStringList fields = info.split(QLatin1Char('\t'));
    if (fields.size() < 3)
        return std::nullopt;
    const QString family = FontList::similarFamilyForName(fields[0]);
    const qint64 style = fields[2].toLongLong();
    QFont font(family);
    // An unreadable size reads as 0, and QFont accepts only sizes above zero, hence the minimum of
    // 1.
    font.setPointSizeF(qMax(1, fields[1].toInt()));
    font.setBold(style & 1);
    font.setItalic(style & 2);
    return font;
}

std::optional<QFont> KPFont::fontWithFamilyFaceSize(
    const QFont &font, const QString &family, const QString &face, qreal size)
{
    // QFontInfo names the font actually matched, not the one requested, so the face lookup below
    // asks about a family that exists.
    const QString familyName = family.isEmpty() ? QFontInfo(font).family() : family;
    const QString faceName = face.isEmpty() ? KPFont::faceName(font) : face;
    const qreal points = size > 0 ? size : font.pointSizeF();
    // With nothing to change the font is returned untouched, without the face check that could
    // otherwise turn it into nullopt.
    if (family.isEmpty() && face.isEmpty() && size <= 0)
        return font;
    if (!QFontDatabase::styles(familyName).contains(faceName))
        return std::nullopt;
    // The database takes whole points only, so 12 is just a start and the exact size, which may be
    // fractional, is set next.
    QFont result = QFontDatabase::font(familyName, faceName, 12);
    result.setPointSizeF(points);
    return result;
}

QString KPFont::faceName(const QFont &font)
{
    return QFontInfo(font).styleName();
}

void Drawing::drawCenteredInFrame(QPainter &painter, const QString &text, const QRectF &frame,
    const QColor &color, const std::optional<QFont> &font)
{
    painter.save();
    if (font) {
        painter.setFont(*font);
    } else {
        QFont bold = QGuiApplication::font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(color);
    }
    // Measures the text wrapped to the frame's width, then limits the result to the frame, so that
    // the offsets below cannot turn negative and push the text out at the top or left.
    const QSizeF size = QFontMetricsF(painter.font())
                            .boundingRect(frame, Qt::TextWordWrap, text)
                            .size()
                            .boundedTo(frame.size());
    // Half the spare room goes on each side: text of 80 by 20 in a frame of 200 by 100 starts 60
    // to the right and 40 down. The block is centred; wrapped lines inside it stay aligned at its
    // start.
    const QRectF target(frame.topLeft()
            + QPointF((frame.width() - size.width()) / 2, (frame.height() - size.height()) / 2),
        size);
    painter.drawText(target, Qt::TextWordWrap, text);
    painter.restore();
}
