#include "foundation/system/NSProcessInfoEx.h"

#include <QStringList>
#include <QSysInfo>

namespace NSProcessInfoEx {

OperatingSystemVersion OSVersion()
{
    const QStringList parts = QSysInfo::productVersion().split(u'.');
    long numbers[3] = { 0, 0, 0 };
    for (qsizetype i = 0; i < parts.size() && i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toLong(&ok);
        if (!ok)
            return {};
    }
    return OperatingSystemVersion { numbers[0], numbers[1], numbers[2] };
}

} // namespace NSProcessInfoEx
