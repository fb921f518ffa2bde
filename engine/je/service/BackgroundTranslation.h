#pragma once
// The J-to-E engine's background translation job, on the shared job frame
// (engine/common/BackgroundTranslationFrame.h): its worker reads the
// preferences HTML and SGML and, with neither on, translates the caller's
// source sentence by sentence into the caller's sink
// (SimplePiggyTranslateHelperWithProgressAndNormalSink), counting the
// characters consumed after each sentence; Terminate lets the current
// sentence finish, then the run stops (Done with 0). With HTML or SGML on it
// runs the library's markup chain instead (DivedezChainHelpers.h), with the
// start context's strings as the open markup; Terminate stops it at its next
// read of the source, reported as a cancel.
//
// Progress is the characters consumed by the last sentence delivered, also
// after the run. A failure of the run is reported once through the engine's
// failure report (EngineErrorReport.h).
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro::je {

// A new job object (reference count 1), not yet started.
HRESULT CreateBackgroundTranslation(IBackgroundTranslation2** result);

}  // namespace pennaro::je
