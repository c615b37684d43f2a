/*
 * Maps document-wide settings to their stored form and builds the number labels shown for
 * branches. A numbering scheme is stored as a pattern string, read back as a number from 1 to 7,
 * and that number is then used as the code from which _numbering() builds a label, parents first.
 * Several setters limit or normalise their value before storing it. Currency and default task
 * settings fall back to user defaults when the document has no value, and reading the currency
 * symbol can write to the document.
 */
#include "styles/PMDocumentStyle.h"

#include "styles/PMLanguageCodes.h"
#include "styles/PMStyleDefaults.h"
#include "styles/PMStyleNode.h"

#include "core/CLNumberFormat.h"
#include "platform/Assertion.h"
#include "platform/UserDefaults.h"
#include "properties/PMContext.h"
#include "properties/PMContextNode.h"
#include "properties/PMProperty.h"

#include <QLocale>
#include <array>

namespace {
namespace pmdocumentstyle {

    // The position plus one is the scheme number, and formOf() expects the same order: the fourth
    // pattern is scheme 4, lower-case letters. The strings are compared whole, so changing one
    // makes documents that store it read as unnumbered.
    constexpr std::array<const char *, 7> numberingPatterns { "1.@1@.1@.1@.1@.1@.1@.1@.1@",
        "i.@i@.i@.i@.i@.i@.i@.i@.i@", "I.@I@.I@.I@.I@.I@.I@.I@.I@", "a.@a@.a@.a@.a@.a@.a@.a@.a@",
        "A.@A@.A@.A@.A@.A@.A@.A@.A@", "1.@a@.i@.1@.a@.i@.1@.a@.i@",
        "I.@A@.1@.a@.1@.I@.A@.1@.a@.1@" };

    enum class Form { Decimal, RomanLower, RomanUpper, LettersLower, LettersUpper, None };

    // Codes 1 to 5 use one form at every depth; 6 and 7 change the form with depth. The depth must
    // not be negative, since it ends up as an array index; _numbering() returns before calling
    // this in that case.
    Form formOf(QChar code, qint64 depth)
    {
        switch (code.unicode()) {
        case '1':
            return Form::Decimal;
        case '2':
            return Form::RomanLower;
        case '3':
            return Form::RomanUpper;
        case '4':
            return Form::LettersLower;
        case '5':
            return Form::LettersUpper;
        case '6': {
            constexpr Form cycle[] = { Form::Decimal, Form::LettersLower, Form::RomanLower };
            // The forms repeat every three levels: depth 4 gives 4 % 3 = 1, lower-case letters.
            return cycle[depth % 3];
        }
        case '7': {
            constexpr Form cycle[]
                = { Form::RomanUpper, Form::LettersUpper, Form::Decimal, Form::LettersLower };
            // Four forms repeat here, so depth 6 gives 6 % 4 = 2, decimal.
            return cycle[depth % 4];
        }
        default:
            return Form::None;
        }
    }

    // The index counts from 0. Decimal and roman forms add 1, so index 0 shows as "1" or "i",
    // while the letter forms take the index unchanged.
    QString component(Form form, qint64 index)
    {
        switch (form) {
        case Form::Decimal:
            return QString::number(index + 1);
        case Form::RomanLower:
            return PMDocumentStyle::_fmt_i(index + 1, "ivx");
        case Form::RomanUpper:
            return PMDocumentStyle::_fmt_i(index + 1, "IVX");
        case Form::LettersLower:
            return PMDocumentStyle::_fmt_a(index, 'a', 'z');
        case Form::LettersUpper:
            return PMDocumentStyle::_fmt_a(index, 'A', 'Z');
        case Form::None:
            break;
        }
        return {};
    }

    // Gives null when the parent isn't a branch, which ends the upward recursion in _numbering().
    // The node itself must not be null.
    PMContextNode *parentBranch(PMContextNode *node)
    {
        PMContextNode *parent = node->contextParentNode();
        return parent && parent->isBranch() ? parent : nullptr;
    }

} // namespace pmdocumentstyle
} // namespace

#define PM_STYLE_TABLE_DEFINE PMDocumentStyle
#include "styles/PMDocumentStyle.def"

// Several tags can share one key, for example 400 to 402, and an unknown tag gets the map key. The
// tag therefore can't be derived from the key.
QString PMDocumentStyle::baseStyleKeyForLayoutTag(qint32 tag)
{
    switch (tag) {
    case 4:
        return p_documentStyleTimeline();
    case 8:
        return p_documentStyleTimeline1();
    case 9:
        return p_documentStyleTimeline2();
    case 100:
        return p_documentStyleOutline();
    case 200:
        return p_documentStyleGantt();
    case 300:
        return p_documentStyleTimelineweb();
    case 400:
    case 401:
    case 402:
        return p_documentStyleKanban();
    case 500:
    case 501:
        return p_documentStyleYearWheel();
    default:
        return p_documentStyleMap();
    }
}

