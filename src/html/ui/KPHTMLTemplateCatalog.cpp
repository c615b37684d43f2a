/*
 * Keeps the HTML export templates on disk and in memory as a tree of categories. A template is a
 * set of files sharing one base name: a page definition (.tdf), its options (.opt) and a picture
 * (_tn.jpg). The built-in ones are copied once into a folder under the user's templates folder,
 * and load() reads a property list for the category tree, then lets preload() fill it from that
 * folder, so the copy has to be made before load() can find them there. Saving and deleting touch
 * only the files; reloadUserTemplates() brings the tree in memory up to date afterwards.
 */
#include "html/ui/KPHTMLTemplateCatalog.h"

#include "html/render/KPHTMLExport.h"
#include "html/render/KPSiteFolder.h"
#include "html/template/KPHTMLTemplateOptions.h"
#include "html/template/KPPageItemDef.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/SaveFile.h"
#include "platform/XMLDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Both names stay untranslated: the first is a folder on disk, the second is matched against the
// category list. No folder bears the second name, because user templates lie directly in the
// templates folder.
const QString kPredefined = QStringLiteral("Predefined Templates");
const QString kUserCategory = QStringLiteral("User Templates");

QString localized(const QString &text)
{
    return platform::Bundle::main().localizedString(text, text, QStringLiteral("export_templates"));
}

// An unreadable or missing picture is replaced by the bundle's "notfound" image, and the result is
// null only if that fails too. The proportions are kept, so a 236 x 100 picture becomes 118 x 50
// and not the full 118 x 89.
QImage thumbnail(const QString &path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        image = QImage(platform::Bundle::main().pathForResource(QStringLiteral("notfound"), QStringLiteral("png")));
    return image.isNull() ? image
                          : image.scaled(KPHTMLTemplateCatalog::kThumbnailSize, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
}

// QSaveFile writes to a temporary file, so a failed open or a short write returns before the
// commit and leaves the earlier file at this path as it was.
bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && platform::commitSaveFile(file);
}

} // namespace

const QSize KPHTMLTemplateCatalog::kThumbnailSize(118, 89);

// Worked out on the first call and kept for the whole run, so the application name must be set
// before then if the bundle has no identifier. Empty when the system offers no writable data
// location; callers that create files test for that.
QString KPHTMLTemplateCatalog::userTemplatesFolder()
{
    static const QString folder = [] {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QString identifier = platform::Bundle::main().bundleIdentifier();
        if (identifier.isEmpty())
            identifier = QCoreApplication::applicationName();
        return base.isEmpty() ? QString() : base + u'/' + identifier + QStringLiteral("/HTMLTemplates");
    }();
    return folder;
}

