#pragma once

#include <QDialog>
#include <QUrl>

class QLineEdit;
class QPushButton;

// Asks for a link and its label. The OK button answers 1, Cancel 0:
//
//     QNHyperlinkPanel panel(window);
//     panel.labelTextField()->setText(title);
//     if (panel.showModalHyperlinkPanelWithURLString(current) == 1)
//         addLink(panel.linkString(), panel.label());
class QNHyperlinkPanel : public QDialog
{
    Q_OBJECT

public:
    explicit QNHyperlinkPanel(QWidget *parent = nullptr);

    QPushButton *okButton() const { return _okButton; }
    QPushButton *cancelButton() const { return _cancelButton; }
    QLineEdit *labelTextField() const { return _labelTextField; }
    QLineEdit *urlTextField() const { return _urlTextField; }

    QString label() const;
    QString linkString() const;
    void setLinkString(const QString &link);
    // The link as typed, with "https://" before it when it names no scheme
    // and is no "mailto:" address.
    static QString linkForTypedText(const QString &text);
    // The link as a URL; empty when the text is not a valid one.
    QUrl link() const;

    // Shows the panel with the link text and waits for a button; answers its tag.
    int showModalHyperlinkPanelWithURLString(const QString &link);
    int showModalHyperlinkPanelWithURL(const QUrl &url);
    int showModalHyperlinkPanel() { return showModalHyperlinkPanelWithURL(QUrl()); }

    // A button of the panel ends it with its tag (the "tag" property).
    void buttonAction(QPushButton *sender);

private:
    QPushButton *_okButton;
    QPushButton *_cancelButton;
    QLineEdit *_labelTextField;
    QLineEdit *_urlTextField;
};
