// The codec and the simulator against peers we did not write: net-snmp's snmpd as the agent
// for the library's codec, net-snmp's snmpget/snmpwalk as the manager for printersim. Every
// peer runs on a free loopback port of its own and is stopped at the end of its test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "printercomm/fmi.h"
#include "printercomm/snmp.h"

namespace {

// mkdtemp replaces the six X characters in place and returns the same array, so the pattern must
// be a writable local and the result is copied into the string. If no directory can be made, plain
// /tmp is used.
std::string TempDir() {
    char pattern[] = "/tmp/kxpeersXXXXXX";
    const char *d = mkdtemp(pattern);
    return d ? d : "/tmp";
}

// Binding to port 0 lets the kernel choose a free port, and getsockname reads back which one it
// was. UDP and TCP have separate port spaces, so the caller passes the socket type its peer will
// use.
int FreePort(int type) {
    int s = socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

// A child process with its standard output on a pipe; killed and reaped on destruction.
struct Child {
    // -1 in either field means "nothing to clean up"; the destructor tests both. They stay that
    // way when pipe() fails.
    pid_t pid = -1;
    int out = -1;
    // args[0] must be the full path of the program, since execv does not search PATH. The strings
    // need to live only until the exec, so pointers into args are enough.
    Child(const std::vector<std::string> &args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            // Standard error joins the same pipe, so messages such as snmpget's "Timeout" are part
            // of the text that RunToEnd returns.
            dup2(fds[1], 2);
            close(fds[0]);
            std::vector<char *> argv;
            for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
            // execv finds the end of the argument list by this null pointer.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stream buffers
            // copied from the test process, which exit() would run and flush a second time.
            _exit(127);
        }
        // The parent must drop its copy of the write end. Otherwise read() would never report end
        // of file after the child exits, and RunToEnd would hang.
        close(fds[1]);
        out = fds[0];
    }
    // Reads byte by byte so that nothing after the newline is consumed. The ten seconds apply to
    // each byte, not to the line. On a timeout or end of file the text so far is returned,
    // possibly empty; the newline is dropped.
    std::string Line() {
        std::string line;
        char c;
        pollfd p{out, POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(out, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // SIGTERM goes first and waitpid then blocks until the process is gone, so its port is free
    // again and no zombie remains. A pid of -1 must not reach kill(), where it would address every
    // process the user may signal.
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
};

// Runs a program to its end and returns what it printed.
std::string RunToEnd(const std::vector<std::string> &args) {
    Child c(args);
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(c.out, buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
    // The loop above ended at end of file, so the program has closed its output and is normally
    // about to exit. Reaping it here and setting pid to -1 keeps the destructor from signalling a
    // number that may already belong to another process.
    waitpid(c.pid, nullptr, 0);
    c.pid = -1;
    return all;
}

bool Exists(const char *path) { return access(path, X_OK) == 0; }

// UDP transport for the codec: one datagram out, one in.
struct Udp {
    int port;
};
// The codec passes its second context pointer through unchanged, and here it is a Udp. Returns 1
// with the reply and its length, or 0 on a timeout, a refused port or an empty datagram. Each call
// opens a socket of its own, so a late answer to an earlier request cannot be taken for this one.
int UdpTransport(void *, void *b, const unsigned char *request, int length, unsigned char **reply,
                 int capacity, int *replyLength) {
    int port = static_cast<Udp *>(b)->port;
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    // Connected, so that an agent not yet listening is reported at once.
    connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    send(s, request, static_cast<size_t>(length), 0);
    pollfd p{s, POLLIN, 0};
    int ok = 0;
    // On a refused port poll returns at once and recv fails, which leaves ok at 0. The full five
    // seconds pass only when the peer is silent.
    if (poll(&p, 1, 5000) > 0) {
        ssize_t n = recv(s, *reply, static_cast<size_t>(capacity), 0);
        if (n > 0) {
            (*reply)[n] = 0;
            *replyLength = static_cast<int>(n);
            ok = 1;
        }
    }
    close(s);
    return ok;
}

// Takes at most the 19 arcs that the type holds; count serves as the write position and ends as
// the length.
kx::ObjectIdOf<19> Id(std::initializer_list<uint32_t> arcs) {
    kx::ObjectIdOf<19> id;
    for (uint32_t a : arcs) id.arcs[id.count++] = a;
    return id;
}

struct Row {
    std::string value;
};
// The explicit length keeps NUL octets, which the binary row "00 FF 01 80" needs.
bool Collect(void *ctx, const unsigned char *value, uint32_t length) {
    static_cast<std::vector<std::string> *>(ctx)->emplace_back(reinterpret_cast<const char *>(value), length);
    return true;
}

// net-snmp's agent with a small table of OCTET STRINGs under 1.3.6.1.4.1.32473.9.1 (served
// by a pass script), followed by one INTEGER at .9.2 that ends the column.
class SnmpdPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Exists("/usr/sbin/snmpd")) GTEST_SKIP() << "snmpd is not installed (apt-get install snmpd)";
        dir_ = TempDir();
        // The agent listens on UDP, so a datagram socket has to probe for the port.
        port_ = FreePort(SOCK_DGRAM);
        // The script answers -g with the row whose name is equal and -n with the first row whose
        // name is greater, as the three lines name, type and value. It prints nothing when no row
        // matches. The rows must stay in ascending order, because the first greater one wins.
        // Names are compared as lists of numbers, so .10 follows .3; as text it would come before
        // .2.
        std::ofstream(dir_ + "/table.py") <<
            "import sys\n"
            "rows = [('.1.3.6.1.4.1.32473.9.1.1', 'string', 'Invoice'),\n"
            "        ('.1.3.6.1.4.1.32473.9.1.2', 'octet', '00 FF 01 80'),\n"
            "        ('.1.3.6.1.4.1.32473.9.1.3', 'string', ''),\n"
            "        ('.1.3.6.1.4.1.32473.9.1.10', 'string', 'Letter head'),\n"
            "        ('.1.3.6.1.4.1.32473.9.2', 'integer', '4')]\n"
            "key = lambda o: [int(x) for x in o.strip('.').split('.')]\n"
            "mode, oid = sys.argv[1], sys.argv[2]\n"
            "for r in rows:\n"
            "    if (mode == '-g' and key(r[0]) == key(oid)) or (mode == '-n' and key(r[0]) > key(oid)):\n"
            "        print(r[0]); print(r[1]); print(r[2]); break\n";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before snmpd starts. The community is the one the library sends when no setting replaces
        // it.
        std::ofstream(dir_ + "/snmpd.conf") << "agentaddress udp:127.0.0.1:" << port_ << "\n"
            << "rocommunity kelpra 127.0.0.1\n"
            << "pass .1.3.6.1.4.1.32473.9 /usr/bin/python3 " << dir_ << "/table.py\n";
        setenv("SNMP_PERSISTENT_DIR", dir_.c_str(), 1);
        setenv("MIBS", "", 1);
        // -f keeps snmpd in the foreground. Without it the daemon would fork away, and the
        // destructor would signal a process that had already ended. -C with -c reads this
        // configuration alone, not the system's.
        agent_ = std::make_unique<Child>(std::vector<std::string>{
            "/usr/sbin/snmpd", "-f", "-C", "-c", dir_ + "/snmpd.conf", "-Lf", dir_ + "/snmpd.log",
            "-p", dir_ + "/snmpd.pid", "-I", "-vacm_conf,mteTrigger,mteTriggerConf"});
        // Ready when it answers a request for its own uptime.
        for (int i = 0; i < 100; ++i) {
            unsigned char v[8];
            uint32_t len = 0;
            kx::ObjectIdOf<19> name;
            auto sys = Id({1, 3, 6, 1, 2, 1, 1, 3});
            if (kx::SnmpGetNext(nullptr, UdpTransport, &udp(), kx::View(sys), v, sizeof v, &len,
                                kx::Out(name)) != 5)
                return;
            // Result 5 is what the codec gives for "no reply"; any other result proves that the
            // agent answers. A hundred refused tries with 50 ms between them make about five
            // seconds.
            usleep(50000);
        }
        FAIL() << "snmpd did not start";
    }
    Udp &udp() {
        udp_.port = port_;
        return udp_;
    }
    std::string dir_;
    int port_ = 0;
    Udp udp_{};
    std::unique_ptr<Child> agent_;
};

TEST_F(SnmpdPeer, GetAndGetNext) {
    unsigned char value[64] = {};
    uint32_t length = 0;
    kx::TagId type = 0;
    auto row1 = Id({1, 3, 6, 1, 4, 1, 32473, 9, 1, 1});
    kx::ObjectIdView v = kx::View(row1);
    kx::ObjectIdOf<19> name;
    // The second, zeroed entry ends the list: its null name tells SnmpRequest to stop.
    kx::VarRequest get[2] = {};
    get[0] = {&v, &type, value, sizeof value, &length, kx::Out(name)};
    EXPECT_EQ(kx::SnmpRequest(nullptr, UdpTransport, &udp(), kx::kTagGetRequest, get), 0);
    EXPECT_EQ(type, kx::kTagOctetString);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(value), length), "Invoice");
    EXPECT_EQ(kx::CompareObjectIds(kx::View(name), v), 0);

