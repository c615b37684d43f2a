#pragma once

#include <QDialog>
#include <QTextListFormat>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTextCursor;
class QTextEdit;
class QTextTable;

// The formatting panels of the note editor. Each panel edits the text view's
// selection through a plain function, which its OK button calls and tests
// call directly:
//
//     KPTablePanel::insertTable(view->textCursor(), 2, 3);
//     KPTablePanel::run(view);     // opens the panel; inserts once it is accepted
//
// A panel is the view's window-modal sheet, freed when it closes or with
// the view; it acts on the view only while the view lives. Main thread only.
class KPTablePanel : public QDialog
{
    Q_OBJECT

public:
    explicit KPTablePanel(QWidget *parent = nullptr);
    // The grid made at the cursor.
    static QTextTable *insertTable(QTextCursor cursor, int rows, int columns);
    static void run(QTextEdit *view);

private:
    QSpinBox *_rows;
    QSpinBox *_columns;
};

class KPLinkPanel : public QDialog
{
    Q_OBJECT

public:
    explicit KPLinkPanel(QWidget *parent = nullptr);
    // Links the selection (or inserts the title, else the address, as a
    // link); an empty address removes the link of the selection.
    static void setLink(QTextCursor cursor, const QString &address, const QString &title = {});
    static void run(QTextEdit *view);

private:
    QLineEdit *_address;
    QLineEdit *_title;
};

class KPListPanel : public QDialog
{
    Q_OBJECT

public:
    explicit KPListPanel(QWidget *parent = nullptr);
    // Makes the selected paragraphs a list of the marker style at the level
    // (from 1); QTextListFormat::ListStyleUndefined takes them out of lists.
    static void setList(QTextCursor cursor, QTextListFormat::Style style, int level = 1);
    static void run(QTextEdit *view);

private:
    QComboBox *_style;
    QSpinBox *_level;
};

class KPSpacingPanel : public QDialog
{
    Q_OBJECT

public:
    explicit KPSpacingPanel(QWidget *parent = nullptr);
    // Space before and after the selected paragraphs and their line height,
    // in points and per cent.
    static void setSpacing(QTextCursor cursor, qreal before, qreal after, qreal lineHeight);
    static void run(QTextEdit *view);

private:
    QDoubleSpinBox *_before;
    QDoubleSpinBox *_after;
    QDoubleSpinBox *_lineHeight;
};

// The ruler over the note text: the current paragraph's left and right
// margins (triangles) and tab stops (ticks) in points from the text's left
// edge. Dragging a margin moves it; a click on the ruler adds a tab stop,
// dragging a stop moves it and dragging it off the ruler removes it.
class KPNoteRuler : public QWidget
{
    Q_OBJECT

public:
    explicit KPNoteRuler(QTextEdit *view, QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // The edits a drag makes, on the paragraphs of the view's selection.
    static void setMargins(QTextEdit *view, qreal left, qreal right);
    static void setTabStops(QTextEdit *view, const QList<qreal> &stops);
    static QList<qreal> tabStops(QTextEdit *view);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal textOrigin() const;
    qreal textWidth() const;

    QTextEdit *_view;
    enum class Drag { None, LeftMargin, RightMargin, Tab } _drag = Drag::None;
    int _tabIndex = -1;
};
