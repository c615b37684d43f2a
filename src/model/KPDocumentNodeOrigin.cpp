#include "model/KPDocumentNode.h"

#include <QFileInfo>

namespace documentorigindetail {

qint64 nextSpellTag()
{
    // One tag per document for the whole session, as a spell checker hands out.
    static qint64 last = 0;
    return ++last;
}

} // namespace documentorigindetail

QDateTime KPDocumentNode::modificationDate()
{
    if (_modificationDate.isValid())
        return _modificationDate;
    const QString path = workingPath();
    const QDateTime modified = path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified();
    if (!modified.isValid())
        return QDateTime::currentDateTime();
    _modificationDate = modified;
    return modified;
}

qint64 KPDocumentNode::spellDocumentTag()
{
    if (_spellDocumentTag == 0)
        _spellDocumentTag = documentorigindetail::nextSpellTag();
    return _spellDocumentTag;
}

void KPDocumentNode::setDocumentOrigin(qint32 generator, double version)
{
    _documentGenerator = generator;
    _generatorVersion = version;
}
