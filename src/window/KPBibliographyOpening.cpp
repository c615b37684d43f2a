#include "window/KPBibliographyOpening.h"

namespace bibliographyopeningdetail {

struct Openers
{
    KPBibliographyOpening::SourcesOpener sources;
    KPBibliographyOpening::CitationsOpener citations;
    KPBibliographyOpening::CitationsListOpener list;
};

Openers &openers()
{
    static Openers installed;
    return installed;
}

} // namespace bibliographyopeningdetail

void KPBibliographyOpening::install(SourcesOpener sources, CitationsOpener citations)
{
    auto &installed = bibliographyopeningdetail::openers();
    installed.sources = std::move(sources);
    installed.citations = std::move(citations);
}

void KPBibliographyOpening::installCitationsList(CitationsListOpener list)
{
    bibliographyopeningdetail::openers().list = std::move(list);
}

bool KPBibliographyOpening::showCitationsList(
    KPWindowController *controller, const QString &owner, QWidget *anchor)
{
    const auto &list = bibliographyopeningdetail::openers().list;
    if (!controller || !anchor || !list)
        return false;
    list(controller, owner, anchor);
    return true;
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
