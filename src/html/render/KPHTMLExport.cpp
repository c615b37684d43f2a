/*
 * Writes a branch and its sub-branches as a site of linked HTML pages. A run first gives every
 * page its file name and only then renders, because any page may link to any other. Pages,
 * pictures and copied files draw on one set of used names, so none of them overwrites another. One
 * page definition serves all pages: it is filled with the links of a branch, rendered and emptied
 * again. The optional site map is a picture of the laid-out document with a clickable area for the
 * branches that have a page.
 */
#include "html/render/KPHTMLExport.h"

#include "html/render/KPHTMLRenderers.h"
#include "html/render/KPSiteFolder.h"
#include "html/template/KPHTMLTemplateOptions.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QScopeGuard>
#include <QUuid>

using namespace KPHTMLHelper;

namespace {

const QString kResTable = QStringLiteral("HTMLExportRes");

// Returns the translated text from the export's string table, with the given English text as the
// fallback.
QString resString(const char *key, const char *fallback)
{
    return platform::Bundle::main().localizedString(QLatin1String(key), QLatin1String(fallback), kResTable);
}

// A title as one line of link text.
QString linkText(KPBranchNode *branch)
{
    // A line end of either form becomes one space: "A\r\nB" gives "A B".
    QString text = branch->title();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.remove(QLatin1Char('\r'));
    return text;
}

// An empty array stands for failure, whether the image is null or the encoder gave up.
// addSharedFile relies on this and stores nothing then.
QByteArray pngData(const QImage &image)
{
    QByteArray data;
    if (image.isNull())
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A failed write may already have put bytes into the buffer, so they are thrown away.
    if (!QImageWriter(&buffer, "png").write(image))
        data.clear();
    return data;
}

// Bars hold their title at child 0 and their navigation item after it.
struct BarParts
{
    // The pointers are borrowed from the bar. At most one of group, tree and levels is set, and
    // all four are null for a missing bar.
    KPTextDef *title = nullptr;
    KPPageItemGroupDef *group = nullptr;
    KPTreeListDef *tree = nullptr;
    KPLevelListDef *levels = nullptr;
};

BarParts barParts(KPBarDef *bar)
{
    BarParts parts;
    if (!bar)
        return parts;
    // The title is optional. If child 0 is no text, that same child is taken as the navigation
    // item.
    parts.title = qobject_cast<KPTextDef *>(bar->childItemAtIndex(0));
    KPPageItemDef *navigation = bar->childItemAtIndex(parts.title ? 1 : 0);
    parts.group = qobject_cast<KPPageItemGroupDef *>(navigation);
    if (!parts.group)
        parts.tree = qobject_cast<KPTreeListDef *>(navigation);
    if (!parts.group && !parts.tree)
        parts.levels = qobject_cast<KPLevelListDef *>(navigation);
    return parts;
}

// Adds the children of the source and leaves out its top node, so they stand directly beside
// entries already in the target. A null source adds nothing.
void appendChildren(KPStringTree &to, const KPStringTree::Ptr &from)
{
    if (!from)
        return;
    for (const auto &child : from->children())
        to.addChild(child);
}

} // namespace

KPHTMLExport::KPHTMLExport() = default;
KPHTMLExport::~KPHTMLExport() = default;

// Has to be called before an export: without a generator the page text comes out empty, and the
// template options, which decide on the home and site-map buttons, are built from it.
void KPHTMLExport::setPageGenerator(const std::shared_ptr<KPPageDefinitionGenerator> &generator)
{
    _pageGenerator = generator;
    _templateOptions = std::make_unique<KPHTMLTemplateOptions>(generator);
}

QString KPHTMLExport::getResourceFolder(int folder)
{
    switch (folder) {
    // Empty but not null, and the difference matters: callers read a null name as an unknown
    // folder and an empty one as the site's root. Returning a default QString here would make the
    // root unusable.
    case SiteRoot: return QString(QLatin1String(""));
    case FilesFolder: return QStringLiteral("ztfiles");
    case ImagesFolder: return QStringLiteral("img");
    default: return {};
    }
}

