#pragma once

#include "html/render/KPHTMLHelper.h"
#include "html/template/KPItemDefs.h"

#include <QHash>

#include <vector>

class KPSiteFolder;

// The classes a template is read as: each keeps its definition's members
// and rules; the page output joins them as it is built.
class KPBranchNode;
class KPReferenceNode;
namespace platform {
class AttributedString;
}
class KPHTMLExport;

// A whole web page: the head with the collected CSS, the top bar, then the
// left bar beside the content area, in two tables.
class KPHTMLPage : public KPPageDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLPage() = default;

    bool isSiteMap() const { return _isSiteMap; }
    void setSiteMap(bool siteMap) { _isSiteMap = siteMap; }
    int siteMapImageWidth() const { return _siteMapImageWidth; }
    int siteMapImageHeight() const { return _siteMapImageHeight; }
    void setSiteMapImageWidth(int width, int height)
    {
        _siteMapImageWidth = width;
        _siteMapImageHeight = height;
    }
    const QString &pageTitle() const { return _pageTitle; }
    void setPageTitle(const QString &title) { _pageTitle = title; }
    // Keywords of this page beside the site's; nothing sets them yet.
    const QString &pageKeywordsMetaData() const { return _pageSpecificKeywords; }
    void setPageKeywordsMetaData(const QString &keywords) { _pageSpecificKeywords = keywords; }

    QString getHTMLAsString(KPHTMLRenderContext &context);
    // The page's CSS is inside its own head: it has none to hand on.
    QString getStyleBlocksAsString() const { return {}; }
    // Takes out the links the generator made in the bars for one page; the
    // definition's removeAllChildren() would take the bars themselves.
    void removePageItems();

private:
    bool _isSiteMap = false;
    int _siteMapImageWidth = 0;
    int _siteMapImageHeight = 0;
    QString _pageTitle;
    QString _pageSpecificKeywords;
};

// A top or left bar: its background, its title and its navigation item.
class KPHTMLBar : public KPBarDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLBar() = default;

    bool isLeftBar() const { return _leftBar; }
    void setLeftBar(bool left) { _leftBar = left; }
    int width() const { return int(frame().width()); }
    int height() const { return int(frame().height()); }
    int minHeight() const { return _minHeight; }
    void setMinHeight(int height) { _minHeight = height; }

    void autoPositionChildItems() override;
    // The style blocks are those of this rendering only, so a site's pages
    // do not grow along the run.
    QString getHTMLAsString(KPHTMLRenderContext &context);
    const QString &getStyleBlocksAsString() const { return _styleBlocks; }
    void removePageItems();

private:
    bool _leftBar = false;
    int _minHeight = 0;
    QString _styleBlocks;
};

// Its links (buttons are drawn by their own renderer) share one class name
// that is new at every rendering.
class KPHTMLPageItemGroup : public KPPageItemGroupDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLPageItemGroup() = default;

    QString getHTMLAsString(KPHTMLRenderContext &context);
    const QString &getStyleBlocksAsString() const { return _styleBlocks; }
    QPointF correctionOffset() const;

private:
    QString _styleBlocks;
};

class KPHTMLText : public KPTextDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLText() = default;

    QString getHTMLAsString(const KPHTMLRenderContext &context) const;
    QString getStyleBlocksAsString() const { return {}; }
};

class KPHTMLLink : public KPLinkDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLLink() = default;

    // The CSS class the container gives; the style blocks follow it.
    void usePredefinedStyle(const QString &styleId);
    void setLinkXGap(int xGap, int yGap)
    {
        _xGap = xGap;
        _yGap = yGap;
    }
    void setLeftMargin(int margin) { _leftMargin = margin; }
    void setForceInline(bool force) { _forceInline = force; }
    QString getHTMLAsString(const KPHTMLRenderContext &context);
    const QString &getStyleBlocksAsString();
    void copyAgainFrom(const KPPageItemDef &pattern) override;

private:
    // What the style blocks say besides the class name.
    struct StyleInputs
    {
        int size = 0;
        QString face;
        bool forceInline = false;
        int leftMargin = 0;
        int alignment = 0;
        double marginTop = 0;
        int xGap = 0;
        QColor colour, hovered, pressed;
        int weight = 0;
        bool italic = false;
        bool underline = false;
        bool operator==(const StyleInputs &) const = default;
    };
    StyleInputs styleInputs() const;
    QString generateStyleBlocks(const QString &styleId);
    static QStringList styleBlockPieces(const StyleInputs &inputs);

    int _xGap = 0;
    int _yGap = 0;
    int _leftMargin = 0;
    bool _forceInline = false;
    QString _styleIDToUse;
    QString _styleBlocks;
    // The last style blocks in the pieces between class names, and what they say.
    StyleInputs _styleInputs;
    QStringList _stylePieces;
};

// A link around the button's state pictures, each stretched to the
// button's size with its text drawn on it.
class KPHTMLButton : public KPButtonDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLButton() = default;

    void setButtonXGap(int xGap, int yGap)
    {
        _xGap = xGap;
        _yGap = yGap;
    }
    void usePredefinedStyle(const QString &styleId) { _styleIDToUse = styleId; }
    QString getHTMLAsString(KPHTMLRenderContext &context);
    const QString &getStyleBlocksAsString() const { return _styleBlocks; }
    // The state's picture at the button's size as a site path; one file per
    // picture, size, text and state for the whole run.
    QString createPrestretchedButton(KPHTMLRenderContext &context, int state, bool drawText);
    void copyAgainFrom(const KPPageItemDef &pattern) override;

