#include "tools/uires/ResourceTableWriter.h"

#include <cstdio>
#include <sstream>

namespace pennaro::uires {
namespace {

class Writer {
public:
    std::string Run(const ResourceSet& set, const std::string& sourceName) {
        std::ostringstream entries;
        for (const Resource& r : set.resources) entries << "    " << Entry(r) << ",\n";
        std::ostringstream out;
        out << "// Made from " << sourceName << " by the resource compiler; do not edit.\n"
            << "#include \"platform/resources/CompiledResources.h\"\n\n"
            << "namespace {\n\nusing namespace pennaro;\n\n"
            << defs_.str();
        if (set.resources.empty()) {
            out << "const ResourceTable kTable{nullptr, 0};\n";
        } else {
            out << "const CompiledResource kResources[] = {\n" << entries.str() << "};\n"
                << "const ResourceTable kTable{kResources, " << set.resources.size() << "};\n";
        }
        out << "const ResourceTableRegistration kRegistration(&kTable);\n\n}  // namespace\n";
        return out.str();
    }

private:
    std::string Name(const char* stem) { return std::string("k") + stem + std::to_string(next_++); }

    // A NUL-terminated UTF-16 array, unit by unit so that text stays exact.
    std::string Text(const std::u16string& text) {
        const std::string name = Name("Text");
        defs_ << "const char16_t " << name << "[] = {";
        for (char16_t c : text) defs_ << static_cast<unsigned>(c) << ",";
        defs_ << "0};\n";
        return name;
    }

    std::string Bytes(const std::string& bytes) {
        if (bytes.empty()) return "nullptr";
        const std::string name = Name("Bytes");
        defs_ << "const unsigned char " << name << "[] = {";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i % 24 == 0) defs_ << "\n   ";
            defs_ << " " << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ",";
        }
        defs_ << "\n};\n";
        return name;
    }

    std::string KeyOf(const Key& key) {
        if (!key.isText) return "{" + std::to_string(key.number) + ", nullptr}";
        return "{0, " + Text(key.text) + "}";
    }

    std::string MenuItems(const std::vector<MenuItem>& items) {
        if (items.empty()) return "nullptr";
        std::vector<std::string> rows;
        for (const MenuItem& item : items) {
            const std::string children = MenuItems(item.children);
            rows.push_back("{" + (item.separator ? std::string("nullptr") : Text(item.text)) + ", " +
                           std::to_string(item.id) + ", " + std::to_string(item.flags) + ", " +
                           children + ", " + std::to_string(item.children.size()) + "}");
        }
        const std::string name = Name("MenuItems");
        defs_ << "const MenuTemplateItem " << name << "[] = {";
        for (const std::string& row : rows) defs_ << row << ", ";
        defs_ << "};\n";
        return name;
    }

