#include "engine/ej/browse/ManagerExporter.h"

#include "engine/common/AutomationCall.h"
#include "platform/com/Bstr.h"

namespace pennaro::browse {

MyExporter::MyExporter(IUnknown* schemaProvider, IDispatch* progress)
    : DictionaryEntriesExporter(schemaProvider), progress_(progress) {}

std::u16string MyExporter::EntryContents(IDictionaryLookupResultEntry* entry, int depth) {
    return DictionaryEntriesExporter::EntryContents(entry, depth) + PostpositionElements(entry, depth);
}

std::u16string MyExporter::PostpositionElements(IDictionaryLookupResultEntry* e, int d) {
    ComPtr<IDictionaryLookupResultEntry_UDEntry_EJ> user;
    if (FAILED(e->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry_EJ, user.AsOutVoid())) || !user) return {};
    std::u16string text;
    for (UINT i = 0; i < 2; ++i) {
        const std::u16string postposition = ReadText([&](BSTR* o) { return user->get_Postposition(i, o); });
        if (postposition.empty()) continue;
        const std::u16string name = u"Postposition" + std::u16string(1, static_cast<char16_t>(u'1' + i));
        text += Line(d, Element(name, postposition));
    }
    return text;
}

void MyExporter::NoteEntriesDone(int count) {
    // A progress object cannot stop an export: its answer is not looked at.
    (void)progress_.NoteBytesProcessed(count);
}

}  // namespace pennaro::browse
