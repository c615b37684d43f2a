/*
 * Checks that a document made without a root can already be serialised, and that a root set later
 * is found again and written out.
 */
#include "CoreTestSupport.h"

#include "core/CLData.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "core/XMLEmptyDocument.h"

namespace xmlemptydocumenttest {

TEST(XMLEmptyDocument, TakesARootAndSerialises)
{
    PoolScope pool;
    XMLDocument *document = XMLNewEmptyDocument();
    CLData *bare = document->XMLData();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(std::string(static_cast<const char *>(bare->bytes()), bare->length()).find("<document"),
        std::string::npos);

    XMLElement *root = XMLElement::alloc()->initWithName("document");
    document->setRootElement(root);
    // The document keeps the root from here on, so the test's own reference can go.
    root->release();
    EXPECT_EQ(text(document->rootElement()->name()), "document");
    CLData *data = document->XMLData();
    EXPECT_NE(std::string(static_cast<const char *>(data->bytes()), data->length()).find("<document/>"),
        std::string::npos);
    document->release();
}

} // namespace xmlemptydocumenttest