    // GetNext from the first row gives the binary second one.
    std::memset(value, 0, sizeof value);
    EXPECT_EQ(kx::SnmpGetNext(nullptr, UdpTransport, &udp(), v, value, sizeof value, &length,
                              kx::Out(name)), 0);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::vector<unsigned char>(value, value + 4), (std::vector<unsigned char>{0x00, 0xFF, 0x01, 0x80}));
    // The name is 1.3.6.1.4.1.32473.9.1.2, ten arcs, and the last one is the row number 2.
    EXPECT_EQ(name.count, 10u);
    EXPECT_EQ(name.arcs[9], 2u);
}

TEST_F(SnmpdPeer, ColumnWalkToItsEnd) {
    auto column = Id({1, 3, 6, 1, 4, 1, 32473, 9, 1});
    unsigned char value[25];
    uint32_t rows = 0;
    std::vector<std::string> got;
    EXPECT_EQ(kx::WalkColumn(nullptr, UdpTransport, &udp(), kx::View(column), value, sizeof value,
                             Collect, &got, &rows), 1);
    // The four rows are .1, .2, .3 and .10; the gap before .10 does not end the walk. The INTEGER
    // at .9.2 lies outside the column .9.1, so it ends the walk with result 1 and is not counted.
    EXPECT_EQ(rows, 4u);
    EXPECT_EQ(got, (std::vector<std::string>{"Invoice", std::string("\0\xFF\x01\x80", 4), "", "Letter head"}));
}