private:
    int _xGap = 0;
    int _yGap = 0;
    QString _styleIDToUse;
    QString _styleBlocks;
};

class KPHTMLContentArea : public KPContentAreaDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLContentArea() = default;

    void setExport(KPHTMLExport *generator) { _export = generator; }
    void setBranchNode(KPBranchNode *branch) { _branchNode = branch; }
    // The where-am-I line and the branch's objects in the rows of its placement.
    QString getHTMLAsString(KPHTMLRenderContext &context);
    const QString &getStyleBlocksAsString() const { return _styleBlocks; }

private:
    QString branchObjectsHTML();
    QString noteWithPicturesHTML(const platform::AttributedString &note);
    QString trailHTML(KPHTMLLink *link, KPHTMLRenderContext &context);
    QString referenceHTML(KPReferenceNode *reference);
    QString mediaHTML(KPReferenceNode *reference, const QString &source, const QString &stored);
    // A drawn button of the area's style showing `text`, with its hover and
    // pressed pictures where the style has them; empty when none can be drawn.
    QString makeButtonWithText(const QString &text);

    QString _styleBlocks;
    KPHTMLExport *_export = nullptr;
    KPBranchNode *_branchNode = nullptr;
};

// The exported branches as an expandable tree: the blocks on the way to
// the page open on every visit, others as the visitor's cookie remembers.
class KPHTMLTreeList : public KPTreeListDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLTreeList() = default;

    void usePredefinedStyle(const QString &styleId) { _styleIDToUse = styleId; }
    QString getHTMLAsString(KPHTMLRenderContext &context);
    const QString &getStyleBlocksAsString() const { return _styleBlocks; }
    QPointF correctionOffset() const { return {}; }

    // A tree of more entries than this is written once for the whole site,
    // in a script file every page includes, so a site grows with its map
    // and not with the square of it. Smaller trees stay in the page, where
    // they show without scripts too (as in the template thumbnails).
    static constexpr qsizetype kMostEntriesInPage = 100;
    static void setMostEntriesInPage(qsizetype entries);

    // A picture as GIF: added to the folder under the name, or written to
    // the file. False when it cannot be encoded or stored (a name the
    // folder has, a file that cannot be written).
    static bool saveImage(const QImage &image, KPSiteFolder &folder, const QString &name);
    static bool saveImage(const QImage &image, const QString &path);

private:
    // Text with places for the class name, kept in the pieces between them.
    struct Piecewise
    {
        QStringList pieces {QString()};
        void add(const QString &text) { pieces.last() += text; }
        void add(const Piecewise &other);
        void addClassName() { pieces.append(QString()); }
    };
    // The tree's lines as every page of a run writes them: the same but for
    // the class name and which blocks the page opens, so they are made once.
    struct Lines
    {
        // What they were made from.
        QList<KPStringTree::Ptr> entries;
        QStringList leafTargets;
        QStringList images;
        bool preview = false;
        bool made = false;

        Piecewise text;
        // Element ids of the entries with sub-entries, in the order written,
        // and for each the state script that opens it always or as the
        // cookie says.
        QStringList blocks;
        QStringList opened;
        QStringList openedByCookie;
        // Every entry in the order written: its element id and the entry
        // enclosing it (-1 at the top); the first entry of each link id.
        struct Entry
        {
            QString id;
            qsizetype parent;
            // Its index in `blocks`, -1 without sub-entries.
            qsizetype block = -1;
        };
        std::vector<Entry> written;
        QHash<QString, qsizetype> firstOfLink;
        // Tells the lines of one making from those of another, so that a
        // site holds one shared file for each.
        int serial = 0;
        // The class name the shared file of the lines was written with.
        QString sharedStyle;
    };
    // The shared file of the current lines, written with this page's class
    // name the first time; its path from the site root, empty when it
    // cannot be stored.
    QString sharedFile(KPHTMLExport &generator);
    QString generateStyleBlocks(const QString &styleId) const;
    const Lines &linesFor(KPHTMLRenderContext &context);
    bool linesFit(const Lines &lines, KPHTMLRenderContext &context) const;
    QStringList imagePaths() const;
    void appendHTMLForStrings(Piecewise &html, const KPStringTree &strings, KPHTMLRenderContext &context,
                              const Piecewise &prefix, int level, qsizetype parent);
    void createImages(KPHTMLExport &generator);

    QString _styleIDToUse;
    QString _escapedStyleId;
    QString _styleBlocks;
    QString _objectIdOfThisPage;
    // Element ids by branch id, for the whole run.
    QHash<QString, QString> _elementIds;
    QString _vlineImage, _vlineStartImage, _vlineEndImage, _hlineImage, _iconImage;
    QString _expandButtonImage, _collapseButtonImage;
    QStringList _blockIdentifiersOnPathToCurrentPage;
    QString _blockIdentifierOfCurrentPage;
    Lines _lines;
};

// The level list's entries, one CSS class per level.
class KPHTMLLevelList : public KPLevelListDef
{
    Q_OBJECT
public:
    Q_INVOKABLE KPHTMLLevelList() = default;

    void usePredefinedStyle(const QString &styleId) { _styleIDToUse = styleId; }
    QString getHTMLAsString(KPHTMLRenderContext &context);
    const QString &getStyleBlocksAsString() const { return _styleBlocks; }
    QPointF correctionOffset() const { return {}; }

private:
    QString _styleIDToUse;
    QString _styleBlocks;
};
