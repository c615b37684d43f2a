#pragma once

#include <QList>
#include <QString>

class KPBranchNode;
class KPNode;

// What the statistics pane counts of a node, a selection or a document.
struct KPStatisticCounts
{
    qint64 branches = 0;
    qint64 words = 0;
    // The characters inside words: no spaces, punctuation or line breaks.
    qint64 chars = 0;
    // Every character but line breaks, spaces and punctuation included.
    qint64 charsNoSpaces = 0;

    KPStatisticCounts &operator+=(const KPStatisticCounts &other);
};

// Counting on demand, nothing cached. A branch counts its own title and
// notes, not its sub-branches; a document counts every branch and the
// floating notes linked to the document itself:
//
//     KPStatistic::countsOfNode(document.get()).words;
namespace KPStatistic {

KPStatisticCounts countsOfText(const QString &text);
// Notes, branches and documents; zero for every other node.
KPStatisticCounts countsOfNode(KPNode *node);
KPStatisticCounts countsOfNodes(const QList<KPNode *> &nodes);
// The floating notes linked to the branch, its comment, its text notes.
QList<KPNode *> allSources(KPBranchNode *branch);

} // namespace KPStatistic
