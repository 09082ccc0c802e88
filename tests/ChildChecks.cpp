#include "ChildChecks.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace skinloft::test {
namespace {

struct ChildFailure {
  std::string file;
  int line = -1;
  std::string message;
};

// The child's messages end with the SCOPED_TRACE lines of the parent it
// was forked from, which the parent's own failure adds again.
std::string WithoutTrace(const char* message) {
  std::string text = message;
  const std::size_t trace = text.find("\nGoogle Test trace:");
  return trace == std::string::npos ? text : text.substr(0, trace);
}

// Each failure as three fields, each ended by a zero byte.
std::string Serialised(const testing::TestPartResultArray& failures) {
  std::string text;
  for (int k = 0; k < failures.size(); ++k) {
    const testing::TestPartResult& failure = failures.GetTestPartResult(k);
    text += std::string(failure.file_name() != nullptr ? failure.file_name() : "") + '\0';
    text += std::to_string(failure.line_number()) + '\0';
    text += WithoutTrace(failure.summary()) + '\0';
  }
  return text;
}

std::vector<ChildFailure> Parsed(const std::string& text) {
  std::vector<std::string> fields;
  for (std::size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    fields.push_back(text.substr(start, end - start));
  }
  std::vector<ChildFailure> failures;
  for (std::size_t k = 0; k + 2 < fields.size(); k += 3) {
    failures.push_back({fields[k], std::stoi(fields[k + 1]), fields[k + 2]});
  }
  return failures;
}

struct Report {
  std::size_t length;  // of the whole report, also when text holds only its start
  char text[1 << 20];
};

// The child writes its report into memory it shares with the parent: not
// into a file, which a file size limit the child sets would cut, nor into a
// pipe, which a child with much to say would fill while the parent waits
// for it to end.
class SharedReport {
 public:
  SharedReport()
      : m_memory(::mmap(nullptr, sizeof(Report), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0)) {}
  ~SharedReport() {
    if (m_memory != MAP_FAILED) ::munmap(m_memory, sizeof(Report));
  }
  SharedReport(const SharedReport&) = delete;
  SharedReport& operator=(const SharedReport&) = delete;

  // Zero-filled at first; none when the memory could not be had.
  Report* get() const { return m_memory == MAP_FAILED ? nullptr : static_cast<Report*>(m_memory); }

 private:
  void* m_memory;
};

}  // namespace

void ExpectInChild(const std::function<void()>& checks) {
  const SharedReport shared;
  Report* const report = shared.get();
  ASSERT_NE(report, nullptr) << "no shared memory for the child's report: " << std::strerror(errno);
  const int status = RunInChild([&] {
    testing::TestPartResultArray failures;
    {
      const testing::ScopedFakeTestPartResultReporter intercept(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      try {
        checks();
      } catch (const std::exception& error) {
        ADD_FAILURE() << "the child process raised an exception: " << error.what();
      }
    }
    const std::string text = Serialised(failures);
    report->length = text.size();
    std::memcpy(report->text, text.data(), std::min(text.size(), sizeof report->text));
    return 0;
  });

  const std::string text(report->text, std::min(report->length, sizeof report->text));
  for (const ChildFailure& failure : Parsed(text)) {
    if (failure.file.empty()) {
      ADD_FAILURE() << "in the child process: " << failure.message;
    } else {
      ADD_FAILURE_AT(failure.file.c_str(), failure.line) << "in the child process: " << failure.message;
    }
  }
  if (report->length > text.size()) {
    ADD_FAILURE() << "the child process reported " << report->length << " bytes of failures, of which only the first "
                  << text.size() << " are shown";
  }
  EXPECT_EQ(status, 0) << "the child process ended before its checks were done (128 + N: killed by signal N)";
}

}  // namespace skinloft::test