KPSiteFolder *KPHTMLExport::targetFolder(int folder)
{
    if (!_site)
        return nullptr;
    // An unknown number gives a null name and so no folder. The root is the site object itself and
    // is not looked up by name.
    const QString name = getResourceFolder(folder);
    if (name.isNull())
        return nullptr;
    return name.isEmpty() ? _site : _site->folder(name);
}

void KPHTMLExport::recordFileName(const QString &key, const QString &name)
{
    // A key recorded a second time keeps its place in the order and only gets a new name. The
    // earlier name stays reserved.
    if (!_fileNames.contains(key))
        _fileNameKeys.append(key);
    _fileNames.insert(key, name);
    // The cached encoded form belongs to the old name and would otherwise be handed out for the
    // new one.
    _encodedNames.remove(key);
    reserveName(name);
}

QString KPHTMLExport::encodedFileNameForLinkId(const QString &linkId) const
{
    // The encoded name is worked out once per id and then kept, since a page can be linked from
    // many others.
    auto found = _encodedNames.constFind(linkId);
    if (found == _encodedNames.constEnd())
        found = _encodedNames.insert(linkId, KPHTMLRenderContext::encodedFileNameForLinkId(linkId));
    return *found;
}

bool KPHTMLExport::storeFile(int folder, const QString &name, const QByteArray &data)
{
    // False covers a missing site, an unknown folder and a file the folder would not take.
    KPSiteFolder *target = targetFolder(folder);
    return target && target->addRegularFile(name, data);
}

// The order of the steps matters: options, clean state, reserved names, page names, shared
// resources, site map, and the pages last. The site is kept by pointer and must stay alive for the
// whole call.
void KPHTMLExport::exportToHTML(KPBranchNode *branch, KPSiteFolder &site, bool isPreview)
{
    if (branch && branch->documentNode()) {
        // A set stored before the include switches existed lacks them, and a
        // missing switch would leave every object off the pages.
        QVariantMap &stored = branch->documentNode()->optionsForName(QStringLiteral("export.html"));
        const QString defaults = platform::Bundle::main().pathForResource(QStringLiteral("default.export.html"),
                                                                          QStringLiteral("plist"));
        if (!defaults.isEmpty()) {
            const QVariantMap values = platform::PropertyList::readFile(defaults).toMap();
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                // Only missing keys are filled in, so a choice the user has made is kept. The map
                // is a reference into the document, which means the defaults are added there as
                // well and not just to this run's copy.
                if (!stored.contains(it.key()))
                    stored.insert(it.key(), it.value());
            }
        }
        _exportOptions = stored;
    }
    _site = &site;
    _rootNode = branch;
    _htmlCookieName = QStringLiteral("kp_cookie_1234567890");
    _preview = isPreview;
    // All names and caches of an earlier run are dropped here, so the same object can export again
    // and its first page is index.htm once more.
    _resources.clear();
    _fileNames.clear();
    _encodedNames.clear();
    _fileNameKeys.clear();
    _usedNames.clear();
    _nextNumber.clear();
    _pageBranches.clear();
    _wholeTree.reset();
    // Creating the map switches on the cache of sub-branch lists for this run. It is keyed by
    // branch pointer and holds copied titles, so it is right only while the tree stays unchanged;
    // the guard below switches it off on any way out.
    _listedSubbranches.emplace();
    const auto endOfRun = qScopeGuard([this] { _listedSubbranches.reset(); });
    _sitemapID.clear();
    _sitemapImageWidth = _sitemapImageHeight = 0;
    // The site's own folders are no page names.
    reserveName(getResourceFolder(FilesFolder));
    reserveName(getResourceFolder(ImagesFolder));
    // A later file that wants this name gets a numbered one, "_sitemap1.htm".
    reserveName(QStringLiteral("_sitemap.htm"));

    // Runs before any resource is copied, so no copied file can take index.htm or a topic's page
    // name first.
    if (branch)
        createMap(branch, isPreview, true);

    const platform::Bundle &bundle = platform::Bundle::main();
    const QString script = bundle.pathForResource(QStringLiteral("obj_embed_functions"), QStringLiteral("js"), QStringLiteral("Html"));
    // A missing resource is only reported; the site is written without it.
    if (addResourceToResourceFolder(SiteRoot, script).isEmpty())
        qWarning("the HTML resource obj_embed_functions.js is missing");
    const QString blank = bundle.pathForResource(QStringLiteral("blank"), QStringLiteral("png"), QStringLiteral("Html/img"));
    if (addResourceToResourceFolder(FilesFolder, blank).isEmpty())
        qWarning("the HTML resource blank.png is missing");

    if (_templateOptions && _templateOptions->includeSiteMapButton() && !isPreview) {
        // The random id stands in for a branch id, so the site-map button can use the same link
        // lookup as a topic.
        _sitemapID = QUuid::createUuid().toString(QUuid::Id128);
        // The name is recorded before any page is rendered, because the buttons on the pages link
        // to it.
        recordFileName(_sitemapID, getNewUniqueFilename(QStringLiteral("sitemap.htm"), kMaxPageNameLength));
        // The site-map page shows it under this name.
        storeFile(SiteRoot, QStringLiteral("_sitemap.htm"), getHtmlSiteMapPageAsString().toUtf8());
        // Comes after the picture page, which sets the image size that this page shows it with.
        storeFile(SiteRoot, _fileNames.value(_sitemapID), getHtmlPageAsStringForNode(branch, true).toUtf8());
    }

    // Works on a copy, because rendering a page adds pictures and thereby appends to
    // _fileNameKeys. Keys of pictures and of the site map have no branch and are skipped.
    const QStringList keys = _fileNameKeys;
    for (const QString &key : keys) {
        if (KPBranchNode *page = _pageBranches.value(key))
            storeFile(SiteRoot, _fileNames.value(key), getHtmlPageAsStringForNode(page, false).toUtf8());
    }
    _currentMainPage.reset();
}

