/*
 * Gives object rows a replaceable file panel and passes a node through a menu item's data.
 * runOpenPanel uses the panel held by installedPanel, or a modal Qt dialog while that is empty.
 */
#include "inspectors/KPObjectPanels.h"

#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "widgets/KPHeapDialog.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QPixmap>

namespace KPObjectPanels {

namespace {

    OpenPanel &installedPanel()
    {
        // Built on the first call, so it does not depend on the order in which static objects are
        // initialized.
        static OpenPanel panel;
        return panel;
    }

    QString runFileDialog(const OpenRequest &request)
    {
        auto *dialog
            = new QFileDialog(QApplication::activeWindow(), request.message, request.startFolder);
        dialog->setFileMode(request.folders ? QFileDialog::Directory : QFileDialog::ExistingFile);
        if (request.folders)
            dialog->setOption(QFileDialog::ShowDirsOnly);
        if (!request.allowedTypes.isEmpty()) {
            QStringList patterns;
            // The types png and jpg become the single filter "*.png *.jpg".
            for (const QString &type : request.allowedTypes)
                patterns << QStringLiteral("*.") + type;
            dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
        }
        if (!request.presetName.isEmpty())
            dialog->selectFile(request.presetName);
        return KPHeapDialog::run(
            dialog, [](QFileDialog &chosen) { return chosen.selectedFiles().value(0); });
    }

} // namespace

QString runOpenPanel(const OpenRequest &request)
{
    const OpenPanel &panel = installedPanel();
    return panel ? panel(request) : runFileDialog(request);
}

void setOpenPanel(OpenPanel panel)
{
    // Installing an empty function brings the file dialog back.
    installedPanel() = std::move(panel);
}

QIcon iconNamed(const QString &name)
{
    return KPReferenceNode::iconNamed(name);
}

void setRepresentedNode(QAction *item, KPNode *node)
{
    // Stored as a bare QObject pointer, the type representedReference reads back. The item does
    // not own the node, which must still exist when the item is used.
    item->setData(QVariant::fromValue(static_cast<QObject *>(node)));
}

KPReferenceNode *representedReference(const QObject *sender)
{
    const auto *item = qobject_cast<const QAction *>(sender);
    return item ? qobject_cast<KPReferenceNode *>(item->data().value<QObject *>()) : nullptr;
}

QString localized(const char *text)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(text));
}

} // namespace KPObjectPanels
