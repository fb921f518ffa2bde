#include "engine/je/vendor/PartOfSpeechLabels.h"

namespace pennaro::je {

namespace {

bool FirstIs(std::u16string_view label, std::u16string_view choices) {
    return !label.empty() && choices.find(label[0]) != std::u16string_view::npos;
}

}  // namespace

int PartOfSpeechCodeOfLabel(std::u16string_view label) {
    if (label.empty()) return 0;
    if (label == u"名") return 1;
    if (label == u"固名" || (label.size() >= 2 && label[1] == u'固')) return 2;
    if (label == u"サ名" || label == u"両名") return 3;
    if (label == u"動" || FirstIs(label, u"五下上かさ")) return 4;
    if (label == u"形") return 5;
    if (label == u"形動" || label == u"容") return 6;
    if (FirstIs(label, u"副")) return 7;
    if (label == u"接続" || label == u"接") return 8;
    if (FirstIs(label, u"連")) return 9;
    if (label == u"接頭" || FirstIs(label, u"頭")) return 11;
    if (label == u"別尾") return 13;
    if (label == u"接尾" || FirstIs(label, u"尾")) return 12;
    if (label == u"冠") return 10;
    if (label == u"機能") return 14;
    return 0;
}

}  // namespace pennaro::je
