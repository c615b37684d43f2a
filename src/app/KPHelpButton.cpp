/*
 * Makes a tool button that carries its help topic as the "tag" property and, when clicked, sends
 * an action through the shared router with itself as the sender.
 */
#include "app/KPHelpButton.h"

#include "app/KPActionRouter.h"
#include "platform/Bundle.h"

#include <QApplication>
#include <QStyle>
#include <QToolButton>

namespace KPHelpButton {

QToolButton *make(int tag, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("helpByTagFor"));
    button->setProperty("tag", tag);
    button->setText(QStringLiteral("?"));
    button->setIcon(
        QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton, nullptr, button));
    button->setAutoRaise(true);
    const QString help = platform::Bundle::main().localizedString(QStringLiteral("Help"));
    button->setToolTip(help);
    button->setAccessibleName(help);
    // The button is also the connection's context, so the lambda cannot run with a pointer to a
    // deleted button.
    QObject::connect(button, &QToolButton::clicked, button,
        [button] { KPActionRouter::shared().sendAction("helpByTagFor", nullptr, button); });
    return button;
}

} // namespace KPHelpButton
