#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Storage.h"
#include "platform/com/TaskMemory.h"

namespace pennaro {
namespace {

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kWrite = STGM_WRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kCreate = kReadWrite | STGM_CREATE;

ComPtr<IStorage> NewStorage() {
    ComPtr<IStorage> storage;
    EXPECT_EQ(CreateMemoryStorage(&storage), S_OK);
    return storage;
}

HRESULT WriteStream(IStorage* storage, const char16_t* name, const std::string& bytes, DWORD mode = kCreate) {
    ComPtr<IStream> stream;
    const HRESULT hr = storage->CreateStream(name, mode, 0, 0, &stream);
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    EXPECT_EQ(written, bytes.size());
    return hr;
}

// The whole content of a stream, or the failure of opening it.
std::string ReadStream(IStorage* storage, const char16_t* name) {
    ComPtr<IStream> stream;
    const HRESULT hr = storage->OpenStream(name, nullptr, kRead, 0, &stream);
    if (FAILED(hr)) return "failed " + std::to_string(static_cast<unsigned long>(hr));
    std::string bytes(4096, '\0');
    ULONG read = 0;
    EXPECT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    bytes.resize(read);
    return bytes;
}

std::string Failed(HRESULT hr) { return "failed " + std::to_string(static_cast<unsigned long>(hr)); }

std::u16string Take(LPOLESTR name) {
    std::u16string taken = name ? name : u"(null)";
    CoTaskMemFree(name);
    return taken;
}

TEST(MemoryStorageTest, StreamsAreCreatedAndOpenedByName) {
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(WriteStream(storage.Get(), u"Contents", std::string("a\0b", 3)), S_OK);
    EXPECT_EQ(ReadStream(storage.Get(), u"Contents"), std::string("a\0b", 3));
    // Names compare ignoring case and keep their spelling.
    EXPECT_EQ(ReadStream(storage.Get(), u"CONTENTS"), std::string("a\0b", 3));
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->OpenStream(u"contents", nullptr, kRead, 0, &stream), S_OK);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(Take(stat.pwcsName), u"Contents");
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, 3u);
    EXPECT_EQ(stat.grfMode, kRead);
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    stream.Reset();

