/*
 * Generates the C++ that carries interface calls between processes: a proxy class that packs a
 * call into a message and unpacks the reply, and a stub function that unpacks the call, runs it on
 * the real object and packs the results. Both halves take method numbers from the order of Slots
 * and value formats from CodecOf, and both walk the parameters in declaration order, which is what
 * keeps their messages in step. IDispatch's own methods bypass this and go to fixed helpers.
 * WriteRemotes checks the crossing interfaces before it writes them, and the output of
 * WriteRemoteRegistrations must come after it because it names the stubs and factories defined
 * there.
 */
#include "tools/comgen/RemoteWriter.h"

#include <map>
#include <sstream>
#include <vector>

namespace pennaro::comgen {

namespace {

// The owner is kept beside the member because an inherited member must still be recognised as
// IDispatch's when code is generated for a derived interface. Both pointers refer into the model,
// which must outlive the list.
struct Slot {
    const Interface* owner;
    const Member* member;
};

// Members of the interface and its bases, IUnknown's excepted, bases first.
std::vector<Slot> Slots(const Model& model, const Interface& face) {
    // The position in this list is the method number sent on the wire. If IDispatch declares its
    // usual four methods, they take 0 to 3 and the first own member of an interface derived from
    // it is number 4. Adding, removing or reordering members therefore changes the protocol, and
    // both processes need code generated from the same declarations.
    std::vector<Slot> slots;
    if (face.name == "IUnknown") return slots;
    if (const Interface* base = model.Find(face.base)) slots = Slots(model, *base);
    if (face.kind != InterfaceKind::DispatchOnly) {
        for (const Member& m : face.members) slots.push_back({&face, &m});
    }
    return slots;
}

// Checking, writing and registering all filter with this one test, so a registered interface has
// had its stub and factory written.
bool Crosses(const Interface& face) { return !face.local && face.name != "IUnknown"; }

// How one value travels: the writer and reader calls, and the C++ type of a
// stub's local holding it.
struct Codec {
    // For plain kinds this is also the suffix of the wire call: WriteCall and ReadCall append it,
    // so I4 gives WriteI4 and ReadI4. A new kind needs either reader and writer methods of that
    // name or its own branch in both functions.
    std::string kind;   // I4, Bstr, Variant, SafeArray, Object, Guid...
    std::string local;  // type of the stub's local
    std::string iid;    // for objects: the interface id expression
    int iidParam = -1;  // or the index of the REFIID parameter naming it
    // Byte buffers (kinds InBytes, OutBytes): the parameter giving the size,
    // and for an [out] buffer the [out] parameter receiving the length.
    int sizeParam = -1;
    // When this stays -1 for an [out] buffer, the full size is sent back and expected.
    int lengthParam = -1;
};

const std::map<std::string, std::pair<std::string, std::string>>& Scalars() {
    // The pair is the wire kind and the type of the stub's local. LONG, INT, BOOL and DISPID all
    // travel as I4, but the local keeps the declared type so that its address fits an [out]
    // parameter of that type.
    static const std::map<std::string, std::pair<std::string, std::string>> scalars = {
        {"LONG", {"I4", "LONG"}},        {"INT", {"I4", "INT"}},          {"BOOL", {"I4", "BOOL"}},
        {"DISPID", {"I4", "DISPID"}},    {"ULONG", {"UI4", "ULONG"}},     {"UINT", {"UI4", "UINT"}},
        {"DWORD", {"UI4", "DWORD"}},     {"LCID", {"UI4", "LCID"}},       {"SHORT", {"I2", "SHORT"}},
        {"USHORT", {"UI2", "USHORT"}},   {"WORD", {"UI2", "WORD"}},       {"BYTE", {"UI1", "BYTE"}},
        {"CHAR", {"I1", "CHAR"}},        {"LONGLONG", {"I8", "LONGLONG"}}, {"ULONGLONG", {"UI8", "ULONGLONG"}},
        {"FLOAT", {"R4", "FLOAT"}},      {"DOUBLE", {"R8", "DOUBLE"}},    {"DATE", {"R8", "DATE"}},
        {"VARIANT_BOOL", {"Bool", "VARIANT_BOOL"}}, {"HRESULT", {"Error", "HRESULT"}},
        {"SCODE", {"Error", "SCODE"}},
    };
    return scalars;
}

// Splits a type into its base and the number of stars.
std::pair<std::string, int> Split(std::string type) {
    // Only a leading const is dropped: `const VARIANT*` gives {VARIANT, 1}, `IName**` gives
    // {IName, 2} and `REFIID` gives {REFIID, 0}.
    if (type.rfind("const ", 0) == 0) type = type.substr(6);
    int depth = 0;
    while (!type.empty() && type.back() == '*') {
        type.pop_back();
        ++depth;
    }
    while (!type.empty() && type.back() == ' ') type.pop_back();
    return {type, depth};
}

// Writes both halves for one interface. Check should run before Write, because CodecOf throws on
// the first parameter it refuses and Write would by then have sent part of the class to the
// stream.
class Generator {
public:
    Generator(const Model& model, const Interface& face) : model_(model), face_(face) {}

