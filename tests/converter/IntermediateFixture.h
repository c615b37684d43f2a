#pragma once

#include "ConverterTestSupport.h"

#include "converter/MMDocument.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/XMLElement.h"

#include <vector>

namespace convertertest {

// An intermediate document over an in-memory package holding "contents.xml".
class IntermediateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        converter = KPConverter::alloc()->init();
        document = static_cast<MMDocument *>(MMDocument::alloc()->initWithFormatConverter(nullptr, converter));
        CLFileWrapper *tree = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        tree->setPreferredFilename("pkg");
        document->setFileWrapper(tree);
        tree->release();
        addFile("contents.xml", "<document><timescale type=\"standard\"/></document>");
    }
    void TearDown() override
    {
        document->release();
        converter->release();
    }

    void addFile(const char *name, const std::string &bytes)
    {
        document->fileWrapper()->addRegularFileWithContentsPreferredFilename(
            CLData::dataWithBytesLength(bytes.data(), bytes.size()), name);
    }

    static CLFileWrapper *file(const char *name, const std::string &bytes)
    {
        CLFileWrapper *made
            = CLFileWrapper::alloc()->initRegularFileWithContents(CLData::dataWithBytesLength(bytes.data(), bytes.size()));
        made->setPreferredFilename(name);
        return static_cast<CLFileWrapper *>(made->autorelease());
    }

    // Names of the element's child elements, in order.
    static std::vector<std::string> childNames(XMLElement *element)
    {
        std::vector<std::string> names;
        CLArray *children = element->children();
        for (size_t i = 0; i < children->count(); ++i) {
            if (auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i)))
                names.push_back(text(child->name()));
        }
        return names;
    }

    static std::string attribute(XMLElement *element, const char *name)
    {
        return element ? text(element->stringValueForAttributeName(name)) : "<no element>";
    }

    PoolScope pool;
    KPConverter *converter = nullptr;
    MMDocument *document = nullptr;
};

} // namespace convertertest
