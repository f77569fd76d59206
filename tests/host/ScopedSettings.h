// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Points the plug-in's settings file (QOREVERB_SETTINGS) at a fresh temporary folder, so no
// test ever reads or writes the user's own settings.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

// Creates a private folder and points the environment variable at a file name inside it; the file
// itself appears only once something writes it. The object must exist before the library is loaded
// and outlive it. The environment belongs to the whole process, so of two overlapping objects the
// first destroyed unsets the variable for both.
class ScopedSettings {
public:
    ScopedSettings()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qoreverb-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder + "/settings";
        setenv("QOREVERB_SETTINGS", path.c_str(), 1);
    }
    ~ScopedSettings()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        unsetenv("QOREVERB_SETTINGS");
    }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    void write(const std::string& text) const
    {
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    // A file that does not exist reads as an empty text.
    std::string read() const
    {
        std::string text;
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            for (int c; (c = std::fgetc(file)) != EOF;)
                text.push_back(static_cast<char>(c));
            std::fclose(file);
        }
        return text;
    }

    std::string folder;
    std::string path;
};
