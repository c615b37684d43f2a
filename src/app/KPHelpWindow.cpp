/*
 * Shows the local help pages and moves between them. The contents button, the result list and
 * links within the help folder all go through openPage(), which turns a page name into a file
 * before the browser loads it, while back and forward use the browser's own history. A search only
 * fills the list, and the page changes when a row is activated. Page changes end in
 * updateControls(), which keeps the arrow buttons in step with the history.
 */
#include "app/KPHelpWindow.h"

#include "app/KPHelpBook.h"
#include "platform/Bundle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace helpwindowdetail {

QString localized(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}

constexpr int searchLimit = 20;

} // namespace helpwindowdetail

using helpwindowdetail::searchLimit;

KPHelpWindow::KPHelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("KPHelpWindow"));
    setWindowTitle(helpwindowdetail::localized("Zentaly Help"));
    resize(820, 620);
    _back = new QToolButton(this);
    _back->setArrowType(Qt::LeftArrow);
    _back->setToolTip(helpwindowdetail::localized("Back"));
    _forward = new QToolButton(this);
    _forward->setArrowType(Qt::RightArrow);
    _forward->setToolTip(helpwindowdetail::localized("Forward"));
    auto *contents = new QToolButton(this);
    contents->setText(helpwindowdetail::localized("Contents"));
    _searchField = new QLineEdit(this);
    _searchField->setPlaceholderText(helpwindowdetail::localized("Search Help"));
    _searchField->setClearButtonEnabled(true);

    // Pages are local files: links elsewhere go to the desktop's browser,
    // never into this window.
    _browser = new QTextBrowser(this);
    // With link opening off, a click only emits anchorClicked, which leaves the decision to
    // followLink().
    _browser->setOpenLinks(false);
    _browser->setOpenExternalLinks(false);
    _browser->setSearchPaths({ KPHelpBook::folder() });
    _results = new QListWidget(this);
    // Hidden until a search lists something, so the page has the full width at first.
    _results->hide();

    auto *bar = new QHBoxLayout;
    bar->addWidget(_back);
    bar->addWidget(_forward);
    bar->addWidget(contents);
    bar->addStretch();
    bar->addWidget(_searchField);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(_results);
    splitter->addWidget(_browser);
    // Index 1 is the browser, so extra window width goes to the page rather than to the result
    // list.
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter);

    connect(_back, &QToolButton::clicked, this, &KPHelpWindow::goBack);
    connect(_forward, &QToolButton::clicked, this, &KPHelpWindow::goForward);
    connect(contents, &QToolButton::clicked, this, &KPHelpWindow::showContents);
    connect(_searchField, &QLineEdit::returnPressed, this,
        [this] { search(_searchField->text()); });
    connect(_results, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { openPage(item->data(Qt::UserRole).toString()); });
    connect(_browser, &QTextBrowser::anchorClicked, this, &KPHelpWindow::followLink);
    connect(_browser, &QTextBrowser::historyChanged, this, &KPHelpWindow::updateControls);
    updateControls();
}

bool KPHelpWindow::openPage(const QString &page)
{
    const QString path = KPHelpBook::pagePath(page);
    if (path.isEmpty())
        return false;
    _browser->setSource(QUrl::fromLocalFile(path));
    updateControls();
    return true;
}

QString KPHelpWindow::currentPage() const
{
    // The name is the file's name without its last suffix, so "/help/toc.html" gives "toc", the
    // form openPage() takes.
    const QUrl source = _browser->source();
    return source.isEmpty() ? QString() : QFileInfo(source.toLocalFile()).completeBaseName();
}

bool KPHelpWindow::canGoBack() const { return _browser->isBackwardAvailable(); }
bool KPHelpWindow::canGoForward() const { return _browser->isForwardAvailable(); }

void KPHelpWindow::goBack()
{
    _browser->backward();
    updateControls();
}

void KPHelpWindow::goForward()
{
    _browser->forward();
    updateControls();
}

int KPHelpWindow::search(const QString &text)
{
    // The list owns its rows, and clearing it deletes those of the previous search.
    _results->clear();
    for (const KPHelpBook::Item &item : KPHelpBook::search(text, searchLimit)) {
        auto *row = new QListWidgetItem(item.title, _results);
        // The row shows the title but keeps the file name beside it, because activating the row
        // opens the page by that name.
        row->setData(Qt::UserRole, item.filename);
    }
    _results->setVisible(_results->count() > 0);
    return _results->count();
}

void KPHelpWindow::followLink(const QUrl &url)
{
    if (url.isLocalFile() || url.isRelative()) {
        // Resolved against the shown page: from "/help/toc.html", the link "keys.html#a" becomes
        // "/help/keys.html#a".
        const QUrl resolved = _browser->source().resolved(url);
        const QFileInfo file(resolved.toLocalFile());
        // Only a file directly in the help folder qualifies. The path is compared before
        // openPage() is asked, since that call sees just the base name and would open a help page
        // of the same name for a file elsewhere.
        if (file.absolutePath() == QFileInfo(KPHelpBook::folder()).absoluteFilePath()
            && openPage(file.completeBaseName())) {
            // The scroll has to follow openPage(), because the anchor belongs to the page just
            // loaded.
            if (url.hasFragment())
                _browser->scrollToAnchor(url.fragment());
            return;
        }
        // Reached only when the target did not open as a help page; a bare "#name" can still
        // scroll within the shown text.
        if (url.isRelative() && url.path().isEmpty() && url.hasFragment())
            _browser->scrollToAnchor(url.fragment());
        return;
    }
    // Other schemes, plain http among them, are ignored.
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("mailto"))
        KPHelpBook::openAddress(url.toString());
}

void KPHelpWindow::updateControls()
{
    _back->setEnabled(canGoBack());
    _forward->setEnabled(canGoForward());
}
