/*
 * Shows and edits the branch connections in the window's selection. selectionDidChange() collects
 * the connections and reads a style for each through the layout context; the getters fold those
 * lists into one Mixed and the setters write through them. loadInterface() builds three sections
 * from two shared groups of controls, and inspectorView() shows the one for the active inspector
 * type, with a style gallery before it where there is one. Model notices post a refresh, and a
 * detached connection drops the selection. selectionWillChange() has to empty the lists before the
 * next selection is read.
 */
#include "inspectors/KPConnectionInspector.h"

#include "inspectors/KPCollectionPageInspector.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPObjectPaneSupport.h"
#include "inspectors/KPStyleWindowCommands.h"
#include "inspectors/KPWindowGalleryCache.h"
#include "layout/KPLayoutContext.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "styles/PMFloatingStyle.h"
#include "window/KPWindowContext.h"

namespace connectioninspectordetail {

// inspectorView() chooses by the first three; another inspector type gets an empty container.
// printLayoutTag is compared with the window's document layout and not with the inspector type.
constexpr qint32 mindMapType = 0;
constexpr qint32 formatType = 2;
constexpr qint32 debugType = 100;
constexpr qint32 printLayoutTag = 1000;

QString connectionText(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("ConnectionInspector"));
}

} // namespace connectioninspectordetail

using connectioninspectordetail::connectionText;

KPConnectionInspector::KPConnectionInspector(QObject *parent)
    : KPInspectorController(parent)
{
    _connections.reserve(20);
    _lstyles.reserve(20);
}

KPConnectionInspector::~KPConnectionInspector()
{
    invalidate();
}

// Attributes ----------------------------------------------------------------------------

QList<PMConnectionStyle *> KPConnectionInspector::styles() const
{
    return KPObjectPaneSupport::plain(_lstyles);
}

// Folds over _lstyles as the last selection change left it. The list is empty without a layout
// context, so the style attributes then have nothing to read or write, while name and export
// switch work on the connections themselves.
template <class T, class Getter> Mixed<T> KPConnectionInspector::styleAttribute(Getter getter) const
{
    return mixedAttribute<T>(styles(), getter);
}

template <class Setter, class V>
void KPConnectionInspector::setStyleAttribute(Setter setter, const V &value)
{
    setAttribute(styles(), setter, value);
}

Mixed<QString> KPConnectionInspector::connectionName() const
{
    return mixedAttribute<QString>(
        _connections, [](KPConnectionNode *connection) { return connection->title(); });
}

void KPConnectionInspector::setConnectionName(const QString &name)
{
    setAttribute(_connections, &KPConnectionNode::setTitle, name);
}

Mixed<bool> KPConnectionInspector::includeInExport() const
{
    return mixedAttribute<bool>(
        _connections, [](KPConnectionNode *connection) { return connection->includeInExport(); });
}

void KPConnectionInspector::setIncludeInExport(bool include)
{
    setAttribute(_connections, &KPConnectionNode::setIncludeInExport, include);
}

Mixed<double> KPConnectionInspector::connectionLineWidth() const
{
    return styleAttribute<double>(
        [](PMConnectionStyle *style) { return double(style->connectionLineWidth()); });
}

// The control works in double and the style is given a float, so the width is narrowed here and
// widened again in the getter.
void KPConnectionInspector::setConnectionLineWidth(double width)
{
    setStyleAttribute(&PMConnectionStyle::setConnectionLineWidth, float(width));
}

Mixed<QColor> KPConnectionInspector::connectionLineColor() const
{
    return styleAttribute<QColor>(&PMConnectionStyle::connectionColor);
}

void KPConnectionInspector::setConnectionLineColor(const QColor &color)
{
    setStyleAttribute(&PMConnectionStyle::setConnectionColor, color);
}

Mixed<QColor> KPConnectionInspector::connectionHoverColor() const
{
    return styleAttribute<QColor>(&PMConnectionStyle::connectionHoverColor);
}

void KPConnectionInspector::setConnectionHoverColor(const QColor &color)
{
    setStyleAttribute(&PMConnectionStyle::setConnectionHoverColor, color);
}

Mixed<qint64> KPConnectionInspector::connectionLineDash() const
{
    return styleAttribute<qint64>(&PMConnectionStyle::connectionLineDash);
}

void KPConnectionInspector::setConnectionLineDash(qint64 dash)
{
    setStyleAttribute(&PMConnectionStyle::setConnectionLineDash, dash);
}

Mixed<bool> KPConnectionInspector::connectionLabelActive() const
{
    return styleAttribute<bool>(&PMConnectionStyle::connectionLabelActive);
}

