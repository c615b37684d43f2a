#include "webhost/ZTWebView.h"

#include "webhost/ZTHostHandler.h"
#include "webhost/ZTWebViewHost.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>

ZTWebView::ZTWebView(ZTWebViewHost *host, QWidget *parent)
    : QWebEngineView(parent)
    , _host(host)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

ZTWebView::~ZTWebView() = default;

void ZTWebView::prepareHostWindow(QWidget *window)
{
    // The engine renders into an OpenGL texture. A window first made for
    // plain painting is destroyed and made anew, with a new id and at
    // another place, the first time such a widget enters it; a hidden
    // texture widget present when the window is made gives it that surface
    // from the start. Platforms without OpenGL never recreate the window.
    static const bool hasOpenGL = [] {
        QOpenGLContext context;
        return context.create();
    }();
    if (!hasOpenGL || window->testAttribute(Qt::WA_WState_Created))
        return;
    auto *placeholder = new QOpenGLWidget(window);
    placeholder->setObjectName(QStringLiteral("webSurfacePlaceholder"));
    placeholder->setAttribute(Qt::WA_DontShowOnScreen);
    placeholder->hide();
}

bool ZTWebView::event(QEvent *event)
{
    // Keys and drops reach the widget the engine renders into, a child made
    // when a page first shows: watch it as it comes.
    if (event->type() == QEvent::ChildPolished) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
    }
    if (event->type() == QEvent::Drop)
        keepDrop(static_cast<QDropEvent *>(event)->mimeData());
    return QWebEngineView::event(event);
}

void ZTWebView::keepDrop(const QMimeData *source)
{
    // The page asks for it later ("dropItems"), when the drag's own data is gone.
    auto copy = std::make_unique<QMimeData>();
    for (const QString &format : source ? source->formats() : QStringList())
        copy->setData(format, source->data(format));
    _draggedPasteboard = std::move(copy);
}

bool ZTWebView::eventFilter(QObject *watched, QEvent *event)
{
    const bool escape = event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    if (escape && !_bypassEscapeKey)
        Q_EMIT escapePressed();
    if (escape && _bypassEscapeKey) {
        if (_host && _host->handler())
            _host->handler()->setDataForKey(QStringLiteral("cancel"), QStringLiteral("endmodal"));
        // The page never sees it; the dialog holding the view does.
        if (parentWidget())
            QCoreApplication::sendEvent(parentWidget(), event);
        return true;
    }
    if (event->type() == QEvent::Drop)
        keepDrop(static_cast<QDropEvent *>(event)->mimeData());
    return QWebEngineView::eventFilter(watched, event);
}
