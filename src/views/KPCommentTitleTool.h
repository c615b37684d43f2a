#pragma once

#include "views/KPBranchTitleTool.h"

class KPCommentNode;

// Edits a floating text in place with the title editor, laid over the whole
// floating text. A double click on the text or typing while floating texts
// (and no topic) are selected opens it; the commit writes the text once, as
// one undoable change. No default title applies: an emptied text stays empty.
class KPCommentTitleTool : public KPBranchTitleTool
{
    Q_OBJECT

public:
    explicit KPCommentTitleTool(KPToolManager *manager);

    // A comment node; asserted.
    void setEditedObject(const Object &object) override;
    KPCommentNode *commentNode() const;
    KPLayoutCell *editedCell() const override;

protected:
    QString storedText() const override;
    void storeText(const QString &text) override;
    PMTextAttributes textAttributes(std::optional<QFont> *defaultFont) const override;
    bool isStoredTextChange(PMReference *ref, KPNode *node) const override;
};
