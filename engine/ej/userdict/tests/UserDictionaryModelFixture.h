/*
 * Gives each test a scratch dictionary and the helpers to fill, open and inspect it. Make opens a
 * file object at the scratch path, adds the entries one by one and wraps that same object in a
 * dictionary. The object stays in the fixture, so a test can go on changing the file beneath the
 * dictionary. Headwords and Counting turn lookup results and callbacks into plain values to
 * compare.
 */
#pragma once
// A user dictionary over a new file in a scratch folder, for the tests of
// the dictionary model, its iterators and its interfaces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ej/morphology/MorphologyTableFile.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "engine/ej/userdict/UserDictionaryModel.h"
#include "engine/ej/userdict/tests/UDFileTestSupport.h"
#include "platform/com/ComPtr.h"

namespace pennaro::test {

inline std::shared_ptr<const MorphologyTables> Tables() {
    // Loaded on the first call and then shared by the tests of the process.
    static const std::shared_ptr<const MorphologyTables> tables =
        LoadMorphologyTables(std::string(PENNARO_EJ_DATA_DIR) + "/" + kMorphologyTableFileName);
    return tables;
}

class Counting final : public MaybeAnyLongerCallback {
public:
    void MaybeAnyLonger() override { ++calls; }
    int calls = 0;
};

inline std::vector<std::string> Headwords(ForwardIterator<Entry_EX> it) {
    std::vector<std::string> words;
    for (; !it.AtEnd(); it.Advance()) words.push_back(it.Current().GetHeadword());
    return words;
}

class UserDictionaryModel : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string path = folder.Path() + "/WORDS.MQUEJ";

    ComPtr<IDispatch> OpenFile(int kind = 1) {
        ComPtr<IDispatch> object;
        OpenEJUserDictionaryFile(&object, Utf8ToWide(path), kind);
        return object;
    }
    // The ASSERT checks leave only this function when they fail; the calling test runs on with the
    // failure recorded.
    void Add(const ComPtr<IDispatch>& object, const UDEntryInOSS_EX& entry) {
        ComPtr<IUDFile> file;
        ASSERT_EQ(object.As(&file), S_OK);
        ComPtr<IUDEntryGroup> group;
        group.Attach(NewUDEntryGroup(entry));
        ASSERT_EQ(file->AddEntry(group.Get(), nullptr), S_OK);
    }
    // A dictionary over a new file holding the entries.
    Dictionary_EX Make(const std::vector<UDEntryInOSS_EX>& entries) {
        object = OpenFile(0);
        for (const UDEntryInOSS_EX& entry : entries) Add(object, entry);
        return MakeUserDictionary(object.Get(), true, Tables());
    }
    DictionaryRep_EX_50UserDict* Body(const Dictionary_EX& d) {
        // The cast is unchecked, so pass only dictionaries whose body is a user dictionary.
        return static_cast<DictionaryRep_EX_50UserDict*>(d.Body());
    }
    // Declared after the folder and therefore released before it.
    ComPtr<IDispatch> object;
};

}  // namespace pennaro::test
