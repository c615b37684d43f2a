#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Speaks short notices to screen readers ("New topic was added"). This Qt
// has no announcement event, so each window gets one small notification
// label that stays out of sight; an announcement sets its text and sends
// the name-changed and show events assistive tools listen for.
//
//     KPAccessibilityAnnouncer::announce(mapView, QStringLiteral("New topic was added"));
//
// The text is looked up in the "Accessibility" translation context, the
// English text being the key. Main thread only.
class KPAccessibilityAnnouncer : public QObject
{
    Q_OBJECT

public:
    // The announcer of the widget's window, made on first use; null without widget.
    static KPAccessibilityAnnouncer *forWidget(QWidget *widget);
    static void announce(QWidget *widget, const QString &englishText);

    void announce(const QString &englishText);
    QLabel *label() const { return _label; }
    // What was announced last in any window, for tests and the log.
    static QString lastAnnouncement();
    static void clearLastAnnouncement();

private:
    explicit KPAccessibilityAnnouncer(QWidget *window);

    QPointer<QLabel> _label;
};