void KPConnectionInspector::setConnectionLabelActive(bool active)
{
    setStyleAttribute(&PMConnectionStyle::setConnectionLabelActive, active);
}

Mixed<qint64> KPConnectionInspector::connectionArrowTypeStart() const
{
    return styleAttribute<qint64>(&PMConnectionStyle::connectionArrowTypeStart);
}

void KPConnectionInspector::setConnectionArrowTypeStart(qint64 type)
{
    setStyleAttribute(&PMConnectionStyle::setConnectionArrowTypeStart, type);
}

Mixed<qint64> KPConnectionInspector::connectionArrowTypeEnd() const
{
    return styleAttribute<qint64>(&PMConnectionStyle::connectionArrowTypeEnd);
}

void KPConnectionInspector::setConnectionArrowTypeEnd(qint64 type)
{
    setStyleAttribute(&PMConnectionStyle::setConnectionArrowTypeEnd, type);
}

// The pane ------------------------------------------------------------------------------

bool KPConnectionInspector::isApplicable() const
{
    return KPObjectPaneSupport::isApplicable(controller(), selection(), !_connections.isEmpty());
}

QString KPConnectionInspector::inspectorTitle() const
{
    return connectionText("Connection");
}

// Runs once for the debug section and once for the format section, since a widget can't sit in
// both. Both sets are bound to the same attributes and registered with the same _controls, so one
// refresh covers them.
void KPConnectionInspector::buildFormatControls(KPPaneSection *section)
{
    _controls.number(
        section, connectionText("Width"), 0, 20, [this] { return connectionLineWidth(); },
        [this](double width) { setConnectionLineWidth(width); });
    _controls.color(
        section, connectionText("Colour"), [this] { return connectionLineColor(); },
        [this](const QColor &color) { setConnectionLineColor(color); });
    _controls.color(
        section, connectionText("Hover colour"), [this] { return connectionHoverColor(); },
        [this](const QColor &color) { setConnectionHoverColor(color); });
    // The position of a title is the dash number handed to the style, so Solid is 0 and Dots is 2.
    // New titles belong at the end.
    _controls.choice(
        section, connectionText("Dash"),
        { connectionText("Solid"), connectionText("Dashes"), connectionText("Dots"),
            connectionText("Dash and dot"), connectionText("Dash and two dots") },
        [this] { return connectionLineDash(); },
        [this](qint64 dash) { setConnectionLineDash(dash); });
    // One list serves both ends, so a number means the same arrow at start and end: None is 0,
    // Slim arrow is 5.
    const QStringList arrows { connectionText("None"), connectionText("Arrow"),
        connectionText("Wide arrow"), connectionText("Open arrow"), connectionText("Dot"),
        connectionText("Slim arrow") };
    _controls.choice(
        section, connectionText("Start"), arrows, [this] { return connectionArrowTypeStart(); },
        [this](qint64 type) { setConnectionArrowTypeStart(type); });
    _controls.choice(
        section, connectionText("End"), arrows, [this] { return connectionArrowTypeEnd(); },
        [this](qint64 type) { setConnectionArrowTypeEnd(type); });
    _controls.check(
        section, connectionText("Show label"), [this] { return connectionLabelActive(); },
        [this](bool active) { setConnectionLabelActive(active); });
}

