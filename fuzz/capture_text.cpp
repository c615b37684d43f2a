// Text that other programs put on the clipboard, as capture reads it: the
// bytes as each text form a capture item holds (plain, UTF-8, UTF-16, HTML,
// RTF) turned into the attributed text and plain text the editor and the
// clients take, and as clipboard data with its link forms (a Mozilla URL,
// a URI list) given to the capture controller.
#include "FuzzApplication.h"
#include "capture/KPCaptureSourceItem.h"
#include "capture/KPDesktopCaptureController.h"

#include <QApplication>
#include <QMimeData>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication<QApplication>("fuzz_capture_text");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    for (const QString &format : { kUTF8DataFormat, kUTF16DataFormat, kHTMLDataFormat, kRTFDataFormat }) {
        KPCaptureSourceItem item(bytes, format);
        (void)item.attributedString();
        (void)item.plainTextUTF8Data();
        (void)item.capturedResource();
    }
    KPCaptureSourceItem text(QString::fromUtf8(bytes), kTextFormat);
    (void)text.attributedString();

    QMimeData mime;
    mime.setData(QStringLiteral("text/html"), bytes);
    mime.setData(QStringLiteral("text/x-moz-url"), bytes);
    mime.setData(QStringLiteral("text/uri-list"), bytes);
    mime.setData(QStringLiteral("text/rtf"), bytes);
    KPDesktopCaptureController controller;
    (void)controller.captureTextFromPasteboard(&mime);
    controller.closeEditor();
    return 0;
}
