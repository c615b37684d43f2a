/*
 * Holds the printer, paper and logo chosen for printing and gives access to the print options in
 * the document's style. setController() loads the printer and paper kept by the document, and
 * later choices are stored back as a pair. Page counts, scales, legend and alignment are not
 * cached: each access asks style() again, and without a document the getters return no value or a
 * neutral one and the setters do nothing. The logo is different, since its path lives in the user
 * defaults and is shared between documents.
 */
#include "inspectors/KPPrintSettings.h"

#include "foundation/QNAlertPanel.h"
#include "layout/KPLayoutContext.h"
#include "window/KPPrintLayoutHosting.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "styles/PMDocumentStyle.h"
#include "window/KPWindowController.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QPrinterInfo>

const QString KPPrintSettings::PrintLogoPathKey = QStringLiteral("PrintLogoPath");

namespace printsettingsdetail {

QList<QPageSize> standardPageSizes()
{
    QList<QPageSize> sizes;
    for (int id = 0; id < int(QPageSize::LastPageSize); ++id) {
        // Custom is left out because a QPageSize made from that id alone is not valid.
        if (id != int(QPageSize::Custom))
            sizes << QPageSize(QPageSize::PageSizeId(id));
    }
    return sizes;
}

QList<QPageSize> pageSizesOfPrinter(const QString &printer)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    const QList<QPageSize> sizes = info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
    // An unknown printer, or one that reports no sizes, gets the standard list, so the paper menu
    // is not left empty.
    return sizes.isEmpty() ? standardPageSizes() : sizes;
}

QPageSize defaultPageSize(const QString &printer)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (!info.isNull() && info.defaultPageSize().isValid())
        return info.defaultPageSize();
    // Without a valid default from the printer the locale decides: Letter for the US imperial
    // system, A4 otherwise, which includes the British imperial system.
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                : QPageSize::A4);
}

