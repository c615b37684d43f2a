/*
 * Shows a document's bibliography as a list of cards beside an editable outline of the selected
 * source's attributes, with a toolbar for adding, finding, importing and exporting sources. The
 * document owns the sources; the list model reads them by row, and the outline model holds a
 * shared reference to the one being edited. Changes to the list go to the document first and then
 * through reloadNow, which rebuilds the rows and finds the selection again by source id. A
 * reference manager's page takes the splitter's place while it is open, and its answers enter
 * through addSource like a new source.
 */
#include "bibliographyui/KPBibliographySourceManager.h"

#include "app/KPServiceAddresses.h"
#include "bibliography/KPBibliographyEngine.h"
#include "bibliography/KPBibliographyReferencing.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "bibliographyui/KPBibliographyFiles.h"
#include "bibliographyui/KPBibliographyOnlineReferencing.h"
#include "bibliographyui/KPBibliographyReferencingPage.h"
#include "bibliographyui/KPBibliographySourceBlank.h"
#include "bibliographyui/KPBibliographySourceWorldCat.h"
#include "bibliographyui/KPCitationOwnersController.h"
#include "foundation/graphics/ColorStrings.h"
#include "foundation/graphics/NSImageEx.h"
#include "foundation/text/UniqueIds.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "widgets/KPTableView.h"

#include <QAction>
#include <QApplication>
#include <QStyleOption>
#include <QHeaderView>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

const QString KPSourceItemMimeType = QStringLiteral("application/x-zentaly-source-item");

namespace {

const QString tableName = QStringLiteral("BBST_Localizable");

QString bbLocalized(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, tableName);
}

// The reference managers with a page of their own, in toolbar order.
QStringList referencingManagers()
{
    return { QStringLiteral("Mendeley"), QStringLiteral("Zotero") };
}

QString referencingIdentifier(const QString &manager)
{
    return QStringLiteral("BB_") + manager;
}

// Joins the document's id with its address in memory, for example "abc@1f0" for id abc at address
// 0x1f0. Two open documents with the same id thus get different keys, and a key means nothing
// outside the running program.
QString documentKey(KPDocumentNode *document)
{
    return document ? document->uniqueId() + u'@' + QString::number(quintptr(document), 16)
                    : QString();
}

// The attribute rows' groups, in their order.
const QStringList groupNames { QStringLiteral("KPBBAttributes"),
    QStringLiteral("KPBBAdvancedAttributes") };
// Group rows carry this value as their internal id, and attribute rows carry the row of their
// group, 0 or 1. That is how the model tells the two levels apart and finds a parent without
// keeping nodes of its own.
constexpr quintptr groupMarker = quintptr(-1);

} // namespace

// Packs the ids with the key of the document they come from, so that sourceIdsFromItemData can
// reject a drop from another document. A null document is written as an empty key.
QByteArray sourceItemData(KPDocumentNode *document, const QStringList &sourceIds)
{
    return QJsonDocument(QJsonObject { { "document", documentKey(document) },
                             { "ids", QJsonArray::fromStringList(sourceIds) } })
        .toJson(QJsonDocument::Compact);
}

QStringList sourceIdsFromItemData(KPDocumentNode *document, const QByteArray &data)
{
    // Data that is not a JSON object gives an empty object here. Its document field then reads as
    // an empty string, which does not match a document's key, so the answer is an empty list.
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    if (!document || object.value("document").toString() != documentKey(document))
        return {};
    QStringList ids;
    for (const QJsonValue &id : object.value("ids").toArray()) {
        // Entries that are not text, or are empty, are dropped and the rest keep their order.
        if (id.isString() && !id.toString().isEmpty())
            ids << id.toString();
    }
    return ids;
}

// Searches the document's list in order and returns the first source with the id, or null. The
// pointer is borrowed from the document, so it should not be kept past the source's removal.
KPBibliographySourceNode *listedBibliographySource(
    KPDocumentNode *document, const QString &sourceId)
{
    if (!document || sourceId.isEmpty())
        return nullptr;
    for (const auto &node : document->bibliographySources()) {
        auto *source = dynamic_cast<KPBibliographySourceNode *>(node.get());
        if (source && source->sourceId() == sourceId)
            return source;
    }
    return nullptr;
}

// --- Sources ---

KPBibliographySourcesModel::KPBibliographySourcesModel(KPDocumentNode *document, QObject *parent)
    : QAbstractListModel(parent)
    , _document(document)
{
    reload();
}

KPBibliographySourceNode *KPBibliographySourcesModel::sourceAt(int row) const
{
    // The row indexes the document's own list, so this gives null for -1, for a row past the end
    // and after the document is gone. A node of another class also gives null, which callers have
    // to expect.
    if (!_document || row < 0 || row >= _document->bibliographySources().size())
        return nullptr;
    return dynamic_cast<KPBibliographySourceNode *>(_document->bibliographySources().at(row).get());
}