QStringList PMDocumentStyle::allAttributeNames() const
{
    return { p_documentStyleMap(), p_documentStyleOutline(), p_documentStyleTimeline(),
        p_documentStyleTimeline1(), p_documentStyleTimeline2(), p_documentStyleGantt(),
        p_documentStyleYearWheel(), p_documentStyleKanban(), p_documentStyleTimelineweb(),
        p_documentStyleMapLoad(), p_documentStyleOutlineLoad(), p_documentStyleTimelineLoad(),
        p_documentStyleTimeline1Load(), p_documentStyleTimeline2Load(), p_documentStyleGanttLoad(),
        p_documentStyleYearWheelLoad(), p_documentStyleKanbanLoad(),
        p_documentStyleTimelinewebLoad(), p_documentType(), p_documentKanbanSubstyle(),
        p_documentYearwheelSubstyle(), p_documentTimelinewebSubstyle(), p_documentPageColor(),
        p_documentPageTile(), p_documentWordWrap(), p_documentGapVertical(),
        p_documentLeftrightCurrent(), p_documentKanbanStretch(), p_documentKanbanSwimlaneScroll(),
        p_documentYearwheelMode(), p_documentYearwheelModePrecision(), p_documentYearwheelRadius(),
        p_documentYearwheelAutoRadius(), p_documentNumberingscheme() };
}

qint32 PMDocumentStyle::layoutTag() const
{
    // The failed assertion doesn't return, so context() can be used without another check below.
    if (!context() || !context()->documentNode())
        platform::failedParameterAssertion("_context.documentNode != nil", __FILE__, __LINE__);
    return context()->layoutTag();
}

void PMDocumentStyle::setDocumentPageColor(const QColor &value) const
{
    QColor opaque = value;
    // The page colour is stored fully opaque whatever alpha the caller passes; an invalid colour
    // is handed on unchanged.
    if (opaque.isValid())
        opaque.setAlphaF(1);
    setColorForAttribute(opaque, p_documentPageColor());
}

QString PMDocumentStyle::documentPageTile() const
{
    const QString tile = stringAttribute(p_documentPageTile(), {});
    // An empty tile name is turned into a null string, so callers can test for either.
    return tile.isEmpty() ? QString() : tile;
}

qint64 PMDocumentStyle::documentLayoutOrientation() const
{
    // A missing value counts as "right" and gives 0; any other text than "right" gives 1.
    return stringAttribute(p_documentLeftrightCurrent(), QStringLiteral("right"))
            == QLatin1String("right")
        ? 0
        : 1;
}

void PMDocumentStyle::setDocumentLayoutOrientation(qint64 value) const
{
    setStringForAttribute(value != 0 ? QStringLiteral("left") : QStringLiteral("right"),
        p_documentLeftrightCurrent());
}

void PMDocumentStyle::setDocumentLayoutCustom(bool value) const
{
    // The key holds the opposite sense: a custom layout is stored as auto layout 0, and switching
    // it off passes an invalid value instead of 1.
    setValueForAttribute(value ? QVariant(qint64(0)) : QVariant(), p_documentAutoLayout());
}

void PMDocumentStyle::setDocumentLayoutCompact(bool value) const
{
    // True is written as -1, not 1, and the filter flag below does the same.
    setIntegerForAttribute(value ? -1 : 0, p_documentLayoutCompact());
}

void PMDocumentStyle::setDocumentFilterIsActive(bool value) const
{
    setIntegerForAttribute(value ? -1 : 0, p_documentFilterIsActive());
}

void PMDocumentStyle::setDocumentLayoutTimelineScale(qint64 value) const
{
    // There is a lower limit only: 120 is stored as 500, and 900 stays 900.
    setIntegerForAttribute(qMax<qint64>(value, 500), p_documentLayoutTimelineScale());
}

void PMDocumentStyle::setPrintPageSpreadVertical(qint64 value) const
{
    // Between 1 and 20 pages: 0 is stored as 1, and 25 as 20.
    setIntegerForAttribute(qBound(qint64(1), value, qint64(20)), p_printPageSpreadVertical());
}

void PMDocumentStyle::setPrintPageSpreadHorizontal(qint64 value) const
{
    setIntegerForAttribute(qBound(qint64(1), value, qint64(20)), p_printPageSpreadHorizontal());
}

qint64 PMDocumentStyle::documentBranchNumbering() const
{
    const QString stored = stringAttribute(p_documentNumberingscheme(), {});
    for (size_t i = 0; i < pmdocumentstyle::numberingPatterns.size(); ++i) {
        if (stored == QLatin1String(pmdocumentstyle::numberingPatterns[i]))
            return qint64(i) + 1;
    }
    // No pattern, or one that isn't in the table, means no numbering.
    return 0;
}

void PMDocumentStyle::setDocumentBranchNumbering(qint64 scheme) const
{
    // The check comes before the lookup because scheme - 1 is the array index; 0 or 8 results in a
    // null string.
    const bool known = scheme >= 1 && scheme <= qint64(pmdocumentstyle::numberingPatterns.size());
    setStringForAttribute(known
            ? QString::fromLatin1(pmdocumentstyle::numberingPatterns[size_t(scheme - 1)])
            : QString(),
        p_documentNumberingscheme());
}

QString PMDocumentStyle::documentISOLanguage() const
{
    return PMLanguageCodes::ISOLanguageFromStored(documentLanguage());
}

