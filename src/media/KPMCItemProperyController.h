#pragma once

#include "media/KPMCItem.h"

#include <QFrame>
#include <QPointer>

class KPMCMediaController;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The popover that shows one catalog picture large with its name, keywords
// and favourite state; a picture shown from a user's file also offers to
// show that file in its folder. Edits go to the item (a link's to the item
// it represents). Closes when the user clicks elsewhere.
//
//     popover->showWithItem(item, grid->viewport(), cellRect);
class KPMCItemProperyController : public QFrame
{
    Q_OBJECT

public:
    explicit KPMCItemProperyController(KPMCMediaController *mediaController);
    ~KPMCItemProperyController() override;

    // Pictures only; a user's file outside the packages is read from its path.
    void showWithItem(const KPMCItem::Ptr &item, QWidget *view, const QRect &rect);
    void showWithImage(const QImage &image, QWidget *view, const QRect &rect);
    bool showWithPath(const QString &path, QWidget *view, const QRect &rect);
    void update();
    void close();
    bool isShown() const { return isVisible(); }

    KPMCMediaController *mediaController() const { return _mediaController; }
    KPMCItem::Ptr item() const { return _item; }
    void setItem(const KPMCItem::Ptr &item) { _item = item; }
    QString path() const { return _path; }
    QImage shownImage() const { return _image; }
    QLineEdit *descriptionField() const { return _descriptionField; }
    QLineEdit *keywordsField() const { return _keywordsField; }
    QCheckBox *favoriteButton() const { return _favoriteButton; }
    QPushButton *openButton() const { return _openButton; }

    void propertyAction(QObject *sender);
    void toggleFavorite();
    void openInFinder();

private:
    void presentImage(const QImage &image, QWidget *view, const QRect &rect);

    QLabel *_imageView;
    QLineEdit *_descriptionField;
    QLineEdit *_keywordsField;
    QCheckBox *_favoriteButton;
    QPushButton *_openButton;
    QString _path;
    QImage _image;
    QPointer<KPMCMediaController> _mediaController;
    KPMCItem::Ptr _item;
};
