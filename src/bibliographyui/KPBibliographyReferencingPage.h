#pragma once

#include <QUrl>

class QString;
class QWidget;
class KPBibliographyOnlineReferencing;

// The web view of the reference managers' pages and of the citation styles
// page, installed as the referencing browsers' page factory.
//
// Each view runs in one persistent profile of its own (sign-ins last between
// openings), separate from the hosted pages' profile, which reaches no
// network. The page gets the "ZTOWebHandler" bridge only in its main frame,
// and its messages are taken only while that frame shows the origin of the
// browser's home address. A home address must be https; a loopback http one
// counts only in developer mode.
namespace KPBibliographyReferencingPage {

void install();
void uninstall();

// The page address of a reference manager from the user defaults, or empty
// when none is set or it is not one the view will show.
QUrl homeURL(const QString &sourceName);
bool isAcceptedHome(const QUrl &url);

QWidget *make(KPBibliographyOnlineReferencing &referencing, QWidget *view);

} // namespace KPBibliographyReferencingPage
