#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

// The help window: the local pages in a text browser, with back, forward,
// contents and a search over the pages' word index.
class KPHelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit KPHelpWindow(QWidget *parent = nullptr);

    // Shows the named page; false (the shown page stays) when there is none.
    bool openPage(const QString &page);
    QString currentPage() const;
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    void showContents() { openPage(QStringLiteral("toc")); }
    // Fills the result list from the index; answers the items listed.
    int search(const QString &text);

    QTextBrowser *browser() const { return _browser; }
    QListWidget *results() const { return _results; }

private:
    void followLink(const QUrl &url);
    void updateControls();

    QTextBrowser *_browser = nullptr;
    QLineEdit *_searchField = nullptr;
    QListWidget *_results = nullptr;
    QToolButton *_back = nullptr;
    QToolButton *_forward = nullptr;
};
