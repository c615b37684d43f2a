/*
 * Checks font lookup and substitution, the font menu models, weight conversion, font descriptions
 * and centred drawing against the fonts installed on the machine. The menu test takes the family
 * and face lists as its reference and expects one model row for each name, in the same order.
 * Requested fonts are passed through QFontInfo where the test must know which font was really
 * found.
 */
#include "foundation/text/FontList.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <gtest/gtest.h>

// The set-up script installs DejaVu and Liberation; the substitutes name them.
TEST(FontListTest, MissingFamiliesFindASimilarInstalledOne)
{
    // Pairs of requested name and expected family. Stray dots, leading spaces and letter case
    // don't prevent a match, and a style word such as Light or Bold may trail the family. Both
    // DejaVu Sans and DejaVu Sans Mono begin the long oblique name; the shorter sorts first and
    // wins. Unknown and empty names end at Liberation Sans, so the lookup has an answer for them
    // too.
    const std::pair<const char *, const char *> cases[] = {
        { "DejaVu Sans", "DejaVu Sans" },
        { ".DejaVu Serif.", "DejaVu Serif" },
        { "Calibri", "Liberation Sans" },
        { "Calibri Light", "Liberation Sans" },
        { "  segoe ui semibold", "DejaVu Sans" },
        { "Roboto Slab Bold", "DejaVu Serif" },
        { "Consolas", "Liberation Mono" },
        { "Helvetica", "Liberation Sans" },
        // The first installed family in sorted order that begins the name.
        { "DejaVu Sans Mono Oblique Wide", "DejaVu Sans" },
        { "No Such Family", "Liberation Sans" },
        { "", "Liberation Sans" },
    };
    for (const auto &[name, family] : cases)
        EXPECT_EQ(FontList::similarFamilyForName(QString::fromLatin1(name)), family) << name;
    EXPECT_TRUE(FontList::availableFontFamilyNames().contains(QStringLiteral("Liberation Sans")));
    EXPECT_FALSE(FontList::fontFacesForFamilyName(QStringLiteral("DejaVu Sans")).isEmpty());
    // No substitution here: an unknown family gives nothing, where similarFamilyForName would
    // offer another one.
    EXPECT_FALSE(FontList::attributedFontFamilyName(QStringLiteral("No Such Family")));
    EXPECT_FALSE(FontList::registerFontFromURL(QStringLiteral(ZT_FIXTURES "/no-such-font.ttf")));
}

TEST(FontListTest, WeightsFontInfoAndFacesConvert)
{
    // The two directions aren't exact inverses: 12 becomes 900, while 950 becomes 15. A value
    // between two hundreds is accepted as well, 450 giving 4.
    EXPECT_EQ(MacWinFontWeightConverting::windowsFontWieghtFromMac(5), 500);
    EXPECT_EQ(MacWinFontWeightConverting::windowsFontWieghtFromMac(12), 900);
    EXPECT_EQ(MacWinFontWeightConverting::macFontWieghtFromWindows(450), 4);
    EXPECT_EQ(MacWinFontWeightConverting::macFontWieghtFromWindows(950), 15);

    // The description is tab-separated: family, size, then a traits number. Two fields are too few
    // and give no font, while a fourth is ignored. The traits value 3 yields both bold and italic.
    EXPECT_FALSE(KPFontInfo::fontWithStringFontInfo(QStringLiteral("DejaVu Sans\t12")));
    const auto info
        = KPFontInfo::fontWithStringFontInfo(QStringLiteral("DejaVu Sans\t12\t3\textra"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->family(), "DejaVu Sans");
    EXPECT_EQ(info->pointSizeF(), 12);
    EXPECT_TRUE(info->bold());
    EXPECT_TRUE(info->italic());

    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(10);
    // Empty family and face and a size of 0 mean keep what the base font has, so the result equals
    // the base.
    EXPECT_EQ(*KPFont::fontWithFamilyFaceSize(base, {}, {}, 0), base);
    const auto bigger = KPFont::fontWithFamilyFaceSize(base, {}, {}, 18);
    ASSERT_TRUE(bigger);
    EXPECT_EQ(bigger->pointSizeF(), 18);
    EXPECT_EQ(QFontInfo(*bigger).family(), "DejaVu Sans");
    const auto bold = KPFont::fontWithFamilyFaceSize(base, {}, QStringLiteral("Bold"), 0);
    ASSERT_TRUE(bold);
    EXPECT_EQ(KPFont::faceName(*bold), "Bold");
    // An unknown face is refused and doesn't fall back to the regular one.
    EXPECT_FALSE(KPFont::fontWithFamilyFaceSize(base, {}, QStringLiteral("No Such Face"), 0));
}

TEST(FontListTest, TextIsDrawnCentredInItsFrame)
{
    QImage image(200, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends painting on the image before its pixels
        // are read.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        Drawing::drawCenteredInFrame(painter, QStringLiteral("IIII"), QRectF(0, 0, 200, 60),
            Qt::black, QFont(QStringLiteral("DejaVu Sans"), 20));
    }
    // The bounds start inside out, so the first dark pixel sets all four. If nothing was drawn,
    // right stays at -1 and the assertion after the loop stops the test before the averages mean
    // anything.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Anti-aliased edges are partly grey; counting just the darker half keeps faint fringe
            // pixels from widening the box.
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0);
    // The vertical tolerance is wider because the ink of capitals needn't lie in the middle of the
    // text line's box.
    EXPECT_NEAR((left + right) / 2.0, 100, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 30, 6);
}

