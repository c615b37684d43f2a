#pragma once

#include "layout/KPBranchAppearance.h"
#include "layout/KPLayoutCell.h"

#include <memory>
#include <optional>

class KPBranchGroupCell;
class KPIconsCell;
class KPInfoCell;
class KPNumberingCell;
class KPPictureCell;
class KPTextCell;
class PMBranchStyle;

// The topic of one branch: the box with its icons, number, title and marks
// for attachments and a note, its picture and the task information below,
// measured from the branch style, inside the subtree cell that places it.
//
// Three rectangles describe it, all local and y-up: the bounds (everything
// it shows), the box frame (the topic box) and the body frame (the bounds
// without the task information).
class KPBranchCell : public KPLayoutCell
{
public:
    KPBranchCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    ~KPBranchCell() override;

    KPBranchGroupCell *branchGroupCell() const;
    std::vector<KPLayoutCell *> subcells() const override;
    KPTextCell *titleCell() const { return _titleCell.get(); }
    KPPictureCell *pictureCell() const { return _pictureCell.get(); }
    KPNumberingCell *numberingCell() const { return _numberingCell.get(); }
    KPIconsCell *iconsCell() const { return _iconsCell.get(); }
    KPLayoutCell *attachmentsCell() const { return _attachmentsCell.get(); }
    KPLayoutCell *commentCell() const { return _commentCell.get(); }
    KPInfoCell *taskInfoCell() const { return _taskInfoCell.get(); }
    bool showsTaskInfo() const { return _showTaskInfo; }
    // The marks' images, loaded once by name from the bundle.
    static const QImage &markImage(const QString &name);
    QRectF boxFrame();
    QRectF bodyFrame();
    const std::shared_ptr<PMBranchStyle> &style();
    // The drawing values of the style, resolved once per layout.
    const KPBranchAppearance &appearance();

    void reload();
    void invalidateLayout() override;
    void invalidate() override;
    void display(QPainter &painter) override;
    // A point inside the topic's bounds hits it.
    bool hitTest(QPointF point) override;
    void draw(QPainter &painter) override;

protected:
    void layout() override;
    void transformDidInvalidate() override;

private:
    bool isPictureInsideBounds() const;
    void dropPicture();
    // The icons, the marks and the task information (KPBranchCellMarks.cpp).
    void reloadMarks();
    void placeRowCells(double titleHeight, double &x);
    std::vector<KPLayoutCell *> rowCells() const;
    void placeTaskInfo(QRectF &box, QRectF &bounds);
    void drawMarks(QPainter &painter);
    void invalidateMarks();

    std::unique_ptr<KPNumberingCell> _numberingCell;
    std::unique_ptr<KPTextCell> _titleCell;
    std::unique_ptr<KPPictureCell> _pictureCell;
    std::unique_ptr<KPIconsCell> _iconsCell;
    std::unique_ptr<KPLayoutCell> _attachmentsCell;
    std::unique_ptr<KPLayoutCell> _commentCell;
    std::unique_ptr<KPInfoCell> _taskInfoCell;
    bool _showTaskInfo = false;
    QRectF _boxFrame;
    std::shared_ptr<PMBranchStyle> _style;
    std::optional<KPBranchAppearance> _appearance;
};
