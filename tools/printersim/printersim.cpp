// printersim: a printer with form storage, on the loopback only.
//
//   printersim --state FILE [--snmp-port N] [--kjl-port N] [--job-port N] [--community TEXT]
//              [--enterprise N] [--requests FILE] [--journal FILE] [--http ADDRESS[:PORT]]
//   printersim --state FILE [--journal FILE] --jobs      shows the jobs carried out, and ends
//
// Serves an SNMPv1 agent (UDP) with the printer's own address and the two columns of its
// stored forms (names, FMI records) followed by their count, and the job-language form list reply (TCP: one query,
// one reply, then the connection is closed). Port 0 (the default) takes a free port; the
// ports in use are printed as one line "snmp <port> kjl <port> job <port>" once all listen.
// The raw job port (TCP, as a print server's socket port: one job per connection, ended by
// the sender closing its side) carries out storage jobs (simjobs.h) on the state file. Each
// job is kept in the journal (default: the state file's path followed by ".jobs"): one line
// "<n> <what it did>", and its bytes as they arrived in the file "<journal>.<n>".
// With --http, the printer's web pages are served on that loopback address (port 80 unless
// given; simpreview.h), and the ports line ends with "http <address>:<port>".
// With --requests, every request answered is appended to that file as one line ("snmp get
// OID", "snmp getnext OID", "kjl"), so that tests can count what a caller asked.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "printercomm/snmp.h"
#include "simjobs.h"
#include "simpreview.h"
#include "simstate.h"

