#pragma once
// The page modes that translate (J: the page translated, B: original and
// translation together, A: headers and anchors) as the request dispatcher
// reaches them. Each reply writes the whole answer to the connection's
// browser socket, starting with the head MakeTranslatedResponseHead gives.
// Failures leave as exceptions (ProxyExceptions.h) and become error pages.
#include "servers/webproxy/HTTPMessageHead.h"
#include "servers/webproxy/SimpleURLFetcher.h"

namespace pennaro {

class HTTPConnectionThread;

class PageModeHandlers {
public:
    virtual ~PageModeHandlers() = default;

    virtual void TranslatePageReply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                                    const HTTPMessageHead& request, const HTTPMessageHead& response) = 0;
    virtual void TranslateInterlinearReply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                                           const HTTPMessageHead& request, const HTTPMessageHead& response) = 0;
    virtual void HeadersAndAnchorsReply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                                        const HTTPMessageHead& request, const HTTPMessageHead& response) = 0;

    // Called from another thread while one of the replies above runs for the
    // connection: ends its translation soon. It must not wait for the
    // connection's thread.
    virtual void StopTranslation(HTTPConnectionThread& connection) = 0;
};

}  // namespace pennaro