// Builds a small document of a root and three topics in memory and exports it as a preview. Only
// the root's page is written, though its bars can still list the topics.
void KPHTMLExport::exportSampleSite(const std::shared_ptr<KPPageDefinitionGenerator> &generator, KPSiteFolder &site)
{
    auto document = std::make_shared<KPDocumentNode>();
    document->disableUndo();
    auto root = std::make_shared<KPBranchNode>();
    root->setTitle(QCoreApplication::translate("KPHTMLExport", "My Site"));
    document->addRootBranch(root);
    for (int i = 1; i <= 3; ++i) {
        auto child = std::make_shared<KPBranchNode>();
        child->setTitle(QCoreApplication::translate("KPHTMLExport", "Topic %1").arg(i));
        root->insertBranch(child, -1);
    }
    KPHTMLExport html;
    html.setPageGenerator(generator);
    html.exportToHTML(root.get(), site, true);
    // The export keeps plain pointers to the branches, so the document is taken down only after
    // the run has ended.
    document->destroy();
}

// Gives a branch its page name, then its sub-branches, so equal titles are numbered from the top
// of the outline down. A branch left out of the export takes its whole subtree with it, and a
// preview stops after the first page.
void KPHTMLExport::createMap(KPBranchNode *branch, bool preview, bool first)
{
    if (!branch || !branch->includeInExport())
        return;
    // The first branch becomes index.htm whatever its title; the others are named after their
    // title.
    const QString wanted = first ? QStringLiteral("index.htm")
                                 : stringByReplacingInvalidCharacters(branch->title()) + QStringLiteral(".htm");
    recordFileName(branch->uniqueId(), getNewUniqueFilename(wanted, kMaxPageNameLength));
    _pageBranches.insert(branch->uniqueId(), branch);
    if (preview)
        return;
    for (const auto &sub : branch->branches())
        createMap(sub.get(), preview, false);
}