void PMDocumentStyle::setDocumentISOLanguage(const QString &value) const
{
    setDocumentLanguage(PMLanguageCodes::SSCELanguageFromISO(value));
}

QString PMDocumentStyle::documentBranchNumberForNode(PMContextNode *branch) const
{
    const qint64 scheme = documentBranchNumbering();
    if (scheme == 0)
        return {};
    // The scheme number becomes a code of one character. A null label stays null, and any other
    // gets a trailing space to separate it from the title.
    const QString label = _numbering(QString::number(scheme), branch);
    return label.isNull() ? QString() : label + QLatin1Char(' ');
}

// Builds the label from the top down by asking for the parent's label first. A null result means
// the branch isn't numbered, while an empty one means that there is nothing to show yet, and
// callers tell the two apart with isNull().
QString PMDocumentStyle::_numbering(const QString &code, PMContextNode *node) const
{
    if (!node || code.isEmpty())
        return {};
    // Branches above the start level get no number: with start level 1, a branch at level 0 has
    // depth -1.
    const qint64 depth = qint64(node->branchLevel()) - documentNumberingStartLevel();
    if (depth < 0)
        return {};
    // A trailing 0 in the code stops the numbering at that depth: with "120", depths 0 and 1 are
    // numbered and depth 2 is not.
    if (depth >= code.size() - 1 && code.back() == QLatin1Char('0'))
        return {};
    PMContextNode *parent = pmdocumentstyle::parentBranch(node);
    QString label = QStringLiteral("");
    if (depth > 0 && parent) {
        const QString above = _numbering(code, parent);
        if (!above.isNull())
            label = above;
    }
    PMStyleNode *styled = PMStyleNode::of(node);
    // A node without a styled counterpart is treated like one without a sibling index: it adds no
    // part of its own and returns its parent's label.
    const qint64 index = styled ? styled->styleSiblingIndex() : -1;
    if (index < 0)
        return label;
    // The code repeats when the depth exceeds its length. With a code of one character the
    // position is always 0, so only the depth passed to formOf() can change the form.
    const QString part = pmdocumentstyle::component(
        pmdocumentstyle::formOf(code[qsizetype(depth % code.size())], depth), index);
    if (depth == 0)
        return part + QLatin1Char('.');
    // Only the top part ends in a dot, so no second one is added after it. With decimal parts,
    // "1." and "2" give "1.2", and "1.2" and "3" give "1.2.3".
    if (label.endsWith(QLatin1Char('.')))
        return label + part;
    return label + QLatin1Char('.') + part;
}

QString PMDocumentStyle::_fmt_i(qint64 number, const char letters[3])
{
    return QString::fromStdString(clnumberformat::roman(number, letters));
}

QString PMDocumentStyle::_fmt_a(qint64 number, char first, char last)
{
    return QString::fromStdString(clnumberformat::letters(number, first, last));
}

qint64 PMDocumentStyle::documentCurrencyDecimals() const
{
    // The user default only fills in for a missing value; it isn't written to the document.
    return integerAttribute(p_documentCurrencyDecimals(),
        platform::UserDefaults::standard().integer(QStringLiteral("KPCurrencyDecimalDigits")));
}

qint64 PMDocumentStyle::documentCurrencyMode() const
{
    return integerAttribute(p_documentCurrencyMode(),
        platform::UserDefaults::standard().integer(QStringLiteral("KPCurrencyMode")));
}

QString PMDocumentStyle::documentCurrencySymbols() const
{
    const QString key = p_documentCurrencySymbols();
    const QString stored = stringAttribute(key, {});
    // The test is for null, so a symbol stored as an empty string is returned as it is.
    if (!stored.isNull())
        return stored;
    QString symbol = platform::UserDefaults::standard().string(QStringLiteral("KPCurrencySymbol"));
    // The user default comes first, then the currency symbol of the default locale.
    if (symbol.isEmpty())
        symbol = QLocale().currencySymbol();
    if (symbol.isEmpty())
        return {};
    // The symbol found is written to the document although this is a getter, so the document no
    // longer depends on the user default or locale. An empty symbol isn't stored.
    setValueForAttributeSilently(symbol, key);
    return symbol;
}

bool PMDocumentStyle::documentDefaultTaskEffortDriven() const
{
    // Looked up under the document key together with the name of a user setting; if nothing is
    // found, the result is false.
    const auto found = attributePropertyByName(
        p_documentDefaultTaskEffortDriven(), QStringLiteral("KPEffortDriven"));
    return found && found->boolValue();
}

qint32 PMDocumentStyle::documentDefaultTaskSchedulingMode() const
{
    const auto found = attributePropertyByName(
        p_documentDefaultTaskSchedulingMode(), QStringLiteral("KPTaskScheduleMode"));
    // Mode 0 when no property is found.
    return found ? found->intValue() : 0;
}

void PMDocumentStyle::setDocumentGanttShowToday(bool value) const
{
    // Stored as 1 for true, unlike the compact and filter flags, which use -1.
    setIntegerForAttribute(value ? 1 : 0, p_documentGanttShowToday());
}
