#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// What the desktop does with a written file: open it with the application
// the desktop names for its type, or show it selected in the file manager
// (the freedesktop FileManager1 service on the session bus, else its folder
// opened). The three calls to the desktop are virtual, so tests put a
// launcher of their own in place and no desktop program starts:
//
//     KPDesktopLauncher::Scope scope(&recording);   // not owned
//     KPDesktopLauncher::openOrShowFile(path);
//
// Main thread only.
class KPDesktopLauncher
{
public:
    virtual ~KPDesktopLauncher() = default;

    // The desktop entry of the application that opens files of the file's
    // type; empty when the desktop names none.
    virtual QString applicationForFile(const QString &path);
    // Hands the address to the desktop; false when it refused.
    virtual bool openUrl(const QUrl &url);
    // Asks the file manager to show the files selected; false when no file
    // manager answers.
    virtual bool showItems(const QList<QUrl> &files);

    // Opens the file with its application, or, when no application takes
    // its type, shows it selected in the file manager.
    static void openOrShowFile(const QString &path);
    // Shows the file selected in the file manager, else opens its folder.
    static void showFile(const QString &path);

    // The launcher in place: the desktop's own unless a scope put another.
    static KPDesktopLauncher &current();

    // Puts a launcher in place while it lives.
    class Scope
    {
    public:
        explicit Scope(KPDesktopLauncher *launcher);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        KPDesktopLauncher *_previous;
    };
};
