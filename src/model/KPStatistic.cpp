/*
 * Counts words and characters by breaking a node down into texts. countsOfNode sends a document to
 * its branches and a branch to its title and notes, until countsOfText measures each single text;
 * operator+= adds the results up on the way back.
 */
#include "model/KPStatistic.h"

#include "foundation/text/Statistic.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"

KPStatisticCounts &KPStatisticCounts::operator+=(const KPStatisticCounts &other)
{
    branches += other.branches;
    words += other.words;
    chars += other.chars;
    charsNoSpaces += other.charsNoSpaces;
    return *this;
}

namespace {
namespace statisticdetail {

    // The note's characters without loading its text part.
    QString noteText(KPCommentNode &note)
    {
        // A cache that is empty but not null is a valid answer for a note without text; only a
        // null cache leads to textString().
        if (note.isPlainText())
            return note.title();
        return note.textCache().isNull() ? note.textString() : note.textCache();
    }

} // namespace statisticdetail
} // namespace

KPStatisticCounts KPStatistic::countsOfText(const QString &text)
{
    KPStatisticCounts counts;
    counts.words = Statistic::countOfWords(text);
    // The rows keep the counts documents were always shown with: "chars"
    // only what stands inside words, "charsNoSpace" every character but line
    // breaks, whatever the two names suggest.
    counts.chars = Statistic::countOfChars(text);
    counts.charsNoSpaces = Statistic::countOfCharsNoSpaces(text);
    return counts;
}

KPStatisticCounts KPStatistic::countsOfNodes(const QList<KPNode *> &nodes)
{
    KPStatisticCounts counts;
    for (KPNode *node : nodes)
        counts += countsOfNode(node);
    return counts;
}

QList<KPNode *> KPStatistic::allSources(KPBranchNode *branch)
{
    QList<KPNode *> sources;
    // A branch outside any document has no linked notes to look up, but its own comment and text
    // notes still count. The branch itself must not be null. The list holds raw pointers and does
    // not keep the notes alive.
    if (KPDocumentNode *document = branch->documentNode()) {
        for (const auto &linked : document->commentsLinkedTo(branch))
            sources.append(linked.get());
    }
    if (branch->comment())
        sources.append(branch->comment().get());
    for (const auto &note : branch->textnotes())
        sources.append(note.get());
    return sources;
}

KPStatisticCounts KPStatistic::countsOfNode(KPNode *node)
{
    // qobject_cast gives null for a null node, so such a node falls through all three tests and
    // counts as zero.
    if (auto *note = qobject_cast<KPCommentNode *>(node))
        return countsOfText(statisticdetail::noteText(*note));
    if (auto *branch = qobject_cast<KPBranchNode *>(node)) {
        KPStatisticCounts counts = countsOfText(branch->title());
        counts += countsOfNodes(allSources(branch));
        return counts;
    }
    if (auto *document = qobject_cast<KPDocumentNode *>(node)) {
        KPStatisticCounts counts;
        const QList<KPBranchNode *> branches = document->allBranches();
        for (KPBranchNode *branch : branches)
            counts += countsOfNode(branch);
        for (const auto &linked : document->commentsLinkedTo(document))
            counts += countsOfNode(linked.get());
        // Set only here: the counts of a single branch leave branches at 0, so the sum above adds
        // nothing to it. A document with 3 branches reports 3, a list of 3 branches reports 0.
        counts.branches = branches.size();
        return counts;
    }
    return {};
}