// The pop-up lists write each family and face in its own typeface, and each
// call gives a list of its own.
TEST(FontListTest, FamilyAndFaceMenusShowEachNameInItsOwnFont)
{
    // The models are parented to this object and destroyed with it, so the test frees none of them
    // itself.
    QObject owner;
    QStandardItemModel *families = FontList::fontsAttributedMenu(&owner);
    QStandardItemModel *again = FontList::fontsAttributedMenu(&owner);
    ASSERT_NE(families, again);
    EXPECT_EQ(families->parent(), &owner);
    const QStringList names = FontList::availableFontFamilyNames();
    ASSERT_EQ(families->rowCount(), names.size());
    EXPECT_EQ(again->rowCount(), names.size());
    for (int row = 0; row < families->rowCount(); ++row) {
        const QModelIndex item = families->index(row, 0);
        // The name is stored twice, as the shown text and under the user role, and the font role
        // carries the typeface the row is drawn in.
        EXPECT_EQ(item.data().toString(), names.at(row));
        EXPECT_EQ(item.data(Qt::UserRole).toString(), names.at(row));
        EXPECT_EQ(item.data(Qt::FontRole).value<QFont>().family(), names.at(row));
    }

    const QString family = QStringLiteral("DejaVu Sans");
    QStandardItemModel *faces = FontList::facesAttributedMenuForFamily(family, &owner);
    ASSERT_TRUE(faces);
    EXPECT_EQ(faces->headerData(0, Qt::Horizontal).toString(), family);
    ASSERT_EQ(faces->rowCount(), FontList::fontFacesForFamilyName(family).size());
    // Remembers whether a bold face came up at all; without it the bold comparison would also pass
    // on a family with no bold face.
    bool sawBold = false;
    for (int row = 0; row < faces->rowCount(); ++row) {
        const QModelIndex item = faces->index(row, 0);
        const QString face = item.data(Qt::UserRole).toString();
        EXPECT_EQ(face, FontList::fontFacesForFamilyName(family).at(row));
        const QFont font = item.data(Qt::FontRole).value<QFont>();
        EXPECT_EQ(font.family(), family);
        // QFontInfo reports the font that was resolved, so this checks that the face name selected
        // a bold font and not just that the request asked for one. A face such as Bold Oblique
        // counts as bold through the substring.
        EXPECT_EQ(QFontInfo(font).bold(), face.contains(QLatin1String("Bold")))
            << face.toStdString();
        sawBold = sawBold || face.contains(QLatin1String("Bold"));
    }
    EXPECT_TRUE(sawBold);
    EXPECT_EQ(
        FontList::facesAttributedMenuForFamily(QStringLiteral("No Such Family"), &owner), nullptr);
    EXPECT_EQ(FontList::availableAttributedFontFamilies().size(), names.size());
}
