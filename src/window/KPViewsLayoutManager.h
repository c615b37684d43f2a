#pragma once

#include <QObject>
#include <QPointer>

class KPDocumentFooterController;
class KPWindowController;
class QSplitter;
class QStackedWidget;
class QWidget;

// Arranges the content of a document window: the current layout's document
// view (in its scroll view) above the text-note pane, the inspector sidebar
// beside them on the left or right, and the footer bar at the bottom, which
// carries the zoom control of the current layout.
//
//     auto *manager = new KPViewsLayoutManager(controller, window);
//     window->setCentralWidget(manager->view());
//     manager->relayout(false);   // brings the window in line with the controller
//
// A pass compares what the controller wants with what is shown and switches
// only what differs (everything when forced). A request made while a pass
// runs is merged into one further pass, which keeps a force asked for.
// Panes switch at once: nothing here animates. The manager's widgets go
// with it. Main thread only.
class KPViewsLayoutManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPViewsLayoutManager)

public:
    static constexpr int sidebarWidth = 273;
    static constexpr double defaultTextNoteHeight = 230.0;
    // A note pane dragged this low or lower is closed.
    static constexpr int smallestTextNoteHeight = 30;
    static constexpr int smallestGanttOutlineWidth = 200;
    static constexpr int smallestMapAboveNoteHeight = 30;

    KPViewsLayoutManager(KPWindowController *controller, QWidget *parent);
    ~KPViewsLayoutManager() override;

    QWidget *view() const { return _view; }
    void relayout(bool force);
    // Stops every delayed action and forgets the controller.
    void invalidate();

    qint32 currentLayout() const { return _currentLayout; }
    bool isInspectorVisible() const;
    bool isTextNoteVisible() const;
    bool isFooterVisible() const;
    bool isLeftSideInspector() const { return _leftSideInspector; }
    double textNoteHeight() const { return _textNoteLastHeight; }
    void setTextNoteHeight(double height) { _textNoteLastHeight = height; }
    // What the controller wants; by default the footer only.
    void setWantsInspector(bool wanted) { _wantsInspector = wanted; }
    void setWantsTextNote(bool wanted) { _wantsTextNote = wanted; }
    void setWantsFooter(bool wanted) { _wantsFooter = wanted; }
    // The container of a layout's document view; null for a tag without one.
    QWidget *documentViewForLayout(qint32 tag) const;
    void setScaleFactor(double factor);
    // Passes run so far; tests read it.
    int passCount() const { return _passes; }

    QSplitter *bodySplitter() const { return _body; }
    QSplitter *textNoteSplitter() const { return _docArea; }
    QWidget *inspectorPlaceholder() const { return _inspectorPlaceholder; }
    QWidget *textNotePlaceholder() const { return _textNotePlaceholder; }
    QWidget *footerPlaceholder() const { return _footerPlaceholder; }
    KPDocumentFooterController *footerController() const { return _footer; }

private:
    void runPass(bool force);
    void switchFooter(bool show);
    void switchInspector(bool show, bool leftSide);
    void switchTextNote(bool show);
    void switchViewForLayout(qint32 tag);
    void fillFooter();
    // The layout's style follows a switch of layout unless the document
    // keeps a base style of its own.
    void applyStyleForSwitch(qint32 from, qint32 to);
    // The user dragged a divider.
    void textNoteSplitMoved();
    void layoutSplitMoved();

    QPointer<KPWindowController> _controller;
    QPointer<QWidget> _view;
    QSplitter *_body = nullptr;
    QSplitter *_docArea = nullptr;
    QStackedWidget *_canvas = nullptr;
    QWidget *_inspectorPlaceholder = nullptr;
    QWidget *_textNotePlaceholder = nullptr;
    QWidget *_footerPlaceholder = nullptr;
    KPDocumentFooterController *_footer = nullptr;
    QPointer<QWidget> _lastFirstResponder;
    qint32 _currentLayout = -1;
    double _textNoteLastHeight = defaultTextNoteHeight;
    bool _showInspector = false;
    bool _leftSideInspector = false;
    bool _showTextNotes = false;
    bool _wantsInspector = false;
    bool _wantsTextNote = false;
    bool _wantsFooter = true;
    bool _inRelayout = false;
    bool _needsRelayout = false;
    bool _needsRelayoutForce = false;
    int _passes = 0;
};
