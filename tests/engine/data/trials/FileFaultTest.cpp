// A disk that fills up or fails while a record file is replaced: every step of the atomic
// replace fails in turn, through an injected error and through the kernel's own file size
// limit. The previous file must stay readable as it was, no temporary file may stay behind,
// the failure reaches the caller and the diagnostic log gets one line that says why.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "TrialDir.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/data/Console.hpp"
#include "engine/data/RecordFile.hpp"

using engine::data::AtomicFile;
using engine::data::Console;
using engine::data::RecordFile;
using Step = AtomicFile::Step;

namespace {

struct Fault {
    Step step;
    int error;
    const char* says;  // what the log line must name
};

Fault g_fault;

int InjectFault(Step step, const std::filesystem::path&) {
    return step == g_fault.step ? g_fault.error : 0;
}

struct ClearFault {
    ~ClearFault() { AtomicFile::set_fault(nullptr); }
};

class FileFault : public ::testing::TestWithParam<Fault> {};

std::string FaultName(const ::testing::TestParamInfo<Fault>& info) {
    static const char* const kSteps[] = {"Create", "Write", "Flush", "Close", "Rename",
                                         "FlushDirectory"};
    const int e = info.param.error;
    return std::string(kSteps[static_cast<int>(info.param.step)]) + "_" +
           (e == ENOSPC ? "NoSpace" : e == EIO ? "IoError" : "Refused");
}

}  // namespace

TEST_P(FileFault, KeepsThePreviousRecordAndSaysWhyOnce) {
    TrialDir dir;
    const auto file = dir / "User.dat";
    ASSERT_TRUE(RecordFile::save_payload(file, "User", 1, R"({"name":"before"})"));

    g_fault = GetParam();
    AtomicFile::set_fault(&InjectFault);
    ClearFault clear;
    Console::Capture log;
    const std::string after = R"({"name":"after","pad":")" + std::string(64 * 1024, 'x') + "\"}";
    const auto saved = RecordFile::save_payload(file, "User", 1, after);
    AtomicFile::set_fault(nullptr);

    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find(std::strerror(GetParam().error)), std::string::npos) << saved.error();
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0].rfind("Failed to serialize. Reason: ", 0), 0u) << log.text();
    EXPECT_TRUE(log.contains(GetParam().says)) << log.text();

    if (GetParam().step == Step::FlushDirectory) {
        // The rename is done, only its durability is in doubt: the new record is complete.
        auto now = RecordFile::load_payload(file, "User");
        ASSERT_TRUE(now) << now.error();
        EXPECT_EQ((*now)["name"], "after");
    } else {
        auto kept = RecordFile::load_payload(file, "User");
        ASSERT_TRUE(kept) << kept.error();
        EXPECT_EQ((*kept)["name"], "before");
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"User.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, FileFault,
    ::testing::Values(Fault{Step::Create, ENOSPC, "cannot create"},
                      Fault{Step::Create, EACCES, "cannot create"},
                      Fault{Step::Write, ENOSPC, "cannot write"},
                      Fault{Step::Write, EIO, "cannot write"},
                      Fault{Step::Flush, EIO, "cannot flush"},
                      Fault{Step::Flush, ENOSPC, "cannot flush"},
                      Fault{Step::Close, EIO, "cannot close"},
                      Fault{Step::Rename, EIO, "cannot replace"},
                      Fault{Step::Rename, ENOSPC, "cannot replace"},
                      Fault{Step::FlushDirectory, EIO, "cannot flush directory"}),
    FaultName);

// The kernel refuses to grow a file past RLIMIT_FSIZE with EFBIG, as a full quota does: a
// real short write, no injection.
TEST(FileLimit, AWriteTheKernelCutsShortKeepsThePreviousRecord) {
    TrialDir dir;
    const auto file = dir / "MissedAPI.dat";
    ASSERT_TRUE(RecordFile::save_payload(file, "MissedAPIs", 1, R"({"_mCounter":1})"));

    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Console::Capture log;
    const auto saved =
        RecordFile::save_payload(file, "MissedAPIs", 1, R"({"pad":")" + std::string(20000, 'x') + "\"}");
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find(std::strerror(EFBIG)), std::string::npos) << saved.error();
    EXPECT_EQ(log.lines().size(), 1u) << log.text();
    auto kept = RecordFile::load_payload(file, "MissedAPIs");
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ((*kept)["_mCounter"], 1);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"MissedAPI.dat"});
}
