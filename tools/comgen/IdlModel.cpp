#include "tools/comgen/IdlModel.h"

namespace pennaro::comgen {

std::string Member::MethodName() const {
    switch (kind) {
        case MemberKind::PropGet: return "get_" + name;
        case MemberKind::PropPut: return "put_" + name;
        case MemberKind::PropPutRef: return "putref_" + name;
        default: return name;
    }
}

const Interface* Model::Find(const std::string& name) const {
    auto it = interfaces.find(name);
    return it == interfaces.end() ? nullptr : &it->second;
}

bool Model::IsDispatchBased(const std::string& name) const {
    for (const Interface* face = Find(name); face != nullptr; face = Find(face->base)) {
        if (face->name == "IDispatch") return true;
        if (face->base.empty()) return false;
    }
    return false;
}

std::vector<const Member*> Model::DispatchMembers(const Interface& face) const {
    std::vector<const Member*> members;
    if (face.kind == InterfaceKind::DispatchOnly) {
        for (const Member& m : face.members) members.push_back(&m);
        return members;
    }
    if (const Interface* base = Find(face.base); base && base->name != "IDispatch") {
        members = DispatchMembers(*base);
    }
    for (const Member& m : face.members) members.push_back(&m);
    return members;
}

}  // namespace pennaro::comgen

namespace pennaro::comgen {

TypeShape ShapeOf(const Model& model, const std::string& type) {
    TypeShape shape;
    std::string text = type;
    if (text.rfind("const ", 0) == 0) text = text.substr(6);
    while (!text.empty() && text.back() == '*') {
        ++shape.depth;
        text.pop_back();
    }
    shape.base = text;
    static const std::map<std::string, std::pair<std::string, std::string>> scalars = {
        {"BSTR", {"VT_BSTR", "bstrVal"}},       {"LONG", {"VT_I4", "lVal"}},
        {"INT", {"VT_INT", "intVal"}},          {"UINT", {"VT_UINT", "uintVal"}},
        {"ULONG", {"VT_UI4", "ulVal"}},         {"SHORT", {"VT_I2", "iVal"}},
        {"USHORT", {"VT_UI2", "uiVal"}},        {"BYTE", {"VT_UI1", "bVal"}},
        {"CHAR", {"VT_I1", "cVal"}},            {"FLOAT", {"VT_R4", "fltVal"}},
        {"DOUBLE", {"VT_R8", "dblVal"}},        {"VARIANT_BOOL", {"VT_BOOL", "boolVal"}},
        {"VARIANT", {"VT_VARIANT", ""}},        {"SCODE", {"VT_ERROR", "scode"}},
        {"DATE", {"VT_DATE", "date"}},          {"LONGLONG", {"VT_I8", "llVal"}},
        {"ULONGLONG", {"VT_UI8", "ullVal"}},
    };
    if (auto it = scalars.find(text); it != scalars.end()) {
        shape.vt = it->second.first;
        shape.field = it->second.second;
    } else if (model.Find(text) != nullptr) {
        shape.isInterface = true;
        const bool dispatch = model.IsDispatchBased(text);
        shape.vt = dispatch ? "VT_DISPATCH" : "VT_UNKNOWN";
        shape.field = dispatch ? "pdispVal" : "punkVal";
        // The pointer to the interface is the value.
        --shape.depth;
    }
    return shape;
}

std::string WideLiteral(const std::string& text) {
    std::string out = "u\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace pennaro::comgen