    // The codec of `p`'s value and whether it is passed by pointer (out or
    // in-out); throws for a parameter the wire cannot carry.
    Codec CodecOf(const Member& m, std::size_t index, bool* byPointer) const {
        const Param& p = m.params[index];
        auto [base, depth] = Split(p.type);
        const bool out = p.out;
        // An [out] parameter spends one star on being an address. `[out] LONG*` has depth 1 and
        // value depth 0, a plain LONG; `[out] IName**` has depth 2 and value depth 1, an interface
        // pointer.
        const int valueDepth = out ? depth - 1 : depth;  // stars of the value itself
        *byPointer = out;
        // Never returns: the Codec return type is there only so that callers can write `return
        // refuse(...)` in a function that yields a Codec.
        auto refuse = [&](const std::string& why) -> Codec {
            throw RemoteError(model_.file.path + ":" + std::to_string(m.line) + ": parameter '" + p.name +
                              "' (" + p.type + ") of " + face_.name + "::" + m.name +
                              " cannot cross processes: " + why + "; mark the interface local");
        };
        if (out && depth == 0) return refuse("an [out] parameter must be a pointer");
        // Buffers are handled before the type tests below, which would refuse a `void*` as a raw
        // pointer. A parameter with only length_is comes here too and is refused for lacking
        // size_is.
        if (!p.sizeIs.empty() || !p.lengthIs.empty()) return BufferCodec(m, index, refuse, byPointer);
        // Unique means the caller may pass null for an [out] value. The proxy then points the
        // parameter at a spare local, which suits only a value that is not also sent.
        if (p.unique && (!out || p.in || valueDepth != 0)) return refuse("unique applies to an [out] value pointer");
        if ((base == "LARGE_INTEGER" || base == "ULARGE_INTEGER") && valueDepth == 0) {
            if (p.in && out) return refuse("an [in, out] large integer");
            return {base == "LARGE_INTEGER" ? "Large" : "ULarge", base, ""};
        }
        if (base == "STATSTG" && valueDepth == 0 && out && !p.in && !p.unique) return {"Stat", "STATSTG", ""};
        if (auto s = Scalars().find(base); s != Scalars().end()) {
            // `[in] LONG*` ends here: nothing says how many elements it points to. `[out] LONG*`
            // passes, as its value depth is 0.
            if (valueDepth != 0) return refuse("a pointer without a size");
            return {s->second.first, s->second.second, ""};
        }
        if (base == "BSTR" && valueDepth == 0) return {"Bstr", "BSTR", ""};
        if (base == "VARIANT" && valueDepth == 0) return {"Variant", "Variant", ""};
        // The one case where byPointer is true without p.out. The proxy dereferences the pointer
        // to send the value, and the stub passes the address of its local.
        if (base == "VARIANT" && depth == 1 && !out) {
            *byPointer = true;  // an [in] value passed by address
            return {"Variant", "Variant", ""};
        }
        if (base == "SAFEARRAY" && valueDepth == 1) return {"SafeArray", "SAFEARRAY*", ""};
        // These names are C++ references, so they have no star; the stub holds a GUID by value and
        // binds the reference to it.
        if ((base == "REFIID" || base == "REFGUID" || base == "REFCLSID") && depth == 0 && !out) {
            return {"Guid", "GUID", ""};
        }
        if ((base == "GUID" || base == "IID" || base == "CLSID") && valueDepth == 0) return {"Guid", "GUID", ""};
        // Interface names are looked up after the built-in types, so a built-in name matched above
        // wins. Value depth 1 admits `[in] IName*` and `[out] IName**`.
        if (const Interface* target = model_.Find(base); target != nullptr && valueDepth == 1) {
            if (target->local) return refuse("interface " + base + " is local");
            if (p.in && out) return refuse("an [in, out] interface pointer");
            return {"Object", "ComPtr<" + base + ">", base + "::kIid"};
        }
        if (base == "void" && depth == 2 && out) {
            // The nearest preceding REFIID names the interface. For `(REFIID iid, void** object)`
            // the codec holds the text `iid` and index 0: the proxy uses the name as it stands,
            // and the stub replaces it with its own local, `a0_`.
            for (std::size_t k = index; k-- > 0;) {
                auto [b, d] = Split(m.params[k].type);
                if (b == "REFIID" && d == 0) {
                    return {"Object", "ComPtr<IUnknown>", m.params[k].name, static_cast<int>(k)};
                }
            }
            return refuse("an interface pointer whose interface no REFIID parameter names");
        }
        if (base == "void") return refuse("a raw pointer");
        return refuse("a type the wire form does not carry");
    }

