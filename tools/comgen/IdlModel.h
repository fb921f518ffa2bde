#pragma once
// What an interface source describes: libraries, interfaces with their
// members and parameters, and classes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pennaro::comgen {

struct Param {
    std::string name;
    std::string type;  // C++ type as written, e.g. "IDispatch**"
    bool in = false;
    bool out = false;
    bool retval = false;
    bool optional = false;
    std::optional<std::string> defaultValue;  // a number or a quoted string
    // A byte buffer: the [in] parameter giving its size in bytes, and for an
    // [out] buffer the [out] parameter receiving how many were filled.
    std::string sizeIs;
    std::string lengthIs;
    bool unique = false;  // an [out] pointer the caller may pass as null
};

enum class MemberKind { Method, PropGet, PropPut, PropPutRef };

struct Member {
    std::string name;
    std::string returnType = "HRESULT";
    MemberKind kind = MemberKind::Method;
    std::optional<long long> id;
    std::string help;
    std::vector<Param> params;
    int line = 0;

    // The C++ method name: get_/put_/putref_ prefixes for properties.
    std::string MethodName() const;
};

enum class InterfaceKind { Custom, Dual, DispatchOnly };

struct Interface {
    std::string name;
    std::string base;  // empty for IUnknown itself
    std::string uuid;
    std::string help;
    InterfaceKind kind = InterfaceKind::Custom;
    std::vector<Member> members;
    bool imported = false;  // described in another source
    bool local = false;     // never crosses a process: no process proxy or stub
    int line = 0;
};

struct CoClass {
    std::string name;
    std::string uuid;
    std::string help;
    std::vector<std::string> interfaces;
    std::string defaultInterface;
    bool noncreatable = false;  // only lists interfaces (its library describes them)
};

struct Library {
    std::string name;
    std::string uuid;
    std::string help;
    unsigned major = 1;
    unsigned minor = 0;
    unsigned lcid = 0;
};

struct SourceFile {
    std::string path;                  // as named on the command line or in an import
    std::vector<std::string> imports;  // interface sources whose headers are included
    std::vector<std::string> includes; // C++ headers included as they stand
    std::optional<Library> library;
    std::vector<std::string> interfaceOrder;  // this file's own interfaces
    std::vector<CoClass> coclasses;
};

// Every interface known while generating one source (its own and imported).
struct Model {
    std::map<std::string, Interface> interfaces;
    SourceFile file;

    const Interface* Find(const std::string& name) const;
    // Whether `name` is IDispatch or derives from it.
    bool IsDispatchBased(const std::string& name) const;
    // Members callable through IDispatch: those of the bases below IDispatch first.
    std::vector<const Member*> DispatchMembers(const Interface& face) const;
};

}  // namespace pennaro::comgen

namespace pennaro::comgen {

// How a parameter's C++ type maps onto automation values.
struct TypeShape {
    std::string base;      // the type without const and stars
    int depth = 0;         // number of stars
    std::string vt;        // "VT_I4", ...; empty when not an automation type
    std::string field;     // the VARIANT member holding such a value ("lVal")
    bool isInterface = false;
};

TypeShape ShapeOf(const Model& model, const std::string& type);

// A string as a C++ UTF-16 literal.
std::string WideLiteral(const std::string& text);

}  // namespace pennaro::comgen
