#pragma once
// The front of every chain over a fetched HTML page: the response's body
// read as text in the charset its Content-Type names (else as the page
// itself says), handed on as Word tokens with their own id allocator and
// text table, and the HTML markup tags the chain's tokenizer reads them by.
// The chain's stages point into it, so it stays where it is made.
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTags.h"
#include "servers/webproxy/HTTPMessageHead.h"
#include "servers/webproxy/HeadersAndAnchorsChain.h"
#include "servers/webproxy/PageBodySource.h"
#include "servers/webproxy/PageTextReader.h"
#include "servers/webproxy/SimpleURLFetcher.h"

namespace pennaro {

struct FetchedPageTokens {
    FetchedPageTokens(SimpleURLFetcher& fetcher, const HTTPMessageHead& response);
    FetchedPageTokens(const FetchedPageTokens&) = delete;
    FetchedPageTokens& operator=(const FetchedPageTokens&) = delete;

    PageBodySource body;
    PageTextReader reader;
    TokenIdAllocator allocator;
    TokenTextTable texts;
    PageTextProducer producer;
    SGMLMarkupTags tags;
};

}  // namespace pennaro
