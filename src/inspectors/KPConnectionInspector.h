#pragma once

#include "inspectors/KPInspectorController.h"
#include "inspectors/KPPaneControls.h"
#include "model/KPNodeObserving.h"
#include "widgets/KPOwnedWidget.h"

#include <QColor>
#include <QPointer>
#include <memory>

class KPConnectionNode;
class KPDocumentNode;
class KPInspectorView;
class KPNode;
class PMConnectionStyle;

// The pane of connections between topics: name and export switch of the
// connections and the look of their connection style (line, colours, dash,
// label, arrow heads). Each attribute reads the connections' common value
// as a Mixed and writes every selected connection, the model making it one
// undo step:
//
//     pane.setConnectionArrowTypeStart(2);   // on every selected connection
//     pane.connectionArrowTypeStart();       // 2, or multiple for connections that differ
//
// The print layout takes no connections. Main thread only.
class KPConnectionInspector : public KPInspectorController,
                              public KPNodeObserving::NodeDidChangeProperty,
                              public KPNodeObserving::CommentNodeChange,
                              public KPNodeObserving::NodeDetach
{
    Q_OBJECT

public:
    explicit KPConnectionInspector(QObject *parent = nullptr);
    ~KPConnectionInspector() override;

    const QList<KPConnectionNode *> &connections() const { return _connections; }

    // Attributes of the connections.
    Mixed<QString> connectionName() const;
    void setConnectionName(const QString &name);
    Mixed<bool> includeInExport() const;
    void setIncludeInExport(bool include);

    // Attributes of their connection styles.
    Mixed<double> connectionLineWidth() const;
    void setConnectionLineWidth(double width);
    Mixed<QColor> connectionLineColor() const;
    void setConnectionLineColor(const QColor &color);
    Mixed<QColor> connectionHoverColor() const;
    void setConnectionHoverColor(const QColor &color);
    // 0 solid, 1 dashes, 2 dots, 3 dash and dot, 4 dash and two dots.
    Mixed<qint64> connectionLineDash() const;
    void setConnectionLineDash(qint64 dash);
    Mixed<bool> connectionLabelActive() const;
    void setConnectionLabelActive(bool active);
    // 0 none, 1 arrow, 2 wide arrow, 3 open arrow, 4 dot, 5 slim arrow.
    Mixed<qint64> connectionArrowTypeStart() const;
    void setConnectionArrowTypeStart(qint64 type);
    Mixed<qint64> connectionArrowTypeEnd() const;
    void setConnectionArrowTypeEnd(qint64 type);

    // The pane.
    bool isApplicable() const override;
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;
    void updateControls() override;
    void invalidate() override;
    // The object names of the sections the last inspectorView() chose.
    QStringList shownSectionNames() const;

    // Model notices.
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;
    void notifiedOfCommentNodeChange(KPNode *comment, const QString &key) override;
    void notifiedOfNodeDetach(KPNode *node) override;

protected:
    void selectionWillChange() override;
    void selectionDidChange() override;

private:
    void loadInterface();
    void buildFormatControls(KPPaneSection *section);
    QList<PMConnectionStyle *> styles() const;
    template <class T, class Getter> Mixed<T> styleAttribute(Getter getter) const;
    template <class Setter, class V> void setStyleAttribute(Setter setter, const V &value);

    QList<KPConnectionNode *> _connections;
    QList<std::shared_ptr<PMConnectionStyle>> _lstyles;
    QPointer<KPDocumentNode> _observed;

    KPOwnedWidget<KPInspectorView> _containerView;
    std::unique_ptr<QWidget> _holder;
    KPPaneControls _controls;
    KPPaneSection *_connectionView = nullptr;
    KPPaneSection *_connectionMapView = nullptr;
    KPPaneSection *_connectionFmtView = nullptr;
    QPointer<QWidget> _galleryView;
    QList<QWidget *> _shown;
};
