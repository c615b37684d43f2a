#pragma once

#include "html/render/KPHTMLExportObjects.h"
#include "html/render/KPHTMLHelper.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class KPBranchNode;
class KPLayoutContext;
class KPHTMLTemplateOptions;
class KPPageDefinitionGenerator;
class KPPageItemGroupDef;
class KPSiteFolder;
class KPStringTree;

// Publishes a branch and the branches below it that are included in export
// as a web site: a page per branch from the template, a site-map page with a
// clickable picture of the map, and the files the pages use. The renderers
// of the template call back for the name table and for storing files.
//
//     KPHTMLExport generator;
//     generator.setPageGenerator(templateCopy);
//     KPSiteFolder site;
//     generator.exportToHTML(branch, site, false);
//     site.writeToPath(folder, &error);
//
// One run per generator; main thread only.
class KPHTMLExport : public KPHTMLRenderContext
{
public:
    // The folders renderers store files in, by number.
    enum ResourceFolder { SiteRoot = 1, FilesFolder = 2, ImagesFolder = 3 };
    static constexpr int kMaxPageNameLength = 50;
    // A map picture larger than this on a side is scaled down to it.
    static constexpr int kMaxSiteMapSide = 16384;

    KPHTMLExport();
    ~KPHTMLExport() override;

    // The template's objects render the pages; they are changed on the way.
    void setPageGenerator(const std::shared_ptr<KPPageDefinitionGenerator> &generator);
    const std::shared_ptr<KPPageDefinitionGenerator> &pageGenerator() const { return _pageGenerator; }
    KPHTMLTemplateOptions *templateOptions() const { return _templateOptions.get(); }
    void setExportOptions(const QVariantMap &options) { _exportOptions = options; }
    const QVariantMap &exportOptions() const { return _exportOptions; }
    // The folder on disk that embedded attachments are written to.
    void setOutputReosourcesFolder(const QString &path) { _resourcePath = path; }
    const QString &outputReosourcesFolder() const { return _resourcePath; }
    // Where the site will be written, so that pages can link to the output
    // resources folder relatively; without it embedded files go into the site.
    void setSitePath(const QString &path) { _sitePath = path; }
    // An embedded file's bytes under a free name in the output resources
    // folder (never replacing a file there), or in the site; the address
    // from a page, empty when it cannot be stored.
    QString addEmbeddedFile(const QString &name, const QByteArray &data);
    void setReplacementColorForTransparentPngs(const QColor &color) { _replacementColor = color; }
    void setPageWidth(int width) { _pageWidth = width; }
    int pageWidth() const override { return _pageWidth; }
    // The layout the site-map picture shows (the window's current one).
    void setLayoutTag(int tag) { _layoutTag = tag; }

    // Fills `site` with the branch's site; the caller writes it. The
    // branch's document gives the "export.html" options. Files added later
    // go into the same site, which must outlive those calls.
    void exportToHTML(KPBranchNode *branch, KPSiteFolder &site, bool isPreview);
    // The preview of a small sample map ("My Site" and three topics) with
    // the template, for pictures of a template and for trying one out.
    static void exportSampleSite(const std::shared_ptr<KPPageDefinitionGenerator> &generator, KPSiteFolder &site);

    QString getHtmlPageAsStringForNode(KPBranchNode *branch, bool thisPageIsTheSiteMap);
    void insertSubbranchesForBranchNode(KPBranchNode *branch, KPPageItemGroupDef *group);
    QString getHtmlSiteMapPageAsString();
    // The whole map of the branch's document, and the shift from layout
    // coordinates into the picture's; null for an empty map.
    QImage createMindMapImageForNode(KPBranchNode *branch, QPointF *offset, double *scale);
    void createMap(KPBranchNode *branch, bool preview, bool first);

    // For the renderers.
    const QHash<QString, QString> &getFileNameDictionary() const { return _fileNames; }
    const QString &getCookieName() const { return _htmlCookieName; }
    KPHTMLExportPageContainer *getCurrentMainPage() const { return _currentMainPage.get(); }
    bool isPreView() const override { return _preview; }
    QString fileNameForLinkId(const QString &linkId) const override { return _fileNames.value(linkId); }
    // Each name is encoded once: every page links to its neighbours.
    QString encodedFileNameForLinkId(const QString &linkId) const override;
    static QString getResourceFolder(int folder);
    // The picture as PNG, once per key (a key made of the name when none is
    // given); its path from the site root, empty when it cannot be stored.
    QString addImage(const QImage &image, const QString &name, const QString &key, int folder) override;
    // A file under a free name made of `fileName`, once per key: `contents`
    // is asked for only the first time. Its path from the site root, empty
    // when nothing can be stored.
    QString addSharedFile(const QString &fileName, const QString &key, int folder,
                          const std::function<QByteArray()> &contents);
    QString addResourceToResourceFolder(int folder, const QString &path) override;
    bool isResourceAdded(const QString &key) const { return _resources.contains(key); }
    // A name no other file of the site has, cut to `maxLength` characters.
    QString getNewUniqueFilename(const QString &name, int maxLength) const;
    const QString &sitemapID() const { return _sitemapID; }
    QSize siteMapImageSize() const { return {_sitemapImageWidth, _sitemapImageHeight}; }

private:
    KPSiteFolder *targetFolder(int folder);
    int siteMapLayoutTag() const;
    // Lays the map out in the context and draws it; see createMindMapImageForNode.
    QImage drawMap(KPLayoutContext &context, QPointF *offset, double *scale);
    QString siteMapPage(const QString &path, const QString &areas) const;
    void reserveName(const QString &name) { _usedNames.insert(name.toCaseFolded()); }
    void recordFileName(const QString &key, const QString &name);
    bool storeFile(int folder, const QString &name, const QByteArray &data);

    QString _htmlCookieName;
    std::unique_ptr<KPHTMLExportPageContainer> _currentMainPage;
    std::shared_ptr<KPPageDefinitionGenerator> _pageGenerator;
    std::unique_ptr<KPHTMLTemplateOptions> _templateOptions;
    QVariantMap _exportOptions;
    QString _sitemapID;
    int _pageWidth = 800;
    QColor _replacementColor;
    int _sitemapImageWidth = 0;
    int _sitemapImageHeight = 0;
    bool _preview = false;
    int _layoutTag = 0;
    QHash<QString, QString> _resources;
    QHash<QString, QString> _fileNames;
    mutable QHash<QString, QString> _encodedNames;
    // The name table's keys in the order they were entered.
    QStringList _fileNameKeys;
    // Every file name of the site, compared without case.
    QSet<QString> _usedNames;
    // By name wanted (without case): the number its last numbered copy got.
    mutable QHash<QString, qulonglong> _nextNumber;
    // The exported branches by id, so pages are found without a search.
    QHash<QString, KPBranchNode *> _pageBranches;
    // The whole map as the tree list's strings, made for the first page.
    std::shared_ptr<KPStringTree> _wholeTree;
    // During a run, each branch's exported sub-branches as links (id and
    // text): the top bar lists the root's on every page, and a leaf page
    // its parent's.
    std::optional<QHash<const KPBranchNode *, QList<std::pair<QString, QString>>>> _listedSubbranches;
    KPBranchNode *_rootNode = nullptr;
    KPSiteFolder *_site = nullptr;
    QString _resourcePath;
    QString _sitePath;
};
