#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <optional>

// What a page renderer needs of the run that renders it.
class KPHTMLRenderContext
{
public:
    virtual ~KPHTMLRenderContext() = default;
    // In a preview links lead nowhere: they explain why.
    virtual bool isPreView() const = 0;
    // The site file of the branch, as its name table holds it.
    virtual QString fileNameForLinkId(const QString &linkId) const = 0;
    // The same name percent-encoded, as a page's address.
    virtual QString encodedFileNameForLinkId(const QString &linkId) const;
    // A copy of the file in resource folder 1 (site root), 2 or 3, as a
    // path from the site root; empty when the file cannot be used.
    virtual QString addResourceToResourceFolder(int folder, const QString &path)
    {
        (void)folder;
        (void)path;
        return {};
    }
    // The picture as PNG in resource folder 2 or 3, once per key; its path
    // from the site root, empty when it cannot be stored.
    virtual QString addImage(const QImage &image, const QString &name, const QString &key, int folder)
    {
        (void)image;
        (void)name;
        (void)key;
        (void)folder;
        return {};
    }
    // The page size of the run: page heights derive from its width.
    virtual int pageWidth() const { return 800; }
};

// Operations all page renderers share.
namespace KPHTMLHelper {

// "#rrggbb", each component truncated; "#000000" for an invalid colour.
QString getHTMLRepresentationForColor(const QColor &color);
// "#rrggbb" or "#aarrggbb"; nothing for any other length.
std::optional<QColor> getColorForHTMLRepresentation(const QString &code);
// The text with its white space collapsed, cut with "…" to about the
// width (at least 8 characters kept) when it does not fit.
QString getTextEllipsesForText(const QString &text, const std::optional<QFont> &font, int maxWidth);
// The width and line height of a one-line text in the font.
QSizeF textExtent(const QFont &font, const QString &text);
// Every character but letters, digits and "!@#$^*()-+=_{}[];." as "_".
QString stringByReplacingInvalidCharacters(const QString &text);
// " \r\n", "\r\n", " \n" and "\n", in this order, each replaced by one
// blank; other white space stays.
QString stringByReplacingLineEndingsBySpace(const QString &text);
// The CSS declarations of a run of rich text (the attributes of a
// platform::AttributedString run): its colour (black without one), its
// underline and its font's italic and bold traits.
QString getCSSRepresentationForTextAttributes(const QVariantMap &attributes);

// Text and attribute values as HTML character data.
QString escaped(const QString &text);
// A quoted CSS string: a font family can hold no markup or rule.
QString cssString(const QString &text);
// The href of a branch's page, or the preview's explanation.
QString linkTarget(const KPHTMLRenderContext &context, const QString &linkId);

} // namespace KPHTMLHelper
