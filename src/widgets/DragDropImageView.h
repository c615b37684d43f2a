#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class QMimeData;

// An image well that takes images dropped on it, remembers the file they came
// from and lets the user drag its image out again as a file. Empty and
// enabled, it invites a drop with a centred hint.
//
//     auto *well = new DragDropImageView(pane);
//     connect(well, &DragDropImageView::dropComplete, this, &Pane::logoDropped);
class DragDropImageView : public QWidget
{
    Q_OBJECT

public:
    explicit DragDropImageView(QWidget *parent = nullptr);
    ~DragDropImageView() override;

    bool allowDrag() const { return _allowDrag; }
    void setAllowDrag(bool allow) { _allowDrag = allow; }
    bool allowDrop() const { return _allowDrop; }
    void setAllowDrop(bool allow) { _allowDrop = allow; }
    // The path of the file last dropped; empty when the drop carried none.
    QString path() const { return _path; }
    void setPath(const QString &path) { _path = path; }

    QImage image() const { return _image; }
    void setImage(const QImage &image);

    // Writes the image into `folder` under the dropped file's name ("test.png"
    // without one): PNG for bitmaps, as a file drag delivers it. Answers the
    // names written; a failed write is not reported, as a drop target cannot
    // do anything about it.
    QStringList namesOfPromisedFilesDroppedAtDestination(const QString &folder) const;

    // The drag type of images dragged within the program.
    static QString privateDragType();
    // Whether an image can be made from the data: image data or an image file.
    static bool canReadImage(const QMimeData *data);

    QSize sizeHint() const override;

Q_SIGNALS:
    // After every accepted drop, with the dropped file's path or an empty one.
    void dropComplete(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static QImage imageFromMimeData(const QMimeData *data);
    QPixmap dragPixmap() const;

    // The image of a drag from within the program, shown filling the view
    // while it is over it.
    QImage _privateDragImage;
    bool _allowDrag = true;
    bool _allowDrop = true;
    QString _path;
    QImage _image;
    std::unique_ptr<QTemporaryDir> _dragFolder;
};
