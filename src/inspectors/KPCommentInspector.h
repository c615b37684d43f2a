#pragma once

#include "inspectors/KPInspectorController.h"
#include "inspectors/KPPaneControls.h"
#include "model/KPNodeObserving.h"
#include "widgets/KPOwnedWidget.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <memory>
#include <optional>

class KPCommentNode;
class KPDocumentNode;
class KPInspectorView;
class KPLayoutContext;
class KPNode;
class PMFloatingStyle;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// The pane of floating comments: name and export switch of the comments,
// and the text, frame, fill, connector line and font of their floating
// style. Each attribute reads the comments' common value as a Mixed and
// writes every selected comment, the model making it one undo step:
//
//     pane.setCommentTextFgColor(Qt::red);   // every comment's text colour
//     pane.commentTextFgColor();             // red, or multiple for comments that differ
//
// The font follows the last selected comment. The pane observes the
// document while comments are selected and refreshes a moment after a
// change. Main thread only.
class KPCommentInspector : public KPInspectorController,
                           public KPNodeObserving::NodeDidChangeProperty,
                           public KPNodeObserving::CommentNodeChange,
                           public KPNodeObserving::DocumentNodeChange,
                           public KPNodeObserving::NodeDetach
{
    Q_OBJECT

public:
    explicit KPCommentInspector(QObject *parent = nullptr);
    ~KPCommentInspector() override;

    const QList<KPCommentNode *> &comments() const { return _comments; }

    // Attributes of the comments.
    Mixed<QString> commentName() const;
    void setCommentName(const QString &name);
    Mixed<bool> includeInExport() const;
    void setIncludeInExport(bool include);

    // Attributes of the comments' floating styles.
    // The stored code: left 0, centre 1, right 2, justified 3; 0 when the
    // comments differ or none is selected.
    qint64 commentTextAlignment() const;
    void setCommentTextAlignment(qint64 code);
    Mixed<QColor> commentTextFgColor() const;
    void setCommentTextFgColor(const QColor &color);
    Mixed<QColor> commentTextBgColor() const;
    void setCommentTextBgColor(const QColor &color);
    Mixed<double> commentFrameLineWidth() const;
    void setCommentFrameLineWidth(double width);
    Mixed<QColor> commentFrameLineColor() const;
    void setCommentFrameLineColor(const QColor &color);
    Mixed<QColor> commentFrameFillColor() const;
    void setCommentFrameFillColor(const QColor &color);
    Mixed<QColor> commentFrameFillAltColor() const;
    void setCommentFrameFillAltColor(const QColor &color);
    Mixed<QColor> connectionLineColor() const;
    void setConnectionLineColor(const QColor &color);
    Mixed<double> connectionLineWidth() const;
    void setConnectionLineWidth(double width);
    Mixed<bool> floatingIconShow() const;
    void setFloatingIconShow(bool show);
    // 0 solid, 1 gradient, 2 hatch.
    Mixed<qint64> commentFillMode() const;
    void setCommentFillMode(qint64 type);
    // The last style's pattern when the comments differ.
    Mixed<qint64> commentGradientPattern() const;
    void setCommentGradientPattern(qint64 pattern);
    Mixed<qint64> commentHatchPattern() const;
    void setCommentHatchPattern(qint64 pattern);
    // The last comment's font, Helvetica 20 points while its style has
    // none; none without comments or a layout context. The setter sets it
    // on every comment.
    std::optional<QFont> floatingTitleFont() const;
    // The comments' styles, read through the layout context the window shows
    // now: a layout switch frees the one they were read through before
    // (leaving the print view frees the print view's own).
    QList<PMFloatingStyle *> styles() const;
    void setFloatingTitleFont(const QFont &font);
    std::optional<double> floatingTitleFontSize() const;
    // A font of the size, same family and face, when the size differs.
    void setFloatingTitleFontSize(double size);
    // The family, keeping the face when the family has it, else the
    // family's first face.
    void fontListAction(const QString &family);
    // The face of the family the family list shows.
    void fontFaceAction(const QString &face);
    void fontSizeAction(double size);
    // The window's font panel for the selected comments.
    Q_INVOKABLE void showFontPanel(QObject *sender);
    // Every style's frame fill colour and second fill colour change places.
    void swapCommentColors();

    // The count of the last comment's citations; "Add" without any, empty
    // without comments.
    QString citationButtonTitle() const;
    // Whether the include-in-export switch applies: for comments that a
    // connection ties to a branch.
    bool includeInExportEnabled() const;

    // The pane.
    bool isApplicable() const override;
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;
    void updateControls() override;
    void invalidate() override;
    // The sections the container holds, as the last inspectorView() chose them.
    QList<QWidget *> shownSections() const { return _shown; }
    // The sections' object names, for the sections chosen.
    QStringList shownSectionNames() const;

    // Model notices.
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;
    void notifiedOfCommentNodeChange(KPNode *comment, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfNodeDetach(KPNode *node) override;

protected:
    void selectionWillChange() override;
    void selectionDidChange() override;

private:
    void loadInterface();
    KPPaneSection *makeSection(const char *name, const QString &title);
    void buildFontControls(KPPaneSection *section);
    void refreshFontControls();
    bool hasTargetNode() const;
    const QList<std::shared_ptr<PMFloatingStyle>> &currentStyles() const;
    template <class T, class Getter> Mixed<T> styleAttribute(Getter getter) const;
    template <class Setter, class V> void setStyleAttribute(Setter setter, const V &value);

    QList<KPCommentNode *> _comments;
    mutable QList<std::shared_ptr<PMFloatingStyle>> _lstyles;
    mutable QPointer<KPLayoutContext> _stylesContext;
    QPointer<KPDocumentNode> _observed;

    KPOwnedWidget<KPInspectorView> _containerView;
    std::unique_ptr<QWidget> _holder;
    KPPaneControls _controls;
    KPPaneSection *_commentView = nullptr;
    KPPaneSection *_commentPropView = nullptr;
    KPPaneSection *_bibliographyView = nullptr;
    KPPaneSection *_commentTextView = nullptr;
    KPPaneSection *_commentFrameView = nullptr;
    KPPaneSection *_commentFillView = nullptr;
    KPPaneSection *_commentFillSet1View = nullptr;
    KPPaneSection *_commentFillSet2View = nullptr;
    KPPaneSection *_commentFillSet3View = nullptr;
    KPPaneSection *_connLineView = nullptr;
    KPPaneSection *_connLineViewNEW = nullptr;
    QList<QCheckBox *> _inExportButtons;
    QComboBox *_fontsList = nullptr;
    QComboBox *_fontFaces = nullptr;
    QDoubleSpinBox *_fontSize = nullptr;
    QList<QWidget *> _shown;
};
