/*
 * Builds one row for each entry of the service list and moves values between the fields and the
 * user defaults. refresh() copies settings into the fields when the page is built and each time it
 * is shown; store() runs when editing of a field finishes, checks the text and writes it. Both
 * find their widgets by object name, and a visible problem label marks a field whose text was
 * refused.
 */
#include "app/KPServiceAddressesPage.h"

#include "app/KPServiceAddresses.h"
#include "platform/UserDefaults.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

KPServiceAddressesPage::KPServiceAddressesPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pref-online"));
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(tr("Leave a field empty and its service stays off: the items that need it say that it "
                               "is not configured. Addresses must use https (plain http only on this computer)."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    layout->addStretch();
    for (const KPServiceAddresses::Entry &entry : KPServiceAddresses::entries()) {
        auto *edit = new QLineEdit(this);
        // The setting's key doubles as the object name, and the label below adds "Problem" to it;
        // field() and problemLabel() depend on both.
        edit->setObjectName(entry.key);
        edit->setClearButtonEnabled(true);
        if (entry.address)
            edit->setPlaceholderText(QStringLiteral("https://"));
        auto *problem = new QLabel(this);
        problem->setObjectName(entry.key + QStringLiteral("Problem"));
        problem->setWordWrap(true);
        problem->setStyleSheet(QStringLiteral("color: #c0392b;"));
        problem->hide();
        auto *cell = new QVBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(edit);
        cell->addWidget(problem);
        form->addRow(entry.label, cell);
        // Key and flag are captured by value, so the handler needs nothing from the loop once it
        // has ended.
        connect(edit, &QLineEdit::editingFinished, this,
            [this, key = entry.key, address = entry.address] { store(key, address); });
    }
    refresh();
}

QLineEdit *KPServiceAddressesPage::field(const QString &key) const
{
    // The fields are direct children because they are made with the page as parent and the nested
    // layouts add no widget between them.
    return findChild<QLineEdit *>(key, Qt::FindDirectChildrenOnly);
}

QLabel *KPServiceAddressesPage::problemLabel(const QString &key) const
{
    return findChild<QLabel *>(key + QStringLiteral("Problem"), Qt::FindDirectChildrenOnly);
}

void KPServiceAddressesPage::refresh()
{
    for (const KPServiceAddresses::Entry &entry : KPServiceAddresses::entries()) {
        // isHidden() reads the label's own state; isVisible() would also be false whenever the
        // page itself is not shown, and refused text would be overwritten.
        QLineEdit *edit = field(entry.key);
        // A refused address stays in its field until the user mends it.
        if (edit && !edit->hasFocus() && problemLabel(entry.key)->isHidden())
            edit->setText(platform::UserDefaults::standard().string(entry.key));
    }
}

void KPServiceAddressesPage::showEvent(QShowEvent *event)
{
    // Settings changed elsewhere while the page was hidden are picked up here.
    refresh();
    QWidget::showEvent(event);
}

void KPServiceAddressesPage::store(const QString &key, bool address)
{
    QLineEdit *edit = field(key);
    QLabel *label = problemLabel(key);
    const QString text = edit->text().trimmed();
    // Plain names, such as the chat model, skip the address check and are stored as typed, apart
    // from the trimming.
    const QString problem = address ? KPServiceAddresses::problem(text) : QString();
    // The label is updated before the early return, so accepted text also clears an older reason
    // and lets refresh() fill the field again.
    label->setText(problem);
    label->setVisible(!problem.isEmpty());
    if (!problem.isEmpty())
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // editingFinished also comes when a field is left untouched, so equal text is not written
    // again.
    if (text == defaults.string(key))
        return;
    if (text.isEmpty())
        defaults.removeObject(key);
    else
        defaults.setString(key, text);
}
