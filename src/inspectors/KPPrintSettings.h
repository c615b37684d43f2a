#pragma once

#include <QImage>
#include <QPageSize>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class KPWindowController;
class PMDocumentStyle;

// The print settings of a document as the document pane shows them in the
// print preview: printer and paper, and the "print." values of the document
// style (orientation, pages across and down, map scale, and the legend, logo
// and document line with their scale and alignment).
//
//     KPPrintSettings print(controller);
//     print.addPrintPageHorizontal();           // 2 pages across, at most 20
//     print.setLegendAlignment(10, 2);          // centre, bottom: code 12
//     print.alignHorizontal();                  // 1
//
// An alignment code is 10 x h + v, h and v each 0 start, 1 centre, 2 end.
// The printers are the system's (CUPS); without one, the papers are the
// standard page sizes. The printer and paper chosen here are the document's
// (KPDocument::printerName, paperSize), which its print takes. The logo picture is a user setting
// ("PrintLogoPath") shared by every document. Empty optionals are the no-selection marker of a pane
// without a window. Main thread only.
class KPPrintSettings
{
public:
    static constexpr qint64 minimumPageCount = 1;
    static constexpr qint64 maximumPageCount = 20;
    // The setters keep a count on the grid; a package written elsewhere need
    // not, and the pane and the print both use the pages it comes to.
    static qint64 allowedPageCount(qint64 stored);
    static constexpr double printMapScaleMin = 0.1;
    static constexpr double printMapScaleMax = 4.0;
    static const QString PrintLogoPathKey; // "PrintLogoPath"

    explicit KPPrintSettings(KPWindowController *controller = nullptr);
    // Shows the printer and paper the window's document prints on.
    void setController(KPWindowController *controller);

    // Printer and paper.
    static QStringList printers();
    QString currentPrinterName() const { return _printerName; }
    // An unknown name keeps the printer.
    void setCurrentPrinterName(const QString &name);
    // The printer's papers, else the standard page sizes.
    QStringList papers() const;
    QString currentPaperName() const { return _pageSize.name(); }
    // A name none of the papers carries keeps the paper.
    void setCurrentPaperName(const QString &name);
    QPageSize pageSize() const { return _pageSize; }

    // Pages.
    std::optional<qint64> printPageOrientation() const;
    void setPrintPageOrientation(qint64 value);
    std::optional<qint64> printPageHorizontalCount() const;
    void setPrintPageHorizontalCount(qint64 value);
    std::optional<qint64> printPageVerticalCount() const;
    void setPrintPageVerticalCount(qint64 value);
    bool shouldAddPrintPageHorizontal() const;
    bool shouldAddPrintPageVertical() const;
    bool shouldDelPrintPageHorizontal() const;
    bool shouldDelPrintPageVertical() const;
    void addPrintPageHorizontal();
    void addPrintPageVertical();
    void delPrintPageHorizontal();
    void delPrintPageVertical();
    std::optional<double> printMapScale() const;
    void setPrintMapScale(double value);
    // The map at its own size on the pages.
    void printActualSizeAction();
    // The largest scale at which the map fits the pages, centred on them.
    void printScaleToFitPagesAction();

    // What the page carries besides the map.
    bool printLegendShow() const;
    void setPrintLegendShow(bool value);
    bool hasLegend() const;
    std::optional<double> printLegendScale() const;
    void setPrintLegendScale(double value);
    std::optional<bool> printLogoShow() const;
    void setPrintLogoShow(bool value);
    std::optional<double> printLogoScale() const;
    void setPrintLogoScale(double value);
    std::optional<bool> printShowDocumentInfo() const;
    void setPrintShowDocumentInfo(bool value);

    // Alignments: the tags of the chosen segments, 0, 10 or 20 across and
    // 0, 1 or 2 down, added into one code.
    void setLegendAlignment(qint64 horizontalTag, qint64 verticalTag);
    void setLogoAlignment(qint64 horizontalTag, qint64 verticalTag);
    void setInfoAlignment(qint64 horizontalTag, qint64 verticalTag);
    qint64 alignHorizontal() const { return legendAlignment() / 10; }
    qint64 alignVertical() const { return legendAlignment() % 10; }
    qint64 alignLogoHorizontal() const { return logoAlignment() / 10; }
    qint64 alignLogoVertical() const { return logoAlignment() % 10; }
    qint64 alignInfoHorizontal() const { return infoAlignment() / 10; }
    qint64 alignInfoVertical() const { return infoAlignment() % 10; }

    // The logo: loaded once from the stored path (nothing when the file is
    // gone or no picture).
    QImage loadPrintLogo();
    // A chosen file: a picture becomes the logo, its path is stored and the
    // logo scale goes back to 1.0. A file that is no picture is reported and
    // leaves logo, path and scale as they were. False for no picture.
    bool choosePrintLogo(const QString &path);
    // A dropped file: the same without touching the scale; a file that is no
    // picture beeps.
    bool dropPrintLogo(const QString &path);

private:
    // The printer's last paper of that name becomes the paper; false (the
    // paper kept) when it has none.
    bool takePaperNamed(const QString &name);
    std::shared_ptr<PMDocumentStyle> style() const;
    qint64 legendAlignment() const;
    qint64 logoAlignment() const;
    qint64 infoAlignment() const;
    bool takeLogo(const QString &path);
    // The document prints on what the pane shows.
    void storeInDocument();

    QPointer<KPWindowController> _controller;
    QString _printerName;
    QPageSize _pageSize;
    QImage _imageLogo;
    bool _logoLoaded = false;
};
