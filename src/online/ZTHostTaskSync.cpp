#include "online/ZTHostTaskSync.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPTaskSupport.h"
#include "online/KPAccount.h"
#include "online/KPOnlineSettings.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

namespace {
namespace tasksyncdetail {

    bool isOnlineTask(KPBranchNode *branch)
    {
        const KPTaskSupport *tasks = KPTaskSupport::installed();
        return tasks && branch->taskNode() && tasks->isOnlineTask(branch->taskNode().get());
    }

} // namespace tasksyncdetail
} // namespace

using namespace tasksyncdetail;

ZTHostTaskSync::ZTHostTaskSync(KPDocumentNode *document)
    : _document(document)
{
}

ZTHostTaskSync::~ZTHostTaskSync() = default;

void ZTHostTaskSync::destroy() { _page = nullptr; }

QUrl ZTHostTaskSync::URL() const
{
    QUrl address = KPOnlineSettings::developerOverride(QStringLiteral("tasksync_url"));
    if (address.isEmpty()) {
        const KPAccount *account = KPAccount::info();
        const QString base = account ? account->tarsiloFullResourceDataUrl() : QString();
        if (base.isEmpty())
            return {};
        address = QUrl(base + QStringLiteral("tasksync/index.html"));
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), QStringLiteral("linux"));
    query.addQueryItem(QStringLiteral("lan"), KPOnlineSettings::pageLanguage());
    query.addQueryItem(QStringLiteral("theme"), KPOnlineSettings::pageTheme());
    const KPAccount *account = KPAccount::info();
    query.addQueryItem(QStringLiteral("rev"), account ? account->webRev : QString());
    address.setQuery(query);
    return address;
}

QString ZTHostTaskSync::taskApiURL() const
{
    const KPAccount *account = KPAccount::info();
    return account ? account->researchApiUrl : QString();
}

QString ZTHostTaskSync::dataForKey(const QString &key) const
{
    if (key == QLatin1String("taskapiurl"))
        return taskApiURL();
    return _data.value(key).toString();
}

void ZTHostTaskSync::setData(const QString &key, const QString &value)
{
    const bool out = key == QLatin1String("TaskSyncOut");
    if (!out && key != QLatin1String("TaskSyncIn"))
        return;
    _data.insert(key, value);
    if (_document)
        _document->notifyTaskSyncChange(out ? QStringLiteral("tasksyncout") : QStringLiteral("tasksyncin"));
}

void ZTHostTaskSync::send(const QString &event, std::function<void(bool)> completion)
{
    if (!_page) {
        if (completion)
            completion(false);
        return;
    }
    _page(event, std::move(completion));
}

void ZTHostTaskSync::syncAll()
{
    if (!_document)
        return;
    bool marked = _document->isTaskSyncEnabled(true);
    if (!marked) {
        for (KPBranchNode *branch : _document->allBranches()) {
            if (isOnlineTask(branch)) {
                marked = true;
                break;
            }
        }
    }
    if (marked) {
        send(QStringLiteral("tasksync"));
        return;
    }
    platform::AlertRequest request;
    request.style = platform::AlertRequest::Style::Informational;
    request.messageText = tr("The document does not have any tasks marked to be included in the Task System.");
    request.informativeText = tr("Please select the tasks you want to add to the Task System and check the 'Include in "
                                 "Task System' from the Task panel.");
    request.buttons = { { tr("OK"), 1 } };
    platform::AlertPresenter::run(request);
}

void ZTHostTaskSync::syncIncoming() { send(QStringLiteral("tasksyncin")); }
void ZTHostTaskSync::syncOutgoing() { send(QStringLiteral("tasksyncout")); }
void ZTHostTaskSync::syncCancel() { send(QStringLiteral("cancel")); }

void ZTHostTaskSync::syncDisable()
{
    if (!_document)
        return;
    QList<QPointer<KPBranchNode>> branches;
    for (KPBranchNode *branch : _document->allBranches())
        branches.append(branch);
    send(QStringLiteral("tasksyncclear"), [branches](bool ok) {
        const KPTaskSupport *tasks = KPTaskSupport::installed();
        if (!ok || !tasks)
            return;
        for (const QPointer<KPBranchNode> &branch : branches) {
            if (branch && branch->taskNode())
                tasks->setOnlineTask(branch->taskNode().get(), false);
        }
    });
}

bool KPOnlineTaskSyncSupport::isTaskSyncAvailable() const
{
    const KPAccount *account = KPAccount::info();
    return account && account->isTaskSyncAvailable();
}

std::unique_ptr<KPTaskSyncSupport::TaskSync> KPOnlineTaskSyncSupport::taskSyncForDocumentNode(KPDocumentNode *document) const
{
    return std::make_unique<ZTHostTaskSync>(document);
}
