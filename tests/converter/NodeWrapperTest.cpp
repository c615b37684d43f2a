#include "IntermediateFixture.h"

#include "converter/kp_node.h"

#include "core/CLArray.h"
#include "core/CLNumber.h"
#include "core/XMLElement.h"

using namespace convertertest;

namespace nodewrappertest {

class NodeWrappers : public IntermediateFixture
{
protected:
    kp_branch branch() { return kp_branch(document->addRootBranchWithTitle("Root")); }
};

TEST_F(NodeWrappers, TitlesLevelsAndExport)
{
    XMLElement *element = XMLNode::elementWithName("branch");
    kp_branch plain(element);
    EXPECT_EQ(text(plain.title()), "untitled");
    EXPECT_TRUE(plain.includeInExport());
    EXPECT_EQ(plain.level(), 0);
    element->setStringValueForAttributeName("B", "title");
    EXPECT_EQ(text(plain.title()), "B");
    element->addChild(XMLNode::elementWithNameStringValue("title", "A"));
    EXPECT_EQ(text(plain.title()), "A");
    plain.setTitle("C");
    EXPECT_EQ(element->attributeForName("title"), nullptr);
    EXPECT_EQ(childNames(element), std::vector<std::string> { "title" });
    EXPECT_EQ(text(plain.title()), "C");
    EXPECT_EQ(attribute(element->firstElementForName("title"), "xml:space"), "preserve");

    for (const auto &[value, included] : { std::pair { "0", false }, { "2", true }, { "1", true } }) {
        element->setStringValueForAttributeName(value, "export");
        EXPECT_EQ(plain.includeInExport(), included) << value;
    }
    EXPECT_EQ(thrownText([] { kp_branch().title(); }),
        "InvalidArgumentException: Invalid parameter not satisfying: _instance");
    EXPECT_EQ(thrownText([&] { plain.setValueForAttribute("", "x"); }),
        "InvalidArgumentException: Invalid parameter not satisfying: name && value");

    kp_branch root = branch();
    XMLElement *child = root.addBranchWithTitle("Child");
    EXPECT_EQ(kp_branch(child).level(), 1);
    EXPECT_EQ(kp_branch(child).parentBranch(), root.obj());
    EXPECT_EQ(root.parentBranch(), nullptr);
    EXPECT_EQ(thrownText([&] { root.addBranchWithTitle(""); }),
        "InvalidArgumentException: Invalid parameter not satisfying: title");
}

TEST_F(NodeWrappers, CommentsDatesAndIcons)
{
    kp_branch root = branch();
    root.setComment("");
    EXPECT_EQ(root.comment(), nullptr);
    root.setComment("first");
    root.setComment("second");
    CLArray *comments = root.obj()->elementsForName("comment");
    ASSERT_EQ(comments->count(), 1u);
    auto *comment = static_cast<XMLElement *>(comments->objectAtIndex(0));
    EXPECT_EQ(attribute(comment, "export"), "1");
    EXPECT_EQ(attribute(comment, "xml:space"), "preserve");
    EXPECT_NE(comment->stringValueForAttributeName("uid"), nullptr);
    EXPECT_EQ(text(root.comment()), "second");

    root.setDates("", "Y2024", "");
    EXPECT_EQ(root.startDate(), nullptr);
    EXPECT_EQ(root.endDate(), nullptr);
    root.setDates("Y2023", "", "Y2025");
    EXPECT_EQ(text(root.startDate()), "Y2023");
    EXPECT_EQ(root.endDate(), nullptr);
    EXPECT_EQ(text(root.endDate2()), "Y2025");

    root.addIcon(CLString::stringWithString("flag"));
    root.setIcons(CLArray::arrayWithObjects(CLString::stringWithString("star"), CLNumber::numberWithInt(1), nullptr));
    root.obj()->addChild(XMLNode::elementWithName("icon"));
    EXPECT_EQ(root.icons()->count(), 2u);
}

TEST_F(NodeWrappers, NotesGoAfterTheLastOfTheirNeighbours)
{
    XMLElement *element = XMLNode::elementWithName("branch");
    for (const char *name : { "title", "note", "icon", "branch" })
        element->addChild(XMLNode::elementWithName(name));
    kp_branch(element).addTextNote(XMLNode::elementWithName("note"));
    EXPECT_EQ(childNames(element), (std::vector<std::string> { "title", "note", "icon", "note", "branch" }));

    XMLElement *onlyBranches = XMLNode::elementWithName("branch");
    onlyBranches->addChild(XMLNode::elementWithName("branch"));
    kp_branch(onlyBranches).addTextNote(XMLNode::elementWithName("note"));
    EXPECT_EQ(childNames(onlyBranches), (std::vector<std::string> { "branch", "note" }));
}

TEST_F(NodeWrappers, AttachmentsAndLinks)
{
    kp_branch root = branch();
    struct Case
    {
        const char *title, *target, *type, *storedTitle, *storedTarget, *storedType;
    };
    const Case cases[] = {
        { "", "C:\\docs\\a.txt", "", "attachment", "file:C:\\docs\\a.txt", "<nil>" },
        { "x", "local:a.txt", "", "x", "file:local:a.txt", "<nil>" },
        { "x", "local:a.txt", "file", "x", "local:a.txt", "file" },
        { "x", "file:/a", "file", "x", "file:/a", "file" },
        { "x", "/a b", "web", "x", "file:///a%20b", "web" },
        { "x", "mailto:a@b", "mail", "x", "mailto:a@b", "mail" },
        { "p", "http://example.org/a.png", "picture", "p", "http://example.org/a.png", "picture" },
        { "x", "HTTPS://example.org/a?b=1", "file", "x", "HTTPS://example.org/a?b=1", "file" },
        { "x", "/tmp/x://y", "file", "x", "file:/tmp/x://y", "file" },
    };
    for (const Case &c : cases) {
        XMLElement *reference = root.addAttachment(c.title, c.target, c.type);
        EXPECT_EQ(attribute(reference, "title"), c.storedTitle);
        EXPECT_EQ(attribute(reference, "target"), c.storedTarget) << c.target;
        EXPECT_EQ(attribute(reference, "type"), c.storedType);
        EXPECT_EQ(attribute(reference, "export"), "1");
    }
    EXPECT_EQ(thrownText([&] { root.addAttachment("t", "", ""); }),
        "InvalidArgumentException: Invalid parameter not satisfying: target");

    XMLElement *mail = root.addHyperlink("m", "someone@example.org");
    EXPECT_EQ(attribute(mail, "target"), "mailto:someone@example.org");
    EXPECT_EQ(attribute(mail, "type"), "mail");
    XMLElement *prefixed = root.addHyperlink("m", "mailto:someone@example.org");
    EXPECT_EQ(attribute(prefixed, "type"), "web");
    XMLElement *web = root.addHyperlink("w", "https://example.org/a b");
    EXPECT_EQ(attribute(web, "target"), "https://example.org/a b");
    EXPECT_EQ(attribute(web, "type"), "web");

    kp_reference flash(root.addAttachment("f", "local:f.swf", "flash"));
    EXPECT_EQ(flash.subtype(), 9);
    EXPECT_EQ(flash.location(), 4);
    flash.setType("Flash");
    EXPECT_EQ(flash.subtype(), 0);
    EXPECT_EQ(kp_reference(web).location(), 2);
    EXPECT_EQ(kp_reference(mail).location(), 3);

    XMLElement *attached = root.addAttachmentFile("doc", file("a.txt", "abc"), document);
    EXPECT_EQ(attribute(attached, "target"), "local:a.txt");
    XMLElement *second = root.addAttachmentFile("doc", file("a.txt", "xyz"), document);
    EXPECT_EQ(attribute(second, "target"), "local:a1.txt");
    EXPECT_EQ(root.attachments()->count(), std::size(cases) + 6);
}

TEST_F(NodeWrappers, PicturesConnectionsAndFloatingItems)
{
    kp_branch root = branch();
    EXPECT_EQ(root.setPictureTitlePackage(nullptr, "t", document), nullptr);
    EXPECT_EQ(root.setPictureTitlePackage(file("empty.png", ""), "t", document), nullptr);
    EXPECT_EQ(root.picture(), nullptr);
    CLFileWrapper *photo = file("photo.JPG", "jpegbytes");
    photo->metadata()->setObjectForKey(CLString::stringWithString("From metadata"), CLString::stringWithString("title"));
    XMLElement *picture = root.setPictureTitlePackage(photo, nullptr, document);
    ASSERT_NE(picture, nullptr);
    const std::string uid = attribute(picture, "uid");
    EXPECT_EQ(attribute(picture, "target"), "local:" + uid + ".JPG");
    EXPECT_EQ(attribute(picture, "title"), "From metadata");
    EXPECT_NE(document->lookupFile(CLString::stringWithString(("local:" + uid + ".JPG").c_str())), nullptr);
    EXPECT_EQ(root.setPictureTitlePackage(nullptr, nullptr, document), nullptr);
    EXPECT_EQ(root.picture(), nullptr);

    kp_branch other(document->addRootBranchWithTitle("Other"));
    XMLElement *connection = root.addConnection("to other", CLString::stringWithFormat("branch:%s", other.uid()->UTF8String()));
    EXPECT_EQ(attribute(connection, "target"), "branch:" + text(other.uid()));
    XMLElement *plain = root.addConnection("again", other.uid());
    EXPECT_EQ(attribute(plain, "target"), "branch:" + text(other.uid()));

    XMLElement *comment = document->addFloatingComment("note");
    kp_reference(comment).connectToBranch(other.obj());
    EXPECT_EQ(other.floatingComments()->count(), 1u);
    EXPECT_EQ(root.floatingComments()->count(), 0u);
    EXPECT_EQ(document->floatingComments()->count(), 0u);

    XMLElement *anonymous = XMLNode::elementWithName("branch");
    document->root()->addChild(anonymous);
    XMLElement *pointsAtNothing = document->addFloatingComment("x");
    pointsAtNothing->addChild(XMLNode::elementWithName("connection"));
    static_cast<XMLElement *>(pointsAtNothing->elementsForName("connection")->lastObject())
        ->setStringValueForAttributeName("branch:", "target");
    EXPECT_EQ(kp_branch(anonymous).floatingComments()->count(), 0u);
}

} // namespace nodewrappertest
