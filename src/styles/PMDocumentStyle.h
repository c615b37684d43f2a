#pragma once

#include "styles/PMStyle.h"

// The settings a document keeps as properties: its kind and layout subtypes,
// the base style of each layout family, page, map layout, timeline, kanban,
// year wheel, printing, end-time definitions, branch numbering, language,
// currency, new-task defaults and the Gantt chart. Its keys, with the getters
// and setters that only read and write them, are in PMDocumentStyle.def.
// Full keys only; made over a resolver and the document node.
class PMDocumentStyle : public PMStyle
{
public:
    const char *className() const override { return "PMDocumentStyle"; }

#define PM_STYLE_TABLE_DECLARE
#include "styles/PMDocumentStyle.def"

    // The base-style key of a layout tag.
    static QString baseStyleKeyForLayoutTag(qint32 tag);
    QString p_documentBaseStyle() const { return baseStyleKeyForLayoutTag(layoutTag()); }
    QStringList allAttributeNames() const override;

    // The layout tag of the facade's resolver.
    qint32 layoutTag() const;

    // The accessors the table above declares only read and write their keys;
    // these do more.
    QString documentBaseStyle() const { return stringAttribute(p_documentBaseStyle(), {}); }
    void setDocumentBaseStyle(const QString &value) const
    {
        setStringForAttribute(value, p_documentBaseStyle());
    }

    // Pages are opaque: the colour is stored with alpha 1.
    void setDocumentPageColor(const QColor &value) const;
    // Null when no tile is set.
    QString documentPageTile() const;
    // 0 right, 1 left.
    qint64 documentLayoutOrientation() const;
    void setDocumentLayoutOrientation(qint64 value) const;
    // The inverse of the stored automatic-layout switch.
    bool documentLayoutCustom() const { return !boolAttribute(p_documentAutoLayout(), true); }
    void setDocumentLayoutCustom(bool value) const;
    void setDocumentLayoutCompact(bool value) const;
    void setDocumentFilterIsActive(bool value) const;

    bool documentLayoutTimelineShowTitle() const
    {
        return documentLayoutTimelineTitlePosition() > 0;
    }
    void setDocumentLayoutTimelineShowTitle(bool value) const
    {
        setDocumentLayoutTimelineTitlePosition(value ? 1 : 0);
    }
    // At least 500.
    void setDocumentLayoutTimelineScale(qint64 value) const;
    // 1 to 20 pages.
    void setPrintPageSpreadVertical(qint64 value) const;
    void setPrintPageSpreadHorizontal(qint64 value) const;

    // Schemes 1 to 7, stored as their patterns; 0 is no numbering.
    qint64 documentBranchNumbering() const;
    void setDocumentBranchNumbering(qint64 scheme) const;
    // The label of a branch followed by a space; null when it has none.
    QString documentBranchNumberForNode(PMContextNode *branch) const;
    // The language is stored as a two-letter code of an older spelling
    // engine; these read and write it as an ISO tag ("en-US"). A tag stored
    // as it was reads back as that tag.
    QString documentISOLanguage() const;
    void setDocumentISOLanguage(const QString &value) const;
    // Stored, else the user's setting.
    qint64 documentCurrencyDecimals() const;
    qint64 documentCurrencyMode() const;
    // The document's symbol, else the user's, else the locale's, which is then
    // kept in the document (silently: a read is no edit).
    QString documentCurrencySymbols() const;
    // Stored, else the defaults' value of the key.
    bool documentDefaultTaskEffortDriven() const;
    qint32 documentDefaultTaskSchedulingMode() const;
    // Stored as the integer 1 or 0.
    void setDocumentGanttShowToday(bool value) const;

    // The numbering label's recursive step, on a code of scheme digits.
    QString _numbering(const QString &code, PMContextNode *node) const;
    // Roman numbers with the letters for one, five and ten, and letters in
    // bijective base 26, both at most 41 characters.
    static QString _fmt_i(qint64 number, const char letters[3]);
    static QString _fmt_a(qint64 number, char first, char last);
};
