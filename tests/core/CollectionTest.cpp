/*
 * Pins what the array, dictionary and enumerator classes hold, in what order, at what retain
 * counts and with which exception texts. Cases open a PoolScope first, since the objects they make
 * are mostly autoreleased and need a live pool. Refusals run through thrownText, and the "name:
 * reason" text it gives back is compared with paramFailure or a literal. Retain counts show
 * ownership: a container adds one for an element it holds. The cases share only the counter
 * freedCounted, which has to be reset before each refusal that is measured.
 */
#include "CoreTestSupport.h"

#include "core/CLArrayEnumerator.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLMutableString.h"
#include "core/CLNumber.h"
#include "core/CLSTLArray.h"
#include "core/CLSTLDictionary.h"

#include <functional>
#include <vector>

namespace {

// Orders itself by a number, so sorting has something to compare.
class Ranked : public CLObject
{
public:
    static Ranked *make(int rank)
    {
        // The creating reference goes to the current pool, so callers need an open pool and must
        // not release the result.
        auto *object = new Ranked();
        object->rank = rank;
        return static_cast<Ranked *>(object->autorelease());
    }
    CLComparisonResult compare(CLObject *other) override
    {
        // The cast is unchecked, so an array that is sorted this way may hold nothing but Ranked
        // objects.
        const int theirs = static_cast<Ranked *>(other)->rank;
        // Comparing instead of subtracting cannot overflow; 3 against 1 gives CLOrderedDescending.
        return rank < theirs ? CLOrderedAscending
                             : (rank > theirs ? CLOrderedDescending : CLOrderedSame);
    }
    int rank = 0;
};

CLString *str(const char *text)
{
    return CLString::stringWithCString(text);
}

TEST(ArrayTest, NilTerminatedListsAndRetains)
{
    PoolScope pool;
    CLObject *a = CLObject::alloc()->init()->autorelease();
    CLObject *b = CLObject::alloc()->init()->autorelease();
    CLObject *c = CLObject::alloc()->init()->autorelease();
    // The first null ends the list, so c is never stored and the count is 2.
    CLArray *array = CLArray::arrayWithObjects(a, b, nullptr, c);
    EXPECT_EQ(array->count(), 2u);
    // One reference is from alloc, still pending in the pool, and one is the array's own.
    EXPECT_EQ(a->retainCount(), 2);
    EXPECT_EQ(
        thrownText([] { CLArray::arrayWithObjects(nullptr); }), paramFailure("firstObj!=NULL"));
    // This failure is a std::out_of_range, not a cl_exception, so thrownText would not catch it.
    EXPECT_THROW(array->objectAtIndex(2), std::out_of_range);
}

TEST(ArrayTest, IndexAndRangeChecks)
{
    PoolScope pool;
    CLMutableArray *array = CLMutableArray::arrayWithCapacity(4);
    CLObject *x = CLObject::alloc()->init()->autorelease();
    EXPECT_EQ(array->indexOfObject(x), CLNotFound);
    // The check wants the count to exceed the location. With an empty array 0 > 0 fails, so even
    // an empty range is refused, while the plain search above just answers CLNotFound.
    EXPECT_EQ(thrownText([&] { array->indexOfObjectInRange(x, CLMakeRange(0, 0)); }),
        paramFailure("(count()>range.location && cnt<=count())"));
    array->addObject(str("a"));
    // An index equal to the count is allowed and appends: one element, index 1.
    array->insertObjectAtIndex(x, 1);
    EXPECT_EQ(array->lastObject(), x);
    // The printed upper bound is exclusive. With two elements an insertion may go to 0, 1 or 2,
    // hence (0, 3), while a removal may only name 0 or 1, hence (0, 2).
    EXPECT_EQ(thrownText([&] { array->insertObjectAtIndex(x, 3); }),
        "RangeException: Index 3 is out of range (0, 3)");
    EXPECT_EQ(thrownText([&] { array->removeObjectAtIndex(2); }),
        "RangeException: Index 2 is out of range (0, 2)");
    EXPECT_EQ(thrownText([&] { array->addObject(nullptr); }), paramFailure("anObject!=NULL"));
    EXPECT_NE(
        thrownText([&] { array->containsObject(x); }).find("Not implemented"), std::string::npos);
}

TEST(CollectionTest, RefusedInitialiserFreesItsReceiver)
{
    PoolScope pool;
    using Refusal = std::function<void()>;
    // The factories answer unowned raw objects, and nobody here releases them after the throw. The
    // refusing initialiser has to do it, and Counted records that.
    auto array = [] { return new Counted<CLSTLArray>(); };
    auto dictionary = [] { return new Counted<CLSTLDictionary>(); };
    CLObject *value = str("value");
    CLObject *key = str("key");
    // The calls are stored as closures and run later, so the counter can be reset just before each
    // one. In the last row the second value has no key before the list ends.
    const std::vector<std::pair<Refusal, std::string>> refusals {
        { [&] { array()->initWithArray(nullptr); }, paramFailure("array!=NULL") },
        { [&] { array()->initWithArrayCopyItems(nullptr, true); }, paramFailure("array!=NULL") },
        { [&] { array()->initWithObjects(nullptr); }, paramFailure("firstObj!=NULL") },
        { [&] { dictionary()->initWithObjectsForKeys(CLArray::arrayWithObject(value), nullptr); },
            paramFailure("objects!=NULL && keys!=NULL && objects->count()==keys->count()") },
        { [&] { dictionary()->initWithObjectsAndKeys(nullptr); },
            paramFailure("firstObject!=NULL") },
        { [&] { dictionary()->initWithObjectsAndKeys(value, key, value, nullptr); },
            "Dictionary Key can not be nil" },
    };
    for (const auto &[refuse, failure] : refusals) {
        // The counter is global; without the reset the second row would read 2.
        freedCounted = 0;
        const std::string thrown = thrownText(refuse);
        EXPECT_NE(thrown.find(failure), std::string::npos) << thrown;
        // Zero would mean a leaked receiver, two a double free.
        EXPECT_EQ(freedCounted, 1) << failure;
    }
}

TEST(ArrayTest, RemovingObjects)
{
    PoolScope pool;
    CLObject *x = CLObject::alloc()->init()->autorelease();
    CLObject *y = CLObject::alloc()->init()->autorelease();
    CLMutableArray *array = CLMutableArray::arrayWithObjects(x, y, x, nullptr);
    // Only the first match goes: x, y, x becomes y, x.
    array->removeObject(x);
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAtIndex(1), x);
    array->addObject(x);
    // Here every match goes: y, x, x becomes y.
    array->removeObjectsInArray(CLArray::arrayWithObject(x));
    EXPECT_EQ(array->count(), 1u);
    EXPECT_EQ(array->objectAtIndex(0), y);