// Only proposes a name and does not reserve it. The caller has to do that after storing the file,
// so a failed store leaves the name free.
QString KPHTMLExport::getNewUniqueFilename(const QString &name, int maxLength) const
{
    QString whole = KPSiteFolder::safeComponent(name.isEmpty() ? QStringLiteral("untitled.htm") : name);
    // A limit below 10 is raised to 10, which leaves room for at least one character of the stem
    // beside the extension.
    const int limit = qMax(10, maxLength);
    // A dot at the very start does not count as the beginning of an extension, so ".name" is all
    // stem.
    const qsizetype dot = whole.lastIndexOf(QLatin1Char('.'));
    QString stem = dot > 0 ? whole.left(dot) : whole;
    const QString extension = dot > 0 ? whole.mid(dot + 1) : QString();
    auto join = [&](const QString &base) { return extension.isEmpty() ? base : base + QLatin1Char('.') + extension; };
    if (whole.size() > limit) {
        // With a limit of 20 and the extension "htm", 6 characters are held back and 14 kept. The
        // name is then 14 + 1 + 3 = 18 long, with two characters left for a number. The amount
        // held back stops at 9 for long extensions.
        const qsizetype keep = qMax<qsizetype>(1, limit - qMin<qsizetype>(extension.size() + 3, 9));
        stem = stem.left(keep);
        // The cut may fall in the middle of a surrogate pair, and the half left at the end would
        // be no valid character.
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
        whole = join(stem);
    }
    // Names are compared without regard to case, since "Page.htm" and "page.htm" are one file on
    // many file systems.
    const QString folded = whole.toCaseFolded();
    if (!_usedNames.contains(folded))
        return whole;
    // Names are never given back, so every number below the last one tried
    // for this name is taken still: many topics of one title cost one probe
    // each instead of one per topic before them.
    qulonglong &next = _nextNumber[folded];
    // The number is written in hexadecimal: after "Topic.htm" come "Topic1.htm" to "Topic9.htm",
    // then "Topica.htm". The counter is left at the number found and not moved past it, because
    // the caller may not take the name; the next call tries it again.
    for (qulonglong n = qMax<qulonglong>(next, 1);; ++n) {
        const QString candidate = join(stem + QString::number(n, 16));
        if (!_usedNames.contains(candidate.toCaseFolded())) {
            next = n;
            return candidate;
        }
    }
}

QString KPHTMLExport::addImage(const QImage &image, const QString &name, const QString &key, int folder)
{
    static const QString kRemoved = QStringLiteral("!@#$%^&*()_-+={}[]:;\"'|\\<>,.?/~`");
    QString cleaned = name.isNull() ? QStringLiteral("image") : name;
    // The full stop is among the characters removed, as are the underscore and the hyphen.
    // "sitemap.jpg" is therefore stored as "sitemapjpg.png", and "Home_n" as "Homen.png".
    cleaned.removeIf([](QChar c) { return kRemoved.contains(c); });
    // The prefix sets keys made from names apart from the ids and paths that share the same table.
    const QString imageKey = key.isEmpty() ? QStringLiteral("!@#$%_____image_____key_____") + cleaned : key;
    // Encoding is left to the callback, so a picture already stored under this key is not encoded
    // again.
    return addSharedFile(cleaned + QStringLiteral(".png"), imageKey, folder, [&image] { return pngData(image); });
}

QString KPHTMLExport::addSharedFile(const QString &fileName, const QString &key, int folder,
                                    const std::function<QByteArray()> &contents)
{
    // The first file stored under a key wins. Later calls get its path back, and their contents
    // are not even produced.
    if (_resources.contains(key))
        return _resources.value(key);
    const QString folderName = getResourceFolder(folder);
    if (folderName.isNull())
        return {};
    // Nothing to store makes no folder either.
    const QByteArray data = contents();
    if (data.isEmpty() || !targetFolder(folder))
        return {};
    // The name is found after the data is ready and reserved only once the file is stored, so a
    // failure at any point uses up no name.
    const QString uniqueName = getNewUniqueFilename(fileName, kMaxPageNameLength);
    if (!storeFile(folder, uniqueName, data))
        return {};
    // The name table holds the bare file name, while the path kept in _resources includes the
    // folder, as pages need it.
    recordFileName(key, uniqueName);
    const QString path = folderName.isEmpty() ? uniqueName : folderName + QLatin1Char('/') + uniqueName;
    _resources.insert(key, path);
    return path;
}

