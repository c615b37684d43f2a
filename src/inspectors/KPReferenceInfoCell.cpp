/*
 * Shows one reference node as a cell of a list view and writes the user's edits back to it.
 * Setting a node registers the cell with the node's document, turns the node's kind and subtype
 * into part flags, makes the controls those flags ask for, lays them out and fills them. The flags
 * drive creation, visibility and layout alike, so they have to be current before any of these run.
 * Edits and change notices both end in a refill from the node, so the controls show what the model
 * holds. For a picture, the link shown and edited is that of its related node.
 */
#include "inspectors/KPReferenceInfoCell.h"

#include "foundation/system/NSEventEx.h"

#include "inspectors/KPCellListView.h"
#include "inspectors/KPObjectPanels.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "model/KPReferenceTypeManager.h"
#include "platform/RunLoop.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QUrl>
#include <cmath>

using KPObjectPanels::localized;

namespace {

// A row's index in the table is also its action's position in the menu and the LinkType value that
// updateFromNode and linkTypeSelect use, so the table and that enum must keep the same order.
struct LinkTypeItem
{
    const char *title;
    const char *image;
    // What linkTypeSelect writes when the row is chosen: into the node itself, or into the related
    // link when the node is a picture.
    qint32 subtype;
};

// The pop-up's items, in pop-up order; the last removes the link.
const LinkTypeItem linkTypeItems[] = {
    { "Link to File", "object_link_file", KPReferenceNode::SubtypeFile },
    { "Link to Folder", "object_link_folder", KPReferenceNode::SubtypeFolder },
    { "Web Link", "object_link_web", KPReferenceNode::SubtypeWeb },
    { "e-Mail Link", "object_link_mail", KPReferenceNode::SubtypeMail },
    { "No Link", "object_nolink", KPReferenceNode::SubtypeNone },
};

struct LinkPresentation
{
    const char *placeholder;
    KPReferenceInfoCell::LinkType item;
    // False for files and folders, whose targets come from the browse button, and for no link;
    // updateFromNode turns it into the field's read-only state.
    bool editable;
};

// The default case also serves a picture without a related link, for which updateFromNode passes
// -1.
LinkPresentation presentationForSubtype(qint32 subtype)
{
    switch (subtype) {
    case KPReferenceNode::SubtypeFolder:
        return { "(Folder Link)", KPReferenceInfoCell::LinkToFolder, false };
    case KPReferenceNode::SubtypeFile:
        return { "(File Link)", KPReferenceInfoCell::LinkToFile, false };
    case KPReferenceNode::SubtypeWeb:
        return { "(Web Link)", KPReferenceInfoCell::WebLink, true };
    case KPReferenceNode::SubtypeMail:
        return { "(e-Mail Link)", KPReferenceInfoCell::MailLink, true };
    default:
        return { "(No Link)", KPReferenceInfoCell::NoLink, false };
    }
}

QSizeF ceiled(QSize size)
{
    return QSizeF(std::ceil(qreal(size.width())), std::ceil(qreal(size.height())));
}

// A button has already toggled when it reports a click, so its state is the new value. An action
// is read as still holding the old state and is inverted: an unchecked one gives true. Any other
// sender, or null, gives false.
bool isCheckedAfter(QObject *sender)
{
    if (auto *item = qobject_cast<QAction *>(sender))
        return !item->isChecked();
    auto *button = qobject_cast<QAbstractButton *>(sender);
    return button && button->isChecked();
}

// Qt compares the signature as text in its normalized form, so it must be written without spaces
// or argument names, as in "deleteObject(QObject*)". A method is found only if the meta-object
// knows it, as it does slots and invokable methods.
bool answers(QObject *target, const char *signature)
{
    return target && target->metaObject()->indexOfMethod(signature) >= 0;
}

// A target as the user reads it: a path or address, or the name of a
// media-catalog item (the catalog answers such a target with the item).
QString targetText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap().value(QStringLiteral("name")).toString();
    // A variant holding a plain string yields a null pointer here and falls through to the text
    // below.
    if (auto *item = value.value<QObject *>())
        return item->property("name").toString();
    return value.toString();
}

} // namespace