TEST_F(SnmpdPeer, ErrorStatusFromTheAgent) {
    unsigned char value[8];
    uint32_t length = 0;
    kx::TagId type = 0;
    // Row 5 lies in the gap between .3 and .10, so the script prints nothing for an exact Get.
    // GetNext would have found .10 here.
    auto missing = Id({1, 3, 6, 1, 4, 1, 32473, 9, 1, 5});
    kx::ObjectIdView v = kx::View(missing);
    kx::VarRequest get[2] = {};
    get[0] = {&v, &type, value, sizeof value, &length, {nullptr, nullptr, 0}};
    EXPECT_EQ(kx::SnmpRequest(nullptr, UdpTransport, &udp(), kx::kTagGetRequest, get), 2);  // noSuchName
}

// printersim, asked by net-snmp's manager.
class SimulatorFromOutside : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Exists("/usr/bin/snmpget")) GTEST_SKIP() << "snmpget is not installed (apt-get install snmp)";
        dir_ = TempDir();
        state_ = dir_ + "/state";
        std::ofstream(state_) << "address 192.0.2.7\nform 3 1 7 Invoice\nnoFMI Blank\nform 5 2 0 Letter head\n";
        sim_ = std::make_unique<Child>(std::vector<std::string>{KX_PRINTERSIM, "--state", state_});
        // The simulator prints its two port numbers once at the start. Waiting for that line
        // replaces a polling loop, and the tests cannot go on without the numbers.
        std::string line = sim_->Line();
        ASSERT_EQ(std::sscanf(line.c_str(), "snmp %d kjl %d", &snmp_, &kjl_), 2) << line;
        // Set after the simulator was started, so only the tools run later inherit these. With no
        // MIB modules loaded, the output keeps plain types and numeric names.
        setenv("MIBS", "", 1);
        setenv("SNMP_PERSISTENT_DIR", dir_.c_str(), 1);
    }
    // -On prints full numeric names, which the tests search for. -r 0 allows no retry, so an
    // unanswered request costs just the wait given in seconds.
    std::string Tool(const char *tool, const char *community, const char *oid, const char *wait = "2") {
        return RunToEnd({tool, "-v1", "-c", community, "-On", "-t", wait, "-r", "0",
                    "127.0.0.1:" + std::to_string(snmp_), oid});
    }
    std::string dir_, state_;
    int snmp_ = 0, kjl_ = 0;
    std::unique_ptr<Child> sim_;
};

