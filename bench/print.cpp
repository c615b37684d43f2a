// Pictures and print of the large package's map (20,000 branches under one
// central topic), beside saving the same document as a package:
// - Save: the package written to bytes (the reference).
// - Picture/<format>: the map's picture without a maximum size (so capped
//   at 16,384 pixels a side), encoded as TIFF, JPEG, PNG; PDF is the vector
//   map.
// - PrintFourPages: the map composed anew and printed over 2 x 2 pages of
//   a PDF.
// The goal: each at most 3 times the save.
#include "BenchMain.h"
#include "LargePackage.h"

#include "importexport/KPImportExportSetup.h"
#include "importexport/KPPrintingView.h"
#include "importexport/KPPublisherDocumentView.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentPackage.h"
#include "styles/PMDocumentStyle.h"
#include "window/KPMapPreview.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QBuffer>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace {

struct PrintedMap
{
    KPDocument document;
    KPWindowController controller;

    PrintedMap()
    {
        platform::Error error;
        if (!document.readFromData(
                largepackage::packageBytes(), KPDocument::ZentalyDocumentType, &error))
            qFatal("the large package did not open");
        controller.setDocument(&document);
    }
    static PrintedMap &shared()
    {
        static PrintedMap map;
        return map;
    }
};

void BM_Save(benchmark::State &state)
{
    PrintedMap &map = PrintedMap::shared();
    platform::Error error;
    for (auto _ : state) {
        const QByteArray saved = KPDocumentPackage::zipData(*map.document.documentNode(), &error);
        benchmark::DoNotOptimize(saved.size());
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Picture(benchmark::State &state)
{
    PrintedMap &map = PrintedMap::shared();
    const QVariantMap options = KPMapPreview::allInclusiveOptions(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data
            = KPMapPreview::pictureForExportOptions(map.controller, options, QSizeF(0, 0));
        if (data.isEmpty())
            state.SkipWithError("no picture");
        bytes = data.size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_Picture)
    ->ArgName("format")
    ->Arg(KPMapPreview::TIFF)
    ->Arg(KPMapPreview::JPEG)
    ->Arg(KPMapPreview::PNG)
    ->Arg(KPMapPreview::PDF)
    ->Unit(benchmark::kMillisecond);

void BM_PrintFourPages(benchmark::State &state)
{
    PrintedMap &map = PrintedMap::shared();
    const auto style = map.document.documentNode()->documentStyle();
    style->setPrintPageSpreadHorizontal(2);
    style->setPrintPageSpreadVertical(2);
    KPPublisherDocumentView publisher(map.controller);
    publisher.setCurrentDocumentLayout(0);
    KPPrintingView printing(map.controller, &publisher);
    printing.setDocumentLayout();
    printing.scaleToFitPages();
    for (auto _ : state) {
        publisher.resetPrintImage();
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        if (!printing.printPages(pdf))
            state.SkipWithError("no print");
        benchmark::DoNotOptimize(data.size());
    }
}
BENCHMARK(BM_PrintFourPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    largepackage::Application app(argc, argv);
    KPImportExportSetup::install(KPWindowServices::current());
    (void)largepackage::packageBytes();
    return benchmain::runRegistered(argc, argv);
}