namespace {

// A thumbnail of a template without one: the start page of a small map,
// drawn by the text layout engine (no scripts, no browser).
void drawThumbnail(const QString &tdfPath)
{
    QFile file(tdfPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const auto xml = platform::XMLDocument::fromData(file.readAll(), platform::XMLDocument::Tidy);
    // Declared before the generator so that it is destroyed after it; readTemplate() keeps the
    // same pair together in the entry.
    KPPersistentObjectManager pom(KPPersistentObjectManager::htmlExportFactory());
    const auto generator = xml ? KPPageDefinitionGenerator::loadFromXMLDocument(*xml, pom) : nullptr;
    if (!generator)
        return;
    generator->setImageRootFolder(QFileInfo(tdfPath).absolutePath());
    KPSiteFolder site;
    KPHTMLExport::exportSampleSite(generator, site);
    // Points into the site object, which therefore has to stay alive until the page is turned into
    // text below. Null when the export made no start page.
    const QByteArray *page = site.file(QStringLiteral("index.htm"));
    // The folder and the written site vanish when this function returns, so all drawing has to be
    // finished here.
    QTemporaryDir folder;
    const QString written = folder.filePath(QStringLiteral("site"));
    if (!page || !folder.isValid() || !site.writeToPath(written))
        return;
    // The page's pictures load from the written site; the drawing is cut to
    // what the page fills, in the thumbnail's proportions.
    QTextDocument text;
    // The closing slash matters: without it, relative picture names would resolve beside the
    // "site" folder instead of inside it.
    text.setBaseUrl(QUrl::fromLocalFile(written + u'/'));
    text.setHtml(QString::fromUtf8(*page));
    text.setTextWidth(420);
    // Laid out at 420, but at most 240 of it is drawn. An ideal width of 150 gives 158 x 119; one
    // of 300 is cut to 240 x 181, which is then scaled to 236 x 178.
    const qreal width = qMin<qreal>(240, text.idealWidth() + 8);
    const QSizeF drawn(width, width * KPHTMLTemplateCatalog::kThumbnailSize.height()
                                  / KPHTMLTemplateCatalog::kThumbnailSize.width());
    QImage image(drawn.toSize(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the page may not paint all of them.
    image.fill(Qt::white);
    QPainter painter(&image);
    text.drawContents(&painter, QRectF(QPointF(0, 0), drawn));
    // Ends the painting before the image is read for scaling.
    painter.end();
    // Cuts the four characters of ".tdf", so "Links.tdf" gives "Links_tn.jpg", the name
    // readTemplate() looks for. The path passed in must end in that suffix.
    const QString target = tdfPath.left(tdfPath.size() - 4) + QStringLiteral("_tn.jpg");
    QSaveFile out(target);
    // Saved at twice the catalog's size; thumbnail() scales it down on reading. If encoding fails,
    // nothing is committed and the template simply stays without a picture.
    if (out.open(QIODevice::WriteOnly)
        && image.scaled(KPHTMLTemplateCatalog::kThumbnailSize * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation)
               .save(&out, "JPG"))
        platform::commitSaveFile(out);
}

} // namespace

void KPHTMLTemplateCatalog::extractBuiltInTemplates()
{
    const QString user = userTemplatesFolder();
    if (user.isEmpty())
        return;
    const QDir target(user + u'/' + kPredefined);
    // The folder's existence marks the copy as done, so built-in templates the user has changed or
    // deleted are not put back at the next call.
    if (target.exists())
        return;
    // One known template serves to find the folder that holds them all.
    const QString source = QFileInfo(platform::Bundle::main().pathForResource(
                                         QStringLiteral("Links"), QStringLiteral("tdf"), QStringLiteral("Html/Templates")))
                               .absolutePath();
    if (source.isEmpty() || !QDir().mkpath(target.path()))
        return;
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        // Keeps the layout of subfolders: "pics/a.gif" in the source lands in "pics/a.gif" under
        // the target.
        const QString to = target.filePath(QDir(source).relativeFilePath(from));
        // QFile::copy() makes no folders itself.
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::copy(from, to);
        // Copies of read-only installed files stay the user's to change.
        QFile(to).setPermissions(QFile(to).permissions() | QFileDevice::WriteOwner);
    }
    // Runs after everything is copied, so that supplied thumbnails are seen and a template's
    // pictures are in place when it is drawn. Only templates at the top level of the folder are
    // looked at.
    for (const QFileInfo &tdf : target.entryInfoList({ QStringLiteral("*.tdf") }, QDir::Files)) {
        if (!QFileInfo::exists(target.filePath(tdf.completeBaseName() + QStringLiteral("_tn.jpg"))))
            drawThumbnail(tdf.absoluteFilePath());
    }
}

// Strips slashes and colons from both ends only: "/My: set:" becomes "My: set", and "::" becomes
// "unnamed". A separator left inside, as in "a/b", gives an empty string, which saveUserTemplate()
// refuses.
QString KPHTMLTemplateCatalog::templateNameFromUserText(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto trimmed = [](QChar c) { return c == u'/' || c == u':'; };
    while (from < to && trimmed(text.at(from)))
        ++from;
    while (to > from && trimmed(text.at(to - 1)))
        --to;
    const QString name = text.mid(from, to - from);
    if (name.isEmpty())
        return QStringLiteral("unnamed");
    // The name becomes three file names in one folder: it must stay one.
    if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QChar(0)))
        return {};
    return name;
}

// Returns an entry in every case. When the .tdf file is missing or cannot be parsed, the entry
// still has its names, folder and picture but no page definition, and generatorCopy() then returns
// null.
KPHTMLTemplate KPHTMLTemplateCatalog::readTemplate(const QString &folder, const QString &name,
                                                   const QString &readable, bool user)
{
    KPHTMLTemplate entry;
    entry.templateName = name;
    entry.readableName = readable.isEmpty() ? name : readable;
    entry.folder = folder;
    entry.userTemplate = user;
    const QDir dir(folder);
    entry.previewImage = thumbnail(dir.filePath(name + QStringLiteral("_tn.jpg")));
    QFile file(dir.filePath(name + QStringLiteral(".tdf")));
    if (!file.open(QIODevice::ReadOnly))
        return entry;
    const auto xml = platform::XMLDocument::fromData(file.readAll(), platform::XMLDocument::Tidy);
    if (!xml)
        return entry;
    auto pom = std::make_shared<KPPersistentObjectManager>(KPPersistentObjectManager::htmlExportFactory());
    auto generator = KPPageDefinitionGenerator::loadFromXMLDocument(*xml, *pom);
    if (!generator)
        return entry;
    // A picture folder the definition already names is kept; otherwise its pictures are looked for
    // beside the .tdf file.
    if (generator->imageRootFolder().isEmpty())
        generator->setImageRootFolder(folder);
    entry.pom = pom;
    entry.pageDefinition = generator;
    // Read only once the page definition has loaded. Without an .opt file the customization stays
    // empty.
    const QString options = dir.filePath(name + QStringLiteral(".opt"));
    if (QFileInfo::exists(options))
        entry.customization = platform::PropertyList::readFile(options).toMap();
    return entry;
}

