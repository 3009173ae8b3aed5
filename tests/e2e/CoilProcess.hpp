#pragma once

// Runs the game's executable (COIL_EXE, set by CTest) as a player would, in a save folder of its
// own, and reads back what it printed and stored.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;

    // The summary is the last line of standard output.
    nlohmann::json summary() const {
        std::istringstream lines(out);
        std::string line;
        std::string last;
        while (std::getline(lines, line)) {
            if (!line.empty()) {
                last = line;
            }
        }
        return nlohmann::json::parse(last, nullptr, false);
    }
};

inline std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scene names of the shipped build list, by build index (other levels are added to it over
// time, so tests find a level by its name, never by a fixed index).
inline std::vector<std::string> shippedScenes() {
    const nlohmann::json build = nlohmann::json::parse(
        slurp(std::filesystem::path(COIL_SOURCE_DIR) / "content/build.json"), nullptr, false);
    std::vector<std::string> names;
    if (build.is_object() && build.contains("scenes") && build["scenes"].is_array()) {
        for (const auto& entry : build["scenes"]) {
            names.push_back(std::filesystem::path(entry.get<std::string>()).stem().string());
        }
    }
    return names;
}

// The build index of a shipped scene, or -1.
inline int shippedIndex(const std::string& scene) {
    const std::vector<std::string> names = shippedScenes();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == scene) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class CoilProcess : public ::testing::Test {
protected:
    void SetUp() override {
        const char* exe = std::getenv("COIL_EXE");
        ASSERT_NE(exe, nullptr) << "COIL_EXE names the game executable (CTest sets it)";
        exe_ = exe;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("coil-e2e-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path saveDir() const { return folder_ / "save"; }

    // Writes a file into the test's folder and returns its path.
    std::string file(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path) << text;
        return path.string();
    }

    Outcome coil(std::initializer_list<std::string> args) const {
        return coilArgs(std::vector<std::string>(args));
    }

    // A headless run with a summary, saving into the test's folder.
    Outcome sim(std::initializer_list<std::string> args) const {
        return sim(std::vector<std::string>(args));
    }
    Outcome sim(const std::vector<std::string>& args) const {
        std::vector<std::string> all = {"sim", "--save", saveDir().string(), "--summary"};
        all.insert(all.end(), args.begin(), args.end());
        return coilArgs(all);
    }

    // A saved key as the save command prints it, or nothing when the key is absent.
    std::optional<std::string> saved(const std::string& key) const {
        Outcome r = coilArgs({"save", "--save", saveDir().string(), "get", key});
        if (r.exitCode != 0) {
            return std::nullopt;
        }
        while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == ' ')) {
            r.out.pop_back();
        }
        return r.out;
    }

    void store(const std::string& key, const std::string& kind, const std::string& value) const {
        const Outcome r = coilArgs({"save", "--save", saveDir().string(), "set", key, kind, value});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    Outcome coilArgs(const std::vector<std::string>& args) const {
        std::string command = quoted(exe_);
        for (const std::string& a : args) {
            command += " " + quoted(a);
        }
        const std::filesystem::path out = folder_ / "stdout";
        const std::filesystem::path err = folder_ / "stderr";
        command += " >" + quoted(out.string()) + " 2>" + quoted(err.string()) + " </dev/null";
        Outcome run;
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = slurp(out);
        run.err = slurp(err);
        return run;
    }

private:
    std::string exe_;
    std::filesystem::path folder_;
};

} // namespace e2e
