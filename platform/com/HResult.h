#pragma once
// Result codes of the object layer. An HRESULT is a 32-bit value whose top
// bit marks failure; the codes below are the ones the suite's servers return
// and its clients test for or show.
#include "platform/sync/WinTypes.h"

namespace pennaro {

using HRESULT = LONG;
using SCODE = LONG;

constexpr HRESULT MakeHResult(unsigned severity, unsigned facility, unsigned code) {
    return static_cast<HRESULT>((severity << 31) | (facility << 16) | (code & 0xFFFF));
}
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr unsigned HRESULT_FACILITY(HRESULT hr) { return (static_cast<DWORD>(hr) >> 16) & 0x1FFF; }
constexpr unsigned HRESULT_CODE(HRESULT hr) { return static_cast<DWORD>(hr) & 0xFFFF; }

inline constexpr unsigned FACILITY_NULL = 0;
inline constexpr unsigned FACILITY_RPC = 1;
inline constexpr unsigned FACILITY_DISPATCH = 2;
inline constexpr unsigned FACILITY_STORAGE = 3;
inline constexpr unsigned FACILITY_ITF = 4;
inline constexpr unsigned FACILITY_WIN32 = 7;

// A Win32 error code as an HRESULT; 0 stays S_OK.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
    return static_cast<LONG>(error) <= 0
               ? static_cast<HRESULT>(error)
               : static_cast<HRESULT>((error & 0xFFFF) | (FACILITY_WIN32 << 16) | 0x80000000u);
}

