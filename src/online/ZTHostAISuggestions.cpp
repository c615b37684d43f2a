#include "online/ZTHostAISuggestions.h"

#include "app/KPAssistantMenus.h"
#include "app/KPPreferences.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "online/KPAccount.h"
#include "online/KPOnline.h"
#include "online/KPOnlineSettings.h"
#include "online/ZTAServer.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {
namespace aisuggestionsdetail {

    // The focused text object and its text to work on: the selection, or
    // all of it when nothing is selected.
    struct FocusedText
    {
        QWidget *widget = nullptr;
        QString text;
    };

    FocusedText focusedText()
    {
        QWidget *focus = QApplication::focusWidget();
        if (auto *line = qobject_cast<QLineEdit *>(focus))
            return { line, line->hasSelectedText() ? line->selectedText() : line->text() };
        if (auto *edit = qobject_cast<QTextEdit *>(focus)) {
            const QTextCursor cursor = edit->textCursor();
            return { edit, cursor.hasSelection() ? cursor.selectedText().replace(QChar(0x2029), QLatin1Char('\n'))
                                                 : edit->toPlainText() };
        }
        if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
            const QTextCursor cursor = plain->textCursor();
            return { plain, cursor.hasSelection() ? cursor.selectedText().replace(QChar(0x2029), QLatin1Char('\n'))
                                                  : plain->toPlainText() };
        }
        return {};
    }

    // Replaces through the widget's own undoable editing.
    template <class Edit> void replaceInTextEdit(Edit *edit, const QString &text)
    {
        QTextCursor cursor = edit->textCursor();
        if (!cursor.hasSelection())
            cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        edit->setTextCursor(cursor);
    }

} // namespace aisuggestionsdetail
} // namespace

using namespace aisuggestionsdetail;

ZTHostAISuggestions::ZTHostAISuggestions(KPDocumentNode *document, SelectionProvider selection, const QVariantMap &options)
    : _document(document)
    , _selection(std::move(selection))
    , _options(options)
{
    if (_options.isEmpty()) {
        _options = optionsForAssist();
        _options.insert(QStringLiteral("Replace"), 1);
    }
    if (!_options.isEmpty())
        _data.insert(QStringLiteral("AICommand"),
            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(_options)).toJson(QJsonDocument::Compact)));
}

ZTHostAISuggestions::~ZTHostAISuggestions()
{
    if (_request)
        _request->abort();
}

QString ZTHostAISuggestions::textToWorkOn() const
{
    if (const FocusedText focused = focusedText(); focused.widget)
        return focused.text;
    const KPSelection::Ptr selection = _selection ? _selection() : nullptr;
    if (!selection)
        return {};
    if (KPBranchNode *branch = selection->topmostBranchNode())
        return branch->title();
    const QList<KPNode *> comments = selection->allFloatingComments();
    if (!comments.isEmpty()) {
        if (auto *comment = qobject_cast<KPCommentNode *>(comments.first()))
            return comment->title();
    }
    return {};
}

void ZTHostAISuggestions::replaceTextToWorkOn(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        if (!line->hasSelectedText())
            line->selectAll();
        line->insert(text);
        return;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(focus))
        return replaceInTextEdit(edit, text);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return replaceInTextEdit(plain, text);
    const KPSelection::Ptr selection = _selection ? _selection() : nullptr;
    if (!selection)
        return;
    if (KPBranchNode *branch = selection->topmostBranchNode()) {
        branch->setTitle(text);
        return;
    }
    const QList<KPNode *> comments = selection->allFloatingComments();
    if (!comments.isEmpty()) {
        // A floating comment's title is its text.
        if (auto *comment = qobject_cast<KPCommentNode *>(comments.first()))
            comment->setTextString(text);
    }
}