KPReferenceInfoCell::KPReferenceInfoCell(QWidget *parent)
    : QWidget(parent)
{
    // Click focus lets the cell take the keyboard from its fields without becoming a stop in the
    // Tab order.
    setFocusPolicy(Qt::ClickFocus);
}

KPReferenceInfoCell::~KPReferenceInfoCell()
{
    // The document must not go on notifying a destroyed cell.
    observe(false);
}

// Registration goes through the node, removal through the document remembered at that time, so
// removal does not depend on what _node is by then. A node without a document is shown but not
// observed.
void KPReferenceInfoCell::observe(bool on)
{
    if (!on) {
        if (_observedDocument)
            _observedDocument->removeFromObservers(this);
        _observedDocument = nullptr;
        return;
    }
    if (_node && _node->documentNode()) {
        _observedDocument = _node->documentNode();
        _node->addObserver(this);
    }
}

void KPReferenceInfoCell::setNode(const std::shared_ptr<KPReferenceNode> &node)
{
    if (node == _node)
        return;
    // The old registration goes first, because observe(true) overwrites the remembered document
    // and the cell could then no longer be taken off the old one.
    observe(false);
    _node = node;
    observe(true);
    // The controls must exist before they are filled; updateFromNode skips those not yet made.
    adjustToNode();
    updateFromNode();
}

void KPReferenceInfoCell::setNewLook(bool newLook)
{
    _newlook = newLook;
    // Small controls go with the old look.
    QFont font = QApplication::font();
    // The size starts from the application font on each call, so repeated calls do not shrink it
    // further: 13 points always gives 11. A font sized in pixels reports -1 points and stays as it
    // is.
    if (!newLook && font.pointSizeF() > 4)
        font.setPointSizeF(font.pointSizeF() - 2);
    for (QCheckBox *box : { _exportCell.data(), _openInCell.data(), _asButtonCell.data() }) {
        if (box)
            box->setFont(font);
    }
    update();
}

bool KPReferenceInfoCell::isPictureAttachment() const
{
    return _node && _node->type() == KPReferenceNode::KindReference
        && _node->subtype() == KPReferenceNode::SubtypePicture;
}

// For a connection this is the node it is linked to, which may be null; callers have to check.
KPReferenceNode *KPReferenceInfoCell::pathReference() const
{
    if (!_node)
        return nullptr;
    return _node->type() == KPReferenceNode::KindConnection ? _node->relatedLink().get()
                                                            : _node.get();
}

// Without a node the cell still has icon, title and export box. A connection with a related link
// gets the path row and its browse button but no link row, since that row requires KindReference.
quint32 KPReferenceInfoCell::partsForNode(KPReferenceNode *node)
{
    quint32 parts = ShowsIcon | ShowsTitle | ShowsExport;
    if (!node)
        return parts;
    const qint32 kind = node->type();
    const qint32 subtype = node->subtype();
    const KPReferenceNode *related = node->relatedLink().get();
    if ((kind == KPReferenceNode::KindConnection && related)
        || (kind == KPReferenceNode::KindReference && subtype > KPReferenceNode::SubtypeMail))
        parts |= ShowsReference | ShowsBrowseRef;
    // This test and the one above compare subtypes by size, so the place of a new constant in the
    // enum decides which rows it gets.
    const bool linkRow = kind == KPReferenceNode::KindReference
        && (subtype < KPReferenceNode::SubtypeText || subtype == KPReferenceNode::SubtypePicture);
    if (!linkRow)
        return parts;
    parts |= ShowsLinkLabel | ShowsLink | ShowsAsButton;
    if (subtype == KPReferenceNode::SubtypeWeb
        || (related && related->subtype() == KPReferenceNode::SubtypeWeb))
        parts |= ShowsOpenIn;
    const auto isFileOrFolder = [](qint32 s) {
        return s == KPReferenceNode::SubtypeFolder || s == KPReferenceNode::SubtypeFile;
    };
    // A related link decides alone when there is one; the node's own subtype counts only without
    // it. A picture linked to a folder thus gets the browse button.
    if (related && isFileOrFolder(related->subtype()))
        parts |= ShowsBrowseLink;
    else if (!related && isFileOrFolder(subtype))
        parts |= ShowsBrowseLink;
    return parts;
}