void KPHTMLTemplateCatalog::load()
{
    _categories.clear();
    const QString path = platform::Bundle::main().pathForResource(QStringLiteral("TG"), QStringLiteral("plist"),
                                                                  QStringLiteral("Html"));
    const QVariantList list = path.isEmpty() ? QVariantList() : platform::PropertyList::readFile(path).toList();
    // The lambda receives itself as its first argument, since a lambda cannot call itself by name;
    // this is how it descends into child categories.
    const auto read = [](const auto &self, const QVariantMap &map) -> KPHTMLTemplateCategory {
        KPHTMLTemplateCategory category;
        category.name = map.value(QStringLiteral("Name")).toString();
        category.namePath = map.value(QStringLiteral("NamePath")).toString();
        // With no path given, the name serves as the path before it is translated. The order
        // matters: the path names a folder and must not change with the language.
        if (category.namePath.isEmpty()) {
            category.namePath = category.name;
            category.name = localized(category.name);
        }
        for (const QVariant &child : map.value(QStringLiteral("Children")).toList())
            category.children.append(self(self, child.toMap()));
        // Only the names are taken from the list; preload() later replaces these entries with what
        // is on disk. Items without a template name are dropped.
        for (const QVariant &item : map.value(QStringLiteral("Templates")).toList()) {
            const QVariantMap t = item.toMap();
            KPHTMLTemplate entry;
            entry.templateName = t.value(QStringLiteral("TemplateName")).toString();
            entry.readableName = t.value(QStringLiteral("ReadableTemplateName")).toString();
            if (!entry.templateName.isEmpty())
                category.templates.append(entry);
        }
        // Compared by path, as the displayed name may be translated.
        category.userCategory = category.namePath.compare(kUserCategory, Qt::CaseInsensitive) == 0;
        return category;
    };
    for (const QVariant &item : list)
        _categories.append(read(read, item.toMap()));
    // The user's own templates are always there, and listed last.
    const auto user = std::find_if(_categories.begin(), _categories.end(),
                                   [](const KPHTMLTemplateCategory &c) { return c.userCategory; });
    KPHTMLTemplateCategory userCategory;
    if (user != _categories.end()) {
        // Copied before the erase, which invalidates the iterator.
        userCategory = *user;
        _categories.erase(user);
    } else {
        userCategory.name = localized(kUserCategory);
        userCategory.namePath = kUserCategory;
        userCategory.userCategory = true;
    }
    _categories.append(userCategory);
    // Comes last, so that the user category is filled as well, even when it was added just now.
    preload(_categories, QString());
}

// basePath is relative to the templates folder and grows with each level: category B inside A
// reads from A/B. The user category adds nothing to it, so at the top level it reads the templates
// folder itself, where saveUserTemplate() writes.
void KPHTMLTemplateCatalog::preload(QList<KPHTMLTemplateCategory> &categories, const QString &basePath)
{
    const QString root = userTemplatesFolder();
    for (KPHTMLTemplateCategory &category : categories) {
        const QString path = category.userCategory ? basePath
                                                   : (basePath.isEmpty() ? category.namePath
                                                                         : basePath + u'/' + category.namePath);
        preload(category.children, path);
        const QString folder = path.isEmpty() ? root : root + u'/' + path;
        if (category.userCategory) {
            // For the user category the files on disk decide: anything the list named is
            // discarded, and the order is whatever the file system returns.
            category.templates.clear();
            const QDir dir(folder);
            for (const QFileInfo &file : dir.entryInfoList({ QStringLiteral("*.tdf") }, QDir::Files, QDir::Unsorted)) {
                KPHTMLTemplate entry;
                // The complete base name keeps inner dots: "a.b.tdf" gives "a.b", from which
                // readTemplate() can rebuild the file names.
                entry.templateName = entry.readableName = file.completeBaseName();
                entry.userTemplate = true;
                category.templates.append(entry);
            }
        }
        // The names passed are references into the entry being replaced. That works because
        // readTemplate() builds a separate object, and the assignment happens only after it
        // returns.
        for (KPHTMLTemplate &entry : category.templates)
            entry = readTemplate(folder, entry.templateName, entry.readableName, entry.userTemplate);
    }
}

