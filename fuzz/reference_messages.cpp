// What the reference managers' pages hand back, and sources dragged from
// one list to another. A page's message ("CANCEL", or JSON whose array
// elements are references) goes to the browser as the page posts it; each
// reference the sources window would take becomes a source of a document,
// listed as its cards and attribute rows show it, written as the document
// stores it and read back, and written as RIS. The same bytes are then the
// drag data of sources, "%DOC%" standing for the document's own key, since
// no other document's data is taken.
#include "FuzzApplication.h"
#include "bibliography/KPBibliographyRIS.h"
#include "bibliography/KPBibliographyReferencing.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliographyui/KPBibliographyOnlineReferencing.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "model/KPDocumentNode.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

namespace {

// Every row of the model, with the roles its view asks for.
void readRows(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            for (int role : { int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole),
                     int(KPBibliographySourcesModel::SecondLineRole), int(KPBibliographySourcesModel::CitationCountRole),
                     int(KPBibliographySourcesModel::TypeRole), int(KPBibliographySourcesModel::SourceIdRole) })
                (void)model.data(index, role);
            if (column == 0)
                readRows(model, index);
        }
    }
}

void takeReferences(KPDocumentNode &document, const QVariant &result)
{
    QList<KPBibliographyRIS::Source> made;
    for (const QVariant &element : result.toList()) {
        auto source = KPBibliographyReferencing::sourceNodeFromAttributes(element.toMap());
        if (!source)
            continue;
        document.addBibliographySource(source);
        made.append(source);
        (void)source->sourceDescription();
        (void)source->shortSourceDescription();
        (void)source->secondSourceDescription();
        (void)source->allAttributes();
        if (const auto stored = source->XMLElement()) {
            platform::Error error;
            (void)KPBibliographySourceNode::sourceWithParentXMLElement(&document, *stored, &error);
        }
    }
    KPBibliographySourcesModel cards(&document);
    readRows(cards);
    KPBibliographyAttributesModel attributes;
    for (int row = 0; row < cards.rowCount(); ++row) {
        attributes.setSource(cards.sourceAt(row));
        readRows(attributes);
    }
    (void)KPBibliographyRIS::importRISData(KPBibliographyRIS::exportRIS(made));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication<QApplication>("fuzz_reference_messages");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto document = std::make_shared<KPDocumentNode>();
    document->disableUndo();

    KPBibliographyOnlineReferencing *browser = KPBibliographyOnlineReferencing::initWithSource(QStringLiteral("Zotero"));
    QVariant result;
    bool answered = false;
    const QMetaObject::Connection taken = QObject::connect(browser,
        &KPBibliographyOnlineReferencing::referencingComplete, [&](const QVariant &value, bool hasResult) {
            result = value;
            answered = hasResult;
        });
    browser->postMessage(QString::fromUtf8(bytes));
    QObject::disconnect(taken);
    if (answered && result.typeId() == QMetaType::QVariantList)
        takeReferences(*document, result);

    // The document's key is in the drag data this document itself makes.
    const QString key = QJsonDocument::fromJson(sourceItemData(document.get(), {})).object().value("document").toString();
    QByteArray dragged = bytes;
    dragged.replace("%DOC%", key.toUtf8());
    for (const QString &id : sourceIdsFromItemData(document.get(), dragged))
        (void)listedBibliographySource(document.get(), id);

    document->destroy();
    return 0;
}
