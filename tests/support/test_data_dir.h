#pragma once
// A test's own data folder for the program run in its process, taken for the test's life; the
// folder and the program's arguments go back to the defaults when it ends.
#include "core/app_config.h"
#include "core/user_files.h"

#include <QTemporaryDir>

#include <optional>

class TestDataDir {
public:
    TestDataDir() { UserFiles::set_data_dir_for_tests(_dir.path()); }
    ~TestDataDir() {
        UserFiles::set_data_dir_for_tests(std::nullopt);
        AppConfig::set_args_for_tests(std::nullopt);
    }
    TestDataDir(const TestDataDir&) = delete;
    TestDataDir& operator=(const TestDataDir&) = delete;

private:
    QTemporaryDir _dir;
};