// The picture in a file, decoded as its bytes say, whatever its name.
QImage pictureAt(const QString &path)
{
    QImageReader reader(path);
    // Without this the reader would let the file suffix guide the choice of format. A PNG saved as
    // logo.jpg is still read, and bytes that are no picture give a null image.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace printsettingsdetail

KPPrintSettings::KPPrintSettings(KPWindowController *controller)
{
    setController(controller);
}

void KPPrintSettings::setController(KPWindowController *controller)
{
    _controller = controller;
    // The document keeps what was chosen for it; otherwise the default printer.
    KPDocument *document = _controller ? _controller->document() : nullptr;
    const QString chosen = document ? document->printerName() : QString();
    // A printer stored with the document may not exist on this computer, so its name counts only
    // while it is among the available ones.
    _printerName = !chosen.isEmpty() && printers().contains(chosen)
        ? chosen
        : QPrinterInfo::defaultPrinterName();
    // Needs the printer name settled above. The printer's default is set first and then replaced
    // if the document has a valid paper of its own.
    _pageSize = printsettingsdetail::defaultPageSize(_printerName);
    if (document && document->paperSize().isValid())
        _pageSize = document->paperSize();
}

void KPPrintSettings::storeInDocument()
{
    // Does nothing without a controller or a document; the choice then lives only in this object.
    if (KPDocument *document = _controller ? _controller->document() : nullptr)
        document->setPrinterAndPaper(_printerName, _pageSize);
}

std::shared_ptr<PMDocumentStyle> KPPrintSettings::style() const
{
    // The document's own, as the pages read it: the window's layout context
    // would be the print view's, which pages, outlines and Gantt charts do
    // not have, and the settings read nothing there.
    KPDocumentNode *node = _controller ? _controller->documentNode() : nullptr;
    return node ? node->documentStyle() : nullptr;
}

// Printer and paper ---------------------------------------------------------------------

QStringList KPPrintSettings::printers()
{
    return QPrinterInfo::availablePrinterNames();
}

void KPPrintSettings::setCurrentPrinterName(const QString &name)
{
    // An unchanged or unknown name ends here, so the document is not written to without need.
    if (name == _printerName || !printers().contains(name))
        return;
    _printerName = name;
    // The paper stays when the new printer has it.
    const QString paper = currentPaperName();
    // The default is put in place first because takePaperNamed() changes nothing when it finds no
    // match. With A3 chosen, a printer that has A3 keeps it, and one without it falls back to its
    // own default.
    _pageSize = printsettingsdetail::defaultPageSize(name);
    takePaperNamed(paper);
    storeInDocument();
}

// Looks only among the papers of the current printer, so _printerName must be up to date before
// the call. Returns false and keeps the paper if the name is not there.
bool KPPrintSettings::takePaperNamed(const QString &name)
{
    std::optional<QPageSize> chosen;
    for (const QPageSize &size : printsettingsdetail::pageSizesOfPrinter(_printerName)) {
        // The loop runs to the end, so among papers of the same name the last one wins.
        if (size.name() == name)
            chosen = size;
    }
    if (chosen)
        _pageSize = *chosen;
    return chosen.has_value();
}

QStringList KPPrintSettings::papers() const
{
    QStringList names;
    for (const QPageSize &size : printsettingsdetail::pageSizesOfPrinter(_printerName))
        names << size.name();
    return names;
}

void KPPrintSettings::setCurrentPaperName(const QString &name)
{
    // The document tells the print view of a new paper, which reloads its
    // pages; a name no paper carries keeps the paper. Either way the map is
    // fitted to the pages again: on a smaller paper it would sit off the page.
    if (takePaperNamed(name))
        storeInDocument();
    printScaleToFitPagesAction();
}

// Pages ---------------------------------------------------------------------------------

qint64 KPPrintSettings::allowedPageCount(qint64 stored)
{
    // Stored counts are limited when they are read; the setters below write what they are given. A
    // document with a count outside the range is thus shown within it, without being changed.
    return qBound(minimumPageCount, stored, maximumPageCount);
}

std::optional<qint64> KPPrintSettings::printPageOrientation() const
{
    if (const auto s = style())
        return s->printPageOrientation();
    return std::nullopt;
}

void KPPrintSettings::setPrintPageOrientation(qint64 value)
{
    if (const auto s = style())
        s->setPrintPageOrientation(value);
}

std::optional<qint64> KPPrintSettings::printPageHorizontalCount() const
{
    if (const auto s = style())
        return allowedPageCount(s->printPageSpreadHorizontal());
    return std::nullopt;
}

void KPPrintSettings::setPrintPageHorizontalCount(qint64 value)
{
    if (const auto s = style())
        s->setPrintPageSpreadHorizontal(value);
}

std::optional<qint64> KPPrintSettings::printPageVerticalCount() const
{
    if (const auto s = style())
        return allowedPageCount(s->printPageSpreadVertical());
    return std::nullopt;
}

void KPPrintSettings::setPrintPageVerticalCount(qint64 value)
{
    if (const auto s = style())
        s->setPrintPageSpreadVertical(value);
}

bool KPPrintSettings::shouldAddPrintPageHorizontal() const
{
    // A missing count is taken as the maximum, so the answer is no when there is no style. The two
    // tests for removing pages use the minimum to the same end.
    return printPageHorizontalCount().value_or(maximumPageCount) < maximumPageCount;
}

bool KPPrintSettings::shouldAddPrintPageVertical() const
{
    return printPageVerticalCount().value_or(maximumPageCount) < maximumPageCount;
}

bool KPPrintSettings::shouldDelPrintPageHorizontal() const
{
    return printPageHorizontalCount().value_or(minimumPageCount) > minimumPageCount;
}

bool KPPrintSettings::shouldDelPrintPageVertical() const
{
    return printPageVerticalCount().value_or(minimumPageCount) > minimumPageCount;
}

void KPPrintSettings::addPrintPageHorizontal()
{
    // The test is true only if a count exists, which is what permits the dereference. The new
    // count starts from the limited value, so a stored count below the minimum goes to the minimum
    // plus one.
    if (shouldAddPrintPageHorizontal())
        setPrintPageHorizontalCount(*printPageHorizontalCount() + 1);
}

void KPPrintSettings::addPrintPageVertical()
{
    if (shouldAddPrintPageVertical())
        setPrintPageVerticalCount(*printPageVerticalCount() + 1);
}

void KPPrintSettings::delPrintPageHorizontal()
{
    // Starts from the limited value too: a stored count far above the maximum drops to one below
    // the maximum in a single step.
    if (shouldDelPrintPageHorizontal())
        setPrintPageHorizontalCount(*printPageHorizontalCount() - 1);
}

void KPPrintSettings::delPrintPageVertical()
{
    if (shouldDelPrintPageVertical())
        setPrintPageVerticalCount(*printPageVerticalCount() - 1);
}

std::optional<double> KPPrintSettings::printMapScale() const
{
    if (const auto s = style())
        return s->printMapScale();
    return std::nullopt;
}

void KPPrintSettings::setPrintMapScale(double value)
{
    if (const auto s = style())
        s->setPrintMapScale(float(value));
}

void KPPrintSettings::printActualSizeAction()
{
    // A scale of 1.0 stands for the actual size.
    setPrintMapScale(1.0);
}

void KPPrintSettings::printScaleToFitPagesAction()
{
    // The fitting is done by the print view, so this has no effect while the controller has none
    // to offer.
    if (KPPrintLayoutHosting *print = _controller ? _controller->printLayoutView() : nullptr)
        print->scaleToFitPages();
}

// Legend, logo and document line ---------------------------------------------------------

bool KPPrintSettings::printLegendShow() const
{
    const auto s = style();
    // Unlike the optional getters, this one cannot tell a missing style from a legend that is
    // switched off; both are false.
    return s && s->printLegendShow();
}

void KPPrintSettings::setPrintLegendShow(bool value)
{
    if (const auto s = style())
        s->setPrintLegendShow(value);
}

bool KPPrintSettings::hasLegend() const
{
    KPDocumentNode *node = _controller ? _controller->documentNode() : nullptr;
    // Looks at the document's legend itself, independently of whether it is set to be printed.
    return node && !node->legend().isEmpty();
}

std::optional<double> KPPrintSettings::printLegendScale() const
{
    if (const auto s = style())
        return s->printLegendScale();
    return std::nullopt;
}

void KPPrintSettings::setPrintLegendScale(double value)
{
    if (const auto s = style())
        s->setPrintLegendScale(float(value));
}

std::optional<bool> KPPrintSettings::printLogoShow() const
{
    if (const auto s = style())
        return s->printLogoShow();
    return std::nullopt;
}

void KPPrintSettings::setPrintLogoShow(bool value)
{
    if (const auto s = style())
        s->setPrintLogoShow(value);
}

std::optional<double> KPPrintSettings::printLogoScale() const
{
    if (const auto s = style())
        return s->printLogoScale();
    return std::nullopt;
}

void KPPrintSettings::setPrintLogoScale(double value)
{
    if (const auto s = style())
        s->setPrintLogoScale(float(value));
}

std::optional<bool> KPPrintSettings::printShowDocumentInfo() const
{
    if (const auto s = style())
        return s->printShowDocInfo();
    return std::nullopt;
}

void KPPrintSettings::setPrintShowDocumentInfo(bool value)
{
    if (const auto s = style())
        s->setPrintShowDocInfo(value);
}

void KPPrintSettings::setLegendAlignment(qint64 horizontalTag, qint64 verticalTag)
{
    // Both directions are stored as one number, the sum of the two tags. The tags must therefore
    // be chosen so that each pair has a sum of its own; logo and document line work the same way.
    if (const auto s = style())
        s->setPrintLegendAlignment(horizontalTag + verticalTag);
}

void KPPrintSettings::setLogoAlignment(qint64 horizontalTag, qint64 verticalTag)
{
    if (const auto s = style())
        s->setPrintLogoAlignment(horizontalTag + verticalTag);
}

void KPPrintSettings::setInfoAlignment(qint64 horizontalTag, qint64 verticalTag)
{
    if (const auto s = style())
        s->setPrintDocInfoAlign(horizontalTag + verticalTag);
}

qint64 KPPrintSettings::legendAlignment() const
{
    const auto s = style();
    // Returns the stored sum, not the two tags, and 0 without a style.
    return s ? s->printLegendAlignment() : 0;
}

qint64 KPPrintSettings::logoAlignment() const
{
    const auto s = style();
    return s ? s->printLogoAlignment() : 0;
}

qint64 KPPrintSettings::infoAlignment() const
{
    const auto s = style();
    return s ? s->printDocInfoAlign() : 0;
}

// The logo ------------------------------------------------------------------------------

QImage KPPrintSettings::loadPrintLogo()
{
    if (!_logoLoaded) {
        // Set before the attempt, so a missing path or an unreadable file is tried once and not
        // again at each call. takeLogo() is the way to replace the result afterwards.
        _logoLoaded = true;
        const QString path = platform::UserDefaults::standard().string(PrintLogoPathKey);
        if (!path.isEmpty())
            _imageLogo = printsettingsdetail::pictureAt(path);
    }
    return _imageLogo;
}

bool KPPrintSettings::takeLogo(const QString &path)
{
    const QImage picture = printsettingsdetail::pictureAt(path);
    // The picture is decoded before anything is changed: a bad file leaves the present logo and
    // the stored path as they were.
    if (picture.isNull())
        return false;
    _imageLogo = picture;
    // Marks the logo as loaded, or the next loadPrintLogo() could read the file a second time.
    _logoLoaded = true;
    platform::UserDefaults::standard().setString(PrintLogoPathKey, path);
    return true;
}

bool KPPrintSettings::choosePrintLogo(const QString &path)
{
    if (!takeLogo(path)) {
        const platform::Bundle &bundle = platform::Bundle::main();
        const QString table = QStringLiteral("MindMapInspector");
        QNRunAlertPanel(
            bundle.localizedString(QStringLiteral("PrintLogoNotAPictureTitle"), {}, table),
            bundle.localizedString(QStringLiteral("PrintLogoNotAPictureMessage"), {}, table)
                .arg(QFileInfo(path).fileName()),
            bundle.localizedString(QStringLiteral("OK")));
        return false;
    }
    // A logo picked through this method starts at its full scale, whatever scale the previous one
    // had. One that is dropped keeps the scale already set.
    setPrintLogoScale(1.0);
    return true;
}

bool KPPrintSettings::dropPrintLogo(const QString &path)
{
    if (takeLogo(path))
        return true;
    // A failed drop is answered with a sound only, where choosing a file brings up an alert.
    KPWindowController::beep();
    return false;
}