void KPConnectionInspector::loadInterface()
{
    // _connectionView also tells whether the pane is built. invalidate() sets it to null, so the
    // next inspectorView() starts afresh.
    if (_connectionView)
        return;
    _loading = true;
    // The holder comes before the sections because it is their first parent. Sections that aren't
    // shown stay parked there.
    _holder = std::make_unique<QWidget>();
    const auto section = [this](const char *name, const QString &title) {
        auto *made = new KPPaneSection(_holder.get(), title);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    const auto nameControls = [this](KPPaneSection *in) {
        _controls.text(
            in, connectionText("Name"), [this] { return connectionName(); },
            [this](const QString &text) { setConnectionName(text); });
        _controls.check(
            in, connectionText("Include in export"), [this] { return includeInExport(); },
            [this](bool on) { setIncludeInExport(on); });
    };
    // The debug section carries both groups of controls. The other two split them: name and export
    // for the mind map type, line attributes for the format type.
    _connectionView = section("connectionView", connectionText("Connection"));
    nameControls(_connectionView);
    buildFormatControls(_connectionView);
    _connectionMapView = section("connectionMapView", connectionText("Connection"));
    nameControls(_connectionMapView);
    _connectionFmtView = section("connectionFmtView", connectionText("Line"));
    buildFormatControls(_connectionFmtView);
    _loading = false;
}

QWidget *KPConnectionInspector::inspectorView()
{
    using namespace connectioninspectordetail;
    loadInterface();
    if (!_containerView) {
        _containerView.reset(new KPInspectorView);
        _containerView->setGeometry(0, 0, 100, 100);
    }
    const qint32 type = KPPaneControls::activeInspectorType(controller());
    _containerView->setNewLook(type != debugType);
    _shown.clear();
    if (type == debugType) {
        _shown << _connectionView;
    } else if (type == mindMapType) {
        _shown << _connectionMapView;
    } else if (type == formatType) {
        // Each step to the gallery may give null, and the cast fails for another kind of
        // controller. In those cases just the line section is shown. The view comes from the
        // gallery and not from loadInterface(), so it is remembered in _galleryView for
        // shownSectionNames() to recognise.
        KPStyleWindowCommands *looks = KPStyleWindowCommands::of(controller());
        KPWindowGalleryCache *galleries = looks ? looks->galleries() : nullptr;
        if (auto *gallery = galleries
                ? qobject_cast<KPCollectionPageInspector *>(galleries->connectionStylesController())
                : nullptr)
            _shown << (_galleryView = gallery->view());
        _shown << _connectionFmtView;
    }
    KPPaneControls::fillContainer(_containerView, _holder.get(), _shown);
    updateControls();
    return _containerView;
}

QStringList KPConnectionInspector::shownSectionNames() const
{
    QStringList names;
    // The gallery's view didn't get its object name here, so it is reported under a fixed one.
    for (QWidget *section : _shown)
        names << (section == _galleryView ? QStringLiteral("gallery") : section->objectName());
    return names;
}

void KPConnectionInspector::updateControls()
{
    // Selection changes can arrive before inspectorView() has built anything, and then there are
    // no controls to refresh.
    if (_connectionView)
        _controls.refresh();
}

void KPConnectionInspector::invalidate()
{
    // Leaves the document's observer list and empties both lists before the widgets go. The
    // destructor takes this path too.
    selectionWillChange();
    // The container may hold sections: it goes first, then whatever is
    // parked. A gallery view among them goes too; its gallery makes another.
    _containerView.reset();
    _holder.reset();
    _connectionView = nullptr;
    // The callbacks in the old controls belong to widgets deleted above; a fresh object lets
    // loadInterface() register new ones without doubling them.
    _controls = KPPaneControls();
}

// Selection and notices -----------------------------------------------------------------

void KPConnectionInspector::selectionWillChange()
{
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = nullptr;
    _connections.clear();
    _lstyles.clear();
}

void KPConnectionInspector::selectionDidChange()
{
    // The loops below append, so a list that wasn't emptied by selectionWillChange() would keep
    // old connections.
    ZT_ASSERT_PARAM(_connections.isEmpty());
    KPWindowContext *window = windowContext();
    const KPSelection::Ptr selected = selection();
    // In the print layout the pane acts as if nothing were selected: the lists stay empty and the
    // document isn't observed. The controls are still refreshed, or they would go on showing the
    // previous selection.
    if (!window || !selected
        || window->documentLayout() == connectioninspectordetail::printLayoutTag) {
        updateControls();
        return;
    }
    for (KPNode *node : selected->allBranchConnections()) {
        if (auto *connection = qobject_cast<KPConnectionNode *>(node))
            _connections << connection;
    }
    KPLayoutContext *context = window->layoutContext();
    // One style per connection, in the same order. Without a context the connections stay listed,
    // so name and export can still be edited, but there are no styles and the document isn't
    // observed.
    if (context && !_connections.isEmpty()) {
        for (KPConnectionNode *connection : std::as_const(_connections))
            _lstyles << PMStyle::styleWithContext<PMConnectionStyle>(context, connection);
        _observed = window->documentNode();
        if (_observed)
            _observed->addToObservers(this);
    }
    updateControls();
}

void KPConnectionInspector::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &)
{
    // A cast that fails gives null, which is never in the list, so other nodes are ignored. A
    // refresh is enough here, because the choice of sections doesn't depend on the connections'
    // properties.
    if (_connections.contains(qobject_cast<KPConnectionNode *>(node)))
        postUpdateControls();
}

void KPConnectionInspector::notifiedOfCommentNodeChange(KPNode *, const QString &)
{
    // Neither node nor key is examined, so a change to an unselected node also posts a refresh.
    postUpdateControls();
}

void KPConnectionInspector::notifiedOfNodeDetach(KPNode *node)
{
    // The list holds plain pointers, so one detached connection ends the whole selection, and
    // selectionWillChange() clears the lists and the observer.
    if (_connections.contains(qobject_cast<KPConnectionNode *>(node)))
        setSelection(nullptr);
}
