// Renders the shipped topic icons from the Noto Color Emoji font into
// resources/Icons and writes the pool, entity and string files that name
// them. Run from the repository's root after changing the table below:
//
//     cmake --build build --target render_branch_icons
//     QT_QPA_PLATFORM=offscreen build/render_branch_icons .
//
// Each picture is one 48 by 48 image in an ICO file; the library reads it
// for any size it draws.

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

// An icon is an emoji of the font, or, without one, a numbered disc drawn
// here (the font's keycaps need shaping that plain drawing does not give).
struct Icon
{
    // Names the .ico file and, with a prefix, the entity and string. For an icon without a symbol
    // its last character is also the number drawn, so it must end in a digit from 1 to 9.
    const char *id;
    // Placed as it stands between double quotes in both the DTD and the strings file, so it must
    // hold no character that is special there, such as a double quote.
    const char *title;
    // UTF-16 text ending in a zero, often a surrogate pair or a character with a variation
    // selector. Null selects the numbered disc.
    const char16_t *symbol;
};

struct Group
{
    // Becomes the group's id in the pool and, after "group.", the name of its title.
    const char *id;
    const char *title;
    // Only passed on, as YES or NO in the exclusivegroup attribute; nothing here acts on it.
    bool exclusive;
    QList<Icon> icons;
};

// The one table that everything is generated from. It is built on the first call and kept for the
// whole run, so the reference stays valid. Groups and icons appear in the written files in this
// order.
const QList<Group> &pool()
{
    // U+FE0F after a character asks for its emoji form where a plain text form exists too, as for
    // the sun. The progress icons are moon phases, from new moon at 0 to full moon at 100.
    static const QList<Group> groups {
        { "priority", "Priority", true,
            { { "priority1", "Priority 1", nullptr }, { "priority2", "Priority 2", nullptr },
                { "priority3", "Priority 3", nullptr }, { "priority4", "Priority 4", nullptr },
                { "priority5", "Priority 5", nullptr }, { "priority6", "Priority 6", nullptr },
                { "priority7", "Priority 7", nullptr }, { "priority8", "Priority 8", nullptr },
                { "priority9", "Priority 9", nullptr } } },
        { "progress", "Progress", true,
            { { "progress0", "Not started", u"\U0001F311" },
                { "progress25", "A quarter done", u"\U0001F318" },
                { "progress50", "Half done", u"\U0001F317" },
                { "progress75", "Three quarters done", u"\U0001F316" },
                { "progress100", "Done", u"\U0001F315" } } },
        { "smileys", "Smileys", true,
            { { "happy", "Happy", u"\U0001F600" }, { "sad", "Sad", u"\U0001F61E" },
                { "angry", "Angry", u"\U0001F620" }, { "surprised", "Surprised", u"\U0001F62E" },
                { "wink", "Wink", u"\U0001F609" }, { "cool", "Cool", u"\U0001F60E" },
                { "thinking", "Thinking", u"\U0001F914" }, { "love", "Love", u"\U0001F60D" } } },
        { "flags", "Flags", false,
            { { "flag", "Flag", u"\U0001F6A9" }, { "flag_checkered", "Finish", u"\U0001F3C1" },
                { "flag_white", "White flag", u"\U0001F3F3\uFE0F" },
                { "pin", "Pin", u"\U0001F4CC" } } },
        { "signs", "Signs", false,
            { { "star", "Star", u"\u2B50" }, { "sun", "Sun", u"\u2600\uFE0F" },
                { "heart", "Heart", u"\u2764\uFE0F" }, { "idea", "Idea", u"\U0001F4A1" },
                { "warning", "Warning", u"\u26A0\uFE0F" }, { "question", "Question", u"\u2753" },
                { "exclamation", "Important", u"\u2757" }, { "check", "Check", u"\u2705" },
                { "cross", "Cross", u"\u274C" }, { "fire", "Hot", u"\U0001F525" },
                { "target", "Goal", u"\U0001F3AF" }, { "trophy", "Trophy", u"\U0001F3C6" },
                { "rocket", "Launch", u"\U0001F680" }, { "bug", "Bug", u"\U0001F41B" } } },
        { "things", "Things", false,
            { { "clock", "Time", u"\u23F0" }, { "calendar", "Date", u"\U0001F4C5" },
                { "money", "Money", u"\U0001F4B0" }, { "phone", "Phone", u"\U0001F4DE" },
                { "mail", "Mail", u"\u2709\uFE0F" }, { "home", "Home", u"\U0001F3E0" },
                { "people", "People", u"\U0001F465" }, { "lock", "Locked", u"\U0001F512" },
                { "key", "Key", u"\U0001F511" }, { "book", "Book", u"\U0001F4D6" },
                { "music", "Music", u"\U0001F3B5" }, { "camera", "Photo", u"\U0001F4F7" },
                { "gift", "Gift", u"\U0001F381" } } },
    };
    return groups;
}

