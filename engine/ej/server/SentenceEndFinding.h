#pragma once
// The engine's sentence-end finding (ISentenceEndFinder3, its scan shared
// with the J-to-E engine in engine/common/SentenceEndScan.h): where the
// sentences of a caller's text end, found by the end-of-sentence detectors
// over the caller's ITranslationSource, without translating. The detector is
// the one the engine's preferences call for (HTML, SGML or plain text).
//
// Positions count UTF-16 units of the caller's text with every line break
// counted as the two units of CR LF, whatever line ends the source delivers;
// a start inside a line break is taken as the position after it. The
// sentences are those a translation of the text writes: what follows a plain
// text's last sentence (its closing blanks and line ends) is none.
//
//   FindNextSentenceEnd        the position just after the sentence that
//                              begins at startFrom (startFrom itself when the
//                              text ends there).
//   FindNextSentenceEndsTimed  the position after each sentence from
//                              startFrom on, as a VT_ARRAY | VT_UI4 array,
//                              as many as fit into `millisec` of the tick
//                              clock (tested between sentences, so at least
//                              one when any text is left; a position where no
//                              sentence is found but text is left moves on by
//                              one character). Empty for a text that ends at
//                              startFrom.
//
// Both take LinguisticCoreLock for their whole work. A null source is
// E_INVALIDARG before the lock is taken; a null out argument E_POINTER. Any
// failure (a failing ReadCharacters, preferences that cannot be decoded,
// tables that cannot be read) is reported to errorInterface with the
// standard failure report and returned as its automation result.
#include "engine/ej/server/EngineServiceCore.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace pennaro {

HRESULT FindNextSentenceEnd(const EnginePreferences& preferences, IDispatch* translationSource,
                            UINT startFrom, IDispatch* errorInterface, UINT* sentenceEnd);
HRESULT FindNextSentenceEndsTimed(const EnginePreferences& preferences,
                                  IDispatch* translationSource, UINT startFrom,
                                  IDispatch* errorInterface, UINT millisec,
                                  VARIANT* sentenceEnds);

}  // namespace pennaro
