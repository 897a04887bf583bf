// What a generic bus client learns from the introspection data of a server's paths: the
// runtime's interface with each method's arguments, the objects served now, the interfaces each
// answers and its automation members.

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "platform/com/com_apartment.h"
#include "platform/com/com_proxy.h"
#include "platform/com/guid.h"
#include "tests/platform/com/com_runtime_fixture.h"

namespace {

using namespace com_test;
using com_internal::ComProxy;

using IntrospectionTest = ComRuntimeTest;

// The introspection data of path in the process owner, asked on the test's own connection.
std::string Introspect(const std::string& owner, const std::string& path) {
    sd_bus* bus = com_internal::Apartment::Current()->Bus();
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::string xml;
    if (sd_bus_call_method(bus, owner.c_str(), path.c_str(), "org.freedesktop.DBus.Introspectable",
                           "Introspect", &error, &reply, "") >= 0) {
        const char* text = nullptr;
        if (sd_bus_message_read_basic(reply, 's', &text) > 0) {
            xml = text;
        }
    } else {
        ADD_FAILURE() << "Introspect " << path << ": " << error.message;
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return xml;
}

// One method as the data describes it: "in" and "out" argument types in order, and whether
// it answers.
struct MethodShape {
    std::vector<std::string> in;
    std::vector<std::string> out;
    bool noReply = false;
    bool operator==(const MethodShape&) const = default;
};

MethodShape ShapeOf(const pugi::xml_node& method) {
    MethodShape shape;
    for (const pugi::xml_node& arg : method.children("arg")) {
        (std::string(arg.attribute("direction").value()) == "out" ? shape.out : shape.in)
            .push_back(arg.attribute("type").value());
    }
    const pugi::xml_node noReply =
        method.find_child_by_attribute("annotation", "name", "org.freedesktop.DBus.Method.NoReply");
    shape.noReply = std::string(noReply.attribute("value").value()) == "true";
    return shape;
}

struct Node {
    pugi::xml_document doc;
    pugi::xml_node runtime;  // the runtime's interface
    std::vector<std::string> children;
    std::vector<std::string> interfaces;

    explicit Node(const std::string& xml) {
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        const pugi::xml_node node = doc.child("node");
        runtime = node.find_child_by_attribute("interface", "name", "org.daderud.Com");
        for (const pugi::xml_node& child : node.children("node")) {
            children.push_back(child.attribute("name").value());
        }
        for (const pugi::xml_node& i : node.children("interface")) {
            interfaces.push_back(i.attribute("name").value());
        }
    }
    MethodShape Method(const char* name) const {
        const pugi::xml_node m = runtime.find_child_by_attribute("method", "name", name);
        EXPECT_TRUE(m) << "no method " << name;
        return ShapeOf(m);
    }
    std::string Annotation(const char* name) const {
        return runtime.find_child_by_attribute("annotation", "name", name)
            .attribute("value")
            .value();
    }
    std::size_t Methods() const {
        const auto all = runtime.children("method");
        return static_cast<std::size_t>(std::distance(all.begin(), all.end()));
    }
};

// The node name of an object path below the server path.
std::string NodeName(const std::string& path) {
    return path.substr(std::string(com_internal::kServerPath).size() + 1);
}

TEST_F(IntrospectionTest, EachPathDescribesWhatItAnswers) {
    daderud_test::ChildProcess server = StartServer();
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    CComVariant child;
    ASSERT_EQ(S_OK, Call(app.get(), u"Child", DISPATCH_METHOD, {}, &child));
    ASSERT_EQ(VT_DISPATCH, child.vt);
    const auto* appProxy = dynamic_cast<ComProxy*>(app.get());
    const auto* childProxy = dynamic_cast<ComProxy*>(child.pdispVal);
    ASSERT_TRUE(appProxy != nullptr && childProxy != nullptr);
    const std::string owner = appProxy->Ref().owner;

    // The server path: its three calls, and the objects served now as child nodes.
    {
        const Node root(Introspect(owner, com_internal::kServerPath));
        ASSERT_TRUE(root.runtime);
        EXPECT_EQ(3u, root.Methods());
        EXPECT_EQ((MethodShape{{"s"}, {"i", "(soasb)"}}), root.Method("GetActiveObject"));
        EXPECT_EQ((MethodShape{{"s", "s"}, {"i", "(soasb)"}}), root.Method("CreateInstance"));
        EXPECT_EQ((MethodShape{{}, {"i", "ah"}}), root.Method("Connect"));
        EXPECT_EQ((std::vector<std::string>{NodeName(appProxy->Ref().path),
                                            NodeName(childProxy->Ref().path)}),
                  root.children);
        EXPECT_EQ(
            (std::vector<std::string>{"org.freedesktop.DBus.Peer",
                                      "org.freedesktop.DBus.Introspectable", "org.daderud.Com"}),
            root.interfaces);
    }
    // An object's path: the calls on an object, and the interfaces it answers.
    {
        const Node object(Introspect(owner, childProxy->Ref().path));
        ASSERT_TRUE(object.runtime);
        EXPECT_EQ(4u, object.Methods());
        EXPECT_EQ((MethodShape{{"s", "q", "a(qv)", "b"}, {"i", "(qv)", "q", "aq", "aq", "i"}}),
                  object.Method("Invoke"));
        EXPECT_EQ((MethodShape{{"s"}, {"i"}}), object.Method("QueryInterface"));
        EXPECT_EQ((MethodShape{{"u"}, {}, true}), object.Method("Release"));
        EXPECT_EQ((MethodShape{{"s"}, {"i"}}), object.Method("Lend"));
        const pugi::xml_node interfaces = object.runtime.find_child_by_attribute(
            "annotation", "name", "org.daderud.Com.Interfaces");
        std::string expected;
        for (const IID& iid : childProxy->Ref().interfaces) {
            expected += (expected.empty() ? "" : " ") + com_internal::GuidText(iid);
        }
        EXPECT_EQ(expected, interfaces.attribute("value").value());
        EXPECT_NE(std::string::npos, expected.find(com_internal::GuidText(IID_IDispatch)));
        EXPECT_EQ(std::string("Name:property"), object.Annotation("org.daderud.Com.Members"));
    }
    // The automation members, each with the kind of call it answers.
    {
        const Node object(Introspect(owner, appProxy->Ref().path));
        const std::string members = " " + object.Annotation("org.daderud.Com.Members") + " ";
        for (const char* member :
             {" Echo:method ", " Text:property,writable ", " Child:method ", " Pid:property "}) {
            EXPECT_NE(std::string::npos, members.find(member)) << member << " in" << members;
        }
    }

    // A released object leaves the tree, and its path describes nothing any more. (The
    // release reaches the server before the next call on the same connection, the direct one
    // between the two processes; introspection goes over the bus.)
    const std::string childPath = childProxy->Ref().path;
    child.Clear();
    EXPECT_LT(0, LongOf(app.get(), u"Pid"));
    const Node root(Introspect(owner, com_internal::kServerPath));
    EXPECT_EQ(std::vector<std::string>{NodeName(appProxy->Ref().path)}, root.children);
    const Node gone(Introspect(owner, childPath));
    EXPECT_FALSE(gone.runtime);
    EXPECT_TRUE(gone.interfaces.empty());

    ASSERT_EQ(S_OK, Call(app.get(), u"Quit", DISPATCH_METHOD));
    EXPECT_EQ(0, m_bus.WaitExit(server));
}

}  // namespace
