#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class KPHTMLTemplateOptions;
class KPPageDefinitionGenerator;
class KPPersistentObjectManager;

// One site template of the gallery: its files N.tdf, N.opt and N_tn.jpg in
// its folder, read when the catalogue is loaded.
struct KPHTMLTemplate
{
    QString templateName; // N, also what the export options store
    QString readableName;
    QString folder;
    bool userTemplate = false;
    QImage previewImage;
    std::shared_ptr<KPPersistentObjectManager> pom;
    std::shared_ptr<KPPageDefinitionGenerator> pageDefinition; // null when unreadable
    QVariantMap customization;
};

struct KPHTMLTemplateCategory
{
    QString name;
    QString namePath;
    QList<KPHTMLTemplateCategory> children;
    QList<KPHTMLTemplate> templates;
    bool userCategory = false;
};

// The site templates the HTML pane offers: the catalogue of categories (the
// "TG" resource), the built-in templates copied once into the user's
// templates folder, and the user's own templates saved there.
class KPHTMLTemplateCatalog
{
public:
    static const QSize kThumbnailSize;

    // The user templates folder (the application's data folder plus
    // "HTMLTemplates"), the same for the whole run.
    static QString userTemplatesFolder();
    // Copies the built-in templates into "Predefined Templates" when that
    // folder does not exist yet; an existing folder is never refreshed.
    static void extractBuiltInTemplates();
    // A typed name as a template name: "/" and ":" trimmed from both ends,
    // "unnamed" when nothing is left; refused (empty) when it still is no
    // single file name.
    static QString templateNameFromUserText(const QString &text);

    void load();
    QList<KPHTMLTemplateCategory> &categories() { return _categories; }
    // The first template with the name, categories before their templates.
    const KPHTMLTemplate *findTemplate(const QString &name) const;
    // The category path (indexes from the top) of the first template with
    // the name and its index there; false when none has it.
    bool locateTemplate(const QString &name, QList<int> *categoryPath, int *index) const;

    // Writes N.tdf and N.opt (and N_tn.jpg when the thumbnail is not null)
    // into the user templates folder, replacing a template of that name.
    static bool saveUserTemplate(const QString &name, const KPHTMLTemplateOptions &options,
                                 const QImage &thumbnail, QString *error);
    static void deleteUserTemplate(const QString &name);
    void reloadUserTemplates();

    // A generator of the template for one use: changing it leaves the
    // catalogue's unchanged.
    static std::shared_ptr<KPPageDefinitionGenerator> generatorCopy(const KPHTMLTemplate &entry);

private:
    void preload(QList<KPHTMLTemplateCategory> &categories, const QString &basePath);
    static KPHTMLTemplate readTemplate(const QString &folder, const QString &name, const QString &readable,
                                       bool user);

    QList<KPHTMLTemplateCategory> _categories;
};
