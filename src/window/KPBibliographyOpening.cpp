#include "window/KPBibliographyOpening.h"

namespace bibliographyopeningdetail {

struct Openers
{
    KPBibliographyOpening::SourcesOpener sources;
    KPBibliographyOpening::CitationsOpener citations;
};

Openers &openers()
{
    static Openers installed;
    return installed;
}

} // namespace bibliographyopeningdetail

void KPBibliographyOpening::install(SourcesOpener sources, CitationsOpener citations)
{
    bibliographyopeningdetail::openers() = { std::move(sources), std::move(citations) };
}

bool KPBibliographyOpening::isInstalled()
{
    const auto &installed = bibliographyopeningdetail::openers();
    return installed.sources && installed.citations;
}

void KPBibliographyOpening::openSources(KPWindowController *controller)
{
    if (controller && isInstalled())
        bibliographyopeningdetail::openers().sources(controller);
}

void KPBibliographyOpening::openCitations(KPWindowController *controller, const QString &target,
    const QString &citationId, std::function<void()> closed)
{
    if (controller && isInstalled())
        bibliographyopeningdetail::openers().citations(
            controller, target, citationId, std::move(closed));
    else if (closed)
        closed();
}