QCheckBox *KPReferenceInfoCell::makeCheckBox(
    const char *title, void (KPReferenceInfoCell::*action)(QObject *))
{
    auto *box = new QCheckBox(localized(title), this);
    // Clicked is sent for the user's clicks but not for setChecked, so filling the box from the
    // node does not write back to the node.
    connect(box, &QCheckBox::clicked, this, [this, box, action] { (this->*action)(box); });
    return box;
}

QToolButton *KPReferenceInfoCell::makeBrowseButton(void (KPReferenceInfoCell::*action)(QObject *))
{
    auto *button = new QToolButton(this);
    button->setIcon(KPObjectPanels::iconNamed(QStringLiteral("object_browse")));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    connect(
        button, &QToolButton::clicked, this, [this, button, action] { (this->*action)(button); });
    return button;
}

// Each control is made the first time its flag is set and then kept for later nodes; adjustToNode
// hides the ones a node does not use. Calling this again makes no duplicates.
void KPReferenceInfoCell::makeSubcells()
{
    const auto makeField = [this](const char *placeholder, bool editable) {
        auto *field = new QLineEdit(this);
        field->setFrame(false);
        field->setPlaceholderText(placeholder ? localized(placeholder) : QString());
        field->setReadOnly(!editable);
        // The filter lets eventFilter see the field gain focus and mark it as the one being
        // edited.
        field->installEventFilter(this);
        // Both Return and loss of focus can finish an edit, so one edit may report twice; the
        // modified flag keeps textDidEndEditing from writing it twice.
        connect(
            field, &QLineEdit::editingFinished, this, [this, field] { textDidEndEditing(field); });
        return field;
    };
    if ((_flags & ShowsIcon) && !_iconCell) {
        _iconCell = new QLabel(this);
        _iconCell->setScaledContents(true);
    }
    if ((_flags & ShowsTitle) && !_titleCell)
        _titleCell = makeField("(Title)", true);
    if ((_flags & ShowsReference) && !_referenceCell)
        _referenceCell = makeField("(Path)", false);
    if ((_flags & ShowsBrowseRef) && !_browseRefCell)
        _browseRefCell = makeBrowseButton(&KPReferenceInfoCell::browsePath);
    if ((_flags & ShowsLinkLabel) && !_linkTypeCell) {
        _linkTypeCell = new QToolButton(this);
        _linkTypeCell->setAutoRaise(true);
        _linkTypeCell->setIconSize(QSize(16, 16));
        _linkTypeCell->setPopupMode(QToolButton::InstantPopup);
        _linkTypeCell->setToolButtonStyle(Qt::ToolButtonIconOnly);
        _linkTypeMenuCell = new QMenu(this);
        // The group is exclusive by default: checking the current type's action unchecks the
        // previous one, so updateFromNode needs to set just one.
        auto *group = new QActionGroup(_linkTypeMenuCell);
        for (int i = 0; i < int(std::size(linkTypeItems)); ++i) {
            QAction *item = _linkTypeMenuCell->addAction(
                KPObjectPanels::iconNamed(QString::fromLatin1(linkTypeItems[i].image)),
                localized(linkTypeItems[i].title));
            item->setCheckable(true);
            group->addAction(item);
            // Triggered comes from a user's choice and not from setChecked, so showing the node's
            // type does not select it again. The index is captured by value, one per action.
            connect(item, &QAction::triggered, this, [this, i] { linkTypeSelect(i); });
        }
        _linkTypeCell->setMenu(_linkTypeMenuCell);
    }
    if ((_flags & ShowsLink) && !_linkCell) {
        // Starts read-only and without a placeholder; updateFromNode sets both to suit the link
        // type.
        _linkCell = makeField(nullptr, false);
        QPalette palette = _linkCell->palette();
        palette.setColor(QPalette::Text, QColor::fromRgbF(0, 0, 0.7f, 1));
        _linkCell->setPalette(palette);
    }
    if ((_flags & ShowsBrowseLink) && !_browseLinkCell)
        _browseLinkCell = makeBrowseButton(&KPReferenceInfoCell::browseURL);
    if ((_flags & ShowsExport) && !_exportCell)
        _exportCell = makeCheckBox("Include in export", &KPReferenceInfoCell::exportCheck);
    if ((_flags & ShowsOpenIn) && !_openInCell)
        _openInCell = makeCheckBox("Open link in new window", &KPReferenceInfoCell::openInCheck);
    if ((_flags & ShowsAsButton) && !_asButtonCell)
        _asButtonCell = makeCheckBox("Show as button", &KPReferenceInfoCell::showAsButtonCheck);
    // New check boxes need their final font now, because adjustToNode measures their size hints
    // right after this.
    setNewLook(_newlook);
}

