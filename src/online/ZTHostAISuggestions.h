#pragma once

#include "model/KPSelection.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QPointer>
#include <QVariantMap>
#include <functional>

class KPDocumentNode;
class QNetworkReply;

// The assistant's host side: what the assistant page of a document window
// reads and writes, and the one request it may make. The page never
// reaches the network and never sees the user's own key: it asks the host
// to post its chat request, and the host sends it to the configured
// OpenAI-compatible endpoint with the key (or the account's token). The
// page's changes form one undo step under the first name it announces.
//
//     ZTHostAISuggestions assistant(document, [context] { return context->selection(); }, options);
//     assistant.saveState("Shorten");
//     assistant.postChatCompletion(request, [&](const QJsonObject &reply, const QString &error) { ... });
//     assistant.setData("AIReplace", text);
//     assistant.setData("endmodal", "ok");
//
// Main thread only.
class ZTHostAISuggestions : public QObject
{
    Q_OBJECT

public:
    using SelectionProvider = std::function<KPSelection::Ptr()>;
    using ChatCompletion = std::function<void(const QJsonObject &reply, const QString &error)>;

    // Without options a run takes the general-purpose ones (optionsForAssist)
    // and replaces what it works on.
    ZTHostAISuggestions(KPDocumentNode *document, SelectionProvider selection, const QVariantMap &options = {});
    ~ZTHostAISuggestions() override;

    QVariantMap options() const { return _options; }
    QString undoActionName() const { return _undoActionName; }

    // The page's data exchange.
    QString dataForKey(const QString &key) const;
    void setData(const QString &key, const QString &value);
    // The page announces the name of the change it is about to make.
    void saveState(const QString &actionName);

    // The "toolbox" entry of the assistant's commands, read once; empty when
    // the commands have none.
    static QVariantMap optionsForAssist();

    // File types the page may upload.
    QStringList supportedUploadTypes() const;
    // Whether the page may upload files: the account's assistant and its
    // uploads are on and the user has not turned data uploads off.
    bool uploadsAllowed() const;
    // The run shows the assistant's settings instead of a command.
    bool isSettingsRun() const;

    // Posts the page's chat request to the assistant endpoint; the
    // completion gets the reply object, or the error text. Fails at once
    // when no endpoint is configured or it may not carry the key.
    void postChatCompletion(const QJsonObject &request, ChatCompletion completion);

Q_SIGNALS:
    // "endmodal" arrived: "ok" or "cancel".
    void finished(const QString &result);

private:
    QString textToWorkOn() const;
    void replaceTextToWorkOn(const QString &text);

    QPointer<KPDocumentNode> _document;
    SelectionProvider _selection;
    QVariantMap _options;
    QVariantMap _data;
    QString _undoActionName;
    QPointer<QNetworkReply> _request;
};