    // A void* buffer of size_is bytes: [in] (sent) or [out] (filled by the
    // callee, length_is bytes of it sent back).
    template <typename Refuse>
    Codec BufferCodec(const Member& m, std::size_t index, const Refuse& refuse, bool* byPointer) const {
        // byPointer stays false because the parameter is already the buffer's address and must not
        // be dereferenced as a value. Every early exit throws, so a returned codec has a valid
        // sizeParam.
        const Param& p = m.params[index];
        auto [base, depth] = Split(p.type);
        *byPointer = false;
        if (base != "void" || depth != 1) return refuse("size_is applies to a void* byte buffer");
        if (p.sizeIs.empty()) return refuse("a byte buffer without size_is");
        if (p.in && p.out) return refuse("an [in, out] byte buffer");
        Codec c{p.out ? "OutBytes" : "InBytes", "std::vector<std::byte>", ""};
        c.sizeParam = ParamIndex(m, p.sizeIs);
        if (c.sizeParam < 0) return refuse("size_is names no parameter");
        const Param& size = m.params[static_cast<std::size_t>(c.sizeParam)];
        // The size has to be an [in] value because the stub needs it to allocate an [out] buffer
        // before the call, and to verify the byte count of an [in] one.
        if (!size.in || size.out || !IsCount(size.type, 0)) return refuse("size_is names no [in] ULONG");
        if (!p.lengthIs.empty()) {
            if (!p.out) return refuse("length_is applies to an [out] buffer");
            c.lengthParam = ParamIndex(m, p.lengthIs);
            if (c.lengthParam < 0) return refuse("length_is names no parameter");
            const Param& length = m.params[static_cast<std::size_t>(c.lengthParam)];
            if (!length.out || length.in || !IsCount(length.type, 1)) {
                return refuse("length_is names no [out] ULONG*");
            }
            if (c.lengthParam < static_cast<int>(index)) return refuse("length_is names a parameter before the buffer");
        }
        return c;
    }

    // Names are compared exactly and the first match wins; -1 means no parameter has that name.
    static int ParamIndex(const Member& m, const std::string& name) {
        for (std::size_t k = 0; k < m.params.size(); ++k) {
            if (m.params[k].name == name) return static_cast<int>(k);
        }
        return -1;
    }

    // ULONG (or UINT, DWORD) with `stars` stars.
    static bool IsCount(const std::string& type, int stars) {
        auto [base, depth] = Split(type);
        return depth == stars && (base == "ULONG" || base == "UINT" || base == "DWORD");
    }

    // CodecOf is run for its exceptions alone and the codecs are dropped. Inherited members are
    // checked as well, because the proxy and stub of a derived interface include them. IDispatch's
    // are skipped, as they never go through a codec.
    void Check() const {
        for (const Slot& slot : Slots(model_, face_)) {
            if (slot.owner->name == "IDispatch") continue;
            const Member& m = *slot.member;
            // The proxy needs an HRESULT to report a failed transfer, and the stub stores the
            // method's return value in one.
            if (m.returnType != "HRESULT") {
                throw RemoteError(model_.file.path + ":" + std::to_string(m.line) + ": " + face_.name +
                                  "::" + m.name + " returns " + m.returnType +
                                  ", not HRESULT, and cannot cross processes; mark the interface local");
            }
            for (std::size_t i = 0; i < m.params.size(); ++i) {
                bool byPointer = false;
                CodecOf(m, i, &byPointer);
            }
        }
    }

