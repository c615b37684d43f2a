/*
 * Translates between CSS colour keywords, six-digit hex text and QColor. One constant table is the
 * source: mapName2HEX() turns it into a hash on first use and mapHEX2Name() inverts that hash, so
 * both directions rest on the same data. Name-to-colour lookup goes through the first map and
 * colour-to-name through the second, with NSColorFromHexRGB() and NSHexRGBFromColor() converting
 * between hex and QColor. The maps don't change once built, so callers may keep the returned
 * references while the program runs.
 */
#include "foundation/graphics/CSSName.h"

#include "foundation/graphics/ColorStrings.h"

#include <algorithm>

namespace CSSName {

namespace {
    namespace cssnamedetail {

        // One row of the table. The text must stay ASCII, because the maps read it as Latin-1 and
        // a UTF-8 letter would split in two.
        struct Keyword
        {
            // Lower case, and matched exactly: a lookup of "Red" finds nothing.
            const char *name;
            // Six upper-case digits without "#", red first: "FFA500" is red 255, green 165, blue
            // 0. The reverse map uses this text as its key, so a row in another form would not be
            // found from its colour.
            const char *hex;
        };

        // Some colours have two names, such as aqua and cyan (00FFFF) or gray and grey (808080). A
        // name must appear once only, since a repeat would overwrite the earlier row in the map.
        // The order of the rows carries no meaning.
        constexpr Keyword keywords[] = {
            { "aliceblue", "F0F8FF" },
            { "antiquewhite", "FAEBD7" },
            { "aqua", "00FFFF" },
            { "aquamarine", "7FFFD4" },
            { "azure", "F0FFFF" },
            { "beige", "F5F5DC" },
            { "bisque", "FFE4C4" },
            { "black", "000000" },
            { "blanchedalmond", "FFEBCD" },
            { "blue", "0000FF" },
            { "blueviolet", "8A2BE2" },
            { "brown", "A52A2A" },
            { "burlywood", "DEB887" },
            { "cadetblue", "5F9EA0" },
            { "chartreuse", "7FFF00" },
            { "chocolate", "D2691E" },
            { "coral", "FF7F50" },
            { "cornflowerblue", "6495ED" },
            { "cornsilk", "FFF8DC" },
            { "crimson", "DC143C" },
            { "cyan", "00FFFF" },
            { "darkblue", "00008B" },
            { "darkcyan", "008B8B" },
            { "darkgoldenrod", "B8860B" },
            { "darkgray", "A9A9A9" },
            { "darkgreen", "006400" },
            { "darkgrey", "A9A9A9" },
            { "darkkhaki", "BDB76B" },
            { "darkmagenta", "8B008B" },
            { "darkolivegreen", "556B2F" },
            { "darkorange", "FF8C00" },
            { "darkorchid", "9932CC" },
            { "darkred", "8B0000" },
            { "darksalmon", "E9967A" },
            { "darkseagreen", "8FBC8F" },
            { "darkslateblue", "483D8B" },
            { "darkslategray", "2F4F4F" },
            { "darkslategrey", "2F4F4F" },
            { "darkturquoise", "00CED1" },
            { "darkviolet", "9400D3" },
            { "deeppink", "FF1493" },
            { "deepskyblue", "00BFFF" },
            { "dimgray", "696969" },
            { "dimgrey", "696969" },
            { "dodgerblue", "1E90FF" },
            { "firebrick", "B22222" },
            { "floralwhite", "FFFAF0" },
            { "forestgreen", "228B22" },
            { "fuchsia", "FF00FF" },
            { "gainsboro", "DCDCDC" },
            { "ghostwhite", "F8F8FF" },
            { "gold", "FFD700" },
            { "goldenrod", "DAA520" },
            { "gray", "808080" },
            { "grey", "808080" },
            { "green", "008000" },
            { "greenyellow", "ADFF2F" },
            { "honeydew", "F0FFF0" },
            { "hotpink", "FF69B4" },
            { "indianred", "CD5C5C" },
            { "indigo", "4B0082" },
            { "ivory", "FFFFF0" },
            { "khaki", "F0E68C" },
            { "lavender", "E6E6FA" },
            { "lavenderblush", "FFF0F5" },
            { "lawngreen", "7CFC00" },
            { "lemonchiffon", "FFFACD" },
            { "lightblue", "ADD8E6" },
            { "lightcoral", "F08080" },
            { "lightcyan", "E0FFFF" },
            { "lightgoldenrodyellow", "FAFAD2" },
            { "lightgray", "D3D3D3" },
            { "lightgreen", "90EE90" },
            { "lightgrey", "D3D3D3" },
            { "lightpink", "FFB6C1" },
            { "lightsalmon", "FFA07A" },
            { "lightseagreen", "20B2AA" },
            { "lightskyblue", "87CEFA" },
            { "lightslategray", "778899" },
            { "lightslategrey", "778899" },
            { "lightsteelblue", "B0C4DE" },
            { "lightyellow", "FFFFE0" },
            { "lime", "00FF00" },
            { "limegreen", "32CD32" },
            { "linen", "FAF0E6" },
            { "magenta", "FF00FF" },
            { "maroon", "800000" },
            { "mediumaquamarine", "66CDAA" },
            { "mediumblue", "0000CD" },
            { "mediumorchid", "BA55D3" },
            { "mediumpurple", "9370DB" },
            { "mediumseagreen", "3CB371" },
            { "mediumslateblue", "7B68EE" },
            { "mediumspringgreen", "00FA9A" },
            { "mediumturquoise", "48D1CC" },
            { "mediumvioletred", "C71585" },
            { "midnightblue", "191970" },
            { "mintcream", "F5FFFA" },
            { "mistyrose", "FFE4E1" },
            { "moccasin", "FFE4B5" },
            { "navajowhite", "FFDEAD" },
            { "navy", "000080" },
            { "oldlace", "FDF5E6" },
            { "olive", "808000" },
            { "olivedrab", "6B8E23" },
            { "orange", "FFA500" },
            { "orangered", "FF4500" },
            { "orchid", "DA70D6" },
            { "palegoldenrod", "EEE8AA" },
            { "palegreen", "98FB98" },
            { "paleturquoise", "AFEEEE" },
            { "palevioletred", "DB7093" },
            { "papayawhip", "FFEFD5" },
            { "peachpuff", "FFDAB9" },
            { "peru", "CD853F" },
            { "pink", "FFC0CB" },
            { "plum", "DDA0DD" },
            { "powderblue", "B0E0E6" },
            { "purple", "800080" },
            { "red", "FF0000" },
            { "rosybrown", "BC8F8F" },
            { "royalblue", "4169E1" },
            { "saddlebrown", "8B4513" },
            { "salmon", "FA8072" },
            { "sandybrown", "F4A460" },
            { "seagreen", "2E8B57" },
            { "seashell", "FFF5EE" },
            { "sienna", "A0522D" },
            { "silver", "C0C0C0" },
            { "skyblue", "87CEEB" },
            { "slateblue", "6A5ACD" },
            { "slategray", "708090" },
            { "slategrey", "708090" },
            { "snow", "FFFAFA" },
            { "springgreen", "00FF7F" },
            { "steelblue", "4682B4" },
            { "tan", "D2B48C" },
            { "teal", "008080" },
            { "thistle", "D8BFD8" },
            { "tomato", "FF6347" },
            { "turquoise", "40E0D0" },
            { "violet", "EE82EE" },
            { "wheat", "F5DEB3" },
            { "white", "FFFFFF" },
            { "whitesmoke", "F5F5F5" },
            { "yellow", "FFFF00" },
            { "yellowgreen", "9ACD32" },
        };

    } // namespace cssnamedetail
} // namespace

const QHash<QString, QString> &mapName2HEX()
{
    // The lambda runs once, on the first call. C++ makes other threads wait until it is done, and
    // later reads of the constant map need no lock.
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> result;
        for (const auto &keyword : cssnamedetail::keywords)
            result.insert(QLatin1String(keyword.name), QLatin1String(keyword.hex));
        return result;
    }();
    return map;
}

