#pragma once

#include <QPushButton>
#include <QUrl>

// A button that looks and acts like a web link: blue, underlined, a
// pointing hand over it. A click is delivered once: to whoever listens to
// `clicked`, or, with no listener, by opening the link.
class NCLinkButton : public QPushButton
{
    Q_OBJECT

public:
    explicit NCLinkButton(const QString &title = {}, QWidget *parent = nullptr);

    // The link is kept as the button's alternate title, in its full text form.
    QString alternateTitle() const { return _alternateTitle; }
    void setAlternateTitle(const QString &title);
    void setURL(const QUrl &url);
    QUrl getURL() const;

    // Activates the button as a click would; false when it is disabled.
    bool sendAction();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateContents();
    void resetCursorRects();
    void deliver();

    QString _alternateTitle;
};
