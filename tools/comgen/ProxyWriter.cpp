/*
 * Writes the C++ source of proxy classes whose methods convert their arguments, pass the call
 * through `Call` to the target object and convert the results back. WriteProxies emits a class and
 * a factory for each interface of the source, then the cross-process code from WriteRemotes, and
 * last a registration function that refers to both, so the output must keep that order. Method
 * bodies come from WriteMethod, which turns each parameter into text placed before the call, in
 * its argument list or after it. Nothing is kept between runs: the model is only read and the text
 * goes straight to the caller's stream.
 */
#include "tools/comgen/ProxyWriter.h"

#include <cctype>

#include "tools/comgen/RemoteWriter.h"

namespace pennaro::comgen {

namespace {

// Members of the interface and its bases, IUnknown's excepted, bases first.
std::vector<const Member*> VtableMembers(const Model& model, const Interface& face) {
    std::vector<const Member*> members;
    if (face.name == "IUnknown") return members;
    if (const Interface* base = model.Find(face.base)) members = VtableMembers(model, *base);
    // A DispatchOnly interface adds no slots of its own, but the inherited ones stay in the list,
    // so a dispinterface based on IDispatch still gets IDispatch's methods overridden.
    if (face.kind != InterfaceKind::DispatchOnly) {
        for (const Member& m : face.members) members.push_back(&m);
    }
    return members;
}

// One pass over the parameters gathers the body in four strings, which are printed at the end.
// Locals carry the parameter index, so they cannot clash: for an [in] `IName* value` at index 1,
// `before` declares `ComPtr<IName> w1_` and converts `value` into it, and the call receives
// `w1_.Get()`.
void WriteMethod(const Model& model, const Interface& face, const Member& m, std::ostream& out) {
    std::string params;
    std::string args;
    std::string before;
    std::string after;
    const bool returnsResult = m.returnType == "HRESULT";
    // What the generated method returns when an argument cannot be converted: the HRESULT itself,
    // nothing for void, otherwise a value-initialised result such as `ULONG{}`.
    const std::string failure = returnsResult ? "h_" : (m.returnType == "void" ? "" : m.returnType + "{}");
    for (std::size_t i = 0; i < m.params.size(); ++i) {
        const Param& p = m.params[i];
        if (!params.empty()) {
            params += ", ";
            args += ", ";
        }
        params += p.type + " " + p.name;
        const TypeShape shape = ShapeOf(model, p.type);
        if (shape.isInterface && shape.depth == 0 && !p.out) {
            const std::string local = "w" + std::to_string(i) + "_";
            before += "        ComPtr<" + shape.base + "> " + local + ";\n";
            before += "        if (const HRESULT h_ = ForCallee(" + p.name + ", std::addressof(" + local +
                      ")); FAILED(h_)) return " + failure + ";\n";
            args += local + ".Get()";
            continue;
        }
        if (p.type == "VARIANT" && !p.out) {
            const std::string local = "w" + std::to_string(i) + "_";
            before += "        Variant " + local + ";\n";
            before += "        if (const HRESULT h_ = ForCalleeVariant(" + p.name + ", std::addressof(" + local +
                      ")); FAILED(h_)) return " + failure + ";\n";
            args += "static_cast<const VARIANT&>(" + local + ")";
            continue;
        }
        if (p.type == "DISPPARAMS*" && !p.out) {
            const std::string local = "w" + std::to_string(i) + "_";
            before += "        std::vector<VARIANT> " + local + "args;\n";
            before += "        std::vector<ComPtr<IUnknown>> " + local + "held;\n";
            before += "        DISPPARAMS " + local + ";\n";
            before += "        if (const HRESULT h_ = ForCalleeParams(" + p.name + ", &" + local + "args, &" +
                      local + "held, &" + local + "); FAILED(h_)) return " + failure + ";\n";
            // A null pointer from the caller reaches the callee as null, not as the address of an
            // empty local.
            args += p.name + " ? &" + local + " : nullptr";
            continue;
        }
        if (p.type == "VARIANT*" && p.in && p.out) {
            // Wrapped on the way in, and unwrapped by identity on the way
            // out: the caller's own object comes back as itself.
            const std::string local = "w" + std::to_string(i) + "_";
            before += "        Variant " + local + ";\n";
            before += "        if (const HRESULT h_ = ForCalleeInOutVariant(" + p.name + ", std::addressof(" +
                      local + ")); FAILED(h_)) return " + failure + ";\n";
            args += p.name + " ? static_cast<VARIANT*>(std::addressof(" + local + ")) : nullptr";
            // r_ is both tested and overwritten, so the first conversion that fails becomes the
            // method's result and the later ones are skipped.
            after += "        if (SUCCEEDED(r_) && " + p.name + ") r_ = ForCallerInOutVariant(std::addressof(" +
                     local + "), " + p.name + ");\n";
            continue;
        }
        args += p.name;
        if (p.type == "VARIANT*" && p.out) {
            after += "        if (SUCCEEDED(r_)) r_ = ForCallerVariant(" + p.name + ");\n";
        } else if (shape.isInterface && shape.depth == 1 && p.out) {
            after += "        if (SUCCEEDED(r_)) r_ = ForCaller(" + p.name + ");\n";
        } else if (p.type == "void**" && p.out) {
            // The interface named by the IID argument before it.
            for (std::size_t k = i; k-- > 0;) {
                // Walking backwards picks the nearest REFIID before this parameter when the method
                // has several.
                if (m.params[k].type == "REFIID") {
                    after += "        if (SUCCEEDED(r_)) r_ = ForCallerAs(" + m.params[k].name +
                             ", " + p.name + ");\n";
                    break;
                }
            }
        }
    }
    out << "    " << m.returnType << " " << m.MethodName() << "(" << params << ") override {\n";
    out << "        auto* t_ = reinterpret_cast<" << face.name << "*>(Target());\n";
    out << before;
    if (returnsResult) {
        out << "        HRESULT r_ = Call([&]() -> HRESULT { return t_->" << m.MethodName() << "("
            << args << "); });\n";
        out << after << "        return r_;\n";
    } else if (m.returnType == "void") {
        out << "        Call([&]() -> HRESULT { t_->" << m.MethodName() << "(" << args
            << "); return S_OK; });\n";
    } else {
        // v_ starts value-initialised, so the caller gets a defined value even if the lambda never
        // runs; a method of this kind has no way to report the failure itself.
        out << "        " << m.returnType << " v_{};\n";
        out << "        Call([&]() -> HRESULT { v_ = t_->" << m.MethodName() << "(" << args
            << "); return S_OK; });\n        return v_;\n";
    }
    out << "    }\n";
}

}  // namespace

std::string ProxyRegistrationName(const Model& model) {
    std::string name = "RegisterProxies_";
    for (char c : model.file.path) {
        // `platform/com/Core.idl` becomes `RegisterProxies_platform_com_Core_idl`. The cast
        // matters because isalnum is undefined for negative char values.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

void WriteProxies(const Model& model, std::ostream& out) {
    out << "namespace {\n\n";
    for (const std::string& name : model.file.interfaceOrder) {
        // Each name in interfaceOrder must be known to the model, since the result of Find is
        // dereferenced.
        const Interface& face = *model.Find(name);
        out << "class Proxy_" << face.name << " final : public " << face.name
            << ", public InterfaceProxy {\npublic:\n    using InterfaceProxy::InterfaceProxy;\n";
        // IUnknown's three methods are spelled out here because VtableMembers leaves them out.
        out << "    HRESULT QueryInterface(REFIID iid, void** object) override { return "
               "ProxyQueryInterface(iid, object); }\n";
        out << "    ULONG AddRef() override { return ProxyAddRef(); }\n";
        out << "    ULONG Release() override { return ProxyRelease(); }\n";
        for (const Member* m : VtableMembers(model, face)) WriteMethod(model, face, *m, out);
        out << "};\n\n";
        // The proxy has two bases; the cast goes through the interface base to reach the IUnknown
        // that is returned.
        out << "IUnknown* MakeProxy_" << face.name
            << "(detail::ProxyManager* manager, IUnknown* target) {\n    return static_cast<"
            << face.name << "*>(new Proxy_" << face.name << "(manager, target));\n}\n\n";
    }
    out << "}  // namespace\n\n";
    // This can throw RemoteError, by which time the proxy classes above are already in `out`.
    WriteRemotes(model, out);
    out << "bool " << ProxyRegistrationName(model) << "() {\n";
    for (const std::string& name : model.file.interfaceOrder) {
        out << "    RegisterProxyFactory(" << name << "::kIid, &MakeProxy_" << name << ");\n";
    }
    WriteRemoteRegistrations(model, out);
    out << "    return true;\n}\n\n";
}

}  // namespace pennaro::comgen
