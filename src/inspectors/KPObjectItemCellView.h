#pragma once

#include "inspectors/KPReferenceInfoCell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

// The row of one object in the objects pane: the object's link cell (title,
// export check box and, by kind, its path or link) with the citations
// button under it. The row only holds its controls; the pane fills the
// citations button and takes the cell's delete, execute and requests to
// re-point a connected document.
//
//     auto *row = new KPObjectItemCellView;
//     row->setNode(reference);
//     row->setTarget(pane);
//     cells->addCell(row);
//
// Main thread only.
class KPObjectItemCellView : public KPReferenceInfoCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPObjectItemCellView)

public:
    explicit KPObjectItemCellView(QWidget *parent = nullptr);

    QLineEdit *textField() const { return titleCell(); }
    QLabel *imageView() const { return iconCell(); }
    QCheckBox *exportButton() const { return exportCell(); }
    QPushButton *citationsButton() const { return _citationsButton; }
    QLabel *citationsTitle() const { return _citationsTitle; }

    QSizeF cellSizeForBounds(const QRectF &rect) override;
    // A connected document is chosen among documents, through the target.
    Q_INVOKABLE void browsePath(QObject *sender) override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize citationsRowSize() const;
    void placeCitationsRow();

    QPointer<QPushButton> _citationsButton;
    QPointer<QLabel> _citationsTitle;
};
