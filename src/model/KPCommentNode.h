#pragma once

#include "model/KPReferenceNode.h"

#include <QPointer>

// A text note or comment: a reference of kind comment whose text is written
// as rich text unless it is marked plain. On a branch it is a text note or the
// branch's comment; a child of the document node is a floating text linked to
// a branch.
//
// This node keeps its text as a plain string; converting it to and from the
// stored rich text is the business of the notes' own reader and writer.
//
//     auto note = std::make_shared<KPCommentNode>();
//     note->setPlainText(true);                   // subtype 10
//     note->setTextString(QStringLiteral("Call the printer"));
class KPCommentNode : public KPReferenceNode
{
    Q_OBJECT

public:
    KPCommentNode();
    explicit KPCommentNode(Uninitialised);

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    bool isComment() const override { return true; }
    bool isFloating() const override;
    void setPlainText(bool plainText);

    // Null when the note has no text.
    const QString &textString() const { return _textString; }
    void setTextString(const QString &text);

    KPNode *floatingTargetNode() const override { return _floatingTarget; }
    void setFloatingTargetNode(KPNode *target) override { _floatingTarget = target; }

    void notifyChange(const QString &key) override;
    // "floatingtext" for a floating note, "branchtextnote" otherwise.
    std::shared_ptr<platform::XMLElement> XMLElement() override;

private:
    QString _textString;
    QPointer<KPNode> _floatingTarget;
};