// Copies a file from disk into the site and returns its relative path, or an empty string if it
// cannot. The source path alone is the key, so a file stays in the folder it was first asked for.
QString KPHTMLExport::addResourceToResourceFolder(int folder, const QString &path)
{
    if (path.isEmpty())
        return {};
    if (_resources.contains(path))
        return _resources.value(path);
    const QFileInfo source(path);
    const QString folderName = getResourceFolder(folder);
    // Only regular files: a FIFO or device would block or never end.
    if (!source.isFile() || folderName.isNull() || !targetFolder(folder))
        return {};
    QByteArray data;
    if (source.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
        data = pngData(QImage(path));
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        // A read that breaks off leaves part of the file in data. Clearing it prevents a shortened
        // copy from being published.
        if (file.error() != QFileDevice::NoError)
            data.clear();
    }
    // An empty result is accepted only when the source is empty too, so a file of 0 bytes is
    // copied but one that could not be read is not.
    if (data.isEmpty() && source.size() > 0)
        return {};
    const QString fileName = getNewUniqueFilename(source.fileName(), kMaxPageNameLength);
    if (!storeFile(folder, fileName, data))
        return {};
    // Reserved, so a second file of the same name never replaces this one.
    reserveName(fileName);
    const QString stored = folderName.isEmpty() ? fileName : folderName + QLatin1Char('/') + fileName;
    _resources.insert(path, stored);
    return stored;
}

// Has two destinations: the separate resource folder if one is set and exists, otherwise the root
// of the site. In both cases the result is a path relative to the site. Nothing is shared between
// calls, so equal data is stored again.
QString KPHTMLExport::addEmbeddedFile(const QString &name, const QByteArray &data)
{
    // Only the last part of the name is used, so "a/b.pdf" becomes "b.pdf" and a stored name
    // cannot choose a directory.
    const QString safe = KPSiteFolder::safeComponent(QFileInfo(name).fileName());
    if (!_resourcePath.isEmpty() && !_sitePath.isEmpty() && QFileInfo(_resourcePath).isDir()) {
        const QDir folder(_resourcePath);
        const QFileInfo split(safe);
        const QString stem = split.completeBaseName();
        const QString extension = split.suffix().isEmpty() ? QString() : QLatin1Char('.') + split.suffix();
        for (int n = 0; n < 1000; ++n) {
            // Tries the plain name first, then decimal numbers before the last suffix: "a.tar.gz",
            // "a.tar1.gz", "a.tar2.gz". After 1000 failed attempts the file is given up.
            const QString candidate = n == 0 ? safe : stem + QString::number(n) + extension;
            QFile file(folder.filePath(candidate));
            // New only: a file already there is never reused nor replaced.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                continue;
            // Flushing here brings out a write error, such as a full disk, while it can still be
            // acted on. An incomplete file is removed.
            const bool written = file.write(data) == data.size() && file.flush();
            file.close();
            if (!written) {
                file.remove();
                return {};
            }
            // With the site in "out/site" and the resources in "out/files", a file is addressed as
            // "../files/b.pdf".
            return QDir(_sitePath).relativeFilePath(file.fileName());
        }
        return {};
    }
    KPSiteFolder *target = targetFolder(SiteRoot);
    if (!target)
        return {};
    const QString fileName = getNewUniqueFilename(safe, kMaxPageNameLength);
    if (!target->addRegularFile(fileName, data))
        return {};
    reserveName(fileName);
    return fileName;
}

// A null branch is allowed and adds nothing, which is what happens when a page without a parent
// asks for its siblings.
void KPHTMLExport::insertSubbranchesForBranchNode(KPBranchNode *branch, KPPageItemGroupDef *group)
{
    if (!branch || !group)
        return;
    const auto listed = [branch] {
        QList<std::pair<QString, QString>> links;
        for (const auto &sub : branch->branches()) {
            if (sub && sub->includeInExport())
                links.append({ sub->uniqueId(), linkText(sub.get()) });
        }
        return links;
    };
    QList<std::pair<QString, QString>> links;
    // Outside a run there is no cache and the list is read from the branch each time, so changed
    // titles show. During a run it is built once per branch, as all sibling pages without
    // sub-branches ask for the same one.
    if (!_listedSubbranches) {
        links = listed();
    } else {
        auto found = _listedSubbranches->constFind(branch);
        if (found == _listedSubbranches->cend())
            found = _listedSubbranches->insert(branch, listed());
        links = *found;
    }
    for (const auto &[id, text] : links)
        group->createNewChildItem(id, text);
}