void KPReferenceInfoCell::adjustToNode()
{
    _flags = partsForNode(_node.get());
    makeSubcells();
    const std::pair<QWidget *, quint32> parts[]
        = { { _iconCell, ShowsIcon }, { _titleCell, ShowsTitle },
              { _referenceCell, ShowsReference }, { _browseRefCell, ShowsBrowseRef },
              { _linkTypeCell, ShowsLinkLabel }, { _linkCell, ShowsLink },
              { _browseLinkCell, ShowsBrowseLink }, { _exportCell, ShowsExport },
              { _openInCell, ShowsOpenIn }, { _asButtonCell, ShowsAsButton } };
    // Qt leaves a child added to an already visible parent hidden until it is shown, so new
    // controls need this as much as reused ones. Parts no node has needed so far are still null.
    for (const auto &[widget, part] : parts) {
        if (widget)
            widget->setVisible(_flags & part);
    }
    // A change of parts moves the rows even when the cell keeps its geometry and gets no resize
    // event.
    applyLayout();
}

void KPReferenceInfoCell::updateFromNode()
{
    if (!_node)
        return;
    KPReferenceNode &node = *_node;
    if (_exportCell)
        _exportCell->setChecked(node.includeInExport());
    if (_openInCell)
        _openInCell->setChecked(node.htmlOpenInNewWindow());
    if (_asButtonCell)
        _asButtonCell->setChecked(node.htmlShowAsButton());
    if (_iconCell)
        _iconCell->setPixmap(node.referenceIcon().pixmap(16, 16));
    if (_titleCell) {
        const QString title = node.title();
        // A notice while the user types in the title keeps what is typed.
        if (!_titleCell->hasFocus())
            _titleCell->setText(title);
        _titleCell->setPlaceholderText(
            title.isEmpty() ? node.defaultTitle() : localized("(Title)"));
    }
    if (_referenceCell) {
        // The reference may be null for a connection without a related link; the path is then
        // blank.
        KPReferenceNode *reference = pathReference();
        _referenceCell->setText(reference ? targetText(reference->targetValue()) : QString());
        _referenceCell->setToolTip(_referenceCell->text());
    }
    if (_linkCell) {
        if (isPictureAttachment()) {
            KPReferenceNode *related = node.relatedLink().get();
            const LinkPresentation shown
                = presentationForSubtype(related ? related->subtype() : -1);
            _linkCell->setPlaceholderText(localized(shown.placeholder));
            _linkType = shown.item;
            _linkCell->setReadOnly(!shown.editable);
            _linkCell->setText(related ? targetText(related->targetValue()) : QString());
        } else {
            const LinkPresentation shown = presentationForSubtype(node.subtype());
            _linkCell->setPlaceholderText(localized(shown.placeholder));
            _linkType = shown.item;
            _linkCell->setReadOnly(!shown.editable);
            if (shown.item == WebLink)
                _linkCell->setText(node.targetRef());
            else if (shown.item != NoLink)
                _linkCell->setText(targetText(node.targetValue()));
        }
        _linkCell->setEnabled(_linkType != NoLink);
        // Text set by the program must not count as an edit, or textDidEndEditing would write it
        // back to the node.
        _linkCell->setModified(false);
        _linkCell->setToolTip(_linkCell->text());
    }
    if (_linkTypeCell) {
        // _linkType was set in the link field's block above, so that block must run first.
        // partsForNode sets the flags for the label and the field together, so neither control is
        // made without the other.
        const LinkTypeItem &item = linkTypeItems[_linkType];
        _linkTypeCell->setIcon(KPObjectPanels::iconNamed(QString::fromLatin1(item.image)));
        _linkTypeCell->setToolTip(localized(item.title));
        _linkTypeMenuCell->actions().at(_linkType)->setChecked(true);
    }
    update();
}