// The disc's margins and its digit size are chosen for this picture size, so they need to change
// along with it.
constexpr int pictureSize = 48;

// Draws the symbol, finds the pixels it really covers and scales that area to the final picture,
// so glyphs with different margins fill their icons alike. Returns a null image if the font
// painted nothing, which main reports as an error.
QImage render(const QString &symbol, const QString &family)
{
    // Drawn large and scaled down: the font's colour glyphs are bitmaps.
    constexpr int canvas = 160;
    QImage large(canvas, canvas, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this the search for painted ones would find
    // garbage.
    large.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read below.
        QPainter painter(&large);
        QFont font(family);
        // Set in pixels, not points, so the result does not depend on the screen's resolution.
        font.setPixelSize(109);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, canvas, canvas), Qt::AlignCenter, symbol);
    }
    // Trim to the painted square, then fit 48 by 48.
    QRect painted;
    // Grows the rectangle by every pixel that is not fully transparent, faint edges included.
    // United with an empty rectangle, the first pixel simply becomes the rectangle.
    for (int y = 0; y < canvas; ++y) {
        for (int x = 0; x < canvas; ++x) {
            if (qAlpha(large.pixel(x, y)) > 0)
                painted |= QRect(x, y, 1, 1);
        }
    }
    if (painted.isEmpty())
        return {};
    // The longer side makes the square, so the symbol keeps its proportions. An area 101 wide and
    // 61 high at (30, 50) has its centre at (80, 80) and gives a square of 101 at (30, 30).
    const int side = std::max(painted.width(), painted.height());
    const QRect square(
        painted.center().x() - side / 2, painted.center().y() - side / 2, side, side);
    QImage result(pictureSize, pictureSize, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, pictureSize, pictureSize), large, square);
    return result;
}

