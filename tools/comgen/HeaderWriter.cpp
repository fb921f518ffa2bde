#include "tools/comgen/HeaderWriter.h"

#include "tools/comgen/ProxyWriter.h"

namespace pennaro::comgen {

std::string HeaderNameOf(const std::string& idlPath) {
    const auto dot = idlPath.rfind('.');
    return (dot == std::string::npos ? idlPath : idlPath.substr(0, dot)) + ".h";
}

namespace {

std::string ParamList(const Member& m) {
    std::string text;
    for (const Param& p : m.params) {
        if (!text.empty()) text += ", ";
        text += p.type + " " + p.name;
    }
    return text;
}

void WriteMethods(const Interface& face, std::ostream& out) {
    for (const Member& m : face.members) {
        out << "    virtual " << m.returnType << " " << m.MethodName() << "(" << ParamList(m)
            << ") = 0;\n";
    }
}

}  // namespace

void WriteHeader(const Model& model, const std::string& headerName, std::ostream& out) {
    out << "#pragma once\n// Generated from " << model.file.path << "; do not edit.\n";
    out << "#include \"platform/com/InterfaceSupport.h\"\n";
    for (const std::string& imported : model.file.imports) {
        out << "#include \"" << HeaderNameOf(imported) << "\"\n";
    }
    for (const std::string& header : model.file.includes) out << "#include \"" << header << "\"\n";
    out << "\nnamespace pennaro {\n\n";
    for (const std::string& name : model.file.interfaceOrder) out << "struct " << name << ";\n";
    out << "\n";
    if (model.file.library) {
        const Library& lib = *model.file.library;
        out << "inline constexpr GUID LIBID_" << lib.name << " = MakeGuid(\"" << lib.uuid
            << "\");\n";
        out << "const TypeLibraryDescription& TypeLibrary_" << lib.name << "();\n\n";
    }
    for (const std::string& name : model.file.interfaceOrder) {
        const Interface& face = *model.Find(name);
        if (!face.help.empty()) out << "// " << face.help << "\n";
        out << "struct " << face.name;
        if (!face.base.empty()) out << " : " << face.base;
        out << " {\n    static constexpr IID kIid = MakeGuid(\"" << face.uuid << "\");\n";
        if (face.kind != InterfaceKind::DispatchOnly) WriteMethods(face, out);
        out << "\nprotected:\n    ~" << face.name << "() = default;\n};\n";
        out << "inline constexpr const IID& IID_" << face.name << " = " << face.name
            << "::kIid;\n";
        if (face.kind == InterfaceKind::DispatchOnly) {
            out << "// What an object offering " << face.name
                << " implements; callers reach it through IDispatch only.\n";
            out << "struct " << face.name << "Methods {\n";
            WriteMethods(face, out);
            out << "\nprotected:\n    ~" << face.name << "Methods() = default;\n};\n";
        }
        if (face.kind != InterfaceKind::Custom) {
            out << "template <>\nstruct InterfaceTraits<" << face.name << "> {\n";
            out << "    static constexpr bool kDispatchOnly = "
                << (face.kind == InterfaceKind::DispatchOnly ? "true" : "false") << ";\n";
            out << "    using Methods = " << face.name
                << (face.kind == InterfaceKind::DispatchOnly ? "Methods" : "") << ";\n";
            out << "    static const InterfaceDescription description;\n";
            out << "    static const InterfaceDescription& Description() { return description; }\n};\n";
        }
        out << "\n";
    }
    // Class ids live in their library's namespace, so two libraries may
    // each have a class of the same name (both engines have a
    // TranslationEngine).
    if (model.file.library && !model.file.coclasses.empty()) {
        out << "namespace " << model.file.library->name << " {\n";
    }
    for (const CoClass& c : model.file.coclasses) {
        out << "inline constexpr CLSID CLSID_" << c.name << " = MakeGuid(\"" << c.uuid << "\");\n";
    }
    if (model.file.library && !model.file.coclasses.empty()) {
        out << "}  // namespace " << model.file.library->name << "\n";
    }
    out << "\n// Makes the proxies of these interfaces known; every program that includes\n"
           "// this header has them.\n";
    out << "bool " << ProxyRegistrationName(model) << "();\n";
    out << "inline const bool kProxiesRegistered_" << ProxyRegistrationName(model).substr(16)
        << " = " << ProxyRegistrationName(model) << "();\n";
    out << "\n}  // namespace pennaro\n";
    (void)headerName;
}

}  // namespace pennaro::comgen