    // Without STGM_CREATE an existing name is refused and kept; with it the
    // stream is replaced by an empty one.
    EXPECT_EQ(WriteStream(storage.Get(), u"CONTENTS", "x", kReadWrite), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(ReadStream(storage.Get(), u"Contents"), std::string("a\0b", 3));
    ASSERT_EQ(storage->CreateStream(u"contents", kCreate, 0, 0, &stream), S_OK);
    stream.Reset();
    EXPECT_EQ(ReadStream(storage.Get(), u"Contents"), "");
    EXPECT_EQ(ReadStream(storage.Get(), u"Missing"), Failed(STG_E_FILENOTFOUND));
}

TEST(MemoryStorageTest, NamesAndModesAreChecked) {
    ComPtr<IStorage> storage = NewStorage();
    const std::u16string longest(31, u'n');
    const std::u16string tooLong(32, u'n');
    const struct {
        const char16_t* name;
        HRESULT expected;
    } names[] = {
        {u"", STG_E_INVALIDNAME},      {tooLong.c_str(), STG_E_INVALIDNAME}, {u"a/b", STG_E_INVALIDNAME},
        {u"a\\b", STG_E_INVALIDNAME},  {u"a:b", STG_E_INVALIDNAME},          {u"a!b", STG_E_INVALIDNAME},
        {nullptr, STG_E_INVALIDPOINTER}, {longest.c_str(), S_OK},            {u"\u65e5 x.y", S_OK},
    };
    for (const auto& c : names) {
        ComPtr<IStream> stream;
        EXPECT_EQ(storage->CreateStream(c.name, kCreate, 0, 0, &stream), c.expected)
            << (c.name ? std::string(c.name, c.name + std::u16string_view(c.name).size()) : "null");
        EXPECT_EQ(stream.Get() != nullptr, SUCCEEDED(c.expected));
    }

    const struct {
        DWORD mode;
        HRESULT create;
        HRESULT open;
    } modes[] = {
        {kReadWrite, S_OK, S_OK},
        {kRead | STGM_CREATE, S_OK, STG_E_INVALIDFLAG},
        {STGM_READWRITE, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},
        {STGM_READWRITE | STGM_SHARE_DENY_WRITE, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},
        {STGM_READWRITE | STGM_SHARE_DENY_NONE, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},
        {0x3 | STGM_SHARE_EXCLUSIVE, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},
        {kReadWrite | 0x80, STG_E_INVALIDFLAG, STG_E_INVALIDFLAG},
        {kReadWrite | STGM_TRANSACTED, STG_E_INVALIDFUNCTION, STG_E_INVALIDFUNCTION},
        {kReadWrite | STGM_DELETEONRELEASE, STG_E_INVALIDFUNCTION, STG_E_INVALIDFUNCTION},
    };
    for (const auto& c : modes) {
        ComPtr<IStream> stream;
        EXPECT_EQ(storage->CreateStream(u"s", c.mode | STGM_CREATE, 0, 0, &stream), c.create) << c.mode;
        stream.Reset();
        EXPECT_EQ(storage->OpenStream(u"s", nullptr, c.mode, 0, &stream), c.open) << c.mode;
        ComPtr<IStorage> child;
        EXPECT_EQ(storage->CreateStorage(u"t", c.mode | STGM_CREATE, 0, 0, &child), c.create) << c.mode;
        child.Reset();
        EXPECT_EQ(storage->OpenStorage(u"t", nullptr, c.mode, nullptr, 0, &child), c.open) << c.mode;
    }
    ComPtr<IStream> stream;
    EXPECT_EQ(storage->CreateStream(u"s", kCreate, 1, 0, &stream), STG_E_INVALIDPARAMETER);
    EXPECT_EQ(storage->CreateStream(u"s", kCreate, 0, 0, nullptr), STG_E_INVALIDPOINTER);
    int reserved = 0;
    EXPECT_EQ(storage->OpenStream(u"s", &reserved, kRead, 0, &stream), STG_E_INVALIDPARAMETER);
    ComPtr<IStorage> child;
    EXPECT_EQ(storage->OpenStorage(u"t", storage.Get(), kRead, nullptr, 0, &child), STG_E_INVALIDFUNCTION);
    // An element of the other type is not found.
    EXPECT_EQ(storage->OpenStream(u"t", nullptr, kRead, 0, &stream), STG_E_FILENOTFOUND);
    EXPECT_EQ(storage->OpenStorage(u"s", nullptr, kRead, nullptr, 0, &child), STG_E_FILENOTFOUND);
}

TEST(MemoryStorageTest, AnOpenElementIsNeverOpenedAgainReplacedOrRemoved) {
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(WriteStream(storage.Get(), u"s", "kept"), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->OpenStream(u"s", nullptr, kReadWrite, 0, &stream), S_OK);
    ComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    stream.Reset();
    // The clone keeps the element open.
    ComPtr<IStream> again;
    EXPECT_EQ(storage->OpenStream(u"s", nullptr, kRead, 0, &again), STG_E_ACCESSDENIED);
    EXPECT_EQ(storage->CreateStream(u"S", kCreate, 0, 0, &again), STG_E_ACCESSDENIED);
    ComPtr<IStorage> replacement;
    EXPECT_EQ(storage->CreateStorage(u"s", kCreate, 0, 0, &replacement), STG_E_ACCESSDENIED);
    EXPECT_EQ(storage->DestroyElement(u"s"), STG_E_ACCESSDENIED);
    EXPECT_EQ(storage->RenameElement(u"s", u"r"), STG_E_ACCESSDENIED);
    ComPtr<IStorage> other = NewStorage();
    EXPECT_EQ(storage->MoveElementTo(u"s", other.Get(), u"s", STGMOVE_MOVE), STG_E_ACCESSDENIED);
    clone.Reset();
    EXPECT_EQ(ReadStream(storage.Get(), u"s"), "kept");

    // A stream open inside a storage keeps that storage too.
    ComPtr<IStorage> child;
    ASSERT_EQ(storage->CreateStorage(u"child", kCreate, 0, 0, &child), S_OK);
    ASSERT_EQ(child->CreateStream(u"inner", kCreate, 0, 0, &stream), S_OK);
    child.Reset();
    EXPECT_EQ(storage->DestroyElement(u"child"), STG_E_ACCESSDENIED);
    stream.Reset();
    EXPECT_EQ(storage->DestroyElement(u"child"), S_OK);
    EXPECT_EQ(storage->DestroyElement(u"child"), STG_E_FILENOTFOUND);

    // A stream outlives its storage.
    ASSERT_EQ(storage->OpenStream(u"s", nullptr, kReadWrite, 0, &stream), S_OK);
    storage.Reset();
    ASSERT_EQ(stream->Write("!", 1, nullptr), S_OK);
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    char bytes[8] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(bytes, sizeof bytes, &read), S_OK);
    EXPECT_EQ(std::string(bytes, read), "!ept");
}

