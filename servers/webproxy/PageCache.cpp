#include "servers/webproxy/PageCache.h"

#include <cstdio>

#include "engine/ej/strings/WideStringHelpers.h"

namespace pennaro {

namespace {

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() &&
           WideEqualsIgnoringCase(text.data(), static_cast<std::ptrdiff_t>(prefix.size()), prefix.data(),
                                  static_cast<std::ptrdiff_t>(prefix.size()));
}

GUID CreateGuidOrNull() {
    GUID guid;
    if (CoCreateGuid(&guid) != S_OK) return GUID_NULL;
    return guid;
}

}  // namespace

std::u16string PageNameFromUrl(std::u16string_view text) {
    const std::size_t mark = text.find(kPageNameMark);
    if (mark == std::u16string_view::npos) return {};
    const std::u16string_view rest = text.substr(mark + kPageNameMark.size());
    return std::u16string(rest.substr(0, rest.find(u'|')));
}

std::u16string MakePageName(REFGUID g, std::u16string_view urlWithoutScheme) {
    if (g == GUID_NULL) return {};
    char digits[40];
    std::snprintf(digits, sizeof digits, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                  g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    std::u16string name(kPageNameMark);
    for (const char* c = digits; *c != '\0'; ++c) name += static_cast<char16_t>(*c);
    name += u'|';
    name += urlWithoutScheme;
    return name;
}

std::u16string_view UrlWithoutScheme(std::u16string_view url) {
    for (std::u16string_view scheme : {std::u16string_view(u"http://"), std::u16string_view(u"https://"),
                                       std::u16string_view(u"file://")}) {
        if (StartsWithIgnoringCase(url, scheme)) return url.substr(scheme.size());
    }
    return url;
}

PageCache::PageCache() : PageCache(CreateGuidOrNull) {}

PageCache::PageCache(GuidSource source) : source_(std::move(source)) {}

void PageCache::DropLocked(std::map<std::u16string, Entry, std::less<>>::iterator entry) {
    recency_.erase(entry->second.recency);
    total_ -= entry->second.size;
    entries_.erase(entry);
}

std::u16string PageCache::SetPage(const std::u16string& text, const std::u16string& charset,
                                  const std::u16string& url) {
    const std::u16string name = MakePageName(source_(), UrlWithoutScheme(url));
    if (name.empty()) return {};
    std::u16string key = PageNameFromUrl(name);
    const std::size_t size = key.size() + text.size() + charset.size() + url.size();

    std::lock_guard guard(lock_);
    // A GUID met twice replaces its page rather than count it twice.
    if (auto same = entries_.find(key); same != entries_.end()) DropLocked(same);
    while (size + total_ > kSizeLimit && !recency_.empty()) DropLocked(entries_.find(recency_.back()));
    recency_.push_front(key);
    entries_.emplace(std::move(key), Entry{StoredPage{text, charset, url}, size, recency_.begin()});
    total_ += size;
    return name;
}

bool PageCache::GetPage(std::u16string_view name, StoredPage& page) {
    const std::u16string key = name.find(kPageNameMark) == std::u16string_view::npos
                                   ? std::u16string(name)
                                   : PageNameFromUrl(name);
    std::lock_guard guard(lock_);
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) return false;
    page = entry->second.page;
    recency_.splice(recency_.begin(), recency_, entry->second.recency);
    return true;
}

std::size_t PageCache::TotalSize() const {
    std::lock_guard guard(lock_);
    return total_;
}

std::size_t PageCache::PageCount() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

}  // namespace pennaro
