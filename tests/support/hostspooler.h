// Host tests: the documents the library gave the spooler, and what the spooler answers.
#pragma once
#include <string>
#include <vector>

#include "storage/jobs.h"

namespace kxtest {

struct HostSpoolerRecord {
    struct Document {
        std::string printer, document;
        kx::JobBytes bytes;
    };
    std::vector<Document> documents;  // every document accepted, in order
    int answer = 1;                   // 0: the spooler refuses every document
};

// The record; the first use puts its handler in place of the host's refusing spooler.
inline HostSpoolerRecord &HostSpooler() {
    static HostSpoolerRecord record;
    static bool installed = false;
    if (!installed) {
        kx::SetHostSpoolerHandler([](const char *printer, const char *document, const unsigned char *bytes,
                                     uint32_t length) {
            HostSpoolerRecord &r = HostSpooler();
            if (!printer || !r.answer) return 0;
            r.documents.push_back({printer, document, kx::JobBytes(bytes, bytes + length)});
            return 1;
        });
        installed = true;
    }
    return record;
}

}  // namespace kxtest