TEST(MemoryStorageTest, AccessFollowsTheOpeningMode) {
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(WriteStream(storage.Get(), u"s", "abc"), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->OpenStream(u"s", nullptr, kRead, 0, &stream), S_OK);
    ULONG written = 7;
    EXPECT_EQ(stream->Write("x", 1, &written), STG_E_ACCESSDENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{0}), STG_E_ACCESSDENIED);
    stream.Reset();
    ASSERT_EQ(storage->OpenStream(u"s", nullptr, kWrite, 0, &stream), S_OK);
    char byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1, nullptr), STG_E_ACCESSDENIED);
    EXPECT_EQ(stream->Write("x", 1, nullptr), S_OK);
    stream.Reset();
    EXPECT_EQ(ReadStream(storage.Get(), u"s"), "xbc");

    // A storage open for reading gives no write access inside it.
    ComPtr<IStorage> child;
    ASSERT_EQ(storage->CreateStorage(u"c", kCreate, 0, 0, &child), S_OK);
    ASSERT_EQ(WriteStream(child.Get(), u"s", "inner"), S_OK);
    child.Reset();
    ASSERT_EQ(storage->OpenStorage(u"c", nullptr, kRead, nullptr, 0, &child), S_OK);
    EXPECT_EQ(child->OpenStream(u"s", nullptr, kReadWrite, 0, &stream), STG_E_ACCESSDENIED);
    EXPECT_EQ(child->CreateStream(u"t", kCreate, 0, 0, &stream), STG_E_ACCESSDENIED);
    EXPECT_EQ(child->DestroyElement(u"s"), STG_E_ACCESSDENIED);
    EXPECT_EQ(child->RenameElement(u"s", u"t"), STG_E_ACCESSDENIED);
    EXPECT_EQ(child->SetClass(IID_IStorage), STG_E_ACCESSDENIED);
    EXPECT_EQ(child->SetStateBits(1, 1), STG_E_ACCESSDENIED);
    EXPECT_EQ(ReadStream(child.Get(), u"s"), "inner");
}

std::vector<std::pair<std::u16string, DWORD>> Listing(IStorage* storage) {
    ComPtr<IEnumSTATSTG> elements;
    EXPECT_EQ(storage->EnumElements(0, nullptr, 0, &elements), S_OK);
    std::vector<std::pair<std::u16string, DWORD>> listed;
    STATSTG stat;
    while (elements && elements->Next(1, &stat, nullptr) == S_OK) {
        listed.emplace_back(Take(stat.pwcsName), stat.type);
    }
    return listed;
}

