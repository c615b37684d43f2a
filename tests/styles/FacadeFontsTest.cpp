#include "styles/PMBranchStyle.h"

#include "properties/PMStorage.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {
namespace facadefonts {

    // The font a topic title gets when its style names the family (or none).
    QFont titleFont(const char *family)
    {
        auto style = PMStyle::styleWithStorage<PMBranchStyle>(PMStorage::storage());
        if (family) {
            QFont font(QString::fromLatin1(family));
            font.setPointSize(20);
            style->setBranchTextFont(font);
        }
        return *style->branchTextFont();
    }

    struct Drawn
    {
        bool everyGlyphFound = true;
        bool marked = false;
        bool coloured = false;
        QString families;
    };

    // Lays the text out as a title is, draws it in black on white and says
    // whether every character found a glyph and what the drawing left.
    Drawn draw(const QString &text, const QFont &font)
    {
        Drawn drawn;
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            drawn.families += run.rawFont().familyName() + u' ';
            for (const quint32 glyph : run.glyphIndexes())
                drawn.everyGlyphFound = drawn.everyGlyphFound && glyph != 0;
        }
        QImage image(300, 80, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setPen(Qt::black);
            layout.draw(&painter, QPointF(10, 10));
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                drawn.marked = drawn.marked || pixel != qRgb(255, 255, 255);
                drawn.coloured = drawn.coloured
                    || std::max({ qRed(pixel), qGreen(pixel), qBlue(pixel) })
                            - std::min({ qRed(pixel), qGreen(pixel), qBlue(pixel) })
                        > 64;
            }
        }
        return drawn;
    }

} // namespace facadefonts
} // namespace

// The default families draw with the Liberation fonts the set-up installs,
// whatever else claims their names (ctest runs this also under a fontconfig
// where other fonts take them over).
TEST(FacadeFontsTest, DefaultFamiliesDrawWithTheInstalledLiberationFonts)
{
    const std::pair<const char *, const char *> cases[] = {
        { nullptr, "Liberation Sans" },
        { "Helvetica", "Liberation Sans" },
        { "Arial", "Liberation Sans" },
        { "Times", "Liberation Serif" },
        { "Courier", "Liberation Mono" },
        { "DejaVu Serif", "DejaVu Serif" },
    };
    for (const auto &[family, drawnWith] : cases)
        EXPECT_EQ(QFontInfo(facadefonts::titleFont(family)).family(), drawnWith)
            << (family ? family : "(default)");
}

// Korean and emoji in a title come from the fallback fonts, in every family.
TEST(FacadeFontsTest, KoreanAndEmojiInATitleAreDrawn)
{
    for (const char *family : { (const char *)nullptr, "Times", "Courier", "Liberation Sans" }) {
        const QFont font = facadefonts::titleFont(family);
        const auto korean = facadefonts::draw(QStringLiteral("지도 한국어"), font);
        EXPECT_TRUE(korean.everyGlyphFound) << korean.families.toStdString();
        EXPECT_TRUE(korean.marked) << korean.families.toStdString();
        const auto emoji = facadefonts::draw(QStringLiteral("\U0001F600\U0001F30D"), font);
        EXPECT_TRUE(emoji.everyGlyphFound) << emoji.families.toStdString();
        EXPECT_TRUE(emoji.coloured) << emoji.families.toStdString();
    }
}