QString ZTHostAISuggestions::dataForKey(const QString &key) const
{
    // The user's own key stays with the host, which sends it itself.
    if (key == QLatin1String("OpenAIAPIKey"))
        return {};
    if (_data.contains(key))
        return _data.value(key).toString();
    const KPAccount *account = KPAccount::info();
    if (key == QLatin1String("OpenAIEndPoint")) {
        KPAccount none;
        return (account ? account : &none)->openAIEndPoint();
    }
    if (key == QLatin1String("AIGetSelText"))
        return textToWorkOn();
    if (key == QLatin1String("UseOwnKey"))
        return KPPreferences::ownAIKeyUsed() ? QStringLiteral("1") : QStringLiteral("0");
    // "1" means the uploads are allowed.
    if (key == QLatin1String("DisableAIFileUpload"))
        return uploadsAllowed() ? QStringLiteral("1") : QStringLiteral("0");
    if (key == QLatin1String("Replace"))
        return _options.value(QStringLiteral("Replace")).toString();
    return {};
}

void ZTHostAISuggestions::saveState(const QString &actionName)
{
    if (_undoActionName.isEmpty())
        _undoActionName = actionName;
}

void ZTHostAISuggestions::setData(const QString &key, const QString &value)
{
    if (key == QLatin1String("OpenAIAPIKey")) {
        // Straight to the protected store; never kept with the page's data.
        KPPreferences::setOpenAIKey(value);
        return;
    }
    _data.insert(key, value);
    if (key == QLatin1String("AIReplace")) {
        replaceTextToWorkOn(value);
    } else if (key == QLatin1String("endmodal")) {
        if (_document && !_undoActionName.isEmpty())
            _document->undoSaveState(tr(qPrintable(_undoActionName)));
        Q_EMIT finished(value);
    }
}

QVariantMap ZTHostAISuggestions::optionsForAssist()
{
    static const QVariantMap toolbox = KPAssistantMenus::localizedCommands()
                                           .value(QLatin1String("toolbox"))
                                           .toObject()
                                           .toVariantMap();
    return toolbox;
}

bool ZTHostAISuggestions::uploadsAllowed() const
{
    const KPAccount *account = KPAccount::info();
    return account && account->AIEnabledFileUpload();
}

bool ZTHostAISuggestions::isSettingsRun() const
{
    return _options.value(QStringLiteral("command")).toString() == QLatin1String("###settings###");
}

QStringList ZTHostAISuggestions::supportedUploadTypes() const
{
    if (KPPreferences::ownAIKeyUsed())
        return { QStringLiteral("txt"), QStringLiteral("pdf") };
    return { QStringLiteral("docx"), QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("pptx"),
        QStringLiteral("txt"), QStringLiteral("mp3"), QStringLiteral("wav") };
}

void ZTHostAISuggestions::postChatCompletion(const QJsonObject &request, ChatCompletion completion)
{
    const KPAccount *account = KPAccount::info();
    KPAccount none;
    const QUrl endpoint(account ? account->openAIEndPoint() : none.openAIEndPoint());
    auto fail = [this, completion](const QString &error) {
        QTimer::singleShot(0, this, [completion, error] { completion({}, error); });
    };
    if (endpoint.isEmpty())
        return fail(KPOnlineSettings::notConfigured(tr("assistant's chat service")));
    if (!KPOnlineSettings::mayCarrySecrets(endpoint))
        return fail(tr("The assistant's chat service must be reached over https."));
    QString secret;
    if (KPPreferences::ownAIKeyUsed())
        secret = KPPreferences::openAIKey();
    else if (account)
        secret = account->accessToken;
    if (secret.isEmpty())
        return fail(KPPreferences::ownAIKeyUsed() ? tr("No key for the assistant's chat service is stored.")
                                                  : tr("Sign in to use the assistant."));
    QJsonObject body = request;
    if (!body.contains(QLatin1String("model")) && !KPOnlineSettings::chatModel().isEmpty())
        body.insert(QStringLiteral("model"), KPOnlineSettings::chatModel());
    QNetworkRequest post(endpoint);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    post.setRawHeader("Authorization", "Bearer " + secret.toUtf8());
    post.setTransferTimeout(120 * 1000);
    if (_request)
        _request->abort();
    QNetworkReply *reply = ZTAServer::server().network()->post(post, QJsonDocument(body).toJson(QJsonDocument::Compact));
    _request = reply;
    connect(reply, &QNetworkReply::finished, this, [reply, completion] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        if (status == 200 && document.isObject()) {
            completion(document.object(), {});
            return;
        }
        QString error = document.object().value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
        if (error.isEmpty())
            error = status ? tr("The assistant's chat service answered with status %1.").arg(status) : reply->errorString();
        completion({}, error);
    });
}
