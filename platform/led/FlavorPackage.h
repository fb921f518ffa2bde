#pragma once
// Flavour packages: what a paste or a drop reads (a clipboard or a drag
// source offering data in several formats) and what a copy writes.
//
// The internalizer chooses the best flavour of a package and inserts it:
// a file list (CF_HDROP) first, each file's text read through its hooks;
// then CF_UNICODETEXT; then CF_TEXT in its code page (932 unless set). The
// externalizer writes both text formats.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DropFiles.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro::Led {

class UndoableTextEditor;

class ReaderFlavorPackage {
public:
    virtual ~ReaderFlavorPackage() = default;
    virtual bool GetFlavorAvailable(UINT format) const = 0;
    // The flavour's bytes as stored (nullopt when it is not there).
    virtual std::optional<std::vector<std::uint8_t>> ReadFlavorData(UINT format) const = 0;
};

class WriterFlavorPackage {
public:
    virtual ~WriterFlavorPackage() = default;
    virtual void AddFlavorData(UINT format, const std::vector<std::uint8_t>& bytes) = 0;
};

// The session clipboard, read as it is now (nothing is held open).
class ReaderClipboardFlavorPackage : public ReaderFlavorPackage {
public:
    bool GetFlavorAvailable(UINT format) const override;
    std::optional<std::vector<std::uint8_t>> ReadFlavorData(UINT format) const override;
};

// Opens the clipboard for `owner`, empties it, and sets each flavour added;
// closes it when destroyed. `IsOpen` is false when another thread had it.
class WriterClipboardFlavorPackage : public WriterFlavorPackage {
public:
    explicit WriterClipboardFlavorPackage(HWND owner);
    ~WriterClipboardFlavorPackage() override;
    bool IsOpen() const { return fOpen; }
    void AddFlavorData(UINT format, const std::vector<std::uint8_t>& bytes) override;

private:
    bool fOpen;
};

// A package in memory (drag sources, tests).
class MemoryFlavorPackage : public ReaderFlavorPackage, public WriterFlavorPackage {
public:
    bool GetFlavorAvailable(UINT format) const override { return fFlavors.contains(format); }
    std::optional<std::vector<std::uint8_t>> ReadFlavorData(UINT format) const override;
    void AddFlavorData(UINT format, const std::vector<std::uint8_t>& bytes) override { fFlavors[format] = bytes; }

private:
    std::map<UINT, std::vector<std::uint8_t>> fFlavors;
};

class FlavorPackageInternalizer {
public:
    // Inserts through `editor` (so the insertion is one undoable command
    // named as the paste command is).
    explicit FlavorPackageInternalizer(UndoableTextEditor& editor, unsigned narrowCodePage = 932);
    virtual ~FlavorPackageInternalizer() = default;
    FlavorPackageInternalizer(const FlavorPackageInternalizer&) = delete;
    FlavorPackageInternalizer& operator=(const FlavorPackageInternalizer&) = delete;

    // Inserts the best flavour over [from, to); false when the package has
    // no flavour this internalizer reads.
    virtual bool InternalizeBestFlavor(ReaderFlavorPackage& package, std::size_t from, std::size_t to);
    // The files of a CF_HDROP flavour, their texts one after the other.
    virtual bool InternalizeFlavor_FILE(ReaderFlavorPackage& package, std::size_t from, std::size_t to);
    // One file's bytes (false when it cannot be read).
    virtual bool InternalizeFlavor_FILEData(const std::filesystem::path& file, std::size_t from, std::size_t to);
    // A file's bytes as text: UTF-16 with its byte-order mark, UTF-8 (with
    // or without one) when valid, else the narrow code page.
    virtual std::u16string InternalizeFlavor_FILEDataRawBytes(const std::vector<std::uint8_t>& bytes);

    unsigned GetNarrowCodePage() const { return fCodePage; }
    void SetCommandName(std::u16string name) { fCommandName = std::move(name); }
    // Where the last insertion ended (the caret goes there).
    std::size_t GetInsertionEnd() const { return fInsertionEnd; }
    // Cuts what is inserted (a single-line view keeps the first line; a
    // limit keeps what fits); identity when unset.
    std::function<std::u16string(std::u16string_view text, std::size_t from, std::size_t to)> fFilter;

protected:
    void Insert(std::size_t from, std::size_t to, std::u16string_view text);

private:
    UndoableTextEditor& fEditor;
    unsigned fCodePage;
    std::u16string fCommandName;
    std::size_t fInsertionEnd = 0;
};

class FlavorPackageExternalizer {
public:
    virtual ~FlavorPackageExternalizer() = default;
    // CF_UNICODETEXT (NUL-ended UTF-16) and CF_TEXT (NUL-ended, code page
    // 932), with line feeds written as CR LF.
    virtual void ExternalizeFlavors(WriterFlavorPackage& package, std::u16string_view text);
};

using pennaro::MakeDropFiles;
using pennaro::ReadDropFiles;

}  // namespace pennaro::Led
