#pragma once

#include "layout/KPBranchAppearance.h"
#include "layout/KPBranchStyleValues.h"
#include "layout/KPLayoutCell.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPSelectionCell.h"

#include <QObject>
#include <QPainterPath>
#include <memory>
#include <optional>

class KPBranchDropCell;
class KPBranchGroupCell;
class KPIconsCell;
class KPInfoCell;
class KPNumberingCell;
class KPPictureCell;
class KPTextCell;
class PMBranchStyle;
class KPBranchCell;

// What style expressions read of a laid-out topic ("branchshape.height",
// "branchtext.height", "branch.height", "branch.width"). Reading one lays the
// topic out first; while the topic is laying itself out it answers what it
// has and logs the loop.
class KPBranchCellProperties : public QObject
{
    Q_OBJECT

public:
    explicit KPBranchCellProperties(KPBranchCell *cell)
        : _cell(cell)
    {
    }
    // The topic box's height.
    Q_INVOKABLE double propBranchShapeHeight() const;
    // The title's height; 0 without a title.
    Q_INVOKABLE double propBranchTextHeight() const;
    Q_INVOKABLE double propBranchHeight() const;
    Q_INVOKABLE double propBranchWidth() const;

private:
    KPBranchCell *_cell;
};

// The topic of one branch: the box with its icons, number, title and marks
// for attachments and a note, its picture and the task information below,
// measured from the branch style, inside the subtree cell that places it.
//
// Three rectangles describe it, all local and y-up: the bounds (everything
// it shows), the box frame (the topic box) and the body frame (the bounds
// without the task information).
class KPBranchCell : public KPLayoutCell, public KPSelectionCell_Resizing
{
public:
    KPBranchCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    ~KPBranchCell() override;

    KPBranchGroupCell *branchGroupCell() const;
    // Where style expressions read the topic's measures; made on first use.
    QObject *propertyObject();
    // Lays the topic out unless it is doing so now (then it logs the loop).
    void layoutBounds();
    std::vector<KPLayoutCell *> subcells() const override;
    KPTextCell *titleCell() const { return _titleCell.get(); }
    // The title's cell, made when missing.
    KPTextCell *makeTitleCell();
    KPPictureCell *pictureCell() const { return _pictureCell.get(); }
    KPNumberingCell *numberingCell() const { return _numberingCell.get(); }
    KPIconsCell *iconsCell() const { return _iconsCell.get(); }
    KPLayoutCell *attachmentsCell() const { return _attachmentsCell.get(); }
    KPLayoutCell *commentCell() const { return _commentCell.get(); }
    // Timelines that show levels mark a topic with sub-branches; a click on
    // the mark shows them in place.
    KPLayoutCell *outlineCell() const { return _outlineCell.get(); }
    KPInfoCell *taskInfoCell() const { return _taskInfoCell.get(); }
    bool showsTaskInfo() const { return _showTaskInfo; }
    // The marks' images, loaded once by name from the bundle.
    static const QImage &markImage(const QString &name);
    QRectF boxFrame();
    QRectF bodyFrame();
    // The outline of the topic's shape as drawn (local, y-up): its frame's
    // shape, or the rectangle it is drawn in when it has no frame.
    QPainterPath outline();
    const std::shared_ptr<PMBranchStyle> &style();
    // What the layout reads of the style, once per pass (its subtree's).
    const KPBranchStyleValues &styleValues();
    // The drawing values of the style, resolved once per layout and shared
    // like the layout's (see KPBranchStyleValues).
    const KPBranchAppearance &appearance();
    void forgetValues()
    {
        _appearance.reset();
        _styleValues.reset();
    }

    void reload();
    void invalidateLayout() override;
    void invalidate() override;
    void display(QPainter &painter) override;
    // A point inside the topic's bounds hits it.
    bool hitTest(QPointF point) override;
    void draw(QPainter &painter) override;

    // Clicks (KPBranchCellInteraction.cpp): a click selects the topic, Shift
    // adds or removes it, a press held or dragged drags it, a second click on
    // the title of a selected topic edits it and a double click adds a
    // sub-branch. Control, Option and Command clicks are left to the canvas.
    bool acceptsMouseMoves(const KPMouseEvent &event) override;
    bool trackMouse(const KPMouseEvent &event) override;
    void mouseTrackingTimedOut() override;
    // Hovering the attachments or the note mark for 0.2 s opens its popover;
    // leaving the mark or the topic first cancels it.
    void mouseMoved(const KPMouseEvent &event) override;
    void mouseExited(const KPMouseEvent &event) override;
    void showAttachments(const KPMouseEvent &event);
    void showComment(const KPMouseEvent &event);
    void showOutline(const KPMouseEvent &event);
    void cleanupDelayedShows();
    // Selects the topic and opens the title editor.
    void startTitleEditing(const KPMouseEvent *event);
    // Resizing through the selection's knobs (KPBranchCellResizing.cpp):
    // "pictureSize" and "textWidth"; the frame asked for becomes the text
    // wrap width and the picture size, kept to the topic's minimums and a
    // picture of 20 to 400 points a side.
    QVariantMap resizing_state() override;
    void resizing_setState(const QVariantMap &state) override;
    void resizing_setFrame(const QRectF &frame, int tracksX, int tracksY) override;
    // The drop zones shown while something is dragged over the topic.
    KPBranchDropCell *dropCell() const { return _dropCell.get(); }
    void setDropCell(std::unique_ptr<KPBranchDropCell> cell);

protected:
    void layout() override;
    void transformDidInvalidate() override;

private:
    bool isPictureInsideBounds();
    QRectF shapeFrame();
    void dropPicture();
    // The icons, the marks and the task information (KPBranchCellMarks.cpp).
    void reloadMarks();
    void placeRowCells(double titleHeight, double &x);
    std::vector<KPLayoutCell *> rowCells() const;
    void placeTaskInfo(QRectF &box, QRectF &bounds);
    void drawMarks(QPainter &painter);
    void invalidateMarks();
    enum class ClickWait { None, PressOrDrag, TitleEdit, PictureSelect };
    void quickClick(const KPMouseEvent &event);
    void pressBecameDrag(const KPMouseEvent &event);
    void waitForClick(ClickWait wait, const KPMouseEvent &event);
    void selectBranch();

    std::unique_ptr<KPNumberingCell> _numberingCell;
    std::unique_ptr<KPTextCell> _titleCell;
    std::unique_ptr<KPPictureCell> _pictureCell;
    std::unique_ptr<KPIconsCell> _iconsCell;
    std::unique_ptr<KPLayoutCell> _attachmentsCell;
    std::unique_ptr<KPLayoutCell> _commentCell;
    std::unique_ptr<KPLayoutCell> _outlineCell;
    std::unique_ptr<KPInfoCell> _taskInfoCell;
    bool _showTaskInfo = false;
    QRectF _boxFrame;
    std::shared_ptr<PMBranchStyle> _style;
    KPBranchValuesSlot<KPBranchAppearance> _appearance;
    KPBranchStyleValuesSlot _styleValues;
    ClickWait _clickWait = ClickWait::None;
    bool _showAttachmentPosted = false;
    bool _showCommentPosted = false;
    KPMouseEvent _pressEvent;
    std::unique_ptr<KPBranchDropCell> _dropCell;
    std::unique_ptr<KPBranchCellProperties> _propertyObject;
};
