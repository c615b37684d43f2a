#pragma once

#include "model/KPNodeObserving.h"
#include "views/KPTool.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <functional>

class KPAutocompleteTextView;
#include "model/KPBranchNode.h"
#include "styles/PMStyle.h"
class KPBranchTitleTool;
class KPLayoutCell;

// The editor the title tool lays over a topic's title cell: a text view at
// the canvas zoom (never below half size) that grows while the user types.
class KPBranchTitleView : public QWidget
{
    Q_OBJECT

public:
    explicit KPBranchTitleView(QWidget *canvas);
    ~KPBranchTitleView() override;

    // Builds the text view on the first call.
    void setTool(KPBranchTitleTool *tool);
    KPAutocompleteTextView *textView() const { return _textView; }
    // The title cell's area in the canvas view's coordinates, grown by 10
    // across and 4 up and down.
    QRectF cellRect() const { return _cellRect; }
    // The text scale: the canvas zoom, at least one half.
    double textScale() const { return _textScale; }
    void setBaseFont(const QFont &font);
    void adjustToDocumentView();
    // Grows on the next turn of the loop, once for many changes.
    void adjustFrameView();
    void cleanUp();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KPLayoutCell *layoutCell() const;
    void doAdjustFrameView();

    KPBranchTitleTool *_tool = nullptr;
    KPAutocompleteTextView *_textView = nullptr;
    QRectF _cellRect;
    double _textScale = 1;
    double _zoom = 1;
    bool _placed = false;
    QFont _baseFont;
};

// Edits a topic's title in place. Typing on a selected topic, a press on its
// title, or the window's command opens it over the title with the whole
// title selected. Return, a click elsewhere, losing the focus and saving
// write the text into the title as one undoable change; only Escape drops
// it. A change of the title from elsewhere, or the topic leaving the
// document, closes it without writing.
class KPBranchTitleTool : public KPTool,
                          public KPLayoutContextObserving::DidLayout,
                          public KPNodeObserving::NodeDetach,
                          public KPNodeObserving::PropertyNodeDidChange
{
    Q_OBJECT

public:
    explicit KPBranchTitleTool(KPToolManager *manager);
    ~KPBranchTitleTool() override;

    void setEditedObject(const Object &object) override;
    Object editedObject() const override;
    // The topic edited; null while the editor edits another kind of node.
    KPBranchNode *node() const { return qobject_cast<KPBranchNode *>(_node.data()); }
    KPNode *editedNode() const { return _node; }
    // The cell the editor covers: the topic's title cell.
    virtual KPLayoutCell *editedCell() const;
    KPBranchTitleView *titleView();
    QWidget *textView() const override;
    KPAutocompleteTextView *editor() const;
    void reloadText();
    // How the edit ended: 0, Qt::Key_Escape or Qt::Key_Return.
    int keyCode() const { return _keyCode; }

    bool activateTool() override;
    // The first key is typed at once, or on the next turn of the loop when
    // the keyboard's input method composes it (Japanese, Korean).
    void startWithEvent(QEvent *event) override;
    static bool inputMethodComposesStartKey();
    // The input method's language, as the platform reports it unless set.
    static void setInputLocaleSource(std::function<QLocale()> source);
    bool onSendEvent(QObject *receiver, QEvent *event) override;
    bool commitTool() override;
    void discardTool() override;
    // A save commits the title first.
    bool allowsSaving() const override { return true; }

    void notifiedOfLayoutContextDidLayout(KPLayoutContext *context) override;
    void notifiedOfNodeDetach(KPNode *node) override;
    void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;

    void textDidChange();
    void textDidEndEditing();
    void startCompletionTimer();
    void stopCompletionTimer();
    void doCompletion();

protected:
    // Set once, by setEditedObject.
    void setNode(KPNode *node);
    // The text the node holds and how a commit writes it: the topic's title.
    virtual QString storedText() const;
    virtual void storeText(const QString &text);
    // The look of the text, and the font it starts from when the look sets none.
    virtual PMTextAttributes textAttributes(std::optional<QFont> *defaultFont) const;
    // Whether a property change is the edited text changing elsewhere.
    virtual bool isStoredTextChange(PMReference *ref, KPNode *node) const;

private:
    void observeNode(bool on);

    QPointer<KPBranchTitleView> _frameView;
    QPointer<KPNode> _node;
    int _keyCode = 0;
    QString _committedText;
    bool _observing = false;
    bool _loading = false;
};
