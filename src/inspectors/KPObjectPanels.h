#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class KPNode;
class KPReferenceNode;
class QAction;
class QIcon;
class QObject;

// What the object rows and link cells share: the open panel they ask for
// files and folders, the images of their buttons, and the node a menu item
// stands for.
//
//     KPObjectPanels::OpenRequest request;
//     request.message = QStringLiteral("Select Folder");
//     request.folders = true;
//     const QString path = KPObjectPanels::runOpenPanel(request);
//
// Main thread only.
namespace KPObjectPanels {

struct OpenRequest
{
    QString message;
    // Folders only; otherwise files only.
    bool folders = false;
    // Extensions without the dot; none allows every file.
    QStringList allowedTypes;
    // Empty: the panel's own choice.
    QString startFolder;
    QString presetName;
};
// Answers the chosen path, empty when the user cancels.
using OpenPanel = std::function<QString(const OpenRequest &)>;

// A modal file dialog unless another panel is installed (tests script one).
QString runOpenPanel(const OpenRequest &request);
void setOpenPanel(OpenPanel panel);

// A bundle image of the "Images" folder, else the named theme icon.
QIcon iconNamed(const QString &name);

// The node a menu item carries as its represented object.
void setRepresentedNode(QAction *item, KPNode *node);
KPReferenceNode *representedReference(const QObject *sender);

// The text through the localized string table, the English text as key.
QString localized(const char *text);

} // namespace KPObjectPanels
