// The introspection data of the runtime's paths, so that a generic bus client (busctl, gdbus,
// d-feet) sees what each path answers: the server path with its calls and the objects served
// below it, each object with its calls, the interfaces it answers and its automation members.

#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/com/com_apartment.h"
#include "platform/com/dispatch_object.h"

namespace com_internal {

namespace {

constexpr const char* kDoctype =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n";

constexpr const char* kStandardInterfaces =
    " <interface name=\"org.freedesktop.DBus.Peer\">\n"
    "  <method name=\"Ping\"/>\n"
    "  <method name=\"GetMachineId\">\n"
    "   <arg type=\"s\" name=\"machine_uuid\" direction=\"out\"/>\n"
    "  </method>\n"
    " </interface>\n"
    " <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "  <method name=\"Introspect\">\n"
    "   <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
    "  </method>\n"
    " </interface>\n";

struct Arg {
    const char* name;
    const char* type;
    bool out;
};

struct Method {
    const char* name;
    std::vector<Arg> args;
    bool noReply = false;
};

// What the server path answers (com_apartment_serve.cpp).
const std::vector<Method>& ServerMethods() {
    static const std::vector<Method> methods = {
        {"GetActiveObject",
         {{"clsid", "s", false}, {"hr", "i", true}, {"object", "(soasb)", true}}},
        {"CreateInstance",
         {{"clsid", "s", false},
          {"iid", "s", false},
          {"hr", "i", true},
          {"object", "(soasb)", true}}},
        {"Connect", {{"hr", "i", true}, {"socket", "ah", true}}},
    };
    return methods;
}

// What a served object's path answers.
const std::vector<Method>& ObjectMethods() {
    static const std::vector<Method> methods = {
        {"Invoke",
         {{"name", "s", false},
          {"flags", "q", false},
          {"args", "a(qv)", false},
          {"wantResult", "b", false},
          {"hr", "i", true},
          {"result", "(qv)", true},
          {"wCode", "q", true},
          {"source", "aq", true},
          {"description", "aq", true},
          {"scode", "i", true}}},
        {"QueryInterface", {{"iid", "s", false}, {"hr", "i", true}}},
        {"Release", {{"count", "u", false}}, true},
        {"Lend", {{"peer", "s", false}, {"hr", "i", true}}},
    };
    return methods;
}

void AppendInterface(std::string& xml, const std::vector<Method>& methods,
                     const std::string& annotation) {
    xml += " <interface name=\"";
    xml += kInterface;
    xml += "\">\n";
    for (const Method& m : methods) {
        xml += "  <method name=\"" + std::string(m.name) + "\">\n";
        for (const Arg& a : m.args) {
            xml += "   <arg name=\"" + std::string(a.name) + "\" type=\"" + a.type +
                   "\" direction=\"" + (a.out ? "out" : "in") + "\"/>\n";
        }
        if (m.noReply) {
            xml += "   <annotation name=\"org.freedesktop.DBus.Method.NoReply\" value=\"true\"/>\n";
        }
        xml += "  </method>\n";
    }
    xml += annotation;
    xml += " </interface>\n";
}

// The members of a served object with their kinds, as the annotation org.daderud.Com.Members
// gives them: "Count:property Item:property(arguments) Add:method Text:property,writable".
std::string MembersText(const CDispatchObject& object) {
    std::string text;
    for (const CDispatchObject::MemberInfo& m : object.Members()) {
        const char* kind = "method";
        switch (m.kind) {
            case CDispatchObject::MemberKind::Method:
                break;
            case CDispatchObject::MemberKind::Property:
                kind = "property";
                break;
            case CDispatchObject::MemberKind::WritableProperty:
                kind = "property,writable";
                break;
            case CDispatchObject::MemberKind::IndexedProperty:
                kind = "property(arguments)";
                break;
        }
        text += (text.empty() ? "" : " ") + CString(m.name).ToUtf8() + ":" + kind;
    }
    return text;
}

}  // namespace

std::string Apartment::IntrospectionOf(const std::string& path) const {
    std::string xml = kDoctype;
    xml += "<node>\n";
    if (path == kServerPath) {
        xml += kStandardInterfaces;
        AppendInterface(xml, ServerMethods(), "");
        // The served objects, as child nodes: "/org/daderud/Com/o12" is the node "o12".
        const std::string prefix = std::string(kServerPath) + "/";
        for (const auto& [objectPath, e] : m_exports) {
            if (objectPath.compare(0, prefix.size(), prefix) == 0) {
                xml += " <node name=\"" + objectPath.substr(prefix.size()) + "\"/>\n";
            }
        }
    } else if (auto it = m_exports.find(path); it != m_exports.end()) {
        xml += kStandardInterfaces;
        // The interfaces the object answers, as its references list them.
        std::string interfaces;
        for (const IID& iid : it->second.interfaces) {
            interfaces += (interfaces.empty() ? "" : " ") + GuidText(iid);
        }
        std::string annotations =
            "  <annotation name=\"org.daderud.Com.Interfaces\" value=\"" + interfaces + "\"/>\n";
        // The automation members, for an object of the runtime's own kind.
        if (const auto* served = dynamic_cast<const CDispatchObject*>(it->second.object)) {
            annotations += "  <annotation name=\"org.daderud.Com.Members\" value=\"" +
                           MembersText(*served) + "\"/>\n";
        }
        AppendInterface(xml, ObjectMethods(), annotations);
    }
    xml += "</node>\n";
    return xml;
}

void Apartment::ServeIntrospect(sd_bus_message* m, const char* path) {
    if (sd_bus_message_get_expect_reply(m) > 0) {
        sd_bus_reply_method_return(m, "s", IntrospectionOf(path).c_str());
    }
}

bool IsIntrospection(sd_bus_message* m) {
    return sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Introspectable", "Introspect") >
           0;
}

}  // namespace com_internal