// The hue grows by 0.075 for each number: 1 is 0 (red), 5 is 0.3 (green) and 9 is 0.6 (blue). The
// cap of 0.62 would take hold from 10 on and keeps the hue from running on towards violet.
QImage numberedDisc(int number)
{
    QImage result(pictureSize, pictureSize, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    // From red (most urgent) through orange and green to blue.
    const QColor colour = QColor::fromHsvF(std::min(0.62, (number - 1) * 0.075), 0.8, 0.9);
    painter.setPen(QPen(colour.darker(130), 2));
    painter.setBrush(colour);
    // The two-pixel outline is centred on the ellipse's edge, so with an inset of 2 it reaches
    // from 1 to 47 and is not cut off by the picture's border.
    painter.drawEllipse(QRectF(2, 2, pictureSize - 4, pictureSize - 4));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(30);
    painter.setFont(font);
    // Text is drawn with the pen, which until here held the darker outline colour, so this must
    // come after the ellipse.
    painter.setPen(Qt::white);
    painter.drawText(
        QRect(0, 0, pictureSize, pictureSize), Qt::AlignCenter, QString::number(number));
    return result;
}

// Replaces the file's whole content with UTF-8 text. It does not create folders, so the target's
// folder must exist.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and text drawing need a QGuiApplication, so it comes before the font is loaded.
    QGuiApplication app(argc, argv);
    const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // Loaded from its file, so the icons come from this very font. The id is -1 if the file is
    // absent or cannot be read as a font.
    const int fontId = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"));
    if (fontId < 0) {
        std::fprintf(stderr, "Noto Color Emoji is not installed\n");
        return 1;
    }
    // The name the font file gives itself, which QFont needs in order to select it.
    const QString family = QFontDatabase::applicationFontFamilies(fontId).value(0);
    const QString folder = root.filePath(QStringLiteral("resources/Icons"));
    // Makes only the icon folder; resources/en.lproj must be there already for the last two files.
    QDir().mkpath(folder);

    // The pool holds entity references instead of titles, and the DOCTYPE names the file that
    // defines them, so titles can change without touching the pool.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE groups SYSTEM \"icons.dtd\">\n<groups>\n");
    QString dtd = QStringLiteral("<!-- Names of the shipped icons and their groups. -->\n");
    QString strings
        = QStringLiteral("/* Tool tips of the shipped icons and titles of their groups. */\n");
    // Adds one name to both texts at once, which keeps them in step. The flag icon gives an ENTITY
    // icon.flag and a string "icon.flag", both with the value "Flag".
    const auto entity = [&](const QString &name, const QString &title) {
        dtd += QStringLiteral("<!ENTITY %1 \"%2\">\n").arg(name, title);
        strings += QStringLiteral("\"%1\" = \"%2\";\n").arg(name, title);
    };
    // One pass writes the pictures and collects the three texts, so an id cannot differ between
    // them.
    for (const Group &group : pool()) {
        // The prefixes "group." and "icon." keep the names apart even if a group and an icon share
        // an id.
        const QString groupEntity = QStringLiteral("group.") + QLatin1String(group.id);
        entity(groupEntity, QLatin1String(group.title));
        xml += QStringLiteral("  <icongroup id=\"%1\" name=\"&%2;\" exclusivegroup=\"%3\">\n")
                   .arg(QLatin1String(group.id), groupEntity,
                       group.exclusive ? QStringLiteral("YES") : QStringLiteral("NO"));
        for (const Icon &icon : group.icons) {
            const QString id = QLatin1String(icon.id);
            const QString iconEntity = QStringLiteral("icon.") + id;
            entity(iconEntity, QLatin1String(icon.title));
            xml += QStringLiteral("    <icon id=\"%1\" name=\"&%2;\"/>\n").arg(id, iconEntity);
            // "priority3" has no symbol, so its last character gives disc 3. Only one digit is
            // read: "priority10" would be drawn as 0.
            const QImage picture = icon.symbol ? render(QString::fromUtf16(icon.symbol), family)
                                               : numberedDisc(id.back().digitValue());
            QImageWriter writer(QDir(folder).filePath(id + QStringLiteral(".ico")), "ico");
            // Leaves before any text file is written, so the pool, DTD and strings stay as they
            // were, though pictures finished earlier are already replaced.
            if (picture.isNull() || !writer.write(picture)) {
                std::fprintf(stderr, "cannot render %s\n", icon.id);
                return 1;
            }
        }
        xml += QStringLiteral("  </icongroup>\n");
    }
    xml += QStringLiteral("</groups>\n");
    // Written in this order, stopping at the first file that fails; the exit code then is 1.
    const bool written = writeText(QDir(folder).filePath(QStringLiteral("IconPool.xml")), xml)
        && writeText(root.filePath(QStringLiteral("resources/en.lproj/icons.dtd")), dtd)
        && writeText(root.filePath(QStringLiteral("resources/en.lproj/icons.strings")), strings);
    return written ? 0 : 1;
}
