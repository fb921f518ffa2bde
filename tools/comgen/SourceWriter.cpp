#include "tools/comgen/SourceWriter.h"

#include "tools/comgen/IdlParser.h"
#include "tools/comgen/ProxyWriter.h"

namespace pennaro::comgen {

namespace {

const char* InvokeKind(MemberKind kind) {
    switch (kind) {
        case MemberKind::PropGet: return "DISPATCH_PROPERTYGET";
        case MemberKind::PropPut: return "DISPATCH_PROPERTYPUT";
        case MemberKind::PropPutRef: return "DISPATCH_PROPERTYPUTREF";
        default: return "DISPATCH_METHOD";
    }
}

[[noreturn]] void Fail(const Model& model, const Interface& face, const Member& m,
                       const std::string& what) {
    throw ParseError(model.file.path + ":" + std::to_string(m.line) + ": " + face.name +
                     "::" + m.name + ": " + what);
}

std::string Argument(const Model& model, const Interface& face, const Member& m, std::size_t i,
                     std::string& prepare) {
    const Param& p = m.params[i];
    const TypeShape shape = ShapeOf(model, p.type);
    const std::string slot = "store[" + std::to_string(i) + "]";
    if (shape.vt.empty()) Fail(model, face, m, "parameter " + p.name + " is no automation type");
    const int wanted = p.out ? 1 : 0;
    if (shape.depth != wanted) {
        Fail(model, face, m, "parameter " + p.name + (p.out ? " must be a pointer" : " must be a value"));
    }
    const bool plain = shape.base == "IDispatch" || shape.base == "IUnknown";
    if (!p.out) {
        if (shape.vt == "VT_VARIANT") return slot;
        if (shape.isInterface && !plain) {
            const std::string local = "a" + std::to_string(i);
            prepare += "            ComPtr<" + shape.base + "> " + local + ";\n";
            prepare += "            if (" + slot + ".punkVal != nullptr && FAILED(" + slot +
                       ".punkVal->QueryInterface(IidOf<" + shape.base + ">(), " + local +
                       ".AsOutVoid()))) return DISP_E_TYPEMISMATCH;\n";
            return local + ".Get()";
        }
        return slot + "." + shape.field;
    }
    if (shape.vt == "VT_VARIANT") return "&" + slot;
    if (shape.isInterface && !plain) {
        if (p.in) Fail(model, face, m, "in/out parameter " + p.name + " must be IDispatch or IUnknown");
        return "reinterpret_cast<" + shape.base + "**>(&" + slot + ".punkVal)";
    }
    return "&" + slot + "." + shape.field;
}

std::string DefaultFields(const Param& p) {
    if (!p.defaultValue) return "false, 0, nullptr";
    const std::string& value = *p.defaultValue;
    if (value.front() == '"') {
        return "true, 0, " + WideLiteral(value.substr(1, value.size() - 2));
    }
    return "false, " + value + ", nullptr";
}

void WriteInterface(const Model& model, const Interface& face, const std::string& libraryRef,
                    std::ostream& out) {
    const std::vector<const Member*> members = model.DispatchMembers(face);
    const std::string prefix = "k" + face.name;
    out << "namespace {\n\n";
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Member& m = *members[k];
        if (m.params.empty()) continue;
        out << "constexpr ParamDescription " << prefix << "Params" << k << "[] = {\n";
        for (const Param& p : m.params) {
            const TypeShape shape = ShapeOf(model, p.type);
            std::string flags;
            if (p.in) flags += "PARAMFLAG_FIN | ";
            if (p.out) flags += "PARAMFLAG_FOUT | ";
            if (p.retval) flags += "PARAMFLAG_FRETVAL | ";
            if (p.optional) flags += "PARAMFLAG_FOPT | ";
            if (p.defaultValue) flags += "PARAMFLAG_FHASDEFAULT | ";
            flags += "PARAMFLAG_NONE";
            out << "    {" << WideLiteral(p.name) << ", " << (shape.vt.empty() ? "VT_EMPTY" : shape.vt)
                << ", " << flags << ", " << DefaultFields(p) << "},\n";
        }
        out << "};\n";
    }
    out << "constexpr MemberDescription " << prefix << "Members[] = {\n";
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Member& m = *members[k];
        out << "    {" << WideLiteral(m.name) << ", " << *m.id << ", " << InvokeKind(m.kind) << ", "
            << (m.params.empty() ? std::string("nullptr") : prefix + "Params" + std::to_string(k))
            << ", " << m.params.size() << ", " << WideLiteral(m.help) << "},\n";
    }
    out << "};\n\n";
    const std::string self = face.name + (face.kind == InterfaceKind::DispatchOnly ? "Methods" : "");
    out << "HRESULT Invoke" << face.name << "(void* object, UINT index, VARIANT* store) {\n";
    out << "    auto* self = static_cast<" << self << "*>(object);\n";
    out << "    (void)self;\n    (void)store;\n    switch (index) {\n";
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Member& m = *members[k];
        std::string prepare;
        std::string args;
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            if (!args.empty()) args += ", ";
            args += Argument(model, face, m, i, prepare);
        }
        out << "        case " << k << ": {\n" << prepare << "            return self->"
            << m.MethodName() << "(" << args << ");\n        }\n";
    }
    out << "        default:\n            return DISP_E_MEMBERNOTFOUND;\n    }\n}\n\n}  // namespace\n\n";
    out << "const InterfaceDescription InterfaceTraits<" << face.name << ">::description{"
        << WideLiteral(face.name) << ", &" << face.name << "::kIid, TKIND_DISPATCH, "
        << (face.kind == InterfaceKind::Dual ? "true" : "false") << ", " << prefix << "Members, "
        << members.size() << ", &Invoke" << face.name << ", " << WideLiteral(face.help) << ", "
        << libraryRef << "};\n\n";
}

}  // namespace

