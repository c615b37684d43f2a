#pragma once

#include "model/KPCommentNode.h"
#include "model/KPNodeObserving.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPTool.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class KPBranchNode;
class KPYellowNoteTool;
class QToolButton;

// The note's text: plain text where Return makes a new line.
class KPYellowTextView : public KPAutocompleteTextView
{
    Q_OBJECT

public:
    explicit KPYellowTextView(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// The sticky note a topic's comment is read and written in: a yellow page
// with a header repeating the topic's title, a close button, the text and
// a resize corner. It floats over the map's scroll view (it does not scroll
// with the map); the header moves it and the corner resizes it, and both
// are kept in the topic's style so the note reopens where it was left.
class KPYellowNoteView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int header = 20;
    static constexpr int corner = 16;

    explicit KPYellowNoteView(QWidget *host);
    ~KPYellowNoteView() override;

    void setTool(KPYellowNoteTool *tool);
    KPYellowTextView *textView() const { return _textView; }
    QToolButton *closeButton() const { return _closeButton; }
    // The header strip and the resize corner, in the note's coordinates.
    QRect draggingRect() const { return { 0, 0, width(), header }; }
    QRect resizingRect() const { return { width() - corner, height() - corner, corner, corner }; }
    // Places the note beside its topic's comment mark.
    void adjustToView();

    // The note's frame in its host's coordinates (y down) from the topic's
    // stored size: narrower than 100 it opens 160 wide, wider than the limit
    // it opens at the limit; its bottom left corner at the anchor, then
    // moved inside the visible area, the near edges winning when it is larger.
    static QRect noteFrame(
        QSizeF storedSize, double widthLimit, QPointF anchor, const QRect &visible);
    // A move applies only when the whole note stays visible; a resize is
    // held to 150 × 100 … 1000 × 1000.
    static bool acceptsMove(const QRect &moved, const QRect &visible);
    static QSize resizedSize(QSize start, QPoint movement);
    // The header's line: white space runs folded into single spaces, trimmed.
    static QString titleFromString(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum class Gesture { None, Move, Resize };
    void layoutChildren();
    QRect visibleArea() const;

    QPointer<KPYellowNoteTool> _tool;
    KPYellowTextView *_textView = nullptr;
    QToolButton *_closeButton = nullptr;
    Gesture _gesture = Gesture::None;
    QPoint _pressGlobal;
    QRect _pressFrame;
};

// Reads and writes a topic's comment in a sticky note. The comment node is
// the edited object. Escape, the close button and selecting another topic
// write the text and close the note; so do scrolling the map, the note
// leaving its window and a change of the topic's title, which would
// otherwise lose what was typed. Only the comment leaving the document
// closes it without writing. A note closed empty takes its comment away.
class KPYellowNoteTool : public KPTool,
                         public KPLayoutContextObserving::DidLayout,
                         public KPLayoutContextObserving::DidChangeSelection,
                         public KPNodeObserving::NodeDetach,
                         public KPNodeObserving::PropertyNodeDidChange
{
    Q_OBJECT

public:
    explicit KPYellowNoteTool(KPToolManager *manager);
    ~KPYellowNoteTool() override;

    // A comment node, once; asserted.
    void setEditedObject(const Object &object) override;
    Object editedObject() const override;
    KPCommentNode *commentNode() const { return _node; }
    KPBranchNode *branch() const;
    KPYellowNoteView *noteView() const { return _frameView; }
    QWidget *textView() const override;
    // The scroll view the note floats over.
    QWidget *hostView() const;
    void reloadText();

    bool activateTool() override;
    void startWithEvent(QEvent *event) override;
    bool onSendEvent(QObject *receiver, QEvent *event) override;
    bool commitTool() override;
    void discardTool() override;
    // A save writes the note first.
    bool allowsSaving() const override { return true; }
    // The header's menu: takes the comment from its topic.
    void removeComment();
    // Commits and closes: the note's ways of closing that keep the text.
    void closeNote();
    // Phrase completion half a second after typing began, when automatic
    // suggestions are on.
    void startCompletionTimer();

    // Where the note's bottom left corner goes in the host, from the topic's
    // comment mark and stored offset; none without a mark.
    std::optional<QPointF> anchorInHost() const;
    // In an outline: the row's comment cell in the host and the list's
    // visible width; none elsewhere or when the topic has no visible row.
    struct OutlineRow
    {
        QRect cell;
        int visibleWidth = 0;
    };
    std::optional<OutlineRow> outlineRowInHost() const;
    // Stores where the note is (and its size, after a resize) in the topic's style.
    void storeNoteGeometry(bool resized);

    void notifiedOfLayoutContextDidLayout(KPLayoutContext *context) override;
    void notifiedOfLayoutContextDidChangeSelection(
        KPLayoutContext *context, const KPSelection::Ptr &selection) override;
    void notifiedOfNodeDetach(KPNode *node) override;
    void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;

private:
    void observe(bool on);
    KPLayoutCell *markCell() const;

    QPointer<KPYellowNoteView> _frameView;
    QPointer<KPCommentNode> _node;
    QString _committedText;
    bool _observing = false;
    bool _loading = false;
    bool _discarding = false;
};