TEST(MemoryStorageTest, ElementsAreListedRenamedAndStated) {
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(WriteStream(storage.Get(), u"b", "12345"), S_OK);
    ComPtr<IStorage> child;
    ASSERT_EQ(storage->CreateStorage(u"A", kCreate, 0, 0, &child), S_OK);
    ASSERT_EQ(child->SetClass(IID_IStream), S_OK);
    child.Reset();
    ASSERT_EQ(WriteStream(storage.Get(), u"c", ""), S_OK);

    ComPtr<IEnumSTATSTG> elements;
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, &elements), S_OK);
    STATSTG stats[4];
    ULONG fetched = 0;
    ASSERT_EQ(elements->Next(2, stats, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(Take(stats[0].pwcsName), u"A");
    EXPECT_EQ(stats[0].type, STGTY_STORAGE);
    EXPECT_EQ(stats[0].clsid, IID_IStream);
    EXPECT_EQ(Take(stats[1].pwcsName), u"b");
    EXPECT_EQ(stats[1].type, STGTY_STREAM);
    EXPECT_EQ(stats[1].cbSize.QuadPart, 5u);
    ComPtr<IEnumSTATSTG> clone;
    ASSERT_EQ(elements->Clone(&clone), S_OK);
    EXPECT_EQ(elements->Next(4, stats, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(Take(stats[0].pwcsName), u"c");
    EXPECT_EQ(elements->Next(2, stats, nullptr), STG_E_INVALIDPARAMETER);
    EXPECT_EQ(clone->Skip(2), S_FALSE);
    EXPECT_EQ(clone->Next(1, stats, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(clone->Skip(2), S_OK);
    ASSERT_EQ(clone->Next(1, stats, nullptr), S_OK);
    EXPECT_EQ(Take(stats[0].pwcsName), u"c");

    EXPECT_EQ(storage->RenameElement(u"b", u"C"), STG_E_ACCESSDENIED);
    EXPECT_EQ(storage->RenameElement(u"x", u"y"), STG_E_FILENOTFOUND);
    ASSERT_EQ(storage->RenameElement(u"b", u"B"), S_OK);
    ASSERT_EQ(storage->RenameElement(u"c", u"d"), S_OK);
    const std::vector<std::pair<std::u16string, DWORD>> expected = {
        {u"A", STGTY_STORAGE}, {u"B", STGTY_STREAM}, {u"d", STGTY_STREAM}};
    EXPECT_EQ(Listing(storage.Get()), expected);
    EXPECT_EQ(ReadStream(storage.Get(), u"b"), "12345");

    const FILETIME when{7, 9};
    ASSERT_EQ(storage->SetElementTimes(u"B", nullptr, nullptr, &when), S_OK);
    EXPECT_EQ(storage->SetElementTimes(u"none", &when, nullptr, nullptr), STG_E_FILENOTFOUND);
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, &elements), S_OK);
    ASSERT_EQ(elements->Skip(1), S_OK);
    ASSERT_EQ(elements->Next(1, stats, nullptr), S_OK);
    Take(stats[0].pwcsName);
    EXPECT_EQ(stats[0].mtime.dwLowDateTime, 7u);
    EXPECT_EQ(stats[0].mtime.dwHighDateTime, 9u);
    EXPECT_EQ(stats[0].ctime.dwLowDateTime, 0u);

    ASSERT_EQ(storage->SetClass(IID_IStorage), S_OK);
    ASSERT_EQ(storage->SetStateBits(0xF0, 0x30), S_OK);
    STATSTG stat;
    ASSERT_EQ(storage->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);  // the root has no name
    EXPECT_EQ(stat.type, STGTY_STORAGE);
    EXPECT_EQ(stat.clsid, IID_IStorage);
    EXPECT_EQ(stat.grfStateBits, 0x30u);
    EXPECT_EQ(stat.grfMode, kReadWrite);
    ASSERT_EQ(storage->OpenStorage(u"a", nullptr, kRead, nullptr, 0, &child), S_OK);
    ASSERT_EQ(child->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(Take(stat.pwcsName), u"A");
    EXPECT_EQ(stat.grfMode, kRead);
}

TEST(MemoryStorageTest, CopiesAndMovesReachAnyStorage) {
    ComPtr<IStorage> source = NewStorage();
    ASSERT_EQ(WriteStream(source.Get(), u"one", "1"), S_OK);
    ASSERT_EQ(WriteStream(source.Get(), u"two", "22"), S_OK);
    ComPtr<IStorage> child;
    ASSERT_EQ(source->CreateStorage(u"sub", kCreate, 0, 0, &child), S_OK);
    ASSERT_EQ(WriteStream(child.Get(), u"deep", "333"), S_OK);
    ASSERT_EQ(child->SetClass(IID_IStream), S_OK);
    ASSERT_EQ(source->SetClass(IID_IStorage), S_OK);

    // Into itself or into one of its own storages: refused.
    EXPECT_EQ(source->CopyTo(0, nullptr, nullptr, source.Get()), STG_E_ACCESSDENIED);
    EXPECT_EQ(source->CopyTo(0, nullptr, nullptr, child.Get()), STG_E_ACCESSDENIED);
    EXPECT_EQ(source->MoveElementTo(u"sub", child.Get(), u"x", STGMOVE_COPY), STG_E_ACCESSDENIED);
    EXPECT_EQ(source->MoveElementTo(u"one", source.Get(), u"ONE", STGMOVE_COPY), STG_E_ACCESSDENIED);
    child.Reset();

    // The target's own elements of the same name are replaced, the others kept.
    ComPtr<IStorage> target = NewStorage();
    ASSERT_EQ(WriteStream(target.Get(), u"ONE", "old"), S_OK);
    ASSERT_EQ(WriteStream(target.Get(), u"own", "mine"), S_OK);
    OLECHAR skipped[] = u"TWO";
    OLECHAR* excluded[] = {skipped, nullptr};
    ASSERT_EQ(source->CopyTo(0, nullptr, excluded, target.Get()), S_OK);
    EXPECT_EQ(ReadStream(target.Get(), u"one"), "1");
    EXPECT_EQ(ReadStream(target.Get(), u"two"), Failed(STG_E_FILENOTFOUND));
    EXPECT_EQ(ReadStream(target.Get(), u"own"), "mine");
    ASSERT_EQ(target->OpenStorage(u"sub", nullptr, kRead, nullptr, 0, &child), S_OK);
    EXPECT_EQ(ReadStream(child.Get(), u"deep"), "333");
    STATSTG stat;
    ASSERT_EQ(child->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.clsid, IID_IStream);
    child.Reset();
    ASSERT_EQ(target->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.clsid, IID_IStorage);

    // Streams only, by interface id.
    ComPtr<IStorage> streamsOnly = NewStorage();
    const IID withoutStorages[] = {IID_IStorage};
    ASSERT_EQ(source->CopyTo(1, withoutStorages, nullptr, streamsOnly.Get()), S_OK);
    const std::vector<std::pair<std::u16string, DWORD>> streams = {{u"one", STGTY_STREAM},
                                                                   {u"two", STGTY_STREAM}};
    EXPECT_EQ(Listing(streamsOnly.Get()), streams);

    ASSERT_EQ(source->MoveElementTo(u"two", target.Get(), u"moved", STGMOVE_MOVE), S_OK);
    EXPECT_EQ(ReadStream(source.Get(), u"two"), Failed(STG_E_FILENOTFOUND));
    EXPECT_EQ(ReadStream(target.Get(), u"moved"), "22");
    ASSERT_EQ(source->MoveElementTo(u"sub", target.Get(), u"copied", STGMOVE_COPY), S_OK);
    ASSERT_EQ(target->OpenStorage(u"copied", nullptr, kRead, nullptr, 0, &child), S_OK);
    EXPECT_EQ(ReadStream(child.Get(), u"deep"), "333");
    EXPECT_EQ(source->MoveElementTo(u"none", target.Get(), u"x", STGMOVE_MOVE), STG_E_FILENOTFOUND);
    EXPECT_EQ(source->MoveElementTo(u"one", target.Get(), u"x", 7), STG_E_INVALIDFLAG);
    const std::vector<std::pair<std::u16string, DWORD>> left = {{u"one", STGTY_STREAM},
                                                                {u"sub", STGTY_STORAGE}};
    EXPECT_EQ(Listing(source.Get()), left);
}

}  // namespace
}  // namespace pennaro