    void Write(std::ostream& out) const {
        const std::string& name = face_.name;
        out << "class RemoteProxy_" << name << " final : public " << name << ", public bus::RemoteProxy {\n"
            << "public:\n    explicit RemoteProxy_" << name << "(bus::RemoteProxyManager* manager)\n"
            << "        : bus::RemoteProxy(manager, " << name << "::kIid) {}\n"
            << "    HRESULT QueryInterface(REFIID iid, void** object) override { return "
               "ProxyQueryInterface(iid, object); }\n"
            << "    ULONG AddRef() override { return ProxyAddRef(); }\n"
            << "    ULONG Release() override { return ProxyRelease(); }\n";
        const std::vector<Slot> slots = Slots(model_, face_);
        for (std::size_t k = 0; k < slots.size(); ++k) WriteProxyMethod(slots[k], k, out);
        out << "};\n\n";
        out << "IUnknown* MakeRemoteProxy_" << name << "(bus::RemoteProxyManager* manager) {\n"
            << "    return static_cast<" << name << "*>(new RemoteProxy_" << name << "(manager));\n}\n\n";
        // The stub receives the method number and dispatches on it; a number with no case is
        // answered with kWireBadMessage. The `(void)` lines keep the compiler quiet when the
        // interface has no slots and nothing else uses those names.
        out << "HRESULT RemoteStub_" << name
            << "(IUnknown* object, UINT method, bus::WireReader& in, bus::WireWriter& out, HRESULT* result) {\n"
            << "    auto* t_ = static_cast<" << name << "*>(object);\n"
            << "    (void)t_;\n    (void)out;\n    switch (method) {\n";
        for (std::size_t k = 0; k < slots.size(); ++k) WriteStubCase(slots[k], k, out);
        out << "        default:\n            (void)in;\n            (void)result;\n"
            << "            return bus::kWireBadMessage;\n    }\n}\n\n";
    }

private:
    // The generated body runs in a fixed order: prepare tests and clears the caller's pointers,
    // write packs the [in] values, Send makes the call, read unpacks the results, check compares
    // buffer lengths, and clear empties the [out] values if anything after the reply failed. Each
    // stage has its own stream, so a single loop over the parameters can fill them all.
    void WriteProxyMethod(const Slot& slot, std::size_t index, std::ostream& out) const {
        const Member& m = *slot.member;
        std::string params;
        for (const Param& p : m.params) params += (params.empty() ? "" : ", ") + p.type + " " + p.name;
        out << "    " << m.returnType << " " << m.MethodName() << "(" << params << ") override {\n";
        if (slot.owner->name == "IDispatch") {
            static const std::map<std::string, std::string> remote = {
                {"GetTypeInfoCount", "RemoteGetTypeInfoCount"}, {"GetTypeInfo", "RemoteGetTypeInfo"},
                {"GetIDsOfNames", "RemoteGetIDsOfNames"},       {"Invoke", "RemoteInvoke"}};
            std::string args;
            for (const Param& p : m.params) args += (args.empty() ? "" : ", ") + p.name;
            // `at` throws std::out_of_range if the IDispatch declaration has a member outside
            // these four names.
            out << "        return " << remote.at(m.name) << "(" << args << ");\n    }\n";
            return;
        }
        std::ostringstream prepare, write, read, check, clear;
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            const Param& p = m.params[i];
            bool byPointer = false;
            const Codec c = CodecOf(m, i, &byPointer);
            const std::string value = byPointer ? "*" + p.name : p.name;
            if (c.kind == "InBytes" || c.kind == "OutBytes") {
                // Refused before anything is copied or sent.
                const std::string& size = m.params[static_cast<std::size_t>(c.sizeParam)].name;
                prepare << "        if (" << p.name << " == nullptr) return E_POINTER;\n"
                        << "        if (" << size << " > bus::kMaxWireBytes) return bus::kWireValueTooLarge;\n";
                if (c.kind == "InBytes") {
                    write << "        w_.WriteBytes(" << p.name << ", " << size << ");\n";
                    continue;
                }
                const std::string got = "g" + std::to_string(i) + "_";
                prepare << "        std::size_t " << got << " = 0;\n";
                read << "        y_.Reader().ReadBytesInto(" << p.name << ", " << size << ", &" << got << ");\n";
                // The number of bytes that arrived must equal the reported length. With a size of
                // 100 and a reported length of 40, exactly 40 bytes must have come; without
                // length_is it must be all 100. The test goes into check, after all reads, because
                // the length parameter follows the buffer and is not yet filled when the bytes are
                // read.
                const std::string length =
                    c.lengthParam >= 0 ? "*" + m.params[static_cast<std::size_t>(c.lengthParam)].name : size;
                check << "        if (SUCCEEDED(f_) && " << got << " != " << length << ") f_ = bus::kWireBadMessage;\n";
                continue;
            }
            if (p.unique) {
                // After this the parameter is never null, so the later lines, including a length
                // check that dereferences it, need no test of their own. The value read into the
                // spare is not seen by the caller.
                const std::string spare = "u" + std::to_string(i) + "_";
                prepare << "        " << c.local << " " << spare << "{};\n"
                        << "        if (" << p.name << " == nullptr) " << p.name << " = &" << spare << ";\n";
            } else if (byPointer) {
                prepare << "        if (" << p.name << " == nullptr) return E_POINTER;\n";
            }
            if (byPointer && !p.in) {
                // An out value starts empty, as callers expect on failure.
                prepare << "        " << Reset(c, value) << "\n";
            }
            if (p.in) write << "        " << WriteCall("w_", c, value) << "\n";
            if (p.out) {
                // The caller's old [in, out] value is freed only once the reply has succeeded and
                // just before the new one replaces it. Freeing it earlier would lose it when the
                // call fails.
                if (p.in) read << "        " << Free(c, value) << "\n";
                read << "        " << ReadCall("y_.Reader()", c, p.name) << "\n";
                // A reply can break off after some values have been read. Freeing them all leaves
                // the caller with empty results beside the failure code, and nothing to release.
                clear << "            " << Free(c, value) << "\n";
            }
        }
        out << prepare.str();
        out << "        bus::WireWriter w_ = Begin(" << index << ");\n" << write.str();
        out << "        Reply y_;\n        const HRESULT r_ = Send(w_, &y_);\n";
        out << "        if (FAILED(r_)) return y_.Finish(r_);\n" << read.str();
        // The check lines assign to f_, so it is const only when there are none.
        out << "        " << (check.str().empty() ? "const " : "") << "HRESULT f_ = y_.Finish(r_);\n" << check.str();
        if (!clear.str().empty()) out << "        if (FAILED(f_)) {\n" << clear.str() << "        }\n";
        out << "        return f_;\n    }\n";
    }

