#pragma once

#include "inspectors/KPInspectorController.h"
#include "inspectors/KPPaneControls.h"
#include "model/KPNodeObserving.h"
#include "widgets/KPOwnedWidget.h"

#include <QColor>
#include <QPointer>
#include <memory>

class KPDocumentNode;
class KPNode;
class KPPictureNode;
class KPPaneSection;
class PMPictureStyle;
class QCheckBox;

// The picture pane: name, export switch, linked file, size with or without
// a locked aspect, opacity, rotation, flip and the connection line of the
// selected pictures (branch and floating pictures). Each attribute reads the
// pictures' common value as a Mixed and writes every selected picture:
//
//     pane.setPictureRotate(90);   // quarter turn of every picture, one undo step
//     pane.pictureRotate();        // 90, or multiple for pictures that differ
//
// The pane observes the document while pictures are selected and refreshes
// its controls a moment after a change. Main thread only.
class KPPictureInspector : public KPInspectorController,
                           public KPNodeObserving::NodeDidChangeProperty,
                           public KPNodeObserving::PictureNodeChange,
                           public KPNodeObserving::DocumentNodeChange,
                           public KPNodeObserving::NodeDetach
{
    Q_OBJECT

public:
    explicit KPPictureInspector(QObject *parent = nullptr);
    ~KPPictureInspector() override;

    const QList<KPPictureNode *> &pictures() const { return _pictures; }

    // Attributes.
    Mixed<QString> pictureName() const;
    void setPictureName(const QString &name);
    Mixed<bool> includeInExport() const;
    void setIncludeInExport(bool include);
    Mixed<QString> pictureTargetRef() const;
    Mixed<bool> pictureKeepAspect() const;
    void setPictureKeepAspect(bool keep);
    Mixed<double> pictureSizeWidth() const;
    void setPictureSizeWidth(double width);
    Mixed<double> pictureSizeHeight() const;
    void setPictureSizeHeight(double height);
    // A fraction from 0 to 1.
    Mixed<double> pictureOpacity() const;
    void setPictureOpacity(double opacity);
    // 0, 90, 180 or 270; the setter turns 1 to 90 into a quarter turn, 91
    // to 180 into two and so on, anything else into none, and keeps the flip.
    Mixed<qint64> pictureRotate() const;
    void setPictureRotate(qint64 degrees);
    Mixed<bool> pictureFlip() const;
    void setPictureFlip(bool flip);
    Mixed<QColor> connectionLineColor() const;
    void setConnectionLineColor(const QColor &color);
    Mixed<double> connectionLineWidth() const;
    void setConnectionLineWidth(double width);
    // The count of the last picture's citations; "Add" without any, empty
    // without pictures.
    QString citationButtonTitle() const;
    // Opens the citations window for the last selected picture.
    void citationAction();
    bool detailed() const { return _detailed; }
    void setDetailed(bool detailed) { _detailed = detailed; }
    // Links every selected picture to the file (pictures that are no plain
    // file link ignore it).
    void setPictureFilePath(const QString &path);

    // Whether the include-in-export switch applies: not for floating
    // pictures that none connects to a branch.
    bool includeInExportEnabled() const;

    // The pane.
    bool isApplicable() const override;
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;
    void updateControls() override;
    void invalidate() override;
    // The sections the container holds, as the last inspectorView() chose them.
    QList<QWidget *> shownSections() const;

    // Model notices.
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;
    void notifiedOfPictureNodeChange(KPNode *picture, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfNodeDetach(KPNode *node) override;

protected:
    void selectionWillChange() override;
    void selectionDidChange() override;

private:
    void loadInterface();
    void browseForPictureFile();
    Mixed<KPNode *> floatingTarget() const;
    QList<std::shared_ptr<PMPictureStyle>> pictureStyles() const;
    template <class T, class Getter> Mixed<T> styleAttribute(Getter getter) const;
    template <class Setter, class V> void setStyleAttribute(Setter setter, const V &value);

    QList<KPPictureNode *> _pictures;
    QPointer<KPDocumentNode> _observed;
    bool _detailed = true;

    KPOwnedWidget<QWidget> _containerView;
    std::unique_ptr<QWidget> _holder;
    KPPaneControls _controls;
    KPPaneSection *_pictureViewNEW = nullptr;
    KPPaneSection *_bibliographyView = nullptr;
    KPPaneSection *_filePathViewNEW = nullptr;
    KPPaneSection *_size1ViewNEW = nullptr;
    KPPaneSection *_size2ViewNEW = nullptr;
    KPPaneSection *_opacityView = nullptr;
    KPPaneSection *_rotateView = nullptr;
    KPPaneSection *_connLineViewNEW = nullptr;
    QCheckBox *_inExportButton = nullptr;
    QList<QWidget *> _shown;
};
