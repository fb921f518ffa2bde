#pragma once
// The mailbox of the proxy's tests: mails of the kinds a mail client
// fetches, each as its text with CR LF line ends.
#include <string>
#include <vector>

namespace pennaro::testing {

inline std::vector<std::string> Pop3TestMails() {
    return {
        // Plain English.
        "From: a@example.com\r\nSubject: Plain\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
        "Hello, this is a plain mail.\r\nSee you.\r\n",
        // Multipart with an HTML alternative.
        "From: b@example.com\r\nSubject: Multipart\r\nContent-Type: multipart/alternative; boundary=\"b\"\r\n\r\n"
        "--b\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nPlain part.\r\n"
        "--b\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n<p>HTML part.</p>\r\n--b--\r\n",
        // Japanese in ISO-2022-JP, base64.
        "From: c@example.com\r\nSubject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=\r\n"
        "Content-Type: text/plain; charset=iso-2022-jp\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "GyRCRnxLXDhsGyhCDQo=\r\n",
        // Lines that begin with a dot.
        "From: d@example.com\r\nSubject: Dots\r\n\r\n.\r\n..two dots\r\n.leading dot\r\nlast\r\n",
        // A binary attachment.
        "From: e@example.com\r\nSubject: Attachment\r\nContent-Type: multipart/mixed; boundary=\"m\"\r\n\r\n"
        "--m\r\nContent-Type: text/plain\r\n\r\nSee the file.\r\n--m\r\n"
        "Content-Type: application/octet-stream; name=\"a.bin\"\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"a.bin\"\r\n\r\nAAECAwQFBgcICf/+/fz7+g==\r\n--m--\r\n",
        // Larger than a size limit of 1 KB.
        "From: f@example.com\r\nSubject: Big\r\n\r\n" + std::string(1500, 'x') + "\r\n",
    };
}

}  // namespace pennaro::testing
