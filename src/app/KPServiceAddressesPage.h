#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// The settings' "Online Services" section: one field per service address
// (KPServiceAddresses). A typed address is kept when the field is left, once
// it is https (or http on this computer); a refused one stays in its field
// with the reason below it and changes nothing. An emptied field removes the
// setting, so that service is not configured.
class KPServiceAddressesPage : public QWidget
{
    Q_OBJECT

public:
    explicit KPServiceAddressesPage(QWidget *parent = nullptr);

    // Shows the stored addresses in the fields nobody is typing in.
    void refresh();
    QLineEdit *field(const QString &key) const;
    QLabel *problemLabel(const QString &key) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void store(const QString &key, bool address);
};