void KPReferenceInfoCell::notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &)
{
    // Notices about other nodes are ignored, including those about the related link.
    if (reference != _node.get())
        return;
    // A change may be one of subtype, which alters the rows and not just their values. The height
    // can change with them, hence the request to the list view to tile again.
    adjustToNode();
    updateFromNode();
    if (_view)
        _view->setNeedsTile();
}

void KPReferenceInfoCell::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &)
{
    if (node == _node.get())
        notifiedOfReferenceNodeChange(_node.get(), {});
}

// Works in the list view's coordinates from the flags and size hints and moves nothing, so it can
// also measure frames the cell does not have. At x 0, y 0 and width 200, the title runs from 28 to
// 196; with a title 20 high, the next row starts at 4 + 20 + 4 = 28.
KPReferenceInfoCell::Layout KPReferenceInfoCell::tileWithFrame(const QRectF &frame) const
{
    const auto size
        = [](QWidget *widget) { return widget ? ceiled(widget->sizeHint()) : QSizeF(); };
    Layout layout;
    const qreal x = frame.x();
    const qreal right = frame.x() + frame.width();
    const qreal top = frame.y() + 4;
    const qreal titleHeight = size(_titleCell).height();
    layout.icon = QRectF(x + 8, top, 16, 16);
    layout.title = QRectF(x + 28, top, right - 4 - (x + 28), titleHeight);
    qreal y = top + titleHeight + 4;
    // The rows below the title start at x 12 of the list view itself.
    const qreal left = 12;
    if (_flags & ShowsExport) {
        layout.exportBox = QRectF(QPointF(left, y), size(_exportCell));
        y += layout.exportBox.height() + 4;
    }
    if (_flags & ShowsReference) {
        const QSizeF button = size(_browseRefCell);
        // The button sits 4 from the right edge and the field ends 8 before it. With width 200 and
        // a button 24 wide, the button is at 172 and the field is 172 - 12 - 8 = 152 wide.
        layout.browseRef = QRectF(QPointF(right - button.width() - 4, y), button);
        const qreal height = size(_referenceCell).height();
        layout.reference = QRectF(left, y, layout.browseRef.x() - left - 8, height);
        y += height + 4;
    }
    if (_flags & ShowsLink) {
        const QSizeF label = size(_linkTypeCell);
        layout.linkLabel = QRectF(left, y, std::max<qreal>(16, label.width()), label.height());
        const qreal start = left + layout.linkLabel.width() + 4;
        // Without a browse button the field runs to 8 before the right edge; with one, the end
        // moves to 8 before the button. For width 200 and a 24 wide button that is 192 or 164.
        qreal end = right - 8;
        if (_flags & ShowsBrowseLink) {
            const QSizeF button = size(_browseLinkCell);
            layout.browseLink = QRectF(QPointF(right - button.width() - 4, y), button);
            end = layout.browseLink.x() - 8;
        }
        const qreal height = size(_linkCell).height();
        layout.link = QRectF(start, y, end - start, height);
        y += height + 4;
    }
    if (_flags & ShowsAsButton) {
        layout.asButton = QRectF(QPointF(left, y), size(_asButtonCell));
        y += layout.asButton.height() + 4;
    }
    if (_flags & ShowsOpenIn) {
        layout.openIn = QRectF(QPointF(left, y), size(_openInCell));
        y += layout.openIn.height() + 4;
    }
    // Counts the 4 above the title and the 4 after the last row, so the cell has the same margin
    // at both ends.
    layout.height = y - frame.y();
    return layout;
}

