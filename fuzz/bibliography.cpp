// Outside bibliography data as the program meets it: format detection, RIS
// records (written out again and read back), the program's and Word's
// sources (Word's through their style sheet) and the search service's reply
// in its declared and a named charset.
#include "FuzzApplication.h"
#include "bibliography/KPBibliographyEngine.h"
#include "bibliography/KPBibliographyExchange.h"
#include "bibliography/KPBibliographyRIS.h"
#include "bibliographyui/KPBibliographyFiles.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication<QCoreApplication>("fuzz_bibliography");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)KPBibliographyExchange::detectFormat(bytes);

    QList<KPBibliographyRIS::Source> sources;
    for (const auto &source : KPBibliographyRIS::importRISData(bytes))
        if (source)
            sources.append(source);
    (void)KPBibliographyRIS::importRISData(KPBibliographyRIS::exportRIS(sources));

    QString reason;
    using namespace KPBibliographyExchange;
    for (int format : {WordXML, ProgramXML, AnyFormat})
        (void)KPBibliographyFiles::readSources(bytes, format, &reason);

    QString error;
    (void)KPBibliographyEngine::resultFromAnswer(bytes, QString(), &error);
    (void)KPBibliographyEngine::resultFromAnswer(bytes, QStringLiteral("ISO-8859-1"), &error);
    return 0;
}