constexpr HRESULT ToHResult(DWORD value) { return static_cast<HRESULT>(value); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_UNEXPECTED = ToHResult(0x8000FFFF);
inline constexpr HRESULT E_NOTIMPL = ToHResult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = ToHResult(0x80004002);
inline constexpr HRESULT E_POINTER = ToHResult(0x80004003);
inline constexpr HRESULT E_HANDLE = ToHResult(0x80070006);
inline constexpr HRESULT E_ABORT = ToHResult(0x80004004);
inline constexpr HRESULT E_FAIL = ToHResult(0x80004005);
inline constexpr HRESULT E_ACCESSDENIED = ToHResult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = ToHResult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = ToHResult(0x80070057);
inline constexpr HRESULT E_PENDING = ToHResult(0x8000000A);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = ToHResult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = ToHResult(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = ToHResult(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = ToHResult(0x80040151);
inline constexpr HRESULT REGDB_E_KEYMISSING = ToHResult(0x80040152);
inline constexpr HRESULT REGDB_E_INVALIDVALUE = ToHResult(0x80040153);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = ToHResult(0x80040154);
inline constexpr HRESULT REGDB_E_IIDNOTREG = ToHResult(0x80040155);
inline constexpr HRESULT MK_E_UNAVAILABLE = ToHResult(0x800401E3);
inline constexpr HRESULT MK_E_SYNTAX = ToHResult(0x800401E4);
inline constexpr HRESULT MK_E_NOOBJECT = ToHResult(0x800401E5);
inline constexpr HRESULT MK_E_NEEDGENERIC = ToHResult(0x80040008);

inline constexpr HRESULT CO_E_NOTINITIALIZED = ToHResult(0x800401F0);
inline constexpr HRESULT CO_E_ALREADYINITIALIZED = ToHResult(0x800401F1);
inline constexpr HRESULT CO_E_CLASSSTRING = ToHResult(0x800401F3);
inline constexpr HRESULT CO_E_IIDSTRING = ToHResult(0x800401F4);
inline constexpr HRESULT CO_E_APPNOTFOUND = ToHResult(0x800401F5);
inline constexpr HRESULT CO_E_DLLNOTFOUND = ToHResult(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = ToHResult(0x800401F9);
inline constexpr HRESULT CO_E_WRONGOSFORAPP = ToHResult(0x800401FA);
inline constexpr HRESULT CO_E_OBJNOTREG = ToHResult(0x800401FB);
inline constexpr HRESULT CO_E_OBJISREG = ToHResult(0x800401FC);
inline constexpr HRESULT CO_E_OBJNOTCONNECTED = ToHResult(0x800401FD);
inline constexpr HRESULT CO_E_APPDIDNTREG = ToHResult(0x800401FE);
inline constexpr HRESULT CO_E_RELEASED = ToHResult(0x800401FF);
inline constexpr HRESULT CO_E_CLASS_CREATE_FAILED = ToHResult(0x80080001);
inline constexpr HRESULT CO_E_CREATEPROCESS_FAILURE = ToHResult(0x80004018);
inline constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = ToHResult(0x80080005);
inline constexpr HRESULT CO_E_SERVER_STOPPING = ToHResult(0x80080008);

inline constexpr HRESULT RPC_E_CALL_REJECTED = ToHResult(0x80010001);
inline constexpr HRESULT RPC_E_CALL_CANCELED = ToHResult(0x80010002);
inline constexpr HRESULT RPC_E_CANTPOST_INSENDCALL = ToHResult(0x80010003);
inline constexpr HRESULT RPC_E_CANTCALLOUT_INASYNCCALL = ToHResult(0x80010004);
inline constexpr HRESULT RPC_E_CANTCALLOUT_INEXTERNALCALL = ToHResult(0x80010005);
inline constexpr HRESULT RPC_E_CONNECTION_TERMINATED = ToHResult(0x80010006);
inline constexpr HRESULT RPC_E_SERVER_DIED = ToHResult(0x80010007);
inline constexpr HRESULT RPC_E_CLIENT_DIED = ToHResult(0x80010008);
inline constexpr HRESULT RPC_E_INVALID_DATAPACKET = ToHResult(0x80010009);
inline constexpr HRESULT RPC_E_CANTTRANSMIT_CALL = ToHResult(0x8001000A);
inline constexpr HRESULT RPC_E_SERVER_DIED_DNE = ToHResult(0x80010012);
inline constexpr HRESULT RPC_E_SYS_CALL_FAILED = ToHResult(0x80010100);
inline constexpr HRESULT RPC_E_OUT_OF_RESOURCES = ToHResult(0x80010101);
inline constexpr HRESULT RPC_E_INVALID_HEADER = ToHResult(0x80010111);
inline constexpr HRESULT RPC_E_DISCONNECTED = ToHResult(0x80010108);
inline constexpr HRESULT RPC_E_RETRY = ToHResult(0x80010109);
inline constexpr HRESULT RPC_E_SERVERCALL_RETRYLATER = ToHResult(0x8001010A);
inline constexpr HRESULT RPC_E_SERVERCALL_REJECTED = ToHResult(0x8001010B);
inline constexpr HRESULT RPC_E_CANTCALLOUT_ININPUTSYNCCALL = ToHResult(0x8001010D);
inline constexpr HRESULT RPC_E_WRONG_THREAD = ToHResult(0x8001010E);
inline constexpr HRESULT RPC_E_THREAD_NOT_INIT = ToHResult(0x8001010F);
inline constexpr HRESULT RPC_E_SERVERFAULT = ToHResult(0x80010105);
inline constexpr HRESULT RPC_E_CHANGED_MODE = ToHResult(0x80010106);
inline constexpr HRESULT RPC_E_INVALIDMETHOD = ToHResult(0x80010107);
inline constexpr HRESULT RPC_E_TIMEOUT = ToHResult(0x8001011F);
inline constexpr HRESULT RPC_E_UNEXPECTED = ToHResult(0x8001FFFF);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = ToHResult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = ToHResult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = ToHResult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = ToHResult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = ToHResult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = ToHResult(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = ToHResult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = ToHResult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = ToHResult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = ToHResult(0x8002000B);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = ToHResult(0x8002000C);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = ToHResult(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = ToHResult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = ToHResult(0x8002000F);
inline constexpr HRESULT DISP_E_BADCALLEE = ToHResult(0x80020010);
inline constexpr HRESULT DISP_E_NOTACOLLECTION = ToHResult(0x80020011);

inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = ToHResult(0x8002802B);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = ToHResult(0x8002801D);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = ToHResult(0x8002801C);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = ToHResult(0x80029C4A);
inline constexpr HRESULT TYPE_E_INVALIDSTATE = ToHResult(0x80028029);

inline constexpr HRESULT STG_E_INVALIDFUNCTION = ToHResult(0x80030001);
inline constexpr HRESULT STG_E_FILENOTFOUND = ToHResult(0x80030002);
inline constexpr HRESULT STG_E_PATHNOTFOUND = ToHResult(0x80030003);
inline constexpr HRESULT STG_E_ACCESSDENIED = ToHResult(0x80030005);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = ToHResult(0x80030008);
inline constexpr HRESULT STG_E_INVALIDPOINTER = ToHResult(0x80030009);
inline constexpr HRESULT STG_E_WRITEFAULT = ToHResult(0x8003001D);
inline constexpr HRESULT STG_E_READFAULT = ToHResult(0x8003001E);
inline constexpr HRESULT STG_E_MEDIUMFULL = ToHResult(0x80030070);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = ToHResult(0x80030057);
inline constexpr HRESULT STG_E_TOOMANYOPENFILES = ToHResult(0x80030004);
inline constexpr HRESULT STG_E_SHAREVIOLATION = ToHResult(0x80030020);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = ToHResult(0x80030050);
inline constexpr HRESULT STG_E_INVALIDNAME = ToHResult(0x800300FC);
inline constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = ToHResult(0x800300FE);
inline constexpr HRESULT STG_E_INVALIDFLAG = ToHResult(0x800300FF);
inline constexpr HRESULT STG_E_REVERTED = ToHResult(0x80030102);
inline constexpr HRESULT STG_E_LOCKVIOLATION = ToHResult(0x80030021);
inline constexpr HRESULT STG_E_INVALIDHEADER = ToHResult(0x800300FB);
inline constexpr HRESULT STG_E_NOTCURRENT = ToHResult(0x80030101);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = ToHResult(0x80030109);

inline constexpr HRESULT CONNECT_E_NOCONNECTION = ToHResult(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = ToHResult(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = ToHResult(0x80040202);

// A failure already reported to the caller's error interface: whoever catches
// it reports nothing more.
inline constexpr HRESULT E_ALREADY_REPORTED = ToHResult(0x80040265);

}  // namespace pennaro