    // The generated case declares one local per parameter, named `a0_`, `a1_` and so on, reads the
    // [in] values into them, validates sizes, calls the object, and writes the results. The
    // method's own HRESULT goes to `*result`, while the function returns the state of the message,
    // so a method that fails is not mistaken for a broken transfer.
    void WriteStubCase(const Slot& slot, std::size_t index, std::ostream& out) const {
        const Member& m = *slot.member;
        out << "        case " << index << ": {\n";
        if (slot.owner->name == "IDispatch") {
            out << "            return bus::detail_remote::DispatchStub(t_, method, in, out, result);\n        }\n";
            return;
        }
        std::ostringstream locals, reads, sizes, args, checks, writes, frees;
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            const Param& p = m.params[i];
            bool byPointer = false;
            Codec c = CodecOf(m, i, &byPointer);
            const std::string local = "a" + std::to_string(i) + "_";
            // The codec carries the proxy's parameter name, which does not exist in the stub; the
            // GUID that was read is in the local with that index.
            if (c.iidParam >= 0) c.iid = "a" + std::to_string(c.iidParam) + "_";
            locals << "            " << c.local << " " << local << "{};\n";
            if (i) args << ", ";
            if (c.kind == "InBytes" || c.kind == "OutBytes") {
                // The size comes from the peer: checked against the bytes
                // that came, or against the limit before the buffer is made.
                const std::string size = "a" + std::to_string(c.sizeParam) + "_";
                if (c.kind == "InBytes") {
                    reads << "            in.ReadBytes(&" << local << ");\n";
                    // Size tests have their own stream, printed after all reads, because the size
                    // often follows its buffer. For `([in] void* data, [in] ULONG size)` a0_ is
                    // read while a1_ is still zero.
                    sizes << "            if (SUCCEEDED(in.Status()) && " << local << ".size() != " << size
                          << ") return bus::kWireBadMessage;\n";
                } else {
                    sizes << "            if (" << size << " > bus::kMaxWireBytes) return bus::kWireValueTooLarge;\n"
                          << "            " << local << ".resize(" << size << ");\n";
                    const std::string length = c.lengthParam >= 0 ? "a" + std::to_string(c.lengthParam) + "_" : size;
                    // A callee that claims more than it was given, say 120 bytes in a buffer of
                    // 100, is turned into a failure. That also skips the writes below, which would
                    // otherwise read past the end of the vector.
                    checks << "                if (SUCCEEDED(*result) && " << length << " > " << local
                           << ".size()) *result = E_UNEXPECTED;\n";
                    writes << "                out.WriteBytes(" << local << ".data(), " << length << ");\n";
                }
                args << "bus::BufferOf(" << local << ")";
                continue;
            }
            if (p.in) reads << "            " << ReadCall("in", c, "&" + local) << "\n";
            // True only for an [in] `VARIANT*`, so the cast to `VARIANT*` further down fits
            // without testing the kind again.
            const bool inByAddress = byPointer && !p.out;
            if (c.kind == "Object") {
                if (byPointer) {
                    // The local of a `void**` parameter is a ComPtr<IUnknown>, whose address has
                    // the wrong type for the method, hence AsOutVoid. A typed interface pointer
                    // can take the local's address directly.
                    args << (c.iidParam >= 0 ? local + ".AsOutVoid()" : "&" + local);
                } else {
                    args << local << ".Get()";
                }
            } else if (c.kind == "Variant" && !byPointer) {
                args << "static_cast<const VARIANT&>(" << local << ")";
            } else if (inByAddress) {
                args << "static_cast<VARIANT*>(&" << local << ")";
            } else {
                args << (byPointer ? "&" : "") << local;
            }
            if (p.out) writes << "                " << WriteCall("out", c, c.kind == "Object" ? local + ".Get()" : local) << "\n";
            // These three kinds sit in raw locals with no destructor to release them. They are
            // freed after the writes, whether the value was read from the message or set by the
            // callee; a value never set is null, which all three functions accept.
            if (c.kind == "Bstr") frees << "            SysFreeString(" << local << ");\n";
            if (c.kind == "SafeArray") frees << "            SafeArrayDestroy(" << local << ");\n";
            if (c.kind == "Stat") frees << "            CoTaskMemFree(" << local << ".pwcsName);\n";
        }
        out << locals.str() << reads.str() << sizes.str();
        // The object is called only when the whole message was read without error, so a truncated
        // call never reaches it with half its arguments.
        out << "            if (SUCCEEDED(in.Finish())) {\n";
        out << "                *result = t_->" << m.MethodName() << "(" << args.str() << ");\n" << checks.str();
        if (!writes.str().empty()) {
            // Results are sent only on success. The proxy relies on this, as it returns before
            // reading any value when the call failed.
            out << "                if (SUCCEEDED(*result)) {\n" << Indent(writes.str()) << "                }\n";
        }
        out << "            }\n" << frees.str() << "            return in.Status();\n        }\n";
    }