// Sets up the shared page definition for one branch and renders it: trail, bar titles, home and
// site-map links, branch links, then the HTML. The bars must be empty on entry, which the
// removePageItems call at the end sees to for the following page.
QString KPHTMLExport::getHtmlPageAsStringForNode(KPBranchNode *branch, bool thisPageIsTheSiteMap)
{
    if (!branch || !_pageGenerator)
        return {};
    KPBranchNode *root = branch->rootBranch();
    KPPageDef *page = _pageGenerator->page();
    KPBarDef *top = page ? page->topBar() : nullptr;
    KPBarDef *left = page ? page->leftBar() : nullptr;
    KPContentAreaDef *area = page ? page->contentArea() : nullptr;

    if (area) {
        auto &trail = area->getWhereAmILocatorLinks();
        // The list belongs to the area and still holds the trail of the page before. Walking up
        // from the branch and prepending leaves the root first.
        trail.clear();
        for (KPBranchNode *step = branch; step; step = step->parentBranch()) {
            trail.prepend({step->title(), step->uniqueId()});
            if (step == root)
                break;
        }
    }
    if (auto *htmlArea = qobject_cast<KPHTMLContentArea *>(area)) {
        // The area can draw its objects only with both of these set, and the branch changes with
        // each page.
        htmlArea->setExport(this);
        htmlArea->setBranchNode(branch);
    }

    const BarParts topParts = barParts(top);
    const BarParts leftParts = barParts(left);
    const QString pageTitle = thisPageIsTheSiteMap ? resString("HTML_SITEMAP", "Site Map") : branch->title();
    // A title marked as fixed keeps the template's own text; any other shows the name of the page.
    if (page && topParts.title && !topParts.title->textIsFixed())
        topParts.title->setText(pageTitle, false);
    if (page && leftParts.title && !leftParts.title->textIsFixed())
        leftParts.title->setText(pageTitle, false);

    // Collects the entries for a tree or level list. Home and site map are added first and
    // therefore stand above the branches; a group gets its items directly instead.
    auto strings = KPStringTree::create();
    const QString rootId = root ? root->uniqueId() : QString();
    // The home link can go into both bars at once, while the site-map link below goes into the
    // left bar only if the top bar does not take it. A tree gets no home entry of its own, as its
    // branches are listed from the root anyway.
    if (_templateOptions && _templateOptions->includeHomeButton()) {
        const QString home = resString("HTML_HOME", "Home");
        if (top && top->barCanHaveHomeLink() && topParts.group)
            topParts.group->createNewChildItem(rootId, home);
        if (left && left->barCanHaveHomeLink()) {
            if (leftParts.group)
                leftParts.group->createNewChildItem(rootId, home);
            else if (leftParts.levels)
                strings->addChildStr(home, rootId);
        }
    }
    if (_templateOptions && _templateOptions->includeSiteMapButton()) {
        const QString siteMap = resString("HTML_SITEMAP", "Site Map");
        if (top && top->barCanHaveSiteMapLink() && topParts.group) {
            topParts.group->createNewChildItem(_sitemapID, siteMap);
        } else if (left && left->barCanHaveSiteMapLink()) {
            if (leftParts.group)
                leftParts.group->createNewChildItem(_sitemapID, siteMap);
            else if (leftParts.levels || leftParts.tree)
                strings->addChildStr(siteMap, _sitemapID);
        }
    }

    // A leaf page lists its siblings and itself.
    auto leftGroupLinks = [&] {
        if (!left->barCanHaveRegularLinks())
            return;
        if (!branch->branches().empty())
            insertSubbranchesForBranchNode(branch, leftParts.group);
        else
            insertSubbranchesForBranchNode(branch->parentBranch(), leftParts.group);
    };
    // The entries are set even when the bar takes no branch links, so that a site-map entry still
    // appears.
    auto leftTree = [&] {
        if (left->barCanHaveRegularLinks()) {
            // The map does not change during a run, and every page lists it whole.
            if (!_wholeTree)
                _wholeTree = KPStringTree::stringTreeForNode(root, -1);
            strings->addChild(_wholeTree);
        }
        leftParts.tree->setTreeStrings(strings);
        left->autoPositionChildItems();
    };
    auto leftLevels = [&] {
        // Only the children of the level list are added, so they line up with the home and
        // site-map entries instead of sitting one level below them.
        if (left->barCanHaveRegularLinks())
            appendChildren(*strings, KPStringTree::stringTreeForLevelListForNode(branch));
        leftParts.levels->setTreeStrings(strings);
        left->autoPositionChildItems();
    };
    // The left bar's item: on the root's own page below a top bar, a group
    // gets no branch links.
    auto fillLeft = [&](bool groupGetsLinks) {
        if (leftParts.group) {
            if (groupGetsLinks) {
                leftGroupLinks();
                left->autoPositionChildItems();
            }
        } else if (leftParts.tree) {
            leftTree();
        } else if (leftParts.levels) {
            leftLevels();
        }
    };
    // With a left bar the top bar always lists the root's sub-branches.
    auto fillTop = [&](KPBranchNode *listed) {
        if (!topParts.group)
            return;
        if (top->barCanHaveRegularLinks())
            insertSubbranchesForBranchNode(listed, topParts.group);
        top->autoPositionChildItems();
    };
    // With both bars, the top shows the main topics on every page and the left what belongs to the
    // current one. On the root's page a left group would repeat the top bar, so it gets no links.
    // With only a top bar, that bar lists the page's own sub-branches.
    if (page && top && left) {
        fillTop(root);
        fillLeft(branch != root);
    } else if (page && top) {
        fillTop(branch);
    } else if (page && left) {
        fillLeft(true);
    }

    auto *htmlPage = qobject_cast<KPHTMLPage *>(page);
    if (!htmlPage)
        return {};
    // Must exist before the page is rendered, because the content area writes the id of its link
    // style into it.
    _currentMainPage = std::make_unique<KPHTMLExportPageContainer>();
    _currentMainPage->setPageId(branch->uniqueId());
    htmlPage->autoPositionChildItems();
    htmlPage->setSiteMap(thisPageIsTheSiteMap);
    htmlPage->setSiteMapImageWidth(_sitemapImageWidth, _sitemapImageHeight);
    htmlPage->setPageTitle(thisPageIsTheSiteMap ? resString("SITEMAP", "Site Map") : branch->title());
    const QString html = htmlPage->getHTMLAsString(*this);
    // Takes this page's links out of the shared definition; the next page would otherwise list
    // them again.
    htmlPage->removePageItems();
    return html;
}