    // Replacing an element by itself keeps it alive.
    CLObject *only = CLObject::alloc()->init();
    array->replaceObjectAtIndexWithObject(0, only);
    // The array now holds the sole reference. If the replacement released the old element before
    // retaining the new one, the count would reach zero and the object would be freed before it is
    // stored again.
    only->release();
    array->replaceObjectAtIndexWithObject(0, only);
    EXPECT_EQ(only->retainCount(), 1);
    EXPECT_EQ(array->objectAtIndex(0), only);
}

TEST(ArrayTest, DescriptionSortingAndEquality)
{
    PoolScope pool;
    CLArray *pair = CLArray::arrayWithObjects(str("a"), str("b"), nullptr);
    EXPECT_EQ(text(pair->description()), "(\"a\", \"b\")");
    // An element's description is put in quotes whole, and the quotes inside it are not escaped.
    EXPECT_EQ(text(CLArray::arrayWithObject(pair)->description()), "(\"(\"a\", \"b\")\")");

    CLMutableArray *ranked = CLMutableArray::arrayWithObjects(
        Ranked::make(3), Ranked::make(1), Ranked::make(2), nullptr);
    CLArray *sorted = ranked->sortedArray();
    std::vector<int> order;
    for (size_t i = 0; i < sorted->count(); ++i)
        order.push_back(static_cast<Ranked *>(sorted->objectAtIndex(i))->rank);
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
    // Sorting answers a separate array; the receiver keeps its order 3, 1, 2.
    EXPECT_EQ(static_cast<Ranked *>(ranked->objectAtIndex(0))->rank, 3);

    // copy hands over a reference that the caller must release, unlike the arrayWith... factories.
    CLArray *copied = pair->copy();
    EXPECT_TRUE(pair->isEqualToArray(copied));
    copied->release();
    // The texts match but the string objects are separate, and that is enough to make the arrays
    // unequal; the copy above was equal because it holds the same elements.
    EXPECT_FALSE(pair->isEqualToArray(CLArray::arrayWithObjects(str("a"), str("b"), nullptr)));
}

TEST(ArrayTest, EnumeratorSeesGrowthAndStaysAtEnd)
{
    PoolScope pool;
    CLMutableArray *array = CLMutableArray::arrayWithObjects(str("a"), nullptr);
    CLEnumerator *enumerator = array->objectEnumerator();
    EXPECT_NE(enumerator->nextObject(), nullptr);
    // Added after the enumerator was made and had moved on, yet still found, so the enumerator
    // reads the live array and not a snapshot.
    array->addObject(str("b"));
    EXPECT_EQ(text(static_cast<CLString *>(enumerator->nextObject())), "b");
    EXPECT_EQ(enumerator->nextObject(), nullptr);
    EXPECT_EQ(enumerator->nextObject(), nullptr);
    // A fresh enumerator starts at the front again, so both elements come back. The array it
    // answers belongs to the caller and is released below.
    CLMutableArray *rest = array->objectEnumerator()->allObjects();
    EXPECT_EQ(rest->count(), 2u);
    rest->release();
}