const QHash<QString, QString> &mapHEX2Name()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> result;
        const auto &names = mapName2HEX();
        // A hex shared by two names keeps just the one inserted last, and hash order decides
        // which: 808080 may map to gray or to grey. This map is therefore smaller than the one it
        // comes from.
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            result.insert(it.value(), it.key());
        return result;
    }();
    return map;
}

QColor colorWithCSSName(const QString &name)
{
    const QString hex = mapName2HEX().value(name);
    // No row has an empty hex, so empty means the name is unknown. The result is then an invalid
    // QColor, which a caller can tell from black with isValid().
    if (hex.isEmpty())
        return {};
    // The table leaves out the "#", so it is put in front here: "orange" finds FFA500 and passes
    // on "#FFA500".
    return NSColorFromHexRGB(QLatin1Char('#') + hex);
}

QString CSSNameForColor(const QColor &color)
{
    // The match is exact, with no search for the nearest colour: FF0000 gives "red", while FF0001
    // is in no row and gives an empty string.
    return mapHEX2Name().value(NSHexRGBFromColor(color));
}

QStringList allCSSNames()
{
    QStringList names = mapName2HEX().keys();
    // Hash keys come in no set order, so the sort is what makes the list predictable. Names that
    // share a hex are all listed: gray and grey both appear, with green and greenyellow between
    // them.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace CSSName
