#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <memory>

class QThread;

// Where a hosted view's page is loaded from: a folder of static files whose
// manifest ("distribution.json": every file with its SHA-256 digest, the build
// revision) carries an RSA signature ("distribution.json.sig") made with the
// key whose public half is compiled in. A folder is used only when the
// signature and every listed file check out, at each load.
//
// Each view has a bundle copy (signed by the build, beside the program) and
// may have an updated copy in the user's data folder, fetched by the view's
// updater from the resource server. The newer valid copy wins; a damaged
// copy falls back to the other one. The resource server address is the user
// default "webviews_resource_url", empty unless set, so no update runs by
// default; it must be https (plain http only to a loopback host).
//
//     const QUrl folder = ZTWebViewDist::localViewURL(QStringLiteral("kanban"));
//     if (folder.isEmpty()) ...   // no valid copy: show a fallback page
//
// The class operations read files only and may run on any thread; updaters
// are made and started on the main thread, each checking on a thread of its own.
class ZTWebViewDist
{
    Q_DISABLE_COPY_MOVE(ZTWebViewDist)

public:
    ~ZTWebViewDist();

    // The views with page bundles.
    static QStringList viewNames();

    // The verified folder of `view` (a file URL ending in "/"), or empty when
    // no copy passes; then the view's updater is asked to check soon.
    static QUrl localViewURL(const QString &view);
    // A single file, "<view>/<path>", inside the verified folder of its view;
    // empty when the view has none or the path is not a plain relative one.
    static QUrl localViewResourceURL(const QString &path);
    static QString versionInfoForView(const QString &view);
    // Every view's text: zentalydialogs, kanban, timeline, yearwheel and
    // tasksync, then the other views.
    static QStringList versionInfoForAllViews();

    // True when `folder` is a valid distribution; `reason` says why not.
    static bool checkDistributionAtPath(const QString &folder, QString *reason = nullptr);
    // RSA PKCS#1 v1.5 over SHA-256 with the distribution key; a signature must
    // be 256 bytes and the data not empty.
    static bool verifySignature(const QByteArray &data, const QByteArray &signature);
    // A manifest path: relative, "/"-separated, no empty, "." or ".." segment, no backslash.
    static bool isValidManifestPath(const QString &path);
    // "localhost" or a loopback address: the only hosts plain http may reach.
    static bool isLoopbackHost(const QString &host);
    // Same scheme, host and port (the scheme's default port when none is
    // given); an invalid address has no origin.
    static bool isSameOrigin(const QUrl &a, const QUrl &b);
    // Exactly 64 hexadecimal digits, either case, into 32 bytes.
    static bool parseDigest(const QString &hex, QByteArray *out);

    static void checkUpdatesForAllViews();
    static void checkUpdatesForView(const QString &view);
    // Deletes the updated copies of the current service pack.
    static void removeAllUpdates();
    static ZTWebViewDist *updaterForView(const QString &view);
    // Asks the main loop for one check of every view once the program runs.
    static void scheduleLaunchCheck();

    static QString bundleViewsFolder();
    static QString updatedViewsFolder();
    // Tests point the two folders elsewhere; empty returns to the default.
    static void setBundleViewsFolder(const QString &folder);
    static void setUpdatedViewsFolder(const QString &folder);
    // The server folder of a view's files, empty when no valid server is set.
    static QUrl serverFolderUrl(const QString &view);
    // Limits of one download (the whole manifest or file); tests shrink them.
    static void setDownloadLimits(qint64 maxBytes, int timeoutMs);

    // Starts this view's update check on its own thread when due and none runs.
    void checkForUpdates();
    bool isChecking() const;
    // Seconds since the epoch before which no check starts.
    double nextCheckTime() const { return _nextCheckTime; }
    void setNextCheckTime(double seconds) { _nextCheckTime = seconds; }

private:
    explicit ZTWebViewDist(const QString &view);
    void runUpdateCheck(const QUrl &server);

    QString _viewname;
    std::unique_ptr<QThread> _thread;
    std::atomic<double> _nextCheckTime { 0 };
    std::atomic<bool> _abort { false };
};
