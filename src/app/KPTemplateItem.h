#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

// One template file of the library: its path, the attributes of its pack
// entry ("FileName", "Name", "ZTLayoutName", ...) and its preview, read once.
class KPTemplateItem
{
public:
    explicit KPTemplateItem(const QVariantMap &attributes = {})
        : _attributes(attributes)
    {
    }

    QVariant attribute(const QString &key) const { return _attributes.value(key); }
    void setAttribute(const QString &key, const QVariant &value) { _attributes.insert(key, value); }
    void setAttributes(const QVariantMap &attributes);
    QVariantMap attributes() const { return _attributes; }
    // The attribute "Name".
    QString title() const { return _attributes.value(QStringLiteral("Name")).toString(); }
    QString filePath() const { return _path; }
    void setFilePath(const QString &path) { _path = path; }
    const QImage &previewImage();

private:
    QString _path;
    QVariantMap _attributes;
    QImage _image;
    bool _imageRead = false;
};