void KPBibliographySourcesModel::reload()
{
    // A reset invalidates the indexes and clears the selection in the views, which is why the
    // window calls this through reloadNow and restores both afterwards.
    beginResetModel();
    // One pass over the citations, rather than one a card.
    _citationCounts.clear();
    if (_document) {
        // Each citation counts under the id of the source it names. Three citations of "s1" and
        // one of "s2" give counts of 3 and 1.
        for (const auto &node : _document->citations()) {
            if (auto *citation = dynamic_cast<KPCitationNode *>(node.get()))
                ++_citationCounts[citation->source()];
        }
    }
    endResetModel();
}

int KPBibliographySourcesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !_document ? 0 : int(_document->bibliographySources().size());
}

QVariant KPBibliographySourcesModel::data(const QModelIndex &index, int role) const
{
    KPBibliographySourceNode *source = sourceAt(index.row());
    if (!source)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return source->shortSourceDescription();
    case SecondLineRole:
        return source->secondSourceDescription();
    case TypeRole:
        return source->type();
    case SourceIdRole:
        return source->sourceId();
    case CitationCountRole:
        // A source without citations has no entry and reads as 0. The counts are those of the last
        // reload, not of the moment.
        return _citationCounts.value(source->sourceId());
    case Qt::ToolTipRole:
        return bbLocalized(source->type());
    default:
        return {};
    }
}

Qt::ItemFlags KPBibliographySourcesModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList KPBibliographySourcesModel::mimeTypes() const
{
    return { KPSourceItemMimeType };
}

QMimeData *KPBibliographySourcesModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        rows << index.row();
    // A selection may list one row several times, once for each column. Sorting brings equal rows
    // together for unique to remove: 3, 1, 3 becomes 1, 3, so the ids are dragged in list order
    // without repeats.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList ids;
    for (int row : rows) {
        if (KPBibliographySourceNode *source = sourceAt(row))
            ids << source->sourceId();
    }
    auto *mime = new QMimeData;
    mime->setData(KPSourceItemMimeType, sourceItemData(_document, ids));
    return mime;
}

// --- Cards ---

QColor KPBibliographyCardDelegate::tintColorForType(const QString &)
{
    // One tint for every kind, the program's own colour; the desktop blue
    // when the resources lack it.
    const QColor named = NSColorNamed(QStringLiteral("ZentalyColor"));
    return named.isValid() ? named : QColor(0, 122, 255);
}

QRect KPBibliographyCardDelegate::citationsRect(const QRect &card)
{
    // A 32 by 22 field, centred vertically near the right edge. For a row at 0, 0 of 280 by 48,
    // right() is 279, so the field starts at 239, 13 and ends at column 270. Painting and click
    // detection both use it and must be given the same row rectangle.
    return QRect(card.right() - 40, card.top() + (card.height() - 22) / 2, 32, 22);
}

QRect KPBibliographyCardDelegate::addButtonRect(const QRect &card)
{
    // A 56 by 24 field that ends in the same column as the count field: in a row of 280 by 48 it
    // starts at 279 - 64 = 215 and is 12 down.
    return QRect(card.right() - 64, card.top() + (card.height() - 24) / 2, 56, 24);
}

void KPBibliographyCardDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    // The style draws the row's background and selection first. The text is removed from the copy,
    // or the style would draw the title a second time under the card's own lines.
    initStyleOption(&background, index);
    background.text.clear();
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const QRect card = option.rect.adjusted(6, 4, -6, -4);
    const QString type = index.data(KPBibliographySourcesModel::TypeRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    // A heading takes the whole card for one bold line and ends here. The painter has to be
    // restored on this way out too, to match the save above.
    if (index.data(KPBibliographySourcesModel::HeadingRole).toBool()) {
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(text);
        painter->drawText(card, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(bold).elidedText(
                index.data(Qt::DisplayRole).toString(), Qt::ElideRight, card.width()));
        painter->restore();
        return;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    // The kind's badge: its picture (its initial for a kind without one) in
    // white on the tint. A row that stands for no source (the search's
    // "Load more") has no kind and shows its lines alone.
    const bool hasKind = index.data(KPBibliographySourcesModel::TypeRole).isValid();
    // A row of 280 by 48 leaves a card from 6, 4 of 268 by 40, so the badge sits at 6, 10 and ends
    // at column 33. Without a kind it has no width but keeps its left edge, so the text below can
    // be placed from its right side in both cases.
    const QRect badge = hasKind
        ? QRect(card.left(), card.top() + (card.height() - 28) / 2, 28, 28)
        : QRect(card.left(), card.top(), 0, card.height());
    if (hasKind) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(tintColorForType(type));
        painter->drawRoundedRect(badge, 6, 6);
        const QImage icon = KPBibliographySourceManager::iconForType(type);
        if (icon.isNull()) {
            painter->setPen(Qt::white);
            painter->drawText(badge, Qt::AlignCenter, bbLocalized(type).left(1));
        } else {
            // SourceIn keeps the picture's transparency and replaces its colours, so the shape
            // comes out white on the tint. That needs a format with alpha, hence the conversion.
            QImage white = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            {
                // The inner block ends this painter before the image is drawn, as an image should
                // not be read while a painter is still active on it.
                QPainter colour(&white);
                colour.setCompositionMode(QPainter::CompositionMode_SourceIn);
                colour.fillRect(white.rect(), Qt::white);
            }
            painter->drawImage(QRect(badge.center() - QPoint(9, 9), QSize(18, 18)), white);
        }
    }

    // Cards that carry no count (citations, their owners) show none.
    const bool addButton = index.data(KPBibliographySourcesModel::AddButtonRole).toBool();
    // The field on the right is reserved even if nothing is drawn in it, so titles in a list of
    // cards without counts are cut at the same column.
    const QRect count = addButton ? addButtonRect(option.rect) : citationsRect(option.rect);
    const QVariant counted = index.data(KPBibliographySourcesModel::CitationCountRole);
    if (addButton) {
        QStyleOptionButton button;
        button.palette = option.palette;
        button.fontMetrics = option.fontMetrics;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.rect = count;
        button.text = bbLocalized(QStringLiteral("Add"));
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    } else if (counted.isValid()) {
        // A count of 0 is drawn in the disabled colour; clicking it does nothing either, since the
        // window's click handler asks for more than 0.
        const int citations = counted.toInt();
        painter->setPen(
            citations > 0 ? text : option.palette.color(QPalette::Disabled, QPalette::Text));
        painter->setBrush(Qt::NoBrush);
        // An outline reaches one pixel beyond the given width and height, so the rectangle is made
        // one smaller to stay within the field.
        painter->drawRoundedRect(count.adjusted(0, 0, -1, -1), 8, 8);
        painter->drawText(count, Qt::AlignCenter, QString::number(citations));
    }

    // The text starts 8 after the badge's last column and leaves a small gap before the field on
    // the right. With the badge ending at 33 and the count at 239 it starts at 41 and is 239 - 33
    // - 14 = 192 wide, or 168 beside an Add button at 215.
    const QRect lines(
        badge.right() + 8, card.top(), count.left() - badge.right() - 14, card.height());
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(text);
    const QFontMetrics boldMetrics(bold);
    // The title sits at the bottom of the upper half and the second line at the top of the lower
    // half, so the two meet at the middle whatever the font's height.
    painter->drawText(lines.adjusted(0, 0, 0, -lines.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
        boldMetrics.elidedText(
            index.data(Qt::DisplayRole).toString(), Qt::ElideRight, lines.width()));
    painter->setFont(option.font);
    painter->drawText(lines.adjusted(0, lines.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
        option.fontMetrics.elidedText(
            index.data(KPBibliographySourcesModel::SecondLineRole).toString(), Qt::ElideRight,
            lines.width()));
    painter->restore();
}

QSize KPBibliographyCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return { 280, 48 };
}

// --- Attributes ---

void KPBibliographyAttributesModel::setSource(KPBibliographySourceNode *source)
{
    beginResetModel();
    // Takes shared ownership, so the attributes can still be read if the document drops the source
    // before the next reload. The node must already be held by a shared pointer for
    // shared_from_this to work.
    _source = source
        ? std::static_pointer_cast<KPBibliographySourceNode>(source->shared_from_this())
        : std::shared_ptr<KPBibliographySourceNode>();
    endResetModel();
}

QString KPBibliographyAttributesModel::displayValue(const QVariant &value)
{
    // The exact type is compared as well, because canConvert alone is also true for other types
    // that have a conversion to a person list.
    if (value.canConvert<KPPersonList>() && value.userType() == qMetaTypeId<KPPersonList>()) {
        QStringList names;
        for (const auto &person : value.value<KPPersonList>())
            names << person->stringRepresentation();
        return names.join(u';');
    }
    // A value that is neither text nor a person list shows as an empty cell.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QStringList KPBibliographyAttributesModel::names(int group) const
{
    if (!source())
        return {};
    // Group 0 is the standard attributes and any other number the advanced ones; the names are
    // asked of the source each time, so they follow its kind.
    return group == 0 ? source()->attributes() : source()->advanceAttributes();
}

QModelIndex KPBibliographyAttributesModel::index(
    int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    // At the top level the row is the group's number. Below it the parent's row is stored as the
    // internal id: the third advanced attribute has row 2 and internal id 1.
    if (!parent.isValid())
        return createIndex(row, column, groupMarker);
    return createIndex(row, column, quintptr(parent.row()));
}

QModelIndex KPBibliographyAttributesModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == groupMarker)
        return {};
    // The stored id is the group's row. Parents are given in column 0, the only column that has
    // children, as the tree model convention expects.
    return createIndex(int(child.internalId()), 0, groupMarker);
}