void WriteSource(const Model& model, const std::string& headerName, std::ostream& out) {
    out << "// Generated from " << model.file.path << "; do not edit.\n";
    out << "#include \"" << headerName << "\"\n\n#include <memory>\n\n";
    out << "#include \"platform/com/ComPtr.h\"\n#include \"platform/com/Dispatch.h\"\n";
    out << "#include \"platform/com/ProxySupport.h\"\n#include \"platform/com/TaskMemory.h\"\n";
    out << "#include \"platform/com/bus/RemoteObjects.h\"\n\n";
    out << "namespace pennaro {\n\n";
    const std::string libraryObject =
        model.file.library ? "typelib_detail::k" + model.file.library->name : "";
    const std::string libraryRef = model.file.library ? "&" + libraryObject : "nullptr";
    if (model.file.library) {
        out << "namespace typelib_detail {\nextern const TypeLibraryDescription k"
            << model.file.library->name << ";\n}  // namespace typelib_detail\n\n";
    }
    std::vector<std::string> described;
    for (const std::string& name : model.file.interfaceOrder) {
        const Interface& face = *model.Find(name);
        if (face.kind == InterfaceKind::Custom) continue;
        WriteInterface(model, face, libraryRef, out);
        described.push_back(name);
    }
    if (model.file.library) {
        const Library& lib = *model.file.library;
        // Interfaces listed by the library: its own and those its classes name.
        std::vector<std::string> listed = described;
        for (const CoClass& c : model.file.coclasses) {
            for (const std::string& name : c.interfaces) {
                bool known = false;
                for (const auto& n : listed) known = known || n == name;
                if (!known && model.Find(name)->kind != InterfaceKind::Custom) listed.push_back(name);
            }
        }
        auto entry = [](const std::string& n) { return "&InterfaceTraits<" + n + ">::description"; };
        out << "namespace {\n\n";
        out << "const InterfaceDescription* const kLibraryInterfaces[] = {";
        for (const auto& n : listed) out << entry(n) << ", ";
        if (listed.empty()) out << "nullptr";
        out << "};\n";
        std::vector<std::size_t> counts;
        for (std::size_t i = 0; i < model.file.coclasses.size(); ++i) {
            const CoClass& c = model.file.coclasses[i];
            // The default interface first.
            std::vector<std::string> order;
            if (!c.defaultInterface.empty()) order.push_back(c.defaultInterface);
            for (const auto& n : c.interfaces) {
                if (n != c.defaultInterface) order.push_back(n);
            }
            std::string entries;
            std::size_t count = 0;
            for (const auto& n : order) {
                if (model.Find(n)->kind == InterfaceKind::Custom) continue;
                entries += entry(n) + ", ";
                ++count;
            }
            counts.push_back(count);
            out << "const InterfaceDescription* const kClass" << i << "Interfaces[] = {"
                << (entries.empty() ? "nullptr" : entries) << "};\n";
        }
        out << "const CoClassDescription kCoClasses[] = {";
        for (std::size_t i = 0; i < model.file.coclasses.size(); ++i) {
            const CoClass& c = model.file.coclasses[i];
            out << "{" << WideLiteral(c.name) << ", &"
                << lib.name << "::CLSID_" << c.name << ", kClass" << i
                << "Interfaces, " << counts[i] << ", " << WideLiteral(c.help) << "}, ";
        }
        if (model.file.coclasses.empty()) out << "{}";
        out << "};\n\n}  // namespace\n\n";
        out << "namespace typelib_detail {\nconst TypeLibraryDescription k" << lib.name << "{"
            << WideLiteral(lib.name) << ", &LIBID_" << lib.name << ", " << lib.major << ", "
            << lib.minor << ", " << lib.lcid << ", " << WideLiteral(lib.help)
            << ", kLibraryInterfaces, " << listed.size() << ", kCoClasses, "
            << model.file.coclasses.size() << "};\n}  // namespace typelib_detail\n\n";
        out << "const TypeLibraryDescription& TypeLibrary_" << lib.name << "() { return "
            << libraryObject << "; }\n\n";
        out << "namespace {\n// Known to LoadTypeLib and LoadRegTypeLib from the start.\n";
        out << "[[maybe_unused]] const bool kRegistered = RegisterCompiledTypeLibrary("
            << libraryObject << ", reinterpret_cast<const void*>(&TypeLibrary_" << lib.name
            << "));\n}  // namespace\n\n";
    }
    WriteProxies(model, out);
    out << "}  // namespace pennaro\n";
}

}  // namespace pennaro::comgen
