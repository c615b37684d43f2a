// What the online parts read that others wrote: the stored account record,
// and research items as strings and as dragged data, with everything a
// note or a citation takes from them (title, source, citation, files).
#include "FuzzApplication.h"
#include "online/KPAccountStore.h"
#include "online/ZTAResearchItem.h"

#include <QApplication>
#include <QMimeData>
#include <cstddef>
#include <cstdint>

namespace {

void readItem(const ZTAResearchItem &item)
{
    (void)item.noteType();
    (void)item.title();
    (void)item.sourceInfo();
    (void)item.sourceId();
    (void)item.citationInfo();
    (void)item.hasPicture();
    (void)item.hasFiles();
    for (int type = ZTAResearchItem::FilesNote; type <= ZTAResearchItem::AudioNote; ++type)
        (void)item.fileWithType(type);
    (void)item.pictureURL();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication<QApplication>("fuzz_online_records");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)KPAccountStore::decode(bytes);
    const QString text = QString::fromUtf8(bytes);
    if (const auto item = ZTAResearchItem::itemWithString(text))
        readItem(*item);
    QMimeData mime;
    mime.setText(text);
    if (const auto item = ZTAResearchItem::itemWithMimeData(&mime))
        readItem(*item);
    return 0;
}
