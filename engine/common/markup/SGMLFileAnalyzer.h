#pragma once
// Both engines' file analyzer (IQuillonFileAnalyzer): whether a file to be
// translated is SGML, told by its name alone (".sgm" or ".sgml", any case);
// for an SGML file a document object over the caller's source, whose
// GetDocType reads the source (once, on the first call) as far as its
// document type declaration and gives the identifier written there (empty
// when there is none). The file itself is never opened.
//
// AnalyzeFileName gives null (and S_OK) for any other name, also a null one.
// A document object holds the caller's source and a lock on its server
// module while it lives; two GetDocType calls on two threads take turns.
// Failures (of the source's reads among them) are returned as HRESULTs. The
// object describes IQuillonSGMLDocument from the library of the interfaces
// both engines share, so it is the same object in either engine.
#include <string>

#include "platform/com/Unknown.h"

namespace pennaro {

HRESULT AnalyzeFileName(BSTR fileName, IDispatch* translationSrc, IDispatch** docTypeObject);

// Whether the name's extension (after its last dot, within its last path
// part) is ".sgm" or ".sgml", ignoring case.
bool IsSGMLFileName(std::u16string_view fileName);

}  // namespace pennaro