QSizeF KPReferenceInfoCell::cellSize()
{
    // Only the width of 200 reaches the result; the 100 is replaced by the computed height.
    return cellSizeForBounds(QRectF(0, 0, 200, 100));
}

// The height comes from the current flags and size hints and is the same for every width, so
// adjustToNode must have run for the node being measured.
QSizeF KPReferenceInfoCell::cellSizeForBounds(const QRectF &rect)
{
    return QSizeF(rect.width(), tileWithFrame(rect).height);
}

void KPReferenceInfoCell::applyLayout()
{
    // The layout is in the list view's coordinates; the sub-controls are the
    // cell's children.
    const QRectF frame(geometry());
    const Layout layout = tileWithFrame(frame);
    const auto place = [&frame](QWidget *widget, const QRectF &rect) {
        // Subtracting the cell's origin gives child coordinates: in a cell at y 120 the title's
        // 124 becomes 4. Fractions are rounded outwards, so a control is not cut.
        if (widget)
            widget->setGeometry(rect.translated(-frame.topLeft()).toAlignedRect());
    };
    place(_iconCell, layout.icon);
    place(_titleCell, layout.title);
    place(_referenceCell, layout.reference);
    place(_browseRefCell, layout.browseRef);
    place(_linkTypeCell, layout.linkLabel);
    place(_linkCell, layout.link);
    place(_browseLinkCell, layout.browseLink);
    place(_exportCell, layout.exportBox);
    place(_openInCell, layout.openIn);
    place(_asButtonCell, layout.asButton);
}

void KPReferenceInfoCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void KPReferenceInfoCell::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The rows below the title hold to x 12 of the list view, so moving the cell sideways changes
    // their place inside it.
    applyLayout();
}

void KPReferenceInfoCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    if (_newlook) {
        painter.fillRect(
            QRectF(0, bounds.height() - 1, bounds.width(), 1), palette().color(QPalette::Mid));
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::Dark));
        // The half-pixel inset puts the one-pixel line on pixel centres, where antialiasing does
        // not blur it over two.
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
    }
    // Child widgets paint over their parent, so of this shape only the part reaching beyond the
    // field shows, as a ring around it.
    if (_currentlyEditingCell) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        frame.addRoundedRect(
            QRectF(_currentlyEditingCell->geometry()).adjusted(-1.5, -1.5, 1.5, 1.5), 4.0, 4.0);
        painter.fillPath(frame, palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawPath(frame);
    }
}

