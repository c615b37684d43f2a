// What a user pastes or drops from other programs, as the map and the note
// view read it. The first byte picks the forms the rest of the input is
// offered under (plain text, HTML, RTF, a URI list, a PNG, a research note,
// a picture of the map's own), the second where it lands (on a topic, on
// the empty canvas, with Alt). The same data is dropped on a map, pasted
// into a note view and, as text, pasted as topics. A research note's
// downloads are answered from the input: nothing leaves the machine.
#include "FuzzApplication.h"
#include "foundation/QNLogger.h"
#include "inspectors/KPNoteTextView.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "online/ZTAResearchItem.h"
#include "online/ZTAServer.h"
#include "package/KPDocument.h"
#include "platform/AlertPresenter.h"
#include "properties/PMDefinition.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"
#include "window/KPWindowController.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstddef>
#include <cstdint>

namespace {

QByteArray &downloadAnswer()
{
    static QByteArray answer;
    return answer;
}

// Every request of the research client is answered with the input, from a
// data address.
class LocalNetwork : public QNetworkAccessManager
{
protected:
    QNetworkReply *createRequest(
        Operation operation, const QNetworkRequest &request, QIODevice *outgoing) override
    {
        QNetworkRequest local(request);
        local.setUrl(QUrl(QStringLiteral("data:application/octet-stream;base64,")
            + QString::fromLatin1(downloadAnswer().toBase64())));
        return QNetworkAccessManager::createRequest(operation, local, outgoing);
    }
};

// A map of a centre and two topics in a window, as the views' tests make it.
class MapWindow : public KPWindowControlling
{
public:
    MapWindow()
    {
        doc.initWithType(KPDocument::ZentalyDocumentType, nullptr);
        window.resize(600, 400);
        auto *layout = new QVBoxLayout(&window);
        auto *scroll = new KPScalingScrollView(&window);
        layout->addWidget(scroll);
        map = new KPMindMapView;
        scroll->setDocumentView(map);
        registerWindow(&window, this);
        auto root = std::make_shared<KPBranchNode>();
        root->setTitle(QStringLiteral("Centre"));
        doc.documentNode()->addRootBranch(root);
        for (const char *title : { "First", "Second" }) {
            auto child = std::make_shared<KPBranchNode>();
            child->setTitle(QString::fromLatin1(title));
            root->insertBranch(child, -1);
        }
        window.show();
        QApplication::setActiveWindow(&window);
    }
    ~MapWindow() override
    {
        KPToolManager::sharedManager().finalizeCurrentTool();
        map->detachFromController();
        registerWindow(&window, nullptr);
    }
    KPDocument *document() const override { return const_cast<KPDocument *>(&doc); }
    KPDocumentNode *documentNode() const override { return doc.documentNode(); }
    KPLayoutContext *layoutContext() const override { return map->layoutContext(); }

    KPDocument doc;
    QWidget window;
    KPMindMapView *map = nullptr;
};

void dropOnMap(QMimeData *mime, quint8 where)
{
    MapWindow window;
    QCoreApplication::processEvents();
    const QRect visible = window.map->rect();
    // The middle of the canvas is the centre topic; a corner is empty.
    const QPoint at
        = (where & 1) ? visible.center() : QPoint(visible.left() + 10, visible.bottom() - 10);
    const Qt::KeyboardModifiers modifiers = (where & 2) ? Qt::AltModifier : Qt::NoModifier;
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, mime, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window.map, &enter);
    QDropEvent drop(at, actions, mime, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window.map, &drop);
    QCoreApplication::processEvents();
}

struct NoteView : KPNoteTextView
{
    using KPNoteTextView::insertFromMimeData;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        fuzzApplication<QApplication>("fuzz_map_input");
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
        platform::AlertPresenter::setScriptedResponder(
            [](const platform::AlertRequest &) { return 0; });
        ZTAServer::server().setNetwork(new LocalNetwork);
        // The program's own reader, so a note is read here as it is dropped there.
        ZTAResearchItem::installDropReader();
        return true;
    }();
    (void)ready;
    if (size < 2)
        return 0;
    const quint8 forms = data[0];
    const quint8 where = data[1];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    // A research note's downloads are what follows a "\n--8<--\n" line.
    const qsizetype cut = bytes.indexOf("\n--8<--\n");
    downloadAnswer() = cut < 0 ? QByteArray() : bytes.mid(cut + 8);
    QMimeData mime;
    if (forms & 1)
        mime.setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
    if (forms & 2)
        mime.setData(QStringLiteral("text/html"), bytes);
    if (forms & 4)
        mime.setData(QStringLiteral("text/rtf"), bytes);
    if (forms & 8)
        mime.setData(QStringLiteral("text/uri-list"), bytes);
    if (forms & 16)
        mime.setData(QStringLiteral("image/png"), bytes);
    if (forms & 32)
        mime.setData(KPPasteboardTypes::KPPictureNodePboardType, bytes);
    if (forms & 64)
        mime.setText(
            QStringLiteral("ztresearch:") + QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut)));

    dropOnMap(&mime, where);
    NoteView note;
    note.insertFromMimeData(&mime);
    (void)note.toPlainText();
    for (const auto &branch :
        KPWindowController::textbranchesFromTabularText(QString::fromUtf8(bytes))) {
        if (!branch)
            __builtin_trap();
    }
    return 0;
}
