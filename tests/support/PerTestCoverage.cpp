// Linked into each test program by a coverage build only (PELMAR_COVERAGE): with
// PELMAR_COVERAGE_DIR set, the coverage of each test is written on its own, so
// scripts/test-coverage can tell which lines each test runs. A test's folder is
// $PELMAR_COVERAGE_DIR/<program>/<suite>.<test>/: self.profraw for the test program and
// child-<pid>.profraw for each instrumented program it starts (the command line's tests run
// pelmar). What runs between tests (a suite's set-up, the program's end) goes to
// outside-<pid>.profraw in the program's folder and counts for no test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" {
int __llvm_profile_write_file(void);
void __llvm_profile_reset_counters(void);
void __llvm_profile_set_filename(const char* pattern);
}

namespace {

namespace fs = std::filesystem;

class PerTestCoverage : public ::testing::EmptyTestEventListener {
public:
    explicit PerTestCoverage(fs::path folder) : folder_(std::move(folder)) { recordOutsideTests(); }

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        fs::create_directories(folderOf(test));
        setenv("LLVM_PROFILE_FILE", (folderOf(test) / "child-%p.profraw").c_str(), 1);
        __llvm_profile_reset_counters();
    }

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        __llvm_profile_set_filename((folderOf(test) / "self.profraw").c_str());
        __llvm_profile_write_file();
        __llvm_profile_reset_counters();
        recordOutsideTests();
    }

private:
    fs::path folderOf(const ::testing::TestInfo& test) const
    {
        return folder_ / (std::string(test.test_suite_name()) + '.' + test.name());
    }

    void recordOutsideTests() const
    {
        const std::string pattern = folder_ / "outside-%p.profraw";
        __llvm_profile_set_filename(pattern.c_str());
        setenv("LLVM_PROFILE_FILE", pattern.c_str(), 1);
    }

    fs::path folder_;
};

const bool recording = [] {
    const char* folder = std::getenv("PELMAR_COVERAGE_DIR");
    if (folder == nullptr || *folder == '\0')
        return false;
    const fs::path program = fs::read_symlink("/proc/self/exe").filename();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestCoverage(fs::path(folder) / program));
    return true;
}();

}  // namespace