int KPBibliographyAttributesModel::rowCount(const QModelIndex &parent) const
{
    if (!source())
        return 0;
    if (!parent.isValid())
        return int(groupNames.size());
    // Just the first cell of a group has children. Attribute rows and the second column answer 0,
    // which keeps the tree two levels deep.
    if (parent.internalId() == groupMarker && parent.column() == 0)
        return int(names(parent.row()).size());
    return 0;
}

int KPBibliographyAttributesModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant KPBibliographyAttributesModel::data(const QModelIndex &index, int role) const
{
    if (!source() || !index.isValid())
        return {};
    // Group rows show a bold title in the first column and nothing in the second; attribute rows
    // show a translated name and the value.
    const bool group = index.internalId() == groupMarker;
    if (role == Qt::FontRole) {
        QFont font = QApplication::font();
        font.setBold(group);
        return font;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (group) {
        if (index.column() != 0)
            return {};
        return platform::Bundle::main().localizedString(
            index.row() == 0 ? QStringLiteral("Standard") : QStringLiteral("Advanced"));
    }
    // For an attribute row the internal id is the group and the row is the place within it. A row
    // past the end gives an empty name.
    const QString name = names(int(index.internalId())).value(index.row());
    if (index.column() == 0)
        return bbLocalized(name);
    return displayValue(source()->valueForAttributeDefaults(name, QVariant()));
}

bool KPBibliographyAttributesModel::setData(
    const QModelIndex &index, const QVariant &value, int role)
{
    if (!source() || role != Qt::EditRole || index.column() != 1
        || index.internalId() == groupMarker)
        return false;
    const QString name = names(int(index.internalId())).value(index.row());
    if (name.isEmpty())
        return false;
    const QString text = value.toString();
    // Closing an editor without a change counts as success but writes nothing, so a stored person
    // list is not replaced by its own joined text.
    if (text == displayValue(source()->valueForAttributeDefaults(name, QVariant())))
        return true;
    source()->setStringValueForAttributeDefaults(text, name, QStringLiteral(""));
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags KPBibliographyAttributesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.internalId() == groupMarker)
        return Qt::ItemIsEnabled;
    // Names can be selected but not edited; setData refuses the first column as well, so the two
    // have to be changed together.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant KPBibliographyAttributesModel::headerData(
    int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return platform::Bundle::main().localizedString(
        section == 0 ? QStringLiteral("Name") : QStringLiteral("Value"));
}

// --- Window ---

const QStringList &KPBibliographySourceManager::supportedTypes()
{
    static const QStringList types { KPBibliographyTypeBook, KPBibliographyTypeJournalArticle,
        KPBibliographyTypeInternetSite, KPBibliographyTypeFilm };
    return types;
}

QString KPBibliographySourceManager::keyForType(const QString &type)
{
    // Builds the key of the kind's translated title, for example "BBST_Book" for "Book". The card
    // delegate and the tooltip look up the bare kind instead, which is a separate entry in the
    // table.
    return QStringLiteral("BBST_") + type;
}

QString KPBibliographySourceManager::keyForLang(const QString &language)
{
    return QStringLiteral("BBSL_") + language;
}

// The order of the tests decides. A branch wins over all else, and a floating node that is both a
// picture and a comment counts as a picture, whereas one that is not floating counts as a comment.
// Null and everything left over get the text icon.
QString KPBibliographySourceManager::iconNameForOwnerNode(const KPNode *node)
{
    if (dynamic_cast<const KPBranchNode *>(node))
        return QStringLiteral("kp_owner_branch");
    if (node && node->isFloating()) {
        if (node->isPicture())
            return QStringLiteral("kp_owner_picture");
        return node->isComment() ? QStringLiteral("kp_owner_comment")
                                 : QStringLiteral("kp_owner_text");
    }
    if (node && node->isComment())
        return QStringLiteral("kp_owner_comment");
    if (node && node->isConnection())
        return QStringLiteral("kp_owner_connection");
    if (node && node->isPicture())
        return QStringLiteral("kp_owner_picture");
    return QStringLiteral("kp_owner_text");
}