    std::string Object(const Resource& r) {
        const std::string name = Name("Object");
        std::visit(
            [&](const auto& content) {
                using T = std::decay_t<decltype(content)>;
                if constexpr (std::is_same_v<T, Raw>) {
                    // no structure
                } else if constexpr (std::is_same_v<T, StringEntry>) {
                    const std::string text = Text(content.text);
                    defs_ << "const StringTemplate " << name << "{" << text << ", "
                          << content.text.size() << "};\n";
                } else if constexpr (std::is_same_v<T, Dialog>) {
                    std::vector<std::string> rows;
                    for (const Control& c : content.controls) {
                        rows.push_back("{" + Text(c.windowClass) + ", " + std::to_string(c.id) + ", " +
                                       Text(c.text) + ", " + std::to_string(c.style) + "u, " +
                                       std::to_string(c.exStyle) + "u, " + std::to_string(c.x) + ", " +
                                       std::to_string(c.y) + ", " + std::to_string(c.cx) + ", " +
                                       std::to_string(c.cy) + "}");
                    }
                    std::string controls = "nullptr";
                    if (!rows.empty()) {
                        controls = Name("Controls");
                        defs_ << "const DialogControlTemplate " << controls << "[] = {\n";
                        for (const std::string& row : rows) defs_ << "    " << row << ",\n";
                        defs_ << "};\n";
                    }
                    const std::string caption = Text(content.caption);
                    const std::string windowClass = Text(content.windowClass);
                    const std::string menu = content.menu.isText || content.menu.number != 0
                                                 ? KeyOf(content.menu)
                                                 : "{0, nullptr}";
                    const std::string face = Text(content.face);
                    defs_ << "const DialogTemplate " << name << "{" << content.style << "u, "
                          << content.exStyle << "u, " << content.x << ", " << content.y << ", "
                          << content.cx << ", " << content.cy << ", " << caption << ", "
                          << windowClass << ", " << menu << ", " << content.pointSize << ", "
                          << content.weight << ", " << unsigned{content.italic} << ", "
                          << unsigned{content.charset} << ", " << face << ", " << controls << ", "
                          << content.controls.size() << "};\n";
                } else if constexpr (std::is_same_v<T, Menu>) {
                    const std::string items = MenuItems(content.items);
                    defs_ << "const MenuTemplate " << name << "{" << items << ", "
                          << content.items.size() << "};\n";
                } else if constexpr (std::is_same_v<T, Accelerators>) {
                    const std::string entries = Name("Accel");
                    defs_ << "const AcceleratorTemplateEntry " << entries << "[] = {";
                    for (const Accelerator& a : content.entries) {
                        defs_ << "{" << unsigned{a.fVirt} << ", " << a.key << ", " << a.cmd << "}, ";
                    }
                    if (content.entries.empty()) defs_ << "{0, 0, 0}";
                    defs_ << "};\n";
                    defs_ << "const AcceleratorTemplate " << name << "{" << entries << ", "
                          << content.entries.size() << "};\n";
                } else if constexpr (std::is_same_v<T, Image>) {
                    defs_ << "const ImageTemplate " << name << "{" << content.width << ", "
                          << content.height << ", " << content.bitCount << ", " << content.hotSpotX
                          << ", " << content.hotSpotY << "};\n";
                } else if constexpr (std::is_same_v<T, ToolBar>) {
                    const std::string commands = Name("Commands");
                    defs_ << "const WORD " << commands << "[] = {";
                    for (std::uint16_t c : content.commands) defs_ << c << ", ";
                    if (content.commands.empty()) defs_ << "0";
                    defs_ << "};\n";
                    defs_ << "const ToolBarTemplate " << name << "{" << content.buttonWidth << ", "
                          << content.buttonHeight << ", " << commands << ", "
                          << content.commands.size() << "};\n";
                } else if constexpr (std::is_same_v<T, VersionInfo>) {
                    std::vector<std::string> rows;
                    for (const auto& [key, text] : content.values) {
                        rows.push_back("{" + Text(key) + ", " + Text(text) + "}");
                    }
                    const std::string values = Name("Values");
                    defs_ << "const VersionValue " << values << "[] = {";
                    for (const std::string& row : rows) defs_ << row << ", ";
                    if (rows.empty()) defs_ << "{nullptr, nullptr}";
                    defs_ << "};\n";
                    defs_ << "const VersionTemplate " << name << "{{";
                    for (std::uint16_t v : content.fileVersion) defs_ << v << ", ";
                    defs_ << "}, {";
                    for (std::uint16_t v : content.productVersion) defs_ << v << ", ";
                    defs_ << "}, " << values << ", " << content.values.size() << "};\n";
                }
            },
            r.content);
        return std::holds_alternative<Raw>(r.content) ? "nullptr" : "&" + name;
    }

    std::string Entry(const Resource& r) {
        const std::string type = KeyOf(r.type);
        const std::string name = KeyOf(r.name);
        const std::string bytes = Bytes(r.bytes);
        const std::string object = Object(r);
        return "{" + type + ", " + name + ", " + std::to_string(r.language) + ", " + bytes + ", " +
               std::to_string(r.bytes.size()) + ", " + object + "}";
    }

    std::ostringstream defs_;
    int next_ = 0;
};

}  // namespace

std::string WriteResourceTable(const ResourceSet& set, const std::string& sourceName) {
    return Writer().Run(set, sourceName);
}

}  // namespace pennaro::uires
