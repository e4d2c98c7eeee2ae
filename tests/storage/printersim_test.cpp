// The simulated printer's job port: what it makes of each job and how its storage changes,
// including jobs it must refuse without touching the storage.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/bytes.h"
#include "printercomm/fmi.h"
#include "simjobs.h"
#include "simpreview.h"
#include "simstate.h"
#include "support/jobpages.h"

namespace {

// Builds print jobs as raw bytes, hands them to the simulated printer and compares its one-line
// answer and its storage afterwards with what is expected. The storage is a text file at the path
// in state_: a test writes it, runs jobs against it and reads it back either as raw text or parsed
// into name#number pairs. Jobs in one test build on each other, because each finds the file as the
// one before left it. The web page tests need no file and pass a state built in memory.
std::vector<unsigned char> B(const std::string &s) { return std::vector<unsigned char>(s.begin(), s.end()); }

class PrinterJobs : public ::testing::Test {
protected:
    void SetUp() override {
        // mkstemp replaces the X's in place, so the pattern has to be a writable array, and state_
        // can take the path only after the call.
        char pattern[] = "/tmp/kxsimjobs.XXXXXX";
        int fd = ::mkstemp(pattern);
        ASSERT_GE(fd, 0);
        ::close(fd);
        state_ = pattern;
    }
    void TearDown() override { std::remove(state_.c_str()); }
    // The temporary stream truncates the file and closes at the end of the statement, so the text
    // is on disk before the next job reads it.
    void Write(const std::string &text) { std::ofstream(state_) << text; }
    std::string Read() {
        std::ifstream in(state_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Parses the file afresh, so it shows what a job really saved, in stored order. A form without
    // a record keeps the zeroed r and comes out as #0.
    std::string Names() {
        printersim::State s;
        printersim::LoadState(state_, &s);
        std::string out;
        for (const auto &f : s.forms) {
            kx::FMIRecord r{};
            if (f.hasRecord) kx::ReadFMIRecord(f.record.data(), uint32_t(f.record.size()), &r);
            out += (out.empty() ? "" : ",") + f.name + "#" + std::to_string(r.storageNumber);
        }
        return out;
    }
    // Number 0 leaves the choice to the printer. The two counts give the lengths of record and
    // name; 71 is written out, so it must agree with kFMIRecordSize. The record is copied with an
    // explicit size because it may contain zero bytes, and the literal is split after \x1d so that
    // the digits do not join the hex escape.
    static std::string Registration(const std::string &name, uint32_t number, const std::string &language = "@KJL EN LA=VELLUM\n") {
        kx::FMIRecord r{};
        r.storageNumber = number;
        std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
        unsigned char fmi[kx::kFMIRecordSize];
        kx::WriteFMIRecord(r, fmi);
        return kxtest::kKjlMark + language + "\x1d" "71;" + std::to_string(name.size()) + "rgfo{M" +
               std::string(reinterpret_cast<char *>(fmi), sizeof fmi) + name + kxtest::kKjlMark;
    }
    std::string Do(const std::string &job) { return printersim::CarryOutJob(B(job), state_); }
    std::string state_;
};

// With 1 and 3 taken, Next gets 2 and Later gets 4. A form registered again loses its old place
// and goes to the end, which is why Blank leads the list.
TEST_F(PrinterJobs, RegistrationNumbersAndReplaces) {
    Write("address 192.0.2.7\nform 1 1 0 One\nnoFMI Blank\nform 3 1 0 Three\n");
    EXPECT_EQ(Do(Registration("Next", 0)), "register Next number 2 mono");
    EXPECT_EQ(Do(Registration("Later", 0, "@KJL EN LA=VELLUM-COLOR\n")), "register Later number 4 colour");
    EXPECT_EQ(Do(Registration("Three", 0)), "register Three number 3 mono");  // its own number is free to it
    EXPECT_EQ(Do(Registration("One", 9)), "register One number 9 mono");    // the driver's number stands
    EXPECT_EQ(Names(), "Blank#0,Next#2,Later#4,Three#3,One#9");
    EXPECT_EQ(Read().rfind("address 192.0.2.7\n", 0), 0u);  // other lines stay
    EXPECT_EQ(Do(kxtest::kListJob), "list 5 Blank,Next,Later,Three,One");

    // Numbers 1 to 200 are all in use, so a request for 0 finds none, and the file must stay the
    // same to the byte.
    std::string full;
    for (int i = 1; i <= 200; ++i) full += "form " + std::to_string(i) + " 1 0 F" + std::to_string(i) + "\n";
    Write(full);
    EXPECT_EQ(Do(Registration("More", 0)), "register More (storage full)");
    EXPECT_EQ(Read(), full);
}

// Two entries share the name A1, one with a record and one without, and a single delete removes
// both. The count covers the four marker bytes plus the name: 6 for A1, 7 for ALL.
TEST_F(PrinterJobs, DeletesOneOrAll) {
    Write("form 1 1 0 A1\nform 2 1 0 Letter head\nnoFMI A1\n");
    const std::string one = kxtest::kDeleteHead + "\x1d" "6dfo{M\x01\x02\x03\x04" "A1" + kxtest::kKjlMark;
    EXPECT_EQ(Do(one), "delete A1");
    EXPECT_EQ(Names(), "Letter head#2");
    EXPECT_EQ(Do(one), "delete A1 (not stored)");
    EXPECT_EQ(Do(kxtest::kDeleteHead + "\x1d" "7dfo{M\xfc\xfd\xfe\xff" "ALL" + kxtest::kKjlMark), "delete all");
    EXPECT_EQ(Names(), "");
}

TEST_F(PrinterJobs, RefusesWhatItCannotRead) {
    const std::string stored = "form 1 1 0 A1\nform 2 1 0 B2\n";
    // A sound page for the rows to spoil: 600 dpi goes with 12, 120 and 90, while 24 belongs to
    // 300 dpi.
    const std::string page = kxtest::Page(600, false, true, "A1", "12", "120", "90");
    // The number in a sample answer is the page where reading stopped: a whole page with no job
    // end fails as page 2. In the row with two pages the second has a fitting scale, but is
    // written in the second generation's form after a first generation page.
    struct Row {
        std::string job, what;
    } rows[] = {
        {"", "not understood: 0 bytes"},
        {"\x1b\x01@KJL PRINT FORMOVERLAYLIST\n", "not understood: list"},
        {kxtest::kKjlMark + "@KJL EN LA=OTHER\n", "not understood: no language"},
        // A count that does not match what follows, a missing end, a marker of neither kind.
        {kxtest::kDeleteHead + "\x1d" "9dfo{M\x01\x02\x03\x04" "A1" + kxtest::kKjlMark, "not understood: delete"},
        {kxtest::kDeleteHead + "\x1d" "99999999dfo{M\x01\x02\x03\x04" "A1", "not understood: delete"},
        {kxtest::kDeleteHead + "\x1d" "6dfo{M\x01\x02\x03\x04" "A1", "not understood: delete"},
        {kxtest::kDeleteHead + "\x1d" "6dfo{M\x05\x02\x03\x04" "A1" + kxtest::kKjlMark, "not understood: delete marker"},
        {kxtest::kDeleteHead + "\x1d" "7dfo{M\xfc\xfd\xfe\xff" "AL!" + kxtest::kKjlMark, "not understood: delete marker"},
        {kxtest::kKjlMark + "@KJL EN LA=VELLUM\n\x1d" "10pmE", "not understood: delete language"},
        // Sample pages whose scale does not fit their resolution, or that end early.
        {kxtest::Page(600, false, true, "A1", "24", "120", "90") + "\x1b\x01", "not understood: sample page 1"},
        {page + kxtest::Page(300, false, false, "A1", "24", "60", "45") + "\x1b\x01", "not understood: sample page 2"},
        {page, "not understood: sample page 2"},
        {page.substr(0, 150), "not understood: sample page 1"},
        // A registration whose record is not one.
        {kxtest::kKjlMark + "@KJL EN LA=VELLUM\n\x1d" "3;2rgfo{MFMIA1" + kxtest::kKjlMark, "not understood: register record"},
        {kxtest::kKjlMark + "@KJL EN LA=VELLUM\n\x1d" "71;2rgfo{MFMI", "not understood: register"},
    };
    for (const Row &r : rows) {
        // Written anew for each row, so that a job which did alter the storage cannot disturb the
        // rows after it.
        Write(stored);
        EXPECT_EQ(Do(r.job), r.what) << r.job.size() << " bytes";
        EXPECT_EQ(Read(), stored) << r.what;
    }
    Write(stored);
    // The same page passes once the job end follows it, so the refusals above come from what each
    // row changed.
    EXPECT_EQ(Do(page + "\x1b\x01"), "sample A1 generation 1 pages 1 600/mono");
    EXPECT_EQ(Do("\x1b\x01"), "sample (no pages)");
}

}  // namespace

namespace {

TEST(PrinterWebPages, FormPreview) {
    printersim::State s;
    printersim::StoredForm f;
    // The space and ampersand exercise both directions: percent decoding in the request and HTML
    // escaping in the page.
    f.name = "a b&c";
    f.hasRecord = true;
    kx::FMIRecord r{};
    r.storageNumber = 12;
    // Sizes are in tenths of a millimetre, so 2970 by 4200 reads 297.0 x 420.0. Orientation 2
    // turns only the thumbnail, 202 wide and 143 high; the text keeps the paper's own order.
    r.paper = {2970, 4200, 0, 0, 8};
    r.orientation = 2;
    r.colour = 1;
    r.resolution = 1200;
    f.record.resize(kx::kFMIRecordSize);
    kx::WriteFMIRecord(r, f.record.data());
    s.forms.push_back(f);
    printersim::StoredForm bare;
    bare.name = "Blank";
    s.forms.push_back(bare);

    std::string page = printersim::AnswerHttp("GET /formpreview.cgi?form=a%20b%26c HTTP/1.1", s);
    EXPECT_EQ(page.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << page;
    for (const char *part : {"<span id=\"name\">a b&amp;c</span>", "<td id=\"number\">12</td>",
                             "297.0 x 420.0 mm (paper 8), landscape", "<td id=\"colour\">colour</td>",
                             "<td id=\"resolution\">1200 dpi</td>", "<svg id=\"thumbnail\" width=\"202\" height=\"143\""})
        EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
    // The body is as long as the header says.
    size_t body = page.find("\r\n\r\n") + 4;
    // The line end after the number matters: without it a longer number starting with the same
    // digits would match too.
    EXPECT_NE(page.find("Content-Length: " + std::to_string(page.size() - body) + "\r\n"), std::string::npos);

    EXPECT_NE(printersim::AnswerHttp("GET /formpreview.cgi?form=Blank HTTP/1.1", s).find("no form management record"),
              std::string::npos);
    // The plus decodes to a space, and the unknown name is escaped when the error page repeats it.
    std::string unknown = printersim::AnswerHttp("GET /formpreview.cgi?form=%3Cb%3E+x HTTP/1.1", s);
    EXPECT_EQ(unknown.rfind("HTTP/1.0 404 Not Found\r\n", 0), 0u);
    EXPECT_NE(unknown.find("no form named <span id=\"name\">&lt;b&gt; x</span>"), std::string::npos) << unknown;
    // A broken percent escape, another method or an empty line is a bad request; an empty form
    // name is well formed but matches nothing, hence 404.
    struct Row {
        const char *line;
        const char *status;
    } rows[] = {
        {"GET /formpreview.cgi?form=%4 HTTP/1.1", "HTTP/1.0 400"},
        {"GET /formpreview.cgi?form=%zz HTTP/1.1", "HTTP/1.0 400"},
        {"GET /other HTTP/1.1", "HTTP/1.0 404"},
        {"POST /formpreview.cgi?form=a HTTP/1.1", "HTTP/1.0 400"},
        {"", "HTTP/1.0 400"},
        {"GET /formpreview.cgi?form= HTTP/1.1", "HTTP/1.0 404"},
    };
    for (const Row &row : rows) EXPECT_EQ(printersim::AnswerHttp(row.line, s).rfind(row.status, 0), 0u) << row.line;
}

}  // namespace