TEST_F(SimulatorFromOutside, AddressAndStoredForms) {
    EXPECT_NE(Tool("/usr/bin/snmpget", "kelpra", ".1.3.6.1.4.1.32473.1.1.3.1.1.22.1")
                  .find(".1.3.6.1.4.1.32473.1.1.3.1.1.22.1 = IpAddress: 192.0.2.7"),
              std::string::npos);
    std::string names = Tool("/usr/bin/snmpwalk", "kelpra", ".1.3.6.1.4.1.32473.1.2.2.41.1.1.3");
    EXPECT_NE(names.find(".3.1 = STRING: \"Invoice\""), std::string::npos) << names;
    EXPECT_NE(names.find(".3.2 = STRING: \"Blank\""), std::string::npos) << names;
    EXPECT_NE(names.find(".3.3 = STRING: \"Letter head\""), std::string::npos) << names;
    std::string records = Tool("/usr/bin/snmpwalk", "kelpra", ".1.3.6.1.4.1.32473.1.2.2.41.1.1.13.1");
    // Rows 1 and 3 carry records ("FMI001", storage numbers 3 and 5); the form without one has none.
    EXPECT_NE(records.find(".13.1.1 = Hex-STRING: 46 4D 49 30 30 31 03 00 00 00 49 6E"), std::string::npos) << records;
    // The " =" after the row number keeps a longer index such as .13.1.20 from matching.
    EXPECT_EQ(records.find(".13.1.2 ="), std::string::npos) << records;
    // The storage number is stored low octet first: row 3 has 05 00 where row 1 has 03 00 00 00.
    EXPECT_NE(records.find(".13.1.3 = Hex-STRING: 46 4D 49 30 30 31 05 00"), std::string::npos) << records;
    // For version 1, snmpwalk prints "End of MIB" when the agent answers noSuchName. Its absence
    // shows that another object follows the records and ended the walk.
    EXPECT_EQ(records.find("End of MIB"), std::string::npos) << records;

    // The agent keeps to its community and answers an unknown name with noSuchName.
    EXPECT_NE(Tool("/usr/bin/snmpget", "public", ".1.3.6.1.4.1.32473.1.1.3.1.1.22.1", "0.2").find("Timeout"),
              std::string::npos);
    EXPECT_NE(Tool("/usr/bin/snmpget", "kelpra", ".1.3.6.1.4.1.32473.1.1.3.1.1.22.9").find("noSuchName"),
              std::string::npos);
}

TEST_F(SimulatorFromOutside, JobLanguageFormList) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(kjl_));
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    // The command is 18 octets including its newline; no NUL is sent.
    ASSERT_EQ(write(s, "@KJL SDC FORMLIST\n", 18), 18);
    std::vector<unsigned char> reply;
    unsigned char buf[1024];
    ssize_t n;
    while ((n = read(s, buf, sizeof buf)) > 0) reply.insert(reply.end(), buf, buf + n);
    close(s);
    uint32_t length = 0;
    const unsigned char *data = kx::LKJLCheck(reply.data(), static_cast<uint32_t>(reply.size()), &length);
    ASSERT_NE(data, nullptr);
    // Three records for three forms. The walk is given this capacity, so a longer state file needs
    // a larger vector here.
    std::vector<kx::StoredFormRecord> records(3);
    ASSERT_EQ(kx::WalkKJLData(data, length, kx::kStoredFormRecords, records.data(), 3), 3u);
    EXPECT_STREQ(records[0].name, "Invoice");
    EXPECT_EQ(kx::IsFMIRecord(records[0].fmi, records[0].fmiLength), 1);
    // The noFMI form still takes its place in the list, with a record length of 0, so the
    // positions match the order of the state file.
    EXPECT_STREQ(records[1].name, "Blank");
    EXPECT_EQ(records[1].fmiLength, 0u);
    kx::FMIRecord r;
    kx::ReadFMIRecord(records[2].fmi, records[2].fmiLength, &r);
    EXPECT_EQ(r.storageNumber, 5u);
    // The state line "form 5 2 0 Letter head" supplies both numbers: storage number 5, then side
    // 2.
    EXPECT_EQ(r.side, 2);
}

}  // namespace