TEST(DictionaryTest, OrderedKeysAndReplacement)
{
    PoolScope pool;
    CLMutableDictionary *dictionary = CLMutableDictionary::dictionaryWithCapacity(0);
    CLNumber *one = CLNumber::numberWithInt(1);
    // Inserted as b, a, c so that the sorted key order checked below cannot be mere insertion
    // order. The capacity of 0 does not limit the entries.
    dictionary->setObjectForKey(CLNumber::numberWithInt(2), "b");
    dictionary->setObjectForKey(one, "a");
    dictionary->setObjectForKey(CLNumber::numberWithInt(3), "c");
    std::vector<std::string> keys;
    CLArray *all = dictionary->allKeys();
    for (size_t i = 0; i < all->count(); ++i)
        keys.push_back(text(static_cast<CLString *>(all->objectAtIndex(i))));
    EXPECT_EQ(keys, (std::vector<std::string> { "a", "b", "c" }));
    // Values follow the key order, so the value of "a" is first although it was stored second.
    EXPECT_EQ(dictionary->allValues()->objectAtIndex(0), one);

    CLNumber *replacement = CLNumber::alloc()->initWithInt(9);
    dictionary->setObjectForKey(replacement, "a");
    EXPECT_EQ(dictionary->count(), 3u);
    // One reference from alloc and one from the dictionary; storing under an existing key replaces
    // the value and leaves the count at 3.
    EXPECT_EQ(replacement->retainCount(), 2);
    replacement->release();
    EXPECT_EQ(dictionary->objectForKey("zz"), nullptr);
    // An unknown key answers null, but a null key raises. The cast gives the null an object type,
    // which selects the lookup by object.
    EXPECT_EQ(thrownText([&] { dictionary->objectForKey(static_cast<CLObject *>(nullptr)); }),
        paramFailure("aKey"));
    dictionary->removeObjectsForKeys(CLArray::arrayWithObject(str("absent")));
    EXPECT_EQ(dictionary->count(), 3u);
}

TEST(DictionaryTest, StoredKeyIsACopy)
{
    PoolScope pool;
    CLMutableDictionary *dictionary = CLMutableDictionary::dictionaryWithCapacity(0);
    CLMutableString *key = CLMutableString::stringWithCString("old");
    dictionary->setObjectForKey(str("value"), key);
    // Changes the caller's key after storing. Had the dictionary kept that same object, its entry
    // would now read "new" and its sort order could break.
    key->setString("new");
    EXPECT_NE(dictionary->objectForKey("old"), nullptr);
    EXPECT_EQ(dictionary->objectForKey("new"), nullptr);
}

TEST(DictionaryTest, ObjectsAndKeysLists)
{
    PoolScope pool;
    CLString *o1 = str("o1");
    EXPECT_NE(thrownText([&] {
        CLDictionary::dictionaryWithObjectsAndKeys(o1, str("k1"), str("o2"), nullptr);
    }).find("Dictionary Key can not be nil"),
        std::string::npos);
    // A null straight after the first value gives an empty dictionary, whereas a key missing after
    // a later value raises, as above.
    EXPECT_EQ(CLDictionary::dictionaryWithObjectsAndKeys(o1, nullptr)->count(), 0u);
    CLDictionary *entry
        = CLDictionary::dictionaryWithObjectsAndKeys(CLNumber::numberWithInt(1), str("a"), nullptr);
    EXPECT_EQ(text(entry->description()), "{a = \"1\"}");
    // UINT64_MAX is the answer when there is no CLFileSize entry, which keeps it apart from a real
    // size of 0.
    EXPECT_EQ(entry->fileSize(), UINT64_MAX);
    CLMutableDictionary *mutableEntry = CLMutableDictionary::dictionaryWithDictionary(entry);
    mutableEntry->setObjectForKey(str("2"), "b");
    EXPECT_EQ(text(mutableEntry->description()), "{a = \"1\"; b = \"2\"}");
    EXPECT_EQ(text(CLMutableDictionary::dictionaryWithObjectsAndKeys(str("x"), str("k"), nullptr)
                       ->description()),
        "{k = \"x\"}");
    CLDictionary *copied = CLDictionary::alloc()->initWithDictionaryCopyItems(entry, true);
    EXPECT_EQ(copied->count(), 1u);
    copied->release();
}

TEST(DictionaryTest, FileAttributeHelpers)
{
    PoolScope pool;
    CLMutableDictionary *attributes = CLMutableDictionary::dictionaryWithCapacity(2);
    // The size needs more than 32 bits; cut down to 32 it would read back as 705032704.
    attributes->setObjectForKey(CLNumber::numberWithLong(5000000000L), CLFileSize);
    attributes->setObjectForKey(str("CLFileTypeRegular"), CLFileType);
    EXPECT_EQ(attributes->fileSize(), 5000000000ULL);
    EXPECT_EQ(text(attributes->fileType()), "CLFileTypeRegular");
}

} // namespace