// Lays out the document in a context of its own and draws it. offset and scale may be null; if
// given, they tell the caller how to get from layout to picture coordinates.
QImage KPHTMLExport::createMindMapImageForNode(KPBranchNode *branch, QPointF *offset, double *scale)
{
    KPDocumentNode *document = branch ? branch->documentNode() : nullptr;
    if (!document)
        return {};
    KPLayoutContext context(document, siteMapLayoutTag());
    const QImage image = drawMap(context, offset, scale);
    context.invalidate();
    return image;
}

int KPHTMLExport::siteMapLayoutTag() const
{
    // A site map is not drawn as an outline: that layout is replaced by the mind map, and the
    // others are used as they are.
    return _layoutTag == KPLayoutContext::Outline ? KPLayoutContext::MindMap : _layoutTag;
}

// Leaves the context laid out, so the caller can ask it for cell positions afterwards and must
// invalidate it. With nothing to draw, the image is null and offset and scale keep the caller's
// values.
QImage KPHTMLExport::drawMap(KPLayoutContext &context, QPointF *offset, double *scale)
{
    context.setDrawMask(KPLayoutContext::DrawEverything & ~(KPLayoutContext::DrawPageBackground | KPLayoutContext::DrawSelection));
    context.performLayout();
    const QRectF bounds = context.cellsBounds();
    QImage image;
    if (!bounds.isEmpty()) {
        // Large maps are shrunk until their longer side fits the limit, and small ones are not
        // enlarged. A map twice the limit gets a factor of 0.5. A very flat map could round down
        // to 0 pixels, so each side is at least 1.
        const double factor = qMin(1.0, double(kMaxSiteMapSide) / qMax(bounds.width(), bounds.height()));
        const QSize size(qMax(1, int(bounds.width() * factor)), qMax(1, int(bounds.height() * factor)));
        // Opaque: a picture without an alpha channel is written as RGB, a
        // quarter less for the PNG encoder to filter and pack.
        image = QImage(size, QImage::Format_RGB32);
        if (!image.isNull()) {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // The layout is y-up; the picture y-down.
            painter.translate(0, size.height());
            // The negative factor turns the y axis over. With a factor of 0.5 and y from -100 to
            // 300, the picture is 200 high: y = 300 lands at 200 - 400 * 0.5 = 0, the top, and y =
            // -100 at 200, the bottom.
            painter.scale(factor, -factor);
            painter.translate(-bounds.x(), -bounds.y());
            context.drawRect(painter, bounds);
        }
        // Moves the lower left corner of the layout to the origin. It is in layout units and has
        // to be added before scaling.
        if (offset)
            *offset = -bounds.topLeft();
        if (scale)
            *scale = factor;
    }
    return image;
}

