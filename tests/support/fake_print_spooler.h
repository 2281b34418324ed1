#pragma once
// A printer for tests: it keeps the bytes of every file handed to it, with
// the job name, at the moment it was handed over.

#include <string>
#include <vector>

#include "core/files.h"
#include "platform/print_spooler.h"

namespace ks::test {

class FakePrintSpooler : public platform::PrintSpooler {
  public:
    struct Job {
        std::string path, jobName, bytes, pdfPath;
    };
    std::vector<Job> jobs;
    bool pdfFails = false;

    void printFile(const std::string& path, const std::string& jobName) override {
        jobs.push_back({path, jobName, core::readFile(path).value_or("<unreadable>"), ""});
    }
    [[nodiscard]] bool printFileToPdf(const std::string& path, const std::string& pdfPath,
                                      const std::string& jobName) override {
        jobs.push_back({path, jobName, core::readFile(path).value_or("<unreadable>"), pdfPath});
        return !pdfFails;
    }
};

} // namespace ks::test
