#pragma once
// What a resource source describes, as the compiler reads it (the compiled
// form the programs link is platform/resources/CompiledResources.h).
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pennaro::uires {

// A type or a name: a number, or (isText) a string kept as written.
struct Key {
    bool isText = false;
    std::uint16_t number = 0;
    std::u16string text;
};

struct Control {
    std::u16string windowClass;
    std::uint16_t id = 0;
    std::u16string text;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::u16string caption;
    std::u16string windowClass;
    Key menu;
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charset = 1;  // DEFAULT_CHARSET
    std::u16string face;
    std::vector<Control> controls;
};

struct MenuItem {
    bool separator = false;
    std::u16string text;
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::vector<MenuItem> children;  // a popup when flags has MF_POPUP
};

struct Menu {
    std::vector<MenuItem> items;
};

struct Accelerator {
    std::uint8_t fVirt = 0;
    std::uint16_t key = 0;
    std::uint16_t cmd = 0;
};

struct Accelerators {
    std::vector<Accelerator> entries;
};

struct Image {
    int width = 0;
    int height = 0;
    std::uint16_t bitCount = 0;
    std::int16_t hotSpotX = 0, hotSpotY = 0;
};

struct ToolBar {
    std::uint16_t buttonWidth = 0;
    std::uint16_t buttonHeight = 0;
    std::vector<std::uint16_t> commands;
};

struct VersionInfo {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::vector<std::pair<std::u16string, std::u16string>> values;
};

struct StringEntry {
    std::u16string text;
};

struct Raw {};

using Content =
    std::variant<Raw, Dialog, Menu, StringEntry, Accelerators, Image, ToolBar, VersionInfo>;

struct Resource {
    Key type;
    Key name;
    std::uint16_t language = 0;
    int line = 0;
    std::string bytes;  // a file's bytes (raw kinds and pictures)
    Content content;
};

struct ResourceSet {
    std::vector<Resource> resources;
    std::vector<std::string> filesRead;  // for the build's dependency list
};

}  // namespace pennaro::uires