QString KPHTMLExport::getHtmlSiteMapPageAsString()
{
    KPDocumentNode *document = _rootNode ? _rootNode->documentNode() : nullptr;
    // Without a document the page is still written, only without picture and areas.
    if (!document)
        return siteMapPage({}, {});
    // The areas are the branches' places in the layout the picture shows;
    // marks and floating objects are laid out alike with or without drawing.
    KPLayoutContext context(document, siteMapLayoutTag());
    QPointF offset;
    double scale = 1;
    const QImage picture = drawMap(context, &offset, &scale);
    // Kept for the page that shows this one; both are 0 when there is no picture.
    _sitemapImageWidth = picture.width();
    _sitemapImageHeight = picture.height();
    const QString path = picture.isNull() ? QString() : addImage(picture, QStringLiteral("sitemap.jpg"), {}, FilesFolder);

    QString areas;
    if (!picture.isNull()) {
        const double height = picture.height();
        // The keys also include pictures and other files. Those have no branch and are passed
        // over.
        for (const QString &key : std::as_const(_fileNameKeys)) {
            KPBranchNode *branch = _pageBranches.value(key);
            if (!branch)
                continue;
            KPBranchCell *cell = context.branchCellForNode(branch);
            // A branch that has no cell in this layout gets no clickable area.
            if (!cell)
                continue;
            const QRectF r = cell->convertRectToCell(cell->bounds(), nullptr).translated(offset);
            const double x1 = r.left() * scale, x2 = r.right() * scale;
            // Image maps count y from the top, the layout from below. In a picture 300 high at
            // scale 0.5, a cell from y = 100 to 200 gives y1 = 300 - 100 = 200 and y2 = 300 - 50 =
            // 250.
            const double y1 = height - r.bottom() * scale, y2 = height - r.top() * scale;
            // The target "_top" opens the topic in the whole window and not just in the frame the
            // map is shown in.
            areas += QStringLiteral("<area target=\"_top\" shape=\"rect\" coords=\"%1,%2,%3,%4\" href=\"%5\" alt=\"%6\">")
                         .arg(QString::number(x1, 'f', 0), QString::number(y1, 'f', 0), QString::number(x2, 'f', 0),
                              QString::number(y2, 'f', 0), escaped(linkTarget(*this, key)), escaped(branch->title()));
        }
    }
    // Comes after the loop, because the cells used there belong to the context.
    context.invalidate();
    return siteMapPage(path, areas);
}

QString KPHTMLExport::siteMapPage(const QString &path, const QString &areas) const
{
    QString html = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML>\n<head><title></title>\n"
                                  "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n</head>\n"
                                  "<body style=\"PADDING:0px; MARGIN:0px\">\n");
    // The image refers to the map by name, so "#my_map" and the name below must stay the same.
    // Without a picture the map element is still written, but nothing uses it.
    if (!path.isEmpty())
        html += QStringLiteral("<img usemap=\"#my_map\" alt=\"\" border=0 src=\"%1\">\n")
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
    html += QStringLiteral("<map name=\"my_map\">%1</map>\n").arg(areas);
    html += QStringLiteral("</body>\n</HTML>\n");
    return html;
}
