#pragma once

// Helpers of the tests that compare a module against a fixture generated once
// from an independent reference.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace ovantutest {

// The lines of tests/<folder>/data/<name> (through OVANTU_TEST_DATA), without
// blank lines and '#' comments. A file that cannot be read fails the test.
inline std::vector<std::string> fixtureLines(const std::string& folder, const std::string& name)
{
    const char* root = std::getenv("OVANTU_TEST_DATA");
    const std::string path = std::string(root ? root : "tests") + "/" + folder + "/data/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    }
    return lines;
}

// Collects mismatches and prints the first few as a readable diff; `subject`
// names the side under test in each line ("reference X, <subject> Y").
class ReferenceDiff {
public:
    explicit ReferenceDiff(std::string subject) : subject_(std::move(subject)) {}

    void check(const std::string& where, const std::string& what, const std::string& expected,
               const std::string& actual)
    {
        if (expected == actual)
            return;
        if (++count_ <= 20)
            text_ += where + " " + what + ": reference " + expected + ", " + subject_ + " " + actual + "\n";
    }
    int count() const { return count_; }
    const std::string& text() const { return text_; }

private:
    std::string subject_;
    int count_ = 0;
    std::string text_;
};

} // namespace ovantutest