QImage KPBibliographySourceManager::iconForType(const QString &type)
{
    // An empty kind gives a null image at once, without a lookup for the bare prefix. The card
    // delegate answers a null image by drawing the kind's initial.
    return type.isEmpty() ? QImage()
                          : NSImageEx::imageNamedInDirectory(QStringLiteral("BB_") + type, QStringLiteral("Images"));
}

QIcon KPBibliographySourceManager::iconForOwnerNode(const KPNode *node)
{
    const QImage image
        = NSImageEx::imageNamedInDirectory(iconNameForOwnerNode(node), QStringLiteral("Images"));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

KPBibliographySourceManager::KPBibliographySourceManager(KPDocumentNode *document, QWidget *parent)
    : KPBibliographyDocumentDialog(document, parent)
{
    setObjectName(QStringLiteral("KPBibliographySourceManager"));
    setWindowTitle(platform::Bundle::main().localizedString(QStringLiteral("Bibliography")));
    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Files each action under its identifier, which is how showUnderButton and
    // updateReferencingButtons find the button again; a changed identifier has to be changed there
    // too.
    const auto addAction = [this, toolbar](const QString &identifier, const QString &title) {
        QAction *action = toolbar->addAction(platform::Bundle::main().localizedString(title));
        action->setObjectName(identifier);
        _actions.insert(identifier, action);
        return action;
    };
    QAction *manual = addAction(QStringLiteral("BB_Manual"), QStringLiteral("New Source"));
    connect(manual, &QAction::triggered, this, [this] { newSource(); });
    toolbar->addSeparator();
    // The online search and the reference managers' pages need the
    // service's addresses; none is built in.
    const bool searchable = KPServiceAddresses::isAllowed(
        platform::UserDefaults::standard().string(KPBibliographyEngine::hostPatternKey));
    // The button is there in either case, disabled with an explanation when no allowed address is
    // set. The setting is read while the window is built, so a later change shows in the next
    // window.
    QAction *search = addAction(QStringLiteral("BB_WorldCat"), QStringLiteral("Search Online"));
    search->setEnabled(searchable);
    if (searchable)
        connect(search, &QAction::triggered, this, [this] { showSearch(); });
    else
        search->setToolTip(platform::Bundle::main().localizedString(
            QStringLiteral("No online bibliography search address is set (see the settings, Online Services).")));
    for (const QString &title : referencingManagers()) {
        QAction *action = addAction(referencingIdentifier(title), title);
        // homeURL is empty both for a missing address and for one the web view would refuse, so
        // either leaves the button disabled and without connections.
        const bool configured = !KPBibliographyReferencingPage::homeURL(title).isEmpty();
        action->setEnabled(configured);
        if (!configured) {
            action->setToolTip(platform::Bundle::main().localizedString(
                QStringLiteral("No reference manager's page address is set (see the settings, Online Services).")));
            continue;
        }
        // The button stays on while its page shows; pressing it again
        // closes the page.
        action->setCheckable(true);
        // A checkable action has flipped its own mark by the time it is triggered, so the choice
        // is made from the pane and the source on show. isHidden asks for the pane's own state,
        // which does not depend on whether the window is visible.
        connect(action, &QAction::triggered, this, [this, name = title] {
            if (_referencingPane && !_referencingPane->isHidden() && _referencingSource == name)
                closeReferencing();
            else
                showReferencing(name);
        });
        // The browser for a source is shared by all windows, so each open window hears its
        // answers. Passing this window as the context drops the connection when the window is
        // destroyed.
        connect(KPBibliographyOnlineReferencing::initWithSource(title),
            &KPBibliographyOnlineReferencing::referencingComplete, this,
            [this, name = title](const QVariant &result, bool hasResult) {
                // Asked for again by name, since the browser object may have been replaced since
                // the connection was made.
                KPBibliographyOnlineReferencing *referencing
                    = KPBibliographyOnlineReferencing::initWithSource(name);
                // Only the window whose pane holds the page takes its answer.
                if (!_referencingPane || !referencing->page()
                    || referencing->page()->parentWidget() != _referencingPane)
                    return;
                // A JSON array arrives as a variant list, and each element is tried as a source;
                // one that cannot be made is logged and the rest go on. A cancel arrives as an
                // empty list, adds nothing and still closes the page.
                if (hasResult && result.typeId() == QMetaType::QVariantList) {
                    for (const QVariant &element : result.toList()) {
                        if (auto source
                            = KPBibliographyReferencing::sourceNodeFromAttributes(element.toMap()))
                            addSource(source);
                        else
                            qWarning("%s ### CANNOT CREATE KPBibliographySourceNode ### (a "
                                     "reference of no known type)",
                                Q_FUNC_INFO);
                    }
                }
                closeReferencing();
            });
    }
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    connect(addAction(QStringLiteral("BB_Import"), QStringLiteral("Import")), &QAction::triggered,
        this, &KPBibliographySourceManager::importSource);
    connect(addAction(QStringLiteral("BB_Export"), QStringLiteral("Export")), &QAction::triggered,
        this, &KPBibliographySourceManager::exportSource);

    _sources = new KPBibliographySourcesModel(document, this);
    _sourcesTable = makeSourcesTable(_sources, this);
    _sourcesTable->setDeleteTarget(this, "deleteItem");
    auto *menu = new QMenu(_sourcesTable);
    connect(menu->addAction(bbLocalized(QStringLiteral("Delete Source"))), &QAction::triggered,
        this, [this] { deleteItem(); });
    _sourcesTable->setMenu(menu);
    connect(_sourcesTable, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const QRect card = _sourcesTable->visualRect(index);
        // The clicked signal tells the cell but not the point, so the pointer's position is read
        // and brought into viewport coordinates, the ones visualRect uses.
        const QPoint at = _sourcesTable->viewport()->mapFromGlobal(QCursor::pos());
        if (KPBibliographyCardDelegate::citationsRect(card).contains(at)
            && index.data(KPBibliographySourcesModel::CitationCountRole).toInt() > 0)
            Q_EMIT citationsRequested(
                index.data(KPBibliographySourcesModel::SourceIdRole).toString(), card);
    });
    // The card's rectangle is narrowed to its count field here, so the popover opens under the
    // number and not under the card's left edge.
    connect(this, &KPBibliographySourceManager::citationsRequested, this,
        [this](const QString &sourceId, const QRect &card) {
            showCitations(sourceId, KPBibliographyCardDelegate::citationsRect(card));
        });
    // Covers moves by keyboard and mouse alike. An invalid current row is passed on as -1, which
    // empties the outline.
    connect(_sourcesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            selectSourceItemAtIndex(current.isValid() ? current.row() : -1);
        });

    _attributes = new KPBibliographyAttributesModel(this);
    _propertiesOutline = new QTreeView(this);
    _propertiesOutline->setObjectName(QStringLiteral("propertiesOutline"));
    _propertiesOutline->setModel(_attributes);
    _propertiesOutline->setContextMenuPolicy(Qt::NoContextMenu);
    _propertiesOutline->setEditTriggers(QAbstractItemView::DoubleClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    _propertiesOutline->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    _splitView = new QSplitter(this);
    _splitView->addWidget(_sourcesTable);
    _splitView->addWidget(_propertiesOutline);
    _splitView->setChildrenCollapsible(false);
    _sourcesTable->setMinimumWidth(300);
    _splitView->setSizes({ 300, 460 });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(_splitView);
    _referencingPane = new QWidget(this);
    _referencingPane->setObjectName(QStringLiteral("referencingPane"));
    _referencingPane->setAutoFillBackground(true);
    _referencingPane->hide();
    // The pane shares the layout with the splitter. Exactly one of them is meant to be shown, and
    // showReferencing and closeReferencing switch them as a pair.
    layout->addWidget(_referencingPane);
    auto *close
        = new QPushButton(platform::Bundle::main().localizedString(QStringLiteral("Close")), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // However the window ends (closed, cancelled, its window gone).
    connect(this, &QDialog::finished, this, [this] { _citationTarget.clear(); });
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Comes last, because it reads the table, its selection model and the outline, which all have
    // to exist by now.
    reloadNow();
}

QAction *KPBibliographySourceManager::actionForIdentifier(const QString &identifier) const
{
    return _actions.value(identifier);
}

void KPBibliographySourceManager::selectRow(int row)
{
    if (row < 0 || row >= _sources->rowCount())
        return;
    const QModelIndex index = _sources->index(row);
    // Moving to another row also triggers selectSourceItemAtIndex through currentRowChanged. The
    // direct call at the end covers a row that was already current, for which no signal comes; the
    // second call is harmless, as the source is then unchanged.
    _sourcesTable->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    _sourcesTable->scrollTo(index);
    selectSourceItemAtIndex(row);
}

void KPBibliographySourceManager::addSource(const std::shared_ptr<KPBibliographySourceNode> &source)
{
    if (!_document || !source)
        return;
    _document->addBibliographySource(source);
    // The rows have to be rebuilt before the search below, which looks for the new source by its
    // id instead of assuming that it was put last.
    reloadNow();
    const QString id = source->sourceId();
    for (int row = 0; row < _sources->rowCount(); ++row) {
        if (KPBibliographySourceNode *listed = _sources->sourceAt(row);
            listed && listed->sourceId() == id) {
            selectRow(row);
            break;
        }
    }
    // The first standard attribute's value becomes current unless the outline already has a
    // selection, so the user can start typing there. Column 1 is used because it is the editable
    // one.
    const QModelIndex standard = _attributes->index(0, 0);
    _propertiesOutline->expand(standard);
    if (!_propertiesOutline->selectionModel()->hasSelection()
        && _attributes->rowCount(standard) > 0)
        _propertiesOutline->setCurrentIndex(_attributes->index(0, 1, standard));
}

std::shared_ptr<KPBibliographySourceNode> KPBibliographySourceManager::addSourceWithType(
    const QString &type)
{
    // The new source gets its id at creation, before addSource, which relies on it to find the
    // row.
    auto source = KPBibliographySourceNode::sourceWithTypeAttributes(
        type, { { QStringLiteral("source.id"), UniqueIds::uniqueId() } });
    addSource(source);
    return source;
}

void KPBibliographySourceManager::selectSourceItemAtIndex(int index)
{
    KPBibliographySourceNode *source = _sources->sourceAt(index);
    _currentSourceIndex = source ? index : -1;
    // The model is left alone when the source stays the same. Setting it again would reset the
    // outline, closing its groups and dropping its selection.
    if (_attributes->source() != source) {
        _attributes->setSource(source);
        _propertiesOutline->expand(_attributes->index(0, 0));
    }
}

void KPBibliographySourceManager::deleteItem(QObject *)
{
    if (!_document)
        return;
    const QModelIndexList rows = _sourcesTable->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The first selected row is taken, and it doubles as the index into the document's list, so
    // the range is checked against that list. Nothing happens without a selection.
    const int row = rows.first().row();
    if (row < 0 || row >= _document->bibliographySources().size())
        return;
    _document->removeBibliographySource(_document->bibliographySources().at(row));
    reloadNow();
}

void KPBibliographySourceManager::importSource()
{
    if (_document)
        KPBibliographyFiles::runImport(this, *_document);
}

void KPBibliographySourceManager::exportSource()
{
    if (_document)
        KPBibliographyFiles::runExport(this, *_document);
}

KPBibliographySourceBlank *KPBibliographySourceManager::newSource()
{
    // Made on first use and then shown again. As a popup it closes when the user clicks elsewhere,
    // yet remains a child of this window.
    if (!_blank) {
        _blank = new KPBibliographySourceBlank(this, this);
        _blank->setWindowFlags(Qt::Popup);
    }
    showUnderButton(_blank, QStringLiteral("BB_Manual"));
    // The first kind is selected and the table gets the keyboard, so a kind can be picked without
    // the mouse as soon as the pane opens.
    _blank->sourcesTable()->selectRow(0);
    _blank->sourcesTable()->setFocus();
    return _blank;
}

void KPBibliographySourceManager::showUnderButton(QWidget *pane, const QString &identifier)
{
    QWidget *button = nullptr;
    // The toolbar's widget for the action is looked up at each call. An unknown identifier or an
    // action without a widget leaves the button null, and the pane then opens 20 right and 40 down
    // from the window's corner.
    if (auto *toolbar = findChild<QToolBar *>())
        button = toolbar->widgetForAction(_actions.value(identifier));
    // A popup is a top-level window, so it needs screen coordinates: here the button's lower left
    // corner.
    pane->move(
        button ? button->mapToGlobal(QPoint(0, button->height())) : mapToGlobal(QPoint(20, 40)));
    pane->show();
}

void KPBibliographySourceManager::reloadNow()
{
    reloadStarted();
    // Rows are found again by source id, so a reload keeps the selection.
    QStringList selectedIds;
    // Everything to be restored is read before the reload below, which makes the old indexes
    // useless.
    for (const QModelIndex &index : _sourcesTable->selectionModel()->selectedRows())
        selectedIds << index.data(KPBibliographySourcesModel::SourceIdRole).toString();
    // The attribute model shares ownership of its source, so the id can be read even when the
    // source has just been removed from the document.
    const QString currentId = _attributes->source() ? _attributes->source()->sourceId() : QString();
    const QModelIndex outlineCurrent = _propertiesOutline->currentIndex();
    const QModelIndex outlineParent = outlineCurrent.parent();
    const int outlineRow = outlineCurrent.row();
    // Stays -1 when nothing is current in the outline or a group row is; in both cases there is no
    // attribute to return to.
    const int outlineGroup = outlineParent.isValid() ? outlineParent.row() : -1;
    const bool advancedOpen = _propertiesOutline->isExpanded(_attributes->index(1, 0));

    // Held back until the end of the method, so that restoring the current row does not run
    // selectSourceItemAtIndex in the middle; the steps below set the index and the source
    // themselves.
    QSignalBlocker blocker(_sourcesTable->selectionModel());
    _sources->reload();
    int current = -1;
    QItemSelection selection;
    for (int row = 0; row < _sources->rowCount(); ++row) {
        const QString id = _sources->sourceAt(row)->sourceId();
        if (selectedIds.contains(id))
            selection.select(_sources->index(row), _sources->index(row));
        if (id == currentId)
            current = row;
    }
    _sourcesTable->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just restored, which may cover
    // other rows.
    if (current >= 0)
        _sourcesTable->selectionModel()->setCurrentIndex(
            _sources->index(current), QItemSelectionModel::NoUpdate);
    _currentSourceIndex = current;
    // When the old source is gone, current is still -1 and sourceAt gives null, which empties the
    // outline.
    _attributes->setSource(_sources->sourceAt(current));
    // Setting the source resets the tree and closes its groups. The standard group is opened again
    // in any case, the advanced one if it was open before.
    _propertiesOutline->expand(_attributes->index(0, 0));
    if (advancedOpen)
        _propertiesOutline->expand(_attributes->index(1, 0));
    // Returns to the same row of the same group, in the value column. It is skipped when the
    // source is no longer listed, as the row would then belong to nothing.
    if (outlineGroup >= 0 && current >= 0)
        _propertiesOutline->setCurrentIndex(
            _attributes->index(outlineRow, 1, _attributes->index(outlineGroup, 0)));
}

KPCitationOwnersController *KPBibliographySourceManager::showCitations(
    const QString &sourceId, const QRect &anchor)
{
    // The popover deletes itself on closing, so each call makes a new one and the pointer returned
    // is good while it is open.
    auto *popover = new KPCitationOwnersController(_document, sourceId, this);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    connect(popover, &KPCitationOwnersController::ownerSelected, this,
        [this, popover](const QString &owner) {
            // The popover closes first, then the owner is announced, then the window closes. Its
            // deletion waits for the event loop, so the handler can finish.
            popover->close();
            Q_EMIT ownerSelected(owner);
            close();
        });
    // A null rectangle, for a call that has no card to point at, puts the popover's corner at the
    // window's centre. Otherwise the anchor is in the table's viewport coordinates, as the click
    // handler supplies it.
    const QPoint at = anchor.isNull() ? mapToGlobal(rect().center())
                                      : _sourcesTable->viewport()->mapToGlobal(anchor.bottomLeft());
    popover->move(at);
    popover->show();
    return popover;
}

QWidget *KPBibliographySourceManager::showReferencing(const QString &sourceName)
{
    // Read again at each opening, so an address removed from the settings since the window was
    // built gives null and the window stays as it is.
    const QUrl home = KPBibliographyReferencingPage::homeURL(sourceName);
    if (home.isEmpty())
        return nullptr;
    KPBibliographyOnlineReferencing *referencing
        = KPBibliographyOnlineReferencing::initWithSource(sourceName);
    // Has to come before placeInView, which compares a kept page with this address and lets the
    // factory build a new page from it.
    referencing->setHomeURL(home);
    // When another manager's page is on show, it is put away first, because both would otherwise
    // lie in the same pane together.
    if (!_referencingPane->isHidden() && _referencingSource != sourceName)
        closeReferencing();
    QWidget *page = referencing->placeInView(_referencingPane);
    // Without a page the list stays in place; the splitter is hidden only after the page is known
    // to exist.
    if (!page)
        return nullptr;
    _referencingSource = sourceName;
    _splitView->hide();
    _referencingPane->show();
    updateReferencingButtons();
    return page;
}

void KPBibliographySourceManager::closeReferencing()
{
    // The pane is passed along, so a page that has meanwhile been opened in another window is not
    // hidden by closing this one.
    if (!_referencingSource.isEmpty())
        KPBibliographyOnlineReferencing::initWithSource(_referencingSource)
            ->removeFromView(_referencingPane);
    // Cleared before the buttons are updated, so that none of them still counts as showing its
    // page.
    _referencingSource.clear();
    _referencingPane->hide();
    _splitView->show();
    updateReferencingButtons();
}

void KPBibliographySourceManager::updateReferencingButtons()
{
    // Works out each mark afresh from the pane and the source name. setChecked does not emit
    // triggered, so this cannot open or close a page by itself. Managers without a configured page
    // have plain buttons that ignore the mark.
    for (const QString &name : referencingManagers())
        if (QAction *action = _actions.value(referencingIdentifier(name)))
            action->setChecked(!_referencingPane->isHidden() && _referencingSource == name);
}

KPBibliographySourceWorldCat *KPBibliographySourceManager::showSearch()
{
    // Made once and kept, so its matches survive closing and reopening.
    if (!_search) {
        _search = new KPBibliographySourceWorldCat(this, this);
        _search->setWindowFlags(Qt::Popup);
    }
    // Placed anew at each opening, since the window or its toolbar button may have moved since the
    // last time.
    showUnderButton(_search, QStringLiteral("BB_WorldCat"));
    return _search;
}
