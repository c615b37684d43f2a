#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

#include <QNetworkReply>
class QNetworkAccessManager;

// Asks the maker's update service whether a newer version exists: a form
// POST to the "urls" table's update address, which must be https (plain
// http only to this machine, for tests). The answer is "OK" or the address
// of the update's page, taken only when it is https on the service's host.
// One check at a time. A check the user asked for reports every outcome;
// the launch check only a found update, as a notice.
class KPUpdateCheck : public QObject
{
    Q_OBJECT

public:
    explicit KPUpdateCheck(QObject *parent = nullptr);

    static QUrl updateAddress();
    // The body: "ProgName=%@&Build=%@&Language=%i&LoginDefault=1" in ASCII.
    static QByteArray requestBody(const QString &programName, const QString &build, int language);
    // The bundle's number when it has the user's language, else 49 for
    // "de", 33 "fr", 45 "da" and 0 for any other.
    static int languageNumber(const QString &languageCode, bool bundleHasLanguage, int bundleNumber);
    static bool isAcceptableServiceAddress(const QUrl &address);
    // The update page in an answer; empty for "OK" or an answer not to open.
    static QUrl updatePageInAnswer(const QByteArray &answer, const QUrl &service);

    // False when a check runs already or the address is not acceptable
    // (then a user's check reports a connection error).
    bool check(bool userAsked, const QUrl &service = updateAddress());
    bool isChecking() const { return _reply != nullptr; }

    // What the outcomes do; the application controller sets them.
    std::function<void(const QUrl &page)> showUpdate; // user's check, update found
    std::function<void(const QUrl &page)> notifyUpdate; // launch check, update found
    std::function<void()> showNoUpdate; // user's check, none
    std::function<void()> showConnectionError; // user's check, failed

Q_SIGNALS:
    void finished();

private:
    void replied();

    QNetworkAccessManager *_network = nullptr;
    QPointer<QNetworkReply> _reply;
    QUrl _service;
    bool _needsFeedback = false;
};
