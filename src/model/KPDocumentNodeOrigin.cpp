/*
 * Supplies the document's modification date, spelling tag and generator details, working out the
 * first two on demand and then keeping them.
 */
#include "model/KPDocumentNode.h"

#include "platform/SpellChecker.h"

#include <QFileInfo>

QDateTime KPDocumentNode::modificationDate()
{
    if (_modificationDate.isValid())
        return _modificationDate;
    const QString path = workingPath();
    const QDateTime modified = path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified();
    // The current time is not stored, so a later call can still pick up the file's date.
    if (!modified.isValid())
        return QDateTime::currentDateTime();
    _modificationDate = modified;
    return modified;
}

qint64 KPDocumentNode::spellDocumentTag()
{
    // Zero stands for no tag requested yet.
    if (_spellDocumentTag == 0)
        _spellDocumentTag = platform::SpellChecker::shared().uniqueSpellDocumentTag();
    return _spellDocumentTag;
}

void KPDocumentNode::setDocumentOrigin(qint32 generator, quint64 version)
{
    _documentGenerator = generator;
    _generatorVersion = version;
}