bool KPReferenceInfoCell::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    // Read-only fields can take focus but get no ring. The event is passed on in any case;
    // textDidEndEditing removes the mark again.
    if (field && event->type() == QEvent::FocusIn && !field->isReadOnly()) {
        _currentlyEditingCell = field;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void KPReferenceInfoCell::mousePressEvent(QMouseEvent *event)
{
    // A click beside the fields ends their editing.
    setFocus(Qt::MouseFocusReason);
    const bool contextClick = event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && NSEventEx::isControlClick(event->modifiers()));
    if (contextClick) {
        showContextMenu(event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

// The posted call holds its own shared pointer, so the node stays alive and remains the one
// clicked even if the cell is given another node before it runs.
void KPReferenceInfoCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !_node) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The model's opening asks before a file opens and refuses programs.
    platform::RunLoop::main().perform(
        this, QStringLiteral("execute"), [node = _node] { node->execute(); }, 0);
}

void KPReferenceInfoCell::showContextMenu(const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    // popup returns at once while the menu stays open, so the menu lives on the heap and deletes
    // itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *remove = menu->addAction(localized("Delete Object"));
    menu->addSeparator();
    QAction *execute = menu->addAction(localized("Execute"));
    // The action carries the node to the target, which receives just the action as sender.
    KPObjectPanels::setRepresentedNode(remove, _node.get());
    KPObjectPanels::setRepresentedNode(execute, _node.get());
    connect(remove, &QAction::triggered, this, [this, remove] { deleteObject(remove); });
    connect(execute, &QAction::triggered, this, [this, execute] { executeObject(execute); });
    menu->popup(globalPos);
}

void KPReferenceInfoCell::startTitleEditing()
{
    if (!_titleCell)
        return;
    // Keyboard focus takes effect only in the active window, so the window is brought forward
    // first.
    if (QWidget *top = window()) {
        top->raise();
        top->activateWindow();
    }
    _titleCell->setFocus(Qt::OtherFocusReason);
    _titleCell->selectAll();
}

QString KPReferenceInfoCell::webTargetForText(const QString &text, bool encodeInvalid)
{
    if (text.isEmpty())
        return text;
    QString target = text;
    // Only text the strict parser rejects is encoded, so an address that is already encoded is not
    // encoded twice. "my page" becomes "my%20page" and then gets its scheme below.
    if (encodeInvalid && !QUrl(target, QUrl::StrictMode).isValid())
        target = QString::fromUtf8(QUrl::toPercentEncoding(target, "/:@!$&'()*+,;="));
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return target;
    return (target.startsWith(QLatin1Char('/')) ? QStringLiteral("file://")
                                                : QStringLiteral("https://"))
        + target;
}

void KPReferenceInfoCell::textDidEndEditing(QLineEdit *field)
{
    // The ring has to go even when nothing was edited, so this comes before the early return.
    if (_currentlyEditingCell == field)
        _currentlyEditingCell = nullptr;
    update();
    if (!_node || field->isReadOnly() || !field->isModified())
        return;
    // Flag and text are dealt with before the node is written, since a notice from that write can
    // refill the field and replace what was typed.
    field->setModified(false);
    const QString text = field->text();
    // Writing the node may send a notice that updates this cell at once.
    const std::shared_ptr<KPReferenceNode> node = _node;
    if (field == _titleCell) {
        node->setTitle(text);
    } else if (field == _linkCell) {
        // A picture's web link is stored as typed apart from an added scheme, while a node's own
        // web link also has invalid characters encoded. With no related link, or one to a file or
        // folder, nothing is written.
        if (isPictureAttachment()) {
            if (const auto &related = node->relatedLink()) {
                if (related->subtype() == KPReferenceNode::SubtypeWeb)
                    related->setTargetRef(KPReferenceNode::targetRefWithLocation(
                        KPReferenceNode::LocationURL, webTargetForText(text, false)));
                else if (related->subtype() == KPReferenceNode::SubtypeMail)
                    related->setTargetRef(KPReferenceNode::targetRefWithLocation(
                        KPReferenceNode::LocationMail, text));
            }
        } else if (node->subtype() == KPReferenceNode::SubtypeWeb) {
            node->setTargetRef(KPReferenceNode::targetRefWithLocation(
                KPReferenceNode::LocationURL, webTargetForText(text, true)));
        } else if (node->subtype() == KPReferenceNode::SubtypeMail) {
            node->setTargetRef(
                KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationMail, text));
        }
    }
    // Reads the value back, so the link field shows the form the node stored rather than the one
    // typed.
    updateFromNode();
}