    static std::string Indent(const std::string& text) {
        std::string result;
        std::istringstream lines(text);
        // Each line gets a newline back, even if the last one had none.
        for (std::string line; std::getline(lines, line);) result += "    " + line + "\n";
        return result;
    }

    // Overwrites without releasing, because an [out] parameter may hold garbage on entry; use Free
    // for a value that is known to be valid.
    static std::string Reset(const Codec& c, const std::string& value) {
        if (c.kind == "Variant") return "VariantInit(&" + value + ");";
        if (c.kind == "Bstr" || c.kind == "SafeArray" || c.kind == "Object") return value + " = nullptr;";
        if (c.kind == "Guid") return value + " = GUID{};";
        if (c.kind == "Stat") return value + " = STATSTG{};";
        return value + " = {};";
    }

    // Releases the value and leaves it empty, so running it twice does no harm. Kinds that own
    // nothing fall through to Reset.
    static std::string Free(const Codec& c, const std::string& value) {
        if (c.kind == "Variant") return "VariantClear(&" + value + ");";
        if (c.kind == "Bstr") return "SysFreeString(" + value + "), " + value + " = nullptr;";
        if (c.kind == "SafeArray") return "SafeArrayDestroy(" + value + "), " + value + " = nullptr;";
        if (c.kind == "Object") {
            // The cast lets one line serve both typed interface pointers and the `void*` behind a
            // `void**`. The comma keeps the assignment under the `if`.
            return "if (" + value + ") static_cast<IUnknown*>(" + value + ")->Release(), " + value + " = nullptr;";
        }
        // The value may be text such as `*stat`, and the parentheses are needed because the dot
        // binds tighter than the star.
        if (c.kind == "Stat") return "CoTaskMemFree((" + value + ").pwcsName), " + value + " = STATSTG{};";
        return Reset(c, value);
    }

