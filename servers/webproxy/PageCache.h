#pragma once
// Pages that other programs hand to the proxy, kept in memory under a name
// that the browser later asks for ("P6WebTrans|<guid>|<url>"); the fetcher
// then answers with the stored text instead of asking the origin.
//
// At most PageCache::kSizeLimit characters are held, counted over the key,
// text, charset and URL of every page; the page least recently stored or read
// goes first. A page larger than the limit on its own is still stored: it
// empties the cache and is the first to go at the next SetPage. Storing a
// page never guarantees that it can be read back.
//
// Every operation runs under the cache's lock: automation threads and
// connection threads call it at once.
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/com/NewGuid.h"

namespace pennaro {

// "P6WebTrans|": the mark of a stored page's name in a request URL.
inline constexpr std::u16string_view kPageNameMark = u"P6WebTrans|";

// The text after the first "P6WebTrans|" up to the next "|", or up to the end
// when no "|" follows; empty when the text holds no "P6WebTrans|".
std::u16string PageNameFromUrl(std::u16string_view text);

// "P6WebTrans|" + the GUID in lower-case 8-4-4-4-12 digits + "|" + the URL
// (already without its scheme); empty for GUID_NULL.
std::u16string MakePageName(REFGUID guid, std::u16string_view urlWithoutScheme);

// The URL without one leading "http://", else "https://", else "file://"
// (any letter case).
std::u16string_view UrlWithoutScheme(std::u16string_view url);

struct StoredPage {
    std::u16string text;
    std::u16string charset;
    std::u16string url;
};

class PageCache {
public:
    static constexpr std::size_t kSizeLimit = 0x80000;

    // Gives a fresh GUID, or GUID_NULL when none can be made.
    using GuidSource = std::function<GUID()>;

    // The default source is CoCreateGuid.
    PageCache();
    explicit PageCache(GuidSource source);

    // Stores the page and answers its name. When no GUID can be made nothing
    // is stored and the name is empty, so the caller reports a failure rather
    // than hand out a name that finds nothing (or another caller's page).
    std::u16string SetPage(const std::u16string& text, const std::u16string& charset,
                           const std::u16string& url);

    // A name that holds "P6WebTrans|" is looked up by its GUID part, any other
    // name (the bare GUID, as the fetcher passes it) as given. A page found
    // becomes the most recent. False when nothing is stored under the name.
    bool GetPage(std::u16string_view name, StoredPage& page);

    std::size_t TotalSize() const;
    std::size_t PageCount() const;

private:
    struct Entry {
        StoredPage page;
        std::size_t size = 0;
        std::list<std::u16string>::iterator recency;
    };

    void DropLocked(std::map<std::u16string, Entry, std::less<>>::iterator entry);

    GuidSource source_;
    mutable std::mutex lock_;
    std::map<std::u16string, Entry, std::less<>> entries_;
    std::list<std::u16string> recency_;  // most recent first
    std::size_t total_ = 0;
};

}  // namespace pennaro
