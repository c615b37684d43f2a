// A hosted page's messages as the bridge receives them: the JSON parser,
// the message and function binding and the document-change functions of a
// kanban page on a small map, one fresh document per input. Each input is
// one message; inputs that hold several lines post them in turn, so that a
// declaration can come before the calls it allows. The distribution checks
// of a downloaded page bundle (digest text, manifest paths, signature) see
// the same bytes.
#include "FuzzApplication.h"
#include "foundation/QNLogger.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"
#include "webhost/ZTHostPage.h"
#include "webhost/ZTWebViewDist.h"
#include "webhost/document/ZTHostAPI.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>

namespace {

class SilentPage : public ZTHostPage
{
public:
    void evaluateScript(const QString &, ScriptDone done) override
    {
        if (done)
            done({}, {});
    }
    void reloadPage() override { }
    QNLogger *hostLog() const override { return nullptr; }
};

std::shared_ptr<KPBranchNode> topic(const QString &title)
{
    auto branch = std::make_shared<KPBranchNode>();
    branch->setTitle(title);
    return branch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        platform::AlertPresenter::setScriptedResponder([](const platform::AlertRequest &) { return 0L; });
        return fuzzApplication<QApplication>("fuzz_webhost_bridge") != nullptr;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QByteArray digest;
    (void)ZTWebViewDist::parseDigest(QString::fromLatin1(bytes.left(128)), &digest);
    (void)ZTWebViewDist::isValidManifestPath(QString::fromUtf8(bytes.left(512)));
    const qsizetype half = bytes.size() / 2;
    (void)ZTWebViewDist::verifySignature(bytes.left(half), bytes.mid(half));

    platform::UndoManager undo;
    auto document = std::make_shared<KPDocumentNode>();
    document->disableUndo();
    auto central = topic(QStringLiteral("Plan"));
    document->addRootBranch(central);
    auto a = topic(QStringLiteral("A"));
    central->insertBranch(a, -1);
    a->insertBranch(topic(QStringLiteral("A1")), -1);
    central->insertBranch(topic(QStringLiteral("B")), -1);
    document->enableUndo();
    document->setUndoManager(&undo);
    {
        KPLayoutContext context(document.get(), KPLayoutContext::Kanban);
        SilentPage page;
        ZTHostAPI api;
        api.setDocumentNode(document.get());
        api.setLayoutContext(&context);
        api.attachToHost(&page);
        api.didFinishNavigation();
        for (const QByteArray &line : bytes.split('\n'))
            api.receiveScriptMessage(QStringLiteral("zthost"), QString::fromUtf8(line));
        QCoreApplication::processEvents();
        api.detachFromHost();
        context.invalidate();
    }
    document->destroy();
    return 0;
}
