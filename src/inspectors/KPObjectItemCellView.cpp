#include "inspectors/KPObjectItemCellView.h"

#include "inspectors/KPObjectPanels.h"
#include "model/KPReferenceNode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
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
    _grid->addWidget(_textField, 0, 1, 1, 2);
    _grid->addWidget(_exportButton, 1, 1, 1, 2);
    auto *citations = new QHBoxLayout;
    citations->addWidget(_citationsTitle);
    citations->addWidget(_citationsButton);
    citations->addStretch(1);
    _grid->addLayout(citations, 2, 1, 1, 2);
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

void KPObjectItemCellView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette().color(QPalette::Midlight));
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
    grid()->addWidget(_pathField, 3, 1);
    grid()->addWidget(_pathButton, 3, 2);
    auto *exportAs = new QHBoxLayout;
    exportAs->addWidget(_exportAsTitle);
    exportAs->addWidget(_exportAsButton, 1);
    grid()->addLayout(exportAs, 4, 1, 1, 2);
}

int KPFileItemCellView::rowHeight()
{
    static const int height = [] {
        const KPFileItemCellView prototype;
        return prototype.sizeHint().height();
    }();
    return height;
}