void KPReferenceInfoCell::linkTypeSelect(int item)
{
    if (!_node || item < 0 || item >= int(std::size(linkTypeItems)))
        return;
    KPReferenceNode &node = *_node;
    if (isPictureAttachment()) {
        // The old target belongs to the former link type, so it is emptied before the link is
        // removed or given a new type.
        if (const auto &related = node.relatedLink())
            related->setTargetRef(QString());
        if (item == NoLink) {
            node.setRelatedLink(nullptr);
        } else {
            std::shared_ptr<KPReferenceNode> related = node.relatedLink();
            if (!related)
                related = node.addRelatedLink();
            related->setSubtype(linkTypeItems[item].subtype);
        }
        // Installing or removing a related link makes any node a linked
        // connection; the picture stays a picture.
        if (node.subtype() != KPReferenceNode::SubtypePicture)
            node.setSubtype(KPReferenceNode::SubtypePicture);
    } else if (node.type() == KPReferenceNode::KindReference
        && node.subtype() <= KPReferenceNode::SubtypeMail) {
        // Unlike for a picture, this method empties the target itself only for "No Link"; for the
        // other types it sets just the subtype.
        if (item == NoLink) {
            node.setTargetRef(QString());
            node.setSubtype(KPReferenceNode::SubtypeNone);
        } else {
            node.setSubtype(linkTypeItems[item].subtype);
        }
    }
    // The new type may need other rows, such as the new-window box for a web link or the browse
    // button for a file, so the parts are worked out again before filling.
    adjustToNode();
    updateFromNode();
    if (_view)
        _view->setNeedsTile();
}

void KPReferenceInfoCell::exportCheck(QObject *sender)
{
    if (_node)
        _node->setIncludeInExport(isCheckedAfter(sender));
    // Refilling makes the box show what the node accepted, not merely what was clicked.
    updateFromNode();
}

void KPReferenceInfoCell::openInCheck(QObject *sender)
{
    if (_node)
        _node->setHtmlOpenInNewWindow(isCheckedAfter(sender));
    updateFromNode();
}

void KPReferenceInfoCell::showAsButtonCheck(QObject *sender)
{
    if (_node)
        _node->setHtmlShowAsButton(isCheckedAfter(sender));
    updateFromNode();
}

// Needs _node to be set. The document is found through _node even when the reference is its
// related link, and both callers set the new path first, so that packing takes the new file.
void KPReferenceInfoCell::packWhenDocumentPacked(KPReferenceNode *reference)
{
    KPReferenceHost *host = KPReferenceHost::of(_node->documentNode());
    if (host && host->isDocumentPacked())
        reference->packResource();
}

void KPReferenceInfoCell::browsePath(QObject *)
{
    KPReferenceNode *reference = pathReference();
    if (!reference)
        return;
    // The panel starts in the folder of the present file: "/a/b/pic.png" gives "/a/b". A target in
    // any other location gives no starting folder.
    const QString folder = reference->targetLocation() == KPReferenceNode::LocationFile
        ? QFileInfo(reference->targetValue().toString()).path()
        : QString();
    const QString path = KPReferenceTypeManager::choosePathForType(reference->subtype(), folder);
    // An empty path means nothing was chosen, and the old target stays.
    if (!path.isEmpty()) {
        reference->setFilePath(path);
        packWhenDocumentPacked(reference);
    }
    updateFromNode();
}

void KPReferenceInfoCell::browseURL(QObject *)
{
    if (!_node)
        return;
    KPObjectPanels::OpenRequest request;
    // Follows the link type updateFromNode last showed, so the cell must be up to date for the
    // panel to offer the right kind.
    request.folders = _linkType == LinkToFolder;
    request.message = localized(request.folders ? "Select Folder" : "Select File");
    const QString path = KPObjectPanels::runOpenPanel(request);
    if (!path.isEmpty()) {
        if (isPictureAttachment()) {
            if (const auto &related = _node->relatedLink()) {
                related->setTargetRef(
                    KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationFile, path));
                packWhenDocumentPacked(related.get());
            }
        } else {
            _node->setFilePath(path);
            packWhenDocumentPacked(_node.get());
        }
    }
    updateFromNode();
}

void KPReferenceInfoCell::deleteObject(QObject *sender)
{
    // Checking first means a target without this method is passed over quietly; invokeMethod would
    // log a warning.
    if (answers(_target, "deleteObject(QObject*)"))
        QMetaObject::invokeMethod(_target, "deleteObject", Q_ARG(QObject *, sender));
}

void KPReferenceInfoCell::executeObject(QObject *sender)
{
    // invokeMethod looks the method up by name at run time and returns false when the target has
    // none, so the target needs no particular class.
    if (_target)
        QMetaObject::invokeMethod(_target, "executeObject", Q_ARG(QObject *, sender));
}
