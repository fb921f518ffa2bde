#include "platform/ui/DisplayList.h"
#include "platform/ui/DisplayLink.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

namespace pennaro {
namespace {

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out;
}

std::string Color(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                  static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
    return text;
}

std::string Box(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%ld,%ld-%ld,%ld", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right), static_cast<long>(r.bottom));
    return text;
}

class Recorder : public DrawingBackEnd {
public:
    void PaintBegins(HWND window) override {
        std::lock_guard guard(lock_);
        lists_[window.Value()].clear();
    }
    void Draw(HWND window, const DrawCommand& command) override {
        std::lock_guard guard(lock_);
        lists_[window.Value()].push_back(command);
    }
    std::vector<DrawCommand> ListOf(HWND window) {
        std::lock_guard guard(lock_);
        auto it = lists_.find(window.Value());
        return it == lists_.end() ? std::vector<DrawCommand>{} : it->second;
    }
    void Forget(HWND window) {
        std::lock_guard guard(lock_);
        lists_.erase(window.Value());
    }

private:
    std::mutex lock_;
    std::map<std::uint64_t, std::vector<DrawCommand>> lists_;
};

Recorder& TheRecorder() {
    static auto* recorder = new Recorder;
    return *recorder;
}

std::atomic<DrawingBackEnd*> installed{nullptr};
std::atomic<DisplayLink*> installedLink{nullptr};
std::atomic<int> testDrivers{0};

}  // namespace

std::string DrawCommand::Describe() const {
    std::string out;
    switch (kind) {
        case Text:
            out = "text " + Box(rect) + " \"" + Narrow(text) + "\" " + Narrow(face) + " " +
                  std::to_string(height) + (weight >= FW_SEMIBOLD ? " bold" : "") + (italic ? " italic" : "") +
                  " " + Color(color) + (transparent ? " transparent" : " on " + Color(background));
            break;
        case Fill: out = "fill " + Box(rect) + " " + Color(color); break;
        case Frame: out = "frame " + Box(rect) + " " + Color(color); break;
        case Invert: out = "invert " + Box(rect); break;
        case Rectangle:
            out = "rectangle " + Box(rect) + " pen " + Color(color) + " brush " +
                  (hollow ? std::string("none") : Color(background));
            break;
        case Line: out = "line " + Box(rect) + " " + Color(color); break;
        case FocusRect: out = "focus " + Box(rect); break;
        case Clip: out = "clip " + (rect.right > rect.left ? Box(rect) : std::string("none")); break;
        case Blit: out = "blit " + Box(rect) + " from " + source + " " + Box(sourceRect) + " " + operation; break;
        case Pattern: out = "pattern " + Box(rect) + " " + (source.empty() ? Color(color) : source) + " " + operation; break;
        case Icon: out = "icon " + Box(rect) + " " + source; break;
        case Image: out = "image " + Box(rect) + " " + source + (operation.empty() ? "" : " " + operation); break;
    }
    if ((kind == Fill || kind == Frame || kind == Rectangle) && !source.empty()) out += " pattern " + source;
    if (clipped) out += " clipped";
    std::string prefix;
    for (int i = 0; i < depth; ++i) prefix += "> ";
    return prefix + out;
}

DrawingBackEnd& CurrentBackEnd() {
    DrawingBackEnd* backEnd = installed.load();
    return backEnd ? *backEnd : TheRecorder();
}

void SetDrawingBackEnd(DrawingBackEnd* backEnd) { installed.store(backEnd); }

bool TestDriverRunning() { return testDrivers.load() > 0; }

void NoteTestDriver(bool running) { testDrivers += running ? 1 : -1; }

DisplayLink* CurrentDisplayLink() { return installedLink.load(); }

void SetDisplayLink(DisplayLink* link) { installedLink.store(link); }

std::vector<DrawCommand> RecordedDisplayList(HWND window) { return TheRecorder().ListOf(window); }

void ForgetDisplayList(HWND window) { TheRecorder().Forget(window); }

}  // namespace pennaro