void KPHTMLTemplateCatalog::reloadUserTemplates()
{
    for (KPHTMLTemplateCategory &category : _categories) {
        if (category.userCategory) {
            // preload() takes a list, so a copy of the category goes through a list of one and is
            // then put back. Pointers that findTemplate() gave into this category no longer hold
            // afterwards.
            QList<KPHTMLTemplateCategory> only { category };
            preload(only, QString());
            category = only.first();
        }
    }
}

// The pointer leads into the catalog's own tree, so it holds only until the next load() or
// reloadUserTemplates().
const KPHTMLTemplate *KPHTMLTemplateCatalog::findTemplate(const QString &name) const
{
    QList<int> path;
    int index = -1;
    if (!locateTemplate(name, &path, &index))
        return nullptr;
    const QList<KPHTMLTemplateCategory> *level = &_categories;
    const KPHTMLTemplateCategory *category = nullptr;
    // Follows the indexes down from the top: path {1, 0} with index 2 means the third template in
    // the first child of the second category.
    for (int i : std::as_const(path)) {
        category = &level->at(i);
        level = &category->children;
    }
    return category ? &category->templates.at(index) : nullptr;
}

// Compares the template name, not the readable one, and the first match wins. Both output pointers
// must be valid; they are written only when a match is found.
bool KPHTMLTemplateCatalog::locateTemplate(const QString &name, QList<int> *categoryPath, int *index) const
{
    const auto search = [&](const auto &self, const QList<KPHTMLTemplateCategory> &level, QList<int> &path) -> bool {
        for (int i = 0; i < level.size(); ++i) {
            path.append(i);
            // Children are searched before the category's own templates. As load() lists the user
            // category last, a template of the same name in an earlier category is found first.
            if (self(self, level.at(i).children, path))
                return true;
            const auto &templates = level.at(i).templates;
            for (int t = 0; t < templates.size(); ++t) {
                if (templates.at(t).templateName == name) {
                    *index = t;
                    return true;
                }
            }
            // The path always holds the indexes down to the category being searched: a category
            // without a match takes its index off again, while a match returns early and leaves it
            // in.
            path.removeLast();
        }
        return false;
    };
    QList<int> path;
    if (!search(search, _categories, path))
        return false;
    *categoryPath = path;
    return true;
}

bool KPHTMLTemplateCatalog::saveUserTemplate(const QString &name, const KPHTMLTemplateOptions &options,
                                             const QImage &thumbnailImage, QString *error)
{
    const QString folder = userTemplatesFolder();
    // Returns false so that a failure can be stored and returned in one statement; the caller may
    // pass no error string.
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (name.isEmpty())
        return fail(QCoreApplication::translate("KPHTMLExport", "A template name must be one file name."));
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(QCoreApplication::translate("KPHTMLExport", "The templates folder could not be made."));
    const auto generator = options.pageDefGenerator();
    const auto document = generator ? generator->saveToXMLDocument() : nullptr;
    const QString base = folder + u'/' + name;
    if (!document || !writeAtomically(base + QStringLiteral(".tdf"), document->XMLData()))
        return fail(QCoreApplication::translate("KPHTMLExport", "The template “%1” could not be written.")
                        .arg(name));
    // Without customized options an empty map is written, so that options saved earlier under this
    // name do not stay in force.
    const QVariantMap customized = options.customizedOptions() ? *options.customizedOptions() : QVariantMap();
    if (!platform::PropertyList::writeFile(customized, base + QStringLiteral(".opt")))
        return fail(QCoreApplication::translate("KPHTMLExport", "The template “%1” could not be written.")
                        .arg(name));
    // The picture is optional: failing to write it is not reported, and a null image leaves any
    // earlier one in place.
    if (!thumbnailImage.isNull()) {
        QSaveFile file(base + QStringLiteral("_tn.jpg"));
        if (file.open(QIODevice::WriteOnly) && thumbnailImage.save(&file, "JPG"))
            platform::commitSaveFile(file);
    }
    return true;
}

void KPHTMLTemplateCatalog::deleteUserTemplate(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/'))
        return;
    const QDir dir(userTemplatesFolder());
    // The result of each removal is ignored, since a template need not have all three files.
    for (const char *suffix : { ".tdf", ".opt", "_tn.jpg" })
        QFile::remove(dir.filePath(name + QLatin1String(suffix)));
}

// Gives the caller a generator apart from the catalog's own. The picture folder is set again when
// the copy comes without one, as its pictures could not be located otherwise.
std::shared_ptr<KPPageDefinitionGenerator> KPHTMLTemplateCatalog::generatorCopy(const KPHTMLTemplate &entry)
{
    if (!entry.pageDefinition)
        return nullptr;
    auto copy = entry.pageDefinition->copyGenerator();
    if (copy && copy->imageRootFolder().isEmpty())
        copy->setImageRootFolder(entry.pageDefinition->imageRootFolder());
    return copy;
}
