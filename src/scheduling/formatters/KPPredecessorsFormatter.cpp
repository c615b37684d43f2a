/*
 * Writes a task's predecessor relations as one line of text and parses such a line into maps that
 * describe links. Both directions share one item layout and hand the lag to KPTimeSpanFormatter
 * together with the project, whose working time turns seconds into days or weeks and back. Writing
 * finds the project through the task's own document, while parsing takes it from the branch, so
 * setBranch has to come before getObjectValue.
 */
#include "scheduling/formatters/KPPredecessorsFormatter.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

#include <QStringList>

namespace predecessorsdetail {

// Stored under the format key of a link typed without a lag, next to a value of 0.0.
constexpr qint32 noFormat = 21;

} // namespace predecessorsdetail

const QString KPPredecessorsFormatter::KPEntryItem = QStringLiteral("entry");
const QString KPPredecessorsFormatter::KPTypeItem = QStringLiteral("type");
const QString KPPredecessorsFormatter::KPValueItem = QStringLiteral("value");
const QString KPPredecessorsFormatter::KPFormatItem = QStringLiteral("format");

QString KPPredecessorsFormatter::stringForObjectValue(KPTaskNode *task) const
{
    // A null task and a task outside a document both end in empty text.
    KPDocumentNode *document = task ? task->documentNode() : nullptr;
    if (!document)
        return {};
    const KPProjectNode *project = KPProjectNode::projectOfDocument(document);
    QStringList items;
    for (const auto &relation : task->relations()) {
        // A relation without a predecessor task is still written, with entry 0, so the line keeps
        // one item for each relation.
        KPTaskNode *predecessor = relation->predecessorTask();
        const qint64 entry
            = predecessor ? document->entryForBranch(predecessor->parentBranch()) : 0;
        const qint32 type = relation->linkType();
        const double lag = relation->duration();
        // Without a lag, a finish-to-start link shrinks to its number, "3", while another type
        // keeps its code, "5SS".
        if (lag == 0) {
            items << QString::number(entry)
                    + (type == KPTaskRelationNode::FinishToStart
                            ? QString()
                            : KPTaskRelationNode::stringFromLinkType(type, true));
            continue;
        }
        const qint32 format = relation->durationFormat();
        // The lag is held in seconds and has to become a count of the format's unit first: with
        // 8-hour days, 57600 seconds in working days give 2, written "2 days".
        QString lagText = KPTimeSpanFormatter::stringForDuration(
            KPTimeSpanFormatter::valueForDuration(lag, format, project), format);
        // A negative count brings its own minus, so only the others need a sign to set the lag
        // apart from the code.
        if (!lagText.startsWith(QLatin1Char('-')))
            lagText.prepend(QLatin1Char('+'));
        // The code is written here even for finish-to-start, because getObjectValue looks for a
        // lag only behind a valid code: it refuses "7+2 days" but reads "7FS+2 days".
        items << QString::number(entry) + KPTaskRelationNode::stringFromLinkType(type, true)
                + lagText;
    }
    return items.join(QLatin1Char(';'));
}

bool KPPredecessorsFormatter::getObjectValue(
    QList<QVariantMap> *outLinks, const QString &text, QString *errorDescription) const
{
    ZT_ASSERT_PARAM(_branch);
    const KPProjectNode *project = KPProjectNode::projectOfDocument(_branch->documentNode());
    QList<QVariantMap> links;
    // An item is read whole, or the text is refused: one passed over would
    // take its link away ("abc" every link) or lose a lag ("7+2d").
    const auto refuse = [errorDescription](const QString &item) {
        if (errorDescription)
            *errorDescription = platform::Bundle::main()
                                    .localizedString(QStringLiteral(
                                        "\"%1\" is no predecessor, such as 3, 3SS or 3FS+2d."))
                                    .arg(item);
        return false;
    };
    for (const QString &raw : text.split(QLatin1Char(';'))) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        qsizetype digits = 0;
        while (digits < item.size() && item[digits].isDigit())
            ++digits;
        if (digits == 0)
            return refuse(item);
        // These defaults describe a bare number such as "3"; a code and a lag found further on
        // overwrite them. "3SS" changes the type alone and keeps the format for no lag.
        QVariantMap link { { KPEntryItem, item.left(digits).toLongLong() },
            { KPTypeItem, uint(KPTaskRelationNode::FinishToStart) }, { KPValueItem, 0.0 },
            { KPFormatItem, predecessorsdetail::noFormat } };
        // Case does not matter, so "5ss" reads as "5SS". A cut-off code such as "5S" fails the
        // size test and is refused below as an unread rest.
        const QString code = item.mid(digits, 2).toUpper();
        if (code.size() == 2 && KPTaskRelationNode::isValidLinkTypeForString(code)) {
            link[KPTypeItem] = uint(KPTaskRelationNode::linkTypeFromString(code));
            const QString lagText = item.mid(digits + 2).trimmed();
            if (!lagText.isEmpty()) {
                // The lag is read whole, as a task's duration is: "2x" is no
                // lag of two days. A percent lag keeps its number.
                const auto lag
                    = KPTimeSpanFormatter::typedDuration(lagText, project, nullptr, true, true);
                // The lag text is not empty here, so a missing result means a refused lag, not an
                // absent one.
                if (!lag) {
                    if (errorDescription)
                        *errorDescription = platform::Bundle::main().localizedString(
                            QStringLiteral("Wrong duration format"), {}, {});
                    return false;
                }
                link[KPValueItem] = lag->seconds;
                link[KPFormatItem] = lag->format;
            }
        } else if (digits < item.size()) {
            return refuse(item);
        }
        links << link;
    }
    // The list is handed over only once the last item has passed, so refused text leaves the
    // caller's list as it was. Text with nothing but blanks and semicolons replaces it with an
    // empty list.
    if (outLinks)
        *outLinks = links;
    return true;
}
