#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class KPCitationNode;
class KPDocumentNode;
class KPTableView;
class QStandardItemModel;

// The objects that cite one source, shown from a source card: a double
// click, Space or the context menu asks for the object to be selected in
// the map;
// Delete or the context menu removes that row's citation.
class KPCitationOwnersController : public QWidget
{
    Q_OBJECT

public:
    KPCitationOwnersController(
        KPDocumentNode *document, const QString &sourceUID, QWidget *parent = nullptr);

    QString sourceUID() const { return _sourceUID; }
    KPTableView *tableList() const { return _tableList; }
    // "Document", the owner's title, or "" for an owner with none.
    QString ownerText(int row) const;
    void reload();

public Q_SLOTS:
    // Selects the owner of that row's citation (the selected row when -1).
    void selectAction(int row = -1);
    void deleteItem(QObject *sender = nullptr);

Q_SIGNALS:
    // The owner exists in the document; the window shows it selected.
    void ownerSelected(const QString &ownerId);

private:
    std::shared_ptr<KPCitationNode> citationAt(int row) const;

    QPointer<KPDocumentNode> _document;
    QString _sourceUID;
    KPTableView *_tableList = nullptr;
    QStandardItemModel *_model = nullptr;
    QList<std::shared_ptr<KPCitationNode>> _citations;
};
