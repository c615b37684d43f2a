/*
 * Speaks short messages to screen readers by changing the name of a tiny label and sending
 * accessibility events for it. The static announce() finds or creates the announcer of the
 * widget's window through forWidget() and hands the text on. The last English text is shared by
 * all windows and is recorded even when there is no window to announce in.
 */
#include "views/KPAccessibilityAnnouncer.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>

namespace accessibilityannouncer {
const char *const announcerProperty = "KPAccessibilityAnnouncer";

QString &lastText()
{
    static QString text;
    return text;
}
} // namespace accessibilityannouncer

// Announcer and label are both children of the window and are deleted with it.
KPAccessibilityAnnouncer::KPAccessibilityAnnouncer(QWidget *window)
    : QObject(window)
{
    // Shown, so the accessibility tree lists it, but one pixel in the
    // corner, under everything else, so no one sees it.
    _label = new QLabel(window);
    _label->setObjectName(QStringLiteral("KPAccessibilityAnnouncement"));
    _label->setAccessibleName(QString());
    _label->setGeometry(0, 0, 1, 1);
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    _label->lower();
    _label->show();
}

KPAccessibilityAnnouncer *KPAccessibilityAnnouncer::forWidget(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    if (!window)
        return nullptr;
    // The window carries its announcer as a dynamic property, so widgets of one window share a
    // single label instead of adding one per call.
    auto *announcer = window->property(accessibilityannouncer::announcerProperty)
                          .value<KPAccessibilityAnnouncer *>();
    if (!announcer) {
        announcer = new KPAccessibilityAnnouncer(window);
        window->setProperty(
            accessibilityannouncer::announcerProperty, QVariant::fromValue(announcer));
    }
    return announcer;
}

void KPAccessibilityAnnouncer::announce(QWidget *widget, const QString &englishText)
{
    accessibilityannouncer::lastText() = englishText;
    if (KPAccessibilityAnnouncer *announcer = forWidget(widget))
        announcer->announce(englishText);
}

void KPAccessibilityAnnouncer::announce(const QString &englishText)
{
    accessibilityannouncer::lastText() = englishText;
    if (!_label)
        return;
    // The English text is itself the lookup key; without a matching translation it is announced as
    // it stands.
    const QString text
        = QCoreApplication::translate("Accessibility", englishText.toUtf8().constData());
    _label->setText(text);
    _label->setAccessibleName(text);
    // The label is up to date by now, so a reader started later still finds the latest text; only
    // the events are saved.
    if (!QAccessible::isActive())
        return;
    // The name is set before the events go out, because a reader may ask for it in response.
    QAccessibleEvent named(_label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(_label, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QString KPAccessibilityAnnouncer::lastAnnouncement()
{
    return accessibilityannouncer::lastText();
}

void KPAccessibilityAnnouncer::clearLastAnnouncement()
{
    // Only the record is emptied; the labels keep their text.
    accessibilityannouncer::lastText().clear();
}
