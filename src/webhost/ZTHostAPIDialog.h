#pragma once

#include "webhost/ZTHostMsg.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

class QLabel;
class ZTHostHandler;
class ZTWebViewHost;

// The sheet a hosted dialog page runs in: a title line above the page's web
// view. The opener's pending "createDialog" call is answered when the sheet
// ends: with the page's response ("closeDialog"), null (Escape), the error
// "terminated" (the opener opened another dialog or went away), or no value
// (no window to show it on, or the page never asked to be shown).
class ZTHostAPIDialog : public QDialog
{
    Q_OBJECT

public:
    // The sheet's end code when the page closed it.
    static constexpr int ClosedByPage = -1002;
    static constexpr int MinimumWidth = 300;
    static constexpr int MinimumHeight = 200;

    ZTHostAPIDialog(ZTWebViewHost *host, const ZTHostMsgPtr &replyMessage, const QString &title, QWidget *parent);
    ~ZTHostAPIDialog() override;

    ZTWebViewHost *host() const;
    ZTHostMsgPtr replyMessage() const { return _replyMessage; }
    QString title() const { return _title; }
    // Shown in the title line and as the window's title.
    void setTitle(const QString &title);
    QSize webViewSize() const;

    // Loads the page; false when it is no page of ours.
    bool initWebView(const QUrl &url, const QSize &contentSize);
    // The page's size, no smaller than the minimum, under the title line.
    void resizeContent(const QSize &size);
    // Destroys the page's host and lets the call go.
    void dismiss();

    // The four page functions, on every handler.
    static void bindDialogFunctions(ZTHostHandler *handler);
    static void dismissModalDialog(ZTHostHandler *opener);
    static void releaseDialogAPI(ZTHostHandler *dialogHandler);
    static void closeDialog(ZTHostHandler *dialogHandler, const QVariant &response);
    static void scheduleShownCheck(ZTHostHandler *dialogHandler);

private:
    static QVariant createDialog(ZTHostHandler *opener, ZTHostMsg &msg);
    static void showDialog(ZTHostHandler *dialogHandler, const QSize &size);
    static void runModalDialogSheet(ZTHostHandler *dialogHandler);
    static void sheetEnded(ZTHostHandler *dialogHandler, int code);
    static void checkDialogShown(ZTHostHandler *dialogHandler);
    static void endRelationSoon(ZTHostHandler *dialogHandler);

    QPointer<ZTWebViewHost> _host;
    ZTHostMsgPtr _replyMessage;
    QString _title;
    QLabel *_titleLabel;
};
