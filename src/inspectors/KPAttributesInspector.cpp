/*
 * Shows the panes that match the current selection inside one shared container view, making each
 * sub-pane on first request. inspectorView empties the container and refills it from the
 * selection, so it has to be called again after a change to give the right content. The selection
 * hooks pass a change on to the panes made so far, while a pane made later takes the current
 * controller and selection as it is made. The container only borrows the panes' views, and the
 * destructor takes them out before it deletes the panes.
 */
#include "inspectors/KPAttributesInspector.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorView.h"
#include "platform/Bundle.h"

namespace attributesinspectordetail {

const QString documentPane = QStringLiteral("KPMindMapInspector");
const QString branchPane = QStringLiteral("KPBranchInspector");
const QString picturePane = QStringLiteral("KPPictureInspector");
const QString commentPane = QStringLiteral("KPCommentInspector");
const QString connectionPane = QStringLiteral("KPConnectionInspector");

QString fallbackTitle()
{
    return platform::Bundle::main().localizedString(QStringLiteral("Inspector"));
}

} // namespace attributesinspectordetail

KPAttributesInspector::KPAttributesInspector(QObject *parent)
    : KPInspectorController(parent)
{
}

KPAttributesInspector::~KPAttributesInspector()
{
    // The sub-panes' views are theirs: the container gives them back first.
    if (_containerView) {
        for (QWidget *view :
            _containerView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            view->setParent(nullptr);
    }
    // Deleted through the list alone, because _byName holds the same pointers, plus nulls for
    // classes that could not be made.
    qDeleteAll(_inspectors);
}

KPInspectorController *KPAttributesInspector::subInspector(const QString &className) const
{
    if (const auto found = _byName.constFind(className); found != _byName.constEnd())
        return *found;
    KPInspectorController *pane = KPInspectorManager::makeInspector(className);
    // A null is remembered too, so a class without a pane is asked for only once.
    _byName.insert(className, pane);
    if (!pane)
        return nullptr;
    _inspectors.append(pane);
    // The controller goes first: a pane such as KPBranchInspector collects its topics through its
    // controller when its selection changes, and without one it would collect none.
    pane->setController(controller());
    pane->setSelection(selection());
    return pane;
}

QString KPAttributesInspector::inspectorTitle() const
{
    using namespace attributesinspectordetail;
    const KPSelection::Ptr selected = selection();
    if (!selected || selected->isEmpty())
        return fallbackTitle();
    KPInspectorController *chosen = nullptr;
    if (selected->isDocument()) {
        chosen = subInspector(documentPane);
    } else if (selected->isBranches()) {
        chosen = subInspector(branchPane);
    } else {
        // The first applicable pane in this order gives the title, so pictures win over comments
        // and comments over connections.
        for (const QString &name : { picturePane, commentPane, connectionPane }) {
            KPInspectorController *pane = subInspector(name);
            if (pane && pane->isApplicable()) {
                chosen = pane;
                break;
            }
        }
    }
    const QString title = chosen ? chosen->inspectorTitle() : QString();
    // A chosen pane may answer an empty title, as the topic pane does in one layout, and then the
    // general one stands in.
    return title.isEmpty() ? fallbackTitle() : title;
}

QWidget *KPAttributesInspector::inspectorView()
{
    using namespace attributesinspectordetail;
    if (!_containerView) {
        _containerView = std::make_unique<KPInspectorView>();
        _containerView->resize(100, 100);
    }
    for (QWidget *view :
        _containerView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        view->setParent(nullptr);
    const auto add = [this](KPInspectorController *pane) {
        QWidget *view = pane ? pane->inspectorView() : nullptr;
        if (!view)
            return;
        view->setParent(_containerView.get());
        // Changing a widget's parent hides it, even if it was visible before, so it must be shown
        // again.
        view->show();
    };
    const KPSelection::Ptr selected = selection();
    if (selected && !selected->isEmpty() && !selected->isDocument()) {
        if (selected->isBranches()) {
            add(subInspector(branchPane));
            if (KPInspectorController *pictures = subInspector(picturePane);
                pictures && pictures->isApplicable())
                add(pictures);
        } else {
            QString name;
            // Only the first kind found is considered: with a picture and a comment selected, the
            // comment pane is not tried, even if the picture pane turns out not applicable.
            if (!selected->allPictures().isEmpty())
                name = picturePane;
            else if (!selected->allFloatingComments().isEmpty())
                name = commentPane;
            else if (!selected->allBranchConnections().isEmpty())
                name = connectionPane;
            KPInspectorController *pane = name.isEmpty() ? nullptr : subInspector(name);
            if (pane && pane->isApplicable())
                add(pane);
        }
    }
    // Null for an empty or document selection; the container itself is kept for the next call and
    // stays owned here.
    if (_containerView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        return nullptr;
    _containerView->tile();
    _containerView->resize(_containerView->width(), _containerView->height() + 4);
    return _containerView.get();
}

void KPAttributesInspector::selectionWillChange()
{
    for (KPInspectorController *pane : std::as_const(_inspectors))
        pane->setSelection(nullptr);
}

void KPAttributesInspector::selectionDidChange()
{
    for (KPInspectorController *pane : std::as_const(_inspectors)) {
        // Passed again with each change, since a pane may have been made while another controller
        // was set.
        pane->setController(controller());
        pane->setSelection(selection());
    }
}
