// The bibliography's exchange and its sources window at 5,000 sources. The
// floors: the program's own XML written and read back (what RIS should stay
// near), and one pass over 20,000 citations counting them by source (what a
// reload of the sources window should stay near).
#include "BenchMain.h"

#include "bibliography/KPBibliographyRIS.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPackageSetup.h"
#include "platform/XMLDocument.h"

#include <QApplication>
#include <QHash>
#include <benchmark/benchmark.h>

namespace {

constexpr int sourceCount = 5000;
// Four citations for each source, given the even spread below.
constexpr int citationCount = 20000;

// Built once, on the first call, and shared by all the benchmarks here, so none of them may change
// its sources or citations. Both setups are installed before the first node is made.
KPDocumentNode &largeDocument()
{
    static std::shared_ptr<KPDocumentNode> document = [] {
        KPPackageSetup::install();
        KPBibliographySetup::install();
        auto node = std::make_shared<KPDocumentNode>();
        KPDocumentNode::NodeList sources;
        for (int i = 0; i < sourceCount; ++i) {
            // Values repeat at different periods: source 125 gets the year 1905 and publisher 25.
            auto source = KPBibliographySourceNode::sourceWithTypeAttributes(KPBibliographyTypeBook,
                { { "title", QStringLiteral("Title number %1").arg(i) },
                    { "year", QString::number(1900 + i % 120) },
                    { "publisher", QStringLiteral("Publisher %1").arg(i % 50) },
                    { "city", "Berlin" } });
            source->setStringValueForAttributeDefaults(
                QStringLiteral("Lee, Ann;Roe, Kim %1").arg(i), KPB_Author, QString());
            sources.append(source);
        }
        node->setBibliographySources(sources);
        KPDocumentNode::NodeList citations;
        for (int i = 0; i < citationCount; ++i) {
            // 7 and 5000 share no factor, so any 5,000 citations in a row name each source once,
            // in scattered order: citation 715 names source 5. The cast holds because the list was
            // filled with source nodes just above.
            auto *source
                = static_cast<KPBibliographySourceNode *>(sources[(i * 7) % sourceCount].get());
            citations.append(KPCitationNode::citationWithSourceIdForOwner(
                source->sourceId(), QStringLiteral("owner%1").arg(i % 300)));
        }
        node->setCitations(citations);
        return node;
    }();
    return *document;
}

// Gives the document's nodes the type the RIS exporter takes. The cast is unchecked and relies on
// the document holding only source nodes in this list.
QList<KPBibliographyRIS::Source> sourcesOf(KPDocumentNode &document)
{
    QList<KPBibliographyRIS::Source> sources;
    for (const auto &node : document.bibliographySources())
        sources.append(std::static_pointer_cast<KPBibliographySourceNode>(node));
    return sources;
}

void BM_Floor_ProgramXMLWrittenAndRead(benchmark::State &state)
{
    KPDocumentNode &document = largeDocument();
    for (auto _ : state) {
        const QByteArray data = KPDocumentPackage::bibliographySourcesXML(document)->XMLData();
        const auto read
            = KPDocumentPackage::bibliographySourcesFromXML(*platform::XMLDocument::fromData(data));
        // Guards the timing: a reader that dropped sources would otherwise look fast.
        if (read.size() != sourceCount)
            state.SkipWithError("sources lost");
    }
}
BENCHMARK(BM_Floor_ProgramXMLWrittenAndRead)->Unit(benchmark::kMillisecond);

void BM_RISWrittenAndRead(benchmark::State &state)
{
    // Collected before the loop, so the casts and the list are not part of the RIS time.
    const auto sources = sourcesOf(largeDocument());
    for (auto _ : state) {
        const auto read = KPBibliographyRIS::importRISData(KPBibliographyRIS::exportRIS(sources));
        if (read.size() != sourceCount)
            state.SkipWithError("sources lost");
    }
}
BENCHMARK(BM_RISWrittenAndRead)->Unit(benchmark::kMillisecond);

void BM_Floor_OnePassOverCitations(benchmark::State &state)
{
    KPDocumentNode &document = largeDocument();
    for (auto _ : state) {
        // A fresh table for each iteration, so its growth is part of the floor.
        QHash<QString, int> counts;
        for (const auto &node : document.citations())
            ++counts[static_cast<KPCitationNode *>(node.get())->source()];
        // Nothing else reads the table; this keeps the compiler from removing the count as unused
        // work.
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_Floor_OnePassOverCitations)->Unit(benchmark::kMillisecond);

void BM_SourcesWindowReload(benchmark::State &state)
{
    // One window model serves all iterations, with a source selected, so the loop times reloading
    // and not construction.
    KPBibliographySourceManager manager(&largeDocument());
    manager.selectSourceItemAtIndex(0);
    for (auto _ : state) {
        manager.reloadNow();
        // Every card's count, as a scroll through the whole list asks them.
        int total = 0;
        for (int row = 0; row < sourceCount; ++row)
            total += manager.sourcesModel()
                         ->index(row)
                         .data(KPBibliographySourcesModel::CitationCountRole)
                         .toInt();
        // Every citation names an existing source, so the counts over all rows must add up to
        // 20,000. Reading them through the model also puts the cost of each lookup in the measured
        // time.
        if (total != citationCount)
            state.SkipWithError("citations miscounted");
    }
}
BENCHMARK(BM_SourcesWindowReload)->Unit(benchmark::kMillisecond);

} // namespace

// The document is built by the first benchmark that asks for it, which is after the application
// object exists.
int main(int argc, char **argv)
{
    return benchmain::runInside<QApplication>(argc, argv);
}
