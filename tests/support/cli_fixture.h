#pragma once
// The command line in-process: a fresh temporary directory per test, a
// console that captures standard output and standard error, and the same
// fixed clock as the scripted runs, so that "erg.txt" can be compared byte
// for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace stp::testing {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CliFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/stp-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        regional.now = [] { return LocalDateTime{2026, 12, 16, 14, 5, 9}; };
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    CliResult Cli(std::vector<std::string> args) {
        args.insert(args.begin(), "stichprobenplaner");
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        std::ostringstream out, err;
        cli::Console console{out, err, false, regional};
        CliResult r;
        r.status = cli::CommandLineMain(static_cast<int>(args.size()), argv.data(), console);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    std::filesystem::path Dir(const std::string& name) {
        const std::filesystem::path d = dir_ / name;
        std::filesystem::create_directories(d);
        return d;
    }
    std::filesystem::path WriteText(const std::string& name, const std::string& text) {
        const std::filesystem::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    RegionalSettings regional;
    std::filesystem::path dir_;
};

}  // namespace stp::testing
