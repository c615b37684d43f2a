#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>

class QLabel;

// The program's own About window: icon, name, version line and the rights
// notice of the bundle. Made once; showing it again brings the same window
// to the front, centred anew.
class KPAboutController : public QDialog
{
    Q_OBJECT

public:
    explicit KPAboutController(QWidget *parent = nullptr);

    // "Version <short version> (<build>) " from the bundle's information.
    static QString versionString();
    static QString appName();
    static QString copyright();
    static QIcon icon();

    // Fills the views, centres the window on its screen and shows it.
    void showWindow(QObject *sender);
    // Gives the rights notice the room its text needs; the window grows by
    // what the field grew, and never shrinks.
    void adjustWindowSize();
    // Opens the licence agreement with the desktop's viewer; false when the
    // bundle holds none.
    Q_INVOKABLE bool showLicense(QObject *sender = nullptr);

    QLabel *copyrightField() const { return _copyright; }

private:
    QLabel *_applicationIcon = nullptr;
    QLabel *_applicationName = nullptr;
    QLabel *_buildVersion = nullptr;
    QLabel *_copyright = nullptr;
    // Fitted to its contents once, when first shown; it only grows after.
    bool _fitted = false;
};
