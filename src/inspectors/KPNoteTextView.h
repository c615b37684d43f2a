#pragma once

#include "platform/AttributedString.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPDropTool.h"

#include <QImage>
#include <QKeySequence>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>

class QMimeData;

// The document of a note's text: it holds the pictures it was given and
// loads nothing a text names (no local file, no network address, no target
// of a symbolic link); only "data:" pictures, which carry their own bytes,
// are decoded.
class KPNoteTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit KPNoteTextDocument(QObject *parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

// The rich-text view of the text-note editor. Its text travels as
// platform::AttributedString; pasted and dropped rich text, pictures of
// copied topics and picture data become part of it, and pictures larger
// than 512 points are scaled down as they arrive:
//
//     auto *view = new KPNoteTextView;
//     view->setAttributedString(note->text().value_or(platform::AttributedString()));
//     ...
//     note->setText(view->attributedString());
//
// A click on a link is announced (linkClicked) instead of followed, so the
// editor decides how it opens. Main thread only.
class KPNoteTextView : public KPAutocompleteTextView
{
    Q_OBJECT

public:
    // Which colour the colour panel edits: the text's or its background's.
    enum class ColorWell { None, Foreground, Background };
    static constexpr int largestPictureSide = 512;

    explicit KPNoteTextView(QWidget *parent = nullptr);

    platform::AttributedString attributedString() const;
    // Replaces the text; the view's own undo starts afresh.
    void setAttributedString(const platform::AttributedString &text);
    // Puts the text in place of the selection, as typing would.
    void insertAttributedString(const platform::AttributedString &text);
    // Puts a picture of these bytes under this name in place of the selection.
    void insertPicture(const QByteArray &contents, const QString &fileName);

    // The attribute (an AttributedString name) of the character at the
    // selection; with an empty selection, of what typing would give.
    QVariant valueForSelectedAttribute(const QString &name) const;

    ColorWell activeColorWell() const { return _activeWell; }
    void setActiveColorWell(ColorWell well) { _activeWell = well; }
    // The colour the active well edits at the selection; black without one.
    QColor color() const;
    // From the colour panel: an almost transparent colour (alpha below 0.2)
    // removes the active well's colour; without an active well it colours
    // the text.
    void changeColor(const QColor &color);

    // Toggles: raised (lowered) text is made plain again.
    void superscript();
    void subscript();
    void unscript();

    // Reads the selection, or the whole text, aloud; stops when speaking.
    void startSpeaking();

    // Set when pasted rich text held a citation link; the editor merges
    // the citations and clears it.
    bool citationsDirty() const { return _citationsDirty; }
    void setCitationsDirty(bool dirty) { _citationsDirty = dirty; }
    // Called once a dropped research note that cites a source went in; the
    // editor makes the citation for its note.
    using ResearchCiter = std::function<void(const KPDropTool::ResearchNote &note)>;
    void setResearchCiter(ResearchCiter citer) { _citeResearch = std::move(citer); }

    // The image made to fit the bound (its width is used for both sides);
    // unchanged when it fits, is null or the bound is empty. Sides are
    // rounded up, then made even.
    static QImage adjustedImage(const QImage &image, QSize bound);

Q_SIGNALS:
    void linkClicked(const QUrl &url);
    // Before the context menu shows: the editor adds its commands for the
    // place clicked (in the viewport).
    void contextMenuAboutToShow(QMenu *menu, QPoint at);
    // The desktop's bold, italic or underline key: the editor toggles the
    // trait as its button would.
    void formatKeyPressed(QKeySequence::StandardKey key);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QVariant loadResource(int type, const QUrl &name) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void scaleLargePictures();
    void applyCharFormat(const QTextCharFormat &format);
    void insertCopiedPictures();

    ColorWell _activeWell = ColorWell::None;
    bool _citationsDirty = false;
    ResearchCiter _citeResearch;
    bool _scaling = false;
    QString _pressedAnchor;
};
