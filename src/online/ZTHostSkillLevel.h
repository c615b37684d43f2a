#pragma once

#include "webhost/ZTHostHandler.h"

#include <QPointer>
#include <QSize>
#include <QUrl>

#include <QDialog>

class ZTWebViewHost;

// The skill-level page's host: shows the "featureLevel" page of the dialog
// bundle in an application-modal panel, hands it the switches of the three levels
// and of the current one, and makes the level the page closes with current.
//
//     ZTHostSkillLevel::install();          // the skill-level command now shows the page
//     ZTHostSkillLevel::runPage(window);    // or run it directly; false: no page to show
//
// A handler serves one run. Main thread only.
class ZTHostSkillLevel : public ZTHostHandler
{
    Q_OBJECT

public:
    static constexpr int PanelWidth = 682;
    static constexpr int PanelHeight = 435;

    ZTHostSkillLevel();

    // Makes the skill-level command show the page (and the plain chooser
    // when the page cannot be shown).
    static void install();
    static void uninstall();
    // Shows the page over `parent` until it ends; false when the bundle's
    // page cannot be loaded, which leaves the level alone.
    static bool runPage(QWidget *parent);
    // The page's address: the dialogs bundle's page with component
    // "featureLevel", then platform, language, theme and the account's web
    // revision.
    static QUrl URL();

    QVariant dataForKey(const QString &key) override;
    void setDataForKey(const QVariant &value, const QString &key) override;

    // The panel the page runs in; made by makePanel, which a run calls.
    QDialog *panel() const { return _panel; }
    void makePanel(QWidget *parent, QWidget *pageWidget);
    // A dictionary of switches applies its level; the panel ends with 1
    // when there is a response, 0 when there is none.
    void closeDialog(const QVariant &response);
    // The panel's content size, never below its minimum, keeping its top
    // edge and horizontal centre.
    void resizeContent(const QSize &size);

private:
    QPointer<QDialog> _panel;
    QPointer<QWidget> _pageWidget;
};
