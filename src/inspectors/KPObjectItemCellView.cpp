#include "inspectors/KPObjectItemCellView.h"

#include "inspectors/KPObjectPanels.h"
#include "model/KPReferenceNode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using KPObjectPanels::localized;

KPObjectItemCellView::KPObjectItemCellView(QWidget *parent)
    : QWidget(parent)
    , _grid(new QGridLayout(this))
    , _textField(new QLineEdit(this))
    , _imageView(new QLabel(this))
    , _citationsButton(new QPushButton(this))
    , _citationsTitle(new QLabel(localized("Citations:"), this))
    , _exportButton(new QCheckBox(localized("Include in export"), this))
    , _menu(new QMenu(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _grid->setContentsMargins(8, 4, 8, 4);
    _grid->setHorizontalSpacing(6);
    _grid->setVerticalSpacing(2);
    _imageView->setFixedSize(16, 16);
    _imageView->setScaledContents(true);
    _textField->setPlaceholderText(localized("(Title)"));
    _grid->addWidget(_imageView, 0, 0);
    _grid->addWidget(_textField, 0, 1, 1, 3);
    _grid->addWidget(_exportButton, 1, 1);
    _grid->addWidget(_citationsTitle, 1, 2, Qt::AlignRight);
    _grid->addWidget(_citationsButton, 1, 3);
    _grid->setColumnStretch(1, 1);
    _menu->addAction(localized("Delete Object"))->setObjectName(QStringLiteral("deleteObject"));
    _menu->addSeparator();
    _menu->addAction(localized("Execute"))->setObjectName(QStringLiteral("executeObject"));
}

int KPObjectItemCellView::rowHeight()
{
    static const int height = [] {
        const KPObjectItemCellView prototype;
        return prototype.sizeHint().height();
    }();
    return height;
}

void KPObjectItemCellView::contextMenuEvent(QContextMenuEvent *event)
{
    _menu->popup(event->globalPos());
}

KPFileItemCellView::KPFileItemCellView(QWidget *parent)
    : KPObjectItemCellView(parent)
    , _pathButton(new QToolButton(this))
    , _pathField(new QLineEdit(this))
    , _exportAsButton(new QComboBox(this))
    , _exportAsTitle(new QLabel(localized("Export as:"), this))
{
    _pathField->setReadOnly(true);
    _pathButton->setAutoRaise(true);
    // The tags are the reference's export modes.
    _exportAsButton->addItem(localized("Link"), int(KPReferenceNode::ExportLink));
    _exportAsButton->addItem(
        localized("Link in new window"), int(KPReferenceNode::ExportNewWindow));
    _exportAsButton->addItem(localized("Button"), int(KPReferenceNode::ExportButton));
    grid()->addWidget(_pathField, 2, 1, 1, 2);
    grid()->addWidget(_pathButton, 2, 3);
    grid()->addWidget(_exportAsTitle, 3, 1, Qt::AlignRight);
    grid()->addWidget(_exportAsButton, 3, 2, 1, 2);
}

int KPFileItemCellView::rowHeight()
{
    static const int height = [] {
        const KPFileItemCellView prototype;
        return prototype.sizeHint().height();
    }();
    return height;
}
