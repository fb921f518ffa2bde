#pragma once
// The engine's alternate sentence translations (IAlternateTranslation2): the
// caller's source holds one sentence, and its sink receives one translation
// of it after another, best first, each a sentence of its own, through the
// alternate chain the preferences call for (the markup one when HTML or SGML
// is on, started inside the markup that the strings of a context offering
// IStringArrayTranslationContext name; a context without them, or whose
// strings cannot all be read, counts as none). selStart and selEnd (offsets
// into the caller's text; -1 for none) mark the phrase whose translation is
// varied; without them the whole sentence is.
//
// The call takes the translation gate and the user dictionaries' lock slots
// as a translation job does, and the core's lock the way a job does, around
// each token pull of the chain: the caller's sink is never called with it
// held, so other jobs run while the sink works and a sink may call the
// engine back. Everything is given back on every way out. Failures go to the
// error interface by the standard failure report and come back as their
// automation result; a null source or sink is E_INVALIDARG (not reported).
#include "engine/ej/pipeline/BackgroundTranslation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

// `preferences` are the engine's (null: E_FAIL); the plan of `planner`
// decodes them and makes the chain.
HRESULT GenerateAlternateTranslations(const TranslationJobPlanner& planner, IDispatch* preferences,
                                      IDispatch* translationSrc, IDispatch* translationSink,
                                      IDispatch* translationContext, UINT selStart, UINT selEnd,
                                      IDispatch* errorInterface);

}  // namespace pennaro