    static std::string WriteCall(const std::string& writer, const Codec& c, const std::string& value) {
        if (c.kind == "Object") return writer + ".WriteObject(" + value + ", " + c.iid + ");";
        if (c.kind == "Variant") return writer + ".WriteVariant(" + value + ");";
        if (c.kind == "SafeArray") return writer + ".WriteSafeArray(" + value + ");";
        if (c.kind == "Bstr") return writer + ".WriteBstr(" + value + ");";
        if (c.kind == "Guid") return writer + ".WriteGuid(" + value + ");";
        if (c.kind == "Large") return writer + ".WriteI8((" + value + ").QuadPart);";
        if (c.kind == "ULarge") return writer + ".WriteUI8((" + value + ").QuadPart);";
        if (c.kind == "Stat") return writer + ".WriteStat(" + value + ");";
        // The remaining kinds need no special text: kind Bool with value `*flag` gives
        // `w_.WriteBool(*flag);`.
        return writer + ".Write" + c.kind + "(" + value + ");";
    }

    // `target` is a pointer to where the value goes.
    static std::string ReadCall(const std::string& reader, const Codec& c, const std::string& target) {
        if (c.kind == "Object") {
            // The stub's locals are told from the proxy's parameters by spelling alone: `&a2_` is
            // a ComPtr local and becomes `a2_.AsOutVoid()`, while `value` is a pointer from the
            // caller and is cast to `void**`. Renaming the locals in WriteStubCase means changing
            // this test as well.
            if (target.rfind("&a", 0) == 0 && target.back() == '_') {
                return reader + ".ReadObject(" + c.iid + ", " + target.substr(1) + ".AsOutVoid());";
            }
            return reader + ".ReadObject(" + c.iid + ", reinterpret_cast<void**>(" + target + "));";
        }
        if (c.kind == "Variant") return reader + ".ReadVariant(" + target + ");";
        if (c.kind == "SafeArray") return reader + ".ReadSafeArray(" + target + ");";
        if (c.kind == "Bstr") return reader + ".ReadBstr(" + target + ");";
        if (c.kind == "Guid") return reader + ".ReadGuid(" + target + ");";
        if (c.kind == "Large") return reader + ".ReadI8(&(" + target + ")->QuadPart);";
        if (c.kind == "ULarge") return reader + ".ReadUI8(&(" + target + ")->QuadPart);";
        if (c.kind == "Stat") return reader + ".ReadStat(" + target + ");";
        return reader + ".Read" + c.kind + "(" + target + ");";
    }

    // Held by reference, so a Generator must not outlive the model; it is used as a temporary
    // within one statement.
    const Model& model_;
    const Interface& face_;
};

}  // namespace

// Two passes, so a RemoteError from a later interface is thrown before any remote code of an
// earlier one is written.
void WriteRemotes(const Model& model, std::ostream& out) {
    for (const std::string& name : model.file.interfaceOrder) {
        const Interface& face = *model.Find(name);
        if (Crosses(face)) Generator(model, face).Check();
    }
    out << "namespace {\n\n";
    for (const std::string& name : model.file.interfaceOrder) {
        const Interface& face = *model.Find(name);
        if (Crosses(face)) Generator(model, face).Write(out);
    }
    out << "}  // namespace\n\n";
}

// Emits bare statements, not a function: the caller must have opened the body they belong to.
void WriteRemoteRegistrations(const Model& model, std::ostream& out) {
    for (const std::string& name : model.file.interfaceOrder) {
        const Interface& face = *model.Find(name);
        if (!Crosses(face)) continue;
        out << "    bus::RegisterRemoteInterface(" << name << "::kIid, &RemoteStub_" << name
            << ", &MakeRemoteProxy_" << name << ");\n";
    }
}

}  // namespace pennaro::comgen
