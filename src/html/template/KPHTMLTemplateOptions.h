#pragma once

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>

class KPPageDefinitionGenerator;

// Told around every change the options make to their template.
class KPHTMLTemplateOptionsDelegate
{
public:
    virtual ~KPHTMLTemplateOptionsDelegate() = default;
    virtual void valueWillChange() {}
    virtual void valueDidChange() {}
};

// The adjustable look of a template as keys ("HTMLTemplateOption_…"), each
// reading and writing one member of the template's objects. Values set are
// also recorded in the attached customisation dictionary (colours as
// "NSColor::" and their text), which can be applied again to a fresh copy
// of the template. Main thread only.
class KPHTMLTemplateOptions : public QObject
{
    Q_OBJECT
public:
    explicit KPHTMLTemplateOptions(std::shared_ptr<KPPageDefinitionGenerator> generator = {});
    ~KPHTMLTemplateOptions() override;

    const std::shared_ptr<KPPageDefinitionGenerator> &pageDefGenerator() const { return _generator; }
    // Another generator gets the recorded customisations.
    void setPageDefGenerator(const std::shared_ptr<KPPageDefinitionGenerator> &generator);
    // The dictionary is the caller's and must outlive its attachment;
    // attaching another one applies every value in it.
    QVariantMap *customizedOptions() const { return _customized; }
    void setCustomizedOptions(QVariantMap *options);
    KPHTMLTemplateOptionsDelegate *delegate() const { return _delegate; }
    void setDelegate(KPHTMLTemplateOptionsDelegate *delegate) { _delegate = delegate; }

    // An invalid value for a key that is not an option, or whose target
    // the template lacks.
    QVariant valueForKey(const QString &key) const;
    void setValue(const QVariant &value, const QString &key);

    bool includeHomeButton() const;
    bool includeSiteMapButton() const;

Q_SIGNALS:
    void willChangeValueForKey(const QString &key);
    void didChangeValueForKey(const QString &key);

private:
    struct Option;

    const Option *option(const QString &key) const;
    void applyCustomizations();

    std::shared_ptr<KPPageDefinitionGenerator> _generator;
    QVariantMap *_customized = nullptr;
    KPHTMLTemplateOptionsDelegate *_delegate = nullptr;
};
