#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class KPCaptureSourceItem;
class QButtonGroup;
class QLineEdit;
class QToolButton;

// The capture editor's metadata panel, below the editing panel: the title,
// page address and keywords of the current item, and one of eight colour
// tags. Typed values are stored when a field ends editing (the editor ends
// editing before it sends an item); choosing a swatch stores its code under
// "color", choosing the chosen one again removes it.
class KPCaptureMetaEditor : public QWidget
{
    Q_OBJECT

public:
    struct ColorTag
    {
        QColor color;
        QString tag;
        QImage image;
    };

    explicit KPCaptureMetaEditor(QWidget *parent = nullptr);
    ~KPCaptureMetaEditor() override;

    // The colour codes of tags, in the order they are shown.
    static QStringList colorCodes();
    // The shown name of a code; empty for a code outside the tags.
    static QString colorNameFromHex(const QString &code);
    const QList<ColorTag> &colorTags() const;
    bool isColorTag(const QString &code) const;

    const std::shared_ptr<KPCaptureSourceItem> &resource() const { return _resource; }
    void setResource(const std::shared_ptr<KPCaptureSourceItem> &item);
    void updateUI();

    QLineEdit *titleField() const { return _titleField; }
    QLineEdit *urlField() const { return _urlField; }
    QLineEdit *keywordsField() const { return _keywordsField; }
    // The swatch buttons, one per tag in colorTags() order.
    QList<QToolButton *> colorButtons() const;

    // Stores the text of a field typed in and not yet left, as leaving it would.
    void commitEditing();
    // Stores the sender's text under the key of its field.
    Q_INVOKABLE void action(QObject *sender);
    void colorItemAction(QToolButton *item);

private:
    std::shared_ptr<KPCaptureSourceItem> _resource;
    mutable QList<ColorTag> _colorTags;
    QLineEdit *_titleField;
    QLineEdit *_urlField;
    QLineEdit *_keywordsField;
    QButtonGroup *_colors;
};
