#include "views/KPCommentTitleTool.h"

#include "model/KPCommentNode.h"
#include "platform/Assertion.h"
#include "properties/PMReference.h"
#include "styles/PMFloatingStyle.h"

KPCommentTitleTool::KPCommentTitleTool(KPToolManager *manager)
    : KPBranchTitleTool(manager)
{
}

void KPCommentTitleTool::setEditedObject(const Object &object)
{
    setNode(requiredNode(object, &KPNode::isComment));
}

KPCommentNode *KPCommentTitleTool::commentNode() const
{
    return qobject_cast<KPCommentNode *>(editedNode());
}

KPLayoutCell *KPCommentTitleTool::editedCell() const
{
    return context() && editedNode() ? context()->cellForNode(editedNode()) : nullptr;
}

QString KPCommentTitleTool::storedText() const
{
    KPCommentNode *comment = commentNode();
    return comment ? comment->title() : QString();
}

void KPCommentTitleTool::storeText(const QString &text)
{
    // The text is the note's title: writing it once is the one change and
    // the one undo step of the edit.
    if (KPCommentNode *comment = commentNode())
        comment->setText(platform::AttributedString(text));
}

PMTextAttributes KPCommentTitleTool::textAttributes(std::optional<QFont> *defaultFont) const
{
    const auto style = PMStyle::styleWithContext<PMFloatingStyle>(context(), editedNode());
    *defaultFont = style->floatingTextFont();
    // The lines stand in the editor as the map draws them.
    PMTextAttributes attributes = style->floatingTextAttributes();
    if (!attributes.alignment)
        attributes.alignment = style->floatingTextAlignment();
    return attributes;
}

bool KPCommentTitleTool::isStoredTextChange(PMReference *ref, KPNode *node) const
{
    static PMReference *const text
        = PMReference::referenceByName(QStringLiteral("floatingtext.text"));
    return ref == text && node == editedNode();
}
