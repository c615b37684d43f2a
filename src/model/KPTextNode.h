#pragma once

#include "model/KPNode.h"

// The title of a branch: its text and wrap width, kept in the node's own
// storage. The rich-text side of titles lives elsewhere; this node holds what
// the branch reads and writes:
//
//     auto title = std::make_shared<KPTextNode>();
//     title->setText(QStringLiteral("Budget"));   // "branchtext.text"
//     title->wrapwidth();                         // 200 until set
class KPTextNode : public KPNode
{
    Q_OBJECT

public:
    static constexpr float defaultWrapwidth = 200;

    KPTextNode();
    explicit KPTextNode(Uninitialised);

    std::shared_ptr<KPNode> copy() const override;

    // Null when no text is stored.
    Q_INVOKABLE QString text();
    void setText(const QString &text);
    Q_INVOKABLE float wrapwidth();
    // The default width is stored as no value.
    void setWrapwidth(float width);
    // Exports include a title unless told otherwise; the default is stored
    // as no value.
    Q_INVOKABLE bool includeInExport();
    void setIncludeInExport(bool include);

    // Editing the text is named "_text" in the string table; other title
    // keys keep the generic name.
    QString undoActionForProperty(
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;

    // The node's element with its id and property list.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    // The id and property list written into an element of another name made
    // in place, as a branch writes its title.
    void writeXMLInto(const std::shared_ptr<platform::XMLElement> &element);

private:
    static void registerTextProperties();
};
