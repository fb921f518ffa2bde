#include "servers/webproxy/FetchedPageTokens.h"

#include "engine/common/markup/MarkupSchemeReader.h"
#include "servers/webproxy/CharsetNameTable.h"

namespace pennaro {

FetchedPageTokens::FetchedPageTokens(SimpleURLFetcher& fetcher, const HTTPMessageHead& response)
    : body(fetcher, response),
      reader(body, ParseContentTypeCharset(response.GetHeader("content-type")), true),
      producer(reader) {
    producer.SetTokenIdAllocator(&allocator);
    producer.SetTokenTextTable(&texts);
    MarkupSchemeReader().Load(tags, "builtin://HTMLMarkup", &texts, nullptr);
}

}  // namespace pennaro
