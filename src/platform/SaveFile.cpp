#include "platform/SaveFile.h"

#include <QSaveFile>

namespace platform {

bool commitSaveFile(QSaveFile &file)
{
    return file.flush() && file.commit();
}

} // namespace platform
