// Publishing a map as a web site beside saving its package in the same run:
// ten sub-topics a topic, a note on one in ten. The counter "x_save" is the
// publishing time over the save's (goal 5); the link-group template at
// 5,000 and 20,000 topics (goal: the large within 5x of the small), the tree
// list at 1,000 and 2,000 (goal: within 2x, as the tree is written once for
// the site rather than on every page).
#include "BenchMain.h"
#include "LargePackage.h"

#include "html/render/KPHTMLExport.h"
#include "html/render/KPSiteFolder.h"
#include "html/template/KPPageItemDef.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/XMLDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>

namespace {

std::shared_ptr<KPDocumentNode> mapOf(int topics)
{
    auto document = std::make_shared<KPDocumentNode>();
    auto root = std::make_shared<KPBranchNode>();
    root->setTitle(QStringLiteral("Central topic"));
    document->addRootBranch(root);
    std::deque<KPBranchNode *> open {root.get()};
    for (int made = 1; made < topics; open.pop_front()) {
        for (int sub = 0; sub < 10 && made < topics; ++sub, ++made) {
            auto child = std::make_shared<KPBranchNode>();
            child->setTitle(QStringLiteral("Topic %1 with a few words").arg(made));
            if (made % 10 == 0)
                child->setCommentText(QStringLiteral("A note of a sentence or two about topic %1, as people write them.").arg(made));
            open.front()->insertBranch(child, -1);
            open.push_back(child.get());
        }
    }
    return document;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

void publish(benchmark::State &state, const char *templateName)
{
    const int topics = int(state.range(0));
    auto document = mapOf(topics);
    std::vector<double> saves;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        platform::Error error;
        benchmark::DoNotOptimize(KPDocumentPackage::zipData(*document, &error).size());
        saves.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    QFile file(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates/") + QLatin1String(templateName));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no template");
        return;
    }
    const QByteArray xml = file.readAll();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto parsed = platform::XMLDocument::fromData(xml, platform::XMLDocument::Tidy);
        KPPersistentObjectManager pom(KPPersistentObjectManager::htmlExportFactory());
        const auto generator = KPPageDefinitionGenerator::loadFromXMLDocument(*parsed, pom);
        KPHTMLExport html;
        html.setPageGenerator(generator);
        KPSiteFolder site;
        html.exportToHTML(document->rootBranches().front().get(), site, false);
        QTemporaryDir dir;
        if (!site.writeToPath(dir.filePath(QStringLiteral("site"))))
            state.SkipWithError("the site could not be written");
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["save_ms"] = median(saves);
    state.counters["x_save"] = median(times) / median(saves);
    document->destroy();
}

void BM_PublishLinks(benchmark::State &state)
{
    publish(state, "Links.tdf");
}
BENCHMARK(BM_PublishLinks)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PublishTree(benchmark::State &state)
{
    publish(state, "Tree.tdf");
}
BENCHMARK(BM_PublishTree)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application<> app(argc, argv);
    return benchmain::runRegistered(argc, argv);
}
