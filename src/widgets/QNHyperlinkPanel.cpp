/*
 * Runs a modal dialog with a label field and a link field and answers the tag of the button that
 * ended it. The show methods fill in the link and block in exec until buttonAction passes the tag
 * to done. The texts stay in their fields, so callers read them after the call returns.
 */
#include "widgets/QNHyperlinkPanel.h"

#include "platform/Bundle.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qnhyperlinkpanel {

QString text(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}

} // namespace qnhyperlinkpanel

QNHyperlinkPanel::QNHyperlinkPanel(QWidget *parent)
    : QDialog(parent)
    , _okButton(new QPushButton(qnhyperlinkpanel::text("OK"), this))
    , _cancelButton(new QPushButton(qnhyperlinkpanel::text("Cancel"), this))
    , _labelTextField(new QLineEdit(this))
    , _urlTextField(new QLineEdit(this))
{
    setWindowTitle(qnhyperlinkpanel::text("Hyperlink"));
    // The tag becomes the result of exec. 1 and 0 equal QDialog's Accepted and Rejected, so
    // closing with Escape answers the same as Cancel.
    _okButton->setProperty("tag", 1);
    _cancelButton->setProperty("tag", 0);
    _okButton->setDefault(true);
    auto *form = new QFormLayout;
    form->addRow(qnhyperlinkpanel::text("Label:"), _labelTextField);
    form->addRow(qnhyperlinkpanel::text("Link:"), _urlTextField);
    _urlTextField->setMinimumWidth(320);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(_cancelButton, QDialogButtonBox::RejectRole);
    buttons->addButton(_okButton, QDialogButtonBox::AcceptRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    for (QPushButton *button : { _okButton, _cancelButton })
        connect(button, &QPushButton::clicked, this, [this, button] { buttonAction(button); });
}

QString QNHyperlinkPanel::label() const
{
    return _labelTextField->text();
}

QString QNHyperlinkPanel::linkString() const
{
    return _urlTextField->text();
}

void QNHyperlinkPanel::setLinkString(const QString &link)
{
    _urlTextField->setText(link);
}

QString QNHyperlinkPanel::linkForTypedText(const QString &text)
{
    // Text such as host/a gains the prefix, while text with "://" anywhere in it is left alone.
    // The "mailto:" test is case-sensitive.
    if (text.contains(QLatin1String("://")) || text.startsWith(QLatin1String("mailto:")))
        return text;
    return QStringLiteral("https://") + text;
}

QUrl QNHyperlinkPanel::link() const
{
    // Strict mode turns malformed text down instead of repairing it. No scheme is added here;
    // linkForTypedText does that as a separate step.
    const QUrl url(linkString(), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void QNHyperlinkPanel::buttonAction(QPushButton *sender)
{
    // Taking the focus ends any editing in the fields first.
    sender->setFocus();
    done(sender->property("tag").toInt());
}

int QNHyperlinkPanel::showModalHyperlinkPanelWithURLString(const QString &link)
{
    setLinkString(link);
    _labelTextField->setFocus();
    const int response = exec();
    hide();
    return response;
}

int QNHyperlinkPanel::showModalHyperlinkPanelWithURL(const QUrl &url)
{
    // The fully encoded form keeps percent escapes, so the strict parse in link() can read the
    // text back.
    return showModalHyperlinkPanelWithURLString(
        url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded));
}
