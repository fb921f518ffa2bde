#pragma once
// The kit's windows as the tests make them: an edit window and a view,
// each owning its store and its undo handler (as the programs' edit fields
// do), deleted with their windows.
#include "platform/led/ChunkedArrayTextStore.h"
#include "platform/led/CommandHandler.h"
#include "platform/mfc/led/LedMfc.h"

namespace pennaro::testing {

template <typename BASE>
class KitWindow : public Led::Led_MFC_X<BASE> {
public:
    KitWindow() {
        this->SpecifyTextStore(&fStore);
        this->SetCommandHandler(&fHandler);
    }
    ~KitWindow() override {
        if (this->m_hWnd) this->DestroyWindow();
        this->SpecifyTextStore(nullptr);
    }
    void PostNcDestroy() override { delete this; }

    Led::ChunkedArrayTextStore fStore;
    Led::MultiLevelUndoCommandHandler fHandler{10, 100};
};

using KitEdit = KitWindow<CWnd>;
using KitView = KitWindow<CView>;

}  // namespace pennaro::testing