namespace {

struct Options {
    std::string state;
    int snmpPort = 0;
    int kjlPort = 0;
    int jobPort = 0;
    std::string journal;
    bool showJobs = false;
    std::string http;  // ADDRESS[:PORT], empty: no web pages
    std::string community = "kelpra";
    uint32_t enterprise = 32473;
    std::string requests;
};

void NoteRequest(const Options &opt, const std::string &line) {
    if (opt.requests.empty()) return;
    if (FILE *f = std::fopen(opt.requests.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string Dotted(const kx::ObjectId &id) {
    std::string out;
    for (uint32_t i = 0; i < id.count; ++i) out += (i ? "." : "") + std::to_string(id.arcs[i]);
    return out;
}

struct Object {
    kx::ObjectId name;
    kx::TagId type;
    std::vector<unsigned char> value;
};

kx::ObjectId Oid(std::initializer_list<uint32_t> head, uint32_t enterprise,
                 std::initializer_list<uint32_t> tail, uint32_t index) {
    kx::ObjectId id;
    for (uint32_t a : head) id.arcs[id.count++] = a;
    id.arcs[id.count++] = enterprise;
    for (uint32_t a : tail) id.arcs[id.count++] = a;
    id.arcs[id.count++] = index;
    return id;
}

// Every object of the agent, in identifier order.
std::vector<Object> Objects(const printersim::State &s, uint32_t enterprise) {
    std::vector<Object> out;
    out.push_back({Oid({1, 3, 6, 1, 4, 1}, enterprise, {1, 1, 3, 1, 1, 22}, 1), kx::kTagIpAddress,
                   std::vector<unsigned char>(s.address, s.address + 4)});
    for (size_t i = 0; i < s.forms.size(); ++i) {
        const auto &f = s.forms[i];
        out.push_back({Oid({1, 3, 6, 1, 4, 1}, enterprise, {1, 2, 2, 41, 1, 1, 3},
                           static_cast<uint32_t>(i + 1)),
                       kx::kTagOctetString, std::vector<unsigned char>(f.name.begin(), f.name.end())});
    }
    for (size_t i = 0; i < s.forms.size(); ++i) {
        if (!s.forms[i].hasRecord) continue;
        out.push_back({Oid({1, 3, 6, 1, 4, 1}, enterprise, {1, 2, 2, 41, 1, 1, 13, 1},
                           static_cast<uint32_t>(i + 1)),
                       kx::kTagOctetString, s.forms[i].record});
    }
    // The count of stored forms follows the table, so that a walk of its last column ends on
    // another object rather than on an error.
    std::vector<unsigned char> count{static_cast<unsigned char>(s.forms.size() & 0x7F)};
    out.push_back({Oid({1, 3, 6, 1, 4, 1}, enterprise, {1, 2, 2, 42}, 0), kx::kTagInteger, count});
    // Names (…41.1.1.3.x) sort before records (…41.1.1.13.1.x), and both after the address
    // (…1.1.3.1.1.22.1) as built; keep that order explicit all the same.
    for (size_t i = 1; i < out.size(); ++i) {
        for (size_t j = i; j > 0 && kx::CompareObjectIds(kx::View(out[j].name), kx::View(out[j - 1].name)) < 0; --j) {
            std::swap(out[j], out[j - 1]);
        }
    }
    return out;
}

void SetValue(kx::SnmpVarBind &b, const Object &o) {
    b.name = o.name;
    b.valueType = o.type;
    if (o.type == kx::kTagInteger) {
        b.intValue = o.value.empty() ? 0 : o.value[0];
        b.valueLength = 1;
        return;
    }
    b.stringValue = o.value;
    b.stringValue.push_back(0);
    b.valueLength = static_cast<uint32_t>(o.value.size());
}

void AnswerSnmp(int sock, const Options &opt) {
    unsigned char in[2048];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = recvfrom(sock, in, sizeof in, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
    if (n <= 0) return;
    kx::SnmpMessage request;
    kx::DecodeSnmpMessage(in, static_cast<size_t>(n), request);
    // An agent drops what it cannot read, other versions and other communities.
    if (request.errorStatus == kx::kSnmpMalformed || request.version != 0) return;
    if (std::string(request.community.begin(), request.community.end()) != opt.community) return;
    if (request.pduType != kx::kTagGetRequest && request.pduType != kx::kTagGetNextRequest) return;

    for (const auto &b : request.bindings) {
        NoteRequest(opt, std::string(request.pduType == kx::kTagGetRequest ? "snmp get " : "snmp getnext ") +
                             Dotted(b->name));
    }
    printersim::State state;
    printersim::LoadState(opt.state, &state);
    std::vector<Object> objects = Objects(state, opt.enterprise);

    kx::SnmpMessage reply;
    reply.version = 0;
    reply.community = request.community;
    reply.pduType = kx::kTagGetResponse;
    reply.requestId = request.requestId;
    for (size_t i = 0; i < request.bindings.size(); ++i) {
        const kx::SnmpVarBind &asked = *request.bindings[i];
        const Object *found = nullptr;
        for (const auto &o : objects) {
            int c = kx::CompareObjectIds(kx::View(o.name), kx::View(asked.name));
            if (request.pduType == kx::kTagGetRequest ? c == 0 : c > 0) {
                found = &o;
                break;
            }
        }
        kx::SnmpVarBind &b = reply.AddBinding();
        if (found) {
            SetValue(b, *found);
        } else {
            b.name = asked.name;
            b.valueType = kx::kTagNull;
            if (reply.errorStatus == 0) {
                reply.errorStatus = 2;  // noSuchName
                reply.errorIndex = static_cast<int32_t>(i + 1);
            }
        }
    }
    if (reply.errorStatus != 0) {
        // Version 1: an error answers with the request's bindings unchanged.
        for (size_t i = 0; i < request.bindings.size(); ++i) {
            kx::SnmpVarBind &b = *reply.bindings[i];
            b = kx::SnmpVarBind{};
            b.name = request.bindings[i]->name;
            b.valueType = kx::kTagNull;
        }
    }
    unsigned char out[1500];
    size_t start = 0, length = 0;
    if (kx::EncodeSnmpMessage(reply, out, sizeof out, &start, &length) != 0) return;
    sendto(sock, out + start, length, 0, reinterpret_cast<sockaddr *>(&from), fromLength);
}

void AnswerKjl(int listener, const Options &opt) {
    int c = accept(listener, nullptr, nullptr);
    if (c < 0) return;
    // Read the query line, then answer it.
    std::string query;
    char ch;
    pollfd p{c, POLLIN, 0};
    while (query.size() < 256 && poll(&p, 1, 5000) > 0 && read(c, &ch, 1) == 1) {
        query += ch;
        if (ch == '\n') break;
    }
    if (query == "@KJL SDC FORMLIST\n") {
        NoteRequest(opt, "kjl");
        printersim::State state;
        printersim::LoadState(opt.state, &state);
        std::vector<unsigned char> reply = printersim::FormListReply(state);
        size_t sent = 0;
        while (sent < reply.size()) {
            ssize_t w = write(c, reply.data() + sent, reply.size() - sent);
            if (w <= 0) break;
            sent += static_cast<size_t>(w);
        }
    }
    close(c);
}

// A job: everything the sender writes until it closes its side (at most 4 MiB; a sender that
// stops for 10 seconds ends the job).
void TakeJob(int listener, const Options &opt) {
    int c = accept(listener, nullptr, nullptr);
    if (c < 0) return;
    std::vector<unsigned char> job;
    unsigned char buffer[4096];
    pollfd p{c, POLLIN, 0};
    while (job.size() < (4u << 20) && poll(&p, 1, 10000) > 0) {
        ssize_t n = read(c, buffer, sizeof buffer);
        if (n <= 0) break;
        job.insert(job.end(), buffer, buffer + n);
    }
    close(c);
    if (job.empty()) return;  // a connection that only looked
    int number = 1;
    if (FILE *f = std::fopen(opt.journal.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, f)) ++number;
        std::fclose(f);
    }
    if (FILE *f = std::fopen((opt.journal + "." + std::to_string(number)).c_str(), "wb")) {
        std::fwrite(job.data(), 1, job.size(), f);
        std::fclose(f);
    }
    std::string what = printersim::CarryOutJob(job, opt.state);
    if (FILE *f = std::fopen(opt.journal.c_str(), "a")) {
        std::fprintf(f, "%d %s\n", number, what.c_str());
        std::fclose(f);
    }
}

// One request of the web pages: its first line is answered, then the connection is closed.
void AnswerHttpRequest(int listener, const Options &opt) {
    int c = accept(listener, nullptr, nullptr);
    if (c < 0) return;
    std::string request;
    char buffer[1024];
    pollfd p{c, POLLIN, 0};
    while (request.size() < 8192 && request.find("\r\n\r\n") == std::string::npos && poll(&p, 1, 5000) > 0) {
        ssize_t n = read(c, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    std::string line = request.substr(0, request.find("\r\n"));
    NoteRequest(opt, "http " + line);
    printersim::State state;
    printersim::LoadState(opt.state, &state);
    std::string answer = printersim::AnswerHttp(line, state);
    size_t sent = 0;
    while (sent < answer.size()) {
        ssize_t w = write(c, answer.data() + sent, answer.size() - sent);
        if (w <= 0) break;
        sent += static_cast<size_t>(w);
    }
    close(c);
}

int ShowJobs(const Options &opt) {
    FILE *f = std::fopen(opt.journal.c_str(), "r");
    if (!f) {
        std::printf("no jobs (%s)\n", opt.journal.c_str());
        return 0;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        int number = 0;
        std::sscanf(line, "%d", &number);
        long size = -1;
        if (FILE *j = std::fopen((opt.journal + "." + std::to_string(number)).c_str(), "rb")) {
            std::fseek(j, 0, SEEK_END);
            size = std::ftell(j);
            std::fclose(j);
        }
        std::string text = line;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        std::printf("%s  [%ld bytes]\n", text.c_str(), size);
    }
    std::fclose(f);
    return 0;
}

int Bound(int type, int port, uint32_t address = INADDR_LOOPBACK) {
    int s = socket(AF_INET, type, 0);
    if (s < 0) return -1;
    int one = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    if (type == SOCK_STREAM && listen(s, 8) != 0) {
        close(s);
        return -1;
    }
    return s;
}

int PortOf(int s) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &n);
    return ntohs(a.sin_port);
}

}  // namespace

int main(int argc, char **argv) {
    Options opt;
    for (int i = 1; i < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--jobs") {
            opt.showJobs = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "printersim: %s needs a value\n", k.c_str());
            return 2;
        }
        const char *v = argv[i + 1];
        if (k == "--state") opt.state = v;
        else if (k == "--job-port") opt.jobPort = std::atoi(v);
        else if (k == "--journal") opt.journal = v;
        else if (k == "--http") opt.http = v;
        else if (k == "--snmp-port") opt.snmpPort = std::atoi(v);
        else if (k == "--kjl-port") opt.kjlPort = std::atoi(v);
        else if (k == "--community") opt.community = v;
        else if (k == "--requests") opt.requests = v;
        else if (k == "--enterprise") opt.enterprise = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
        else {
            std::fprintf(stderr, "printersim: unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (opt.state.empty()) {
        std::fprintf(stderr, "usage: printersim --state FILE [--snmp-port N] [--kjl-port N] "
                             "[--job-port N] [--community TEXT] [--enterprise N] [--requests FILE] [--journal FILE] "
                             "[--jobs]\n");
        return 2;
    }
    if (opt.journal.empty()) opt.journal = opt.state + ".jobs";
    if (opt.showJobs) return ShowJobs(opt);
    signal(SIGPIPE, SIG_IGN);
    int udp = Bound(SOCK_DGRAM, opt.snmpPort);
    int tcp = Bound(SOCK_STREAM, opt.kjlPort);
    int jobs = Bound(SOCK_STREAM, opt.jobPort);
    if (udp < 0 || tcp < 0 || jobs < 0) {
        std::fprintf(stderr, "printersim: cannot listen on the loopback\n");
        return 1;
    }
    int web = -1;
    if (!opt.http.empty()) {
        unsigned a, b, c, d, port = 80;
        int n = std::sscanf(opt.http.c_str(), "%u.%u.%u.%u:%u", &a, &b, &c, &d, &port);
        // Web pages only on the loopback, as everything else.
        if (n < 4 || a != 127 || b > 255 || c > 255 || d > 255 || port > 65535) {
            std::fprintf(stderr, "printersim: --http takes a loopback address 127.x.y.z[:port]\n");
            return 2;
        }
        web = Bound(SOCK_STREAM, static_cast<int>(port), a << 24 | b << 16 | c << 8 | d);
        // Port 80 wants the rights to it: without them the printer has no web pages.
        if (web < 0) std::fprintf(stderr, "printersim: cannot listen on %s: no web pages\n", opt.http.c_str());
    }
    std::printf("snmp %d kjl %d job %d", PortOf(udp), PortOf(tcp), PortOf(jobs));
    if (web >= 0) {
        sockaddr_in where{};
        socklen_t size = sizeof where;
        getsockname(web, reinterpret_cast<sockaddr *>(&where), &size);
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &where.sin_addr, text, sizeof text);
        std::printf(" http %s:%d", text, PortOf(web));
    }
    std::printf("\n");
    std::fflush(stdout);
    for (;;) {
        pollfd fds[4] = {{udp, POLLIN, 0}, {tcp, POLLIN, 0}, {jobs, POLLIN, 0}, {web, POLLIN, 0}};
        if (poll(fds, web >= 0 ? 4 : 3, -1) < 0) continue;
        if (fds[0].revents & POLLIN) AnswerSnmp(udp, opt);
        if (fds[1].revents & POLLIN) AnswerKjl(tcp, opt);
        if (fds[2].revents & POLLIN) TakeJob(jobs, opt);
        if (web >= 0 && (fds[3].revents & POLLIN)) AnswerHttpRequest(web, opt);
    }
}
