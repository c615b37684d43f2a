#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

// The row of one object in the objects pane: its icon, its title, the
// export check box and the citations button. The row only holds its
// controls; the pane fills them and sets their actions.
//
//     auto *row = new KPObjectItemCellView(list);
//     row->textField()->setText(reference->title());
//
// The row's menu carries "Delete Object" and "Execute".
class KPObjectItemCellView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPObjectItemCellView)

public:
    explicit KPObjectItemCellView(QWidget *parent = nullptr);

    QLineEdit *textField() const { return _textField; }
    QLabel *imageView() const { return _imageView; }
    QPushButton *citationsButton() const { return _citationsButton; }
    QLabel *citationsTitle() const { return _citationsTitle; }
    QCheckBox *exportButton() const { return _exportButton; }
    QMenu *menu() const { return _menu; }

    // The height every row of the class has, so that a list can place rows
    // it has not made yet.
    static int rowHeight();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // A rule under each row keeps stacked rows apart.
    void paintEvent(QPaintEvent *event) override;
    // The file row adds its controls under the common ones.
    class QGridLayout *grid() const { return _grid; }

private:
    QGridLayout *_grid;
    QPointer<QLineEdit> _textField;
    QPointer<QLabel> _imageView;
    QPointer<QPushButton> _citationsButton;
    QPointer<QLabel> _citationsTitle;
    QPointer<QCheckBox> _exportButton;
    QPointer<QMenu> _menu;
};

// The row of an attached file, picture, hyperlink or connected document:
// adds the path, its button and the export-as choice.
class KPFileItemCellView : public KPObjectItemCellView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPFileItemCellView)

public:
    explicit KPFileItemCellView(QWidget *parent = nullptr);

    QToolButton *pathButton() const { return _pathButton; }
    QLineEdit *pathField() const { return _pathField; }
    QComboBox *exportAsButton() const { return _exportAsButton; }
    QLabel *exportAsTitle() const { return _exportAsTitle; }

    static int rowHeight();

private:
    QPointer<QToolButton> _pathButton;
    QPointer<QLineEdit> _pathField;
    QPointer<QComboBox> _exportAsButton;
    QPointer<QLabel> _exportAsTitle;
};
