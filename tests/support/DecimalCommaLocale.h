#pragma once

// A German locale (decimal comma, "." between thousands) made for the test with localedef in a
// folder of the test's own, so that tests of locale independence never depend on the locales a
// machine happens to have. A program runs under it with the environment of environment(); the
// test's own process enters it with InForce. A test that cannot make it fails (see error()).
#include "tests/support/ScratchDir.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

class DecimalCommaLocale
{
public:
    static constexpr const char* kName = "de_DE.UTF-8";

    DecimalCommaLocale() : m_dir("ka1-locale-") { make(); }

    // Empty once the locale is made and printf("%.1f", 0.5) writes "0,5" under it; otherwise
    // what went wrong.
    const std::string& error() const { return m_error; }

    // The folder that holds the compiled locale (LOCPATH).
    std::string folder() const { return m_dir.path().string(); }

    // The variables a program needs to run under the locale: LOCPATH and LC_ALL.
    std::vector<std::pair<std::string, std::string>> environment() const
    {
        return {{"LOCPATH", folder()}, {"LC_ALL", kName}};
    }

    // The locale in force in this process, for the C library (setlocale) and as the global C++
    // locale, while the object lives; the previous locales and LOCPATH come back afterwards.
    class InForce
    {
    public:
        explicit InForce(const DecimalCommaLocale& locale) : m_previousGlobal(std::locale())
        {
            if (const char* path = std::getenv("LOCPATH"))
                m_previousPath = path;
            m_previousC = std::setlocale(LC_ALL, nullptr);
            setenv("LOCPATH", locale.folder().c_str(), 1);
            if (!std::setlocale(LC_ALL, kName)) {
                restore();
                throw std::runtime_error(std::string("setlocale cannot enter ") + kName);
            }
            std::locale::global(std::locale(kName));
        }
        ~InForce() { restore(); }
        InForce(const InForce&) = delete;
        InForce& operator=(const InForce&) = delete;

    private:
        void restore()
        {
            std::locale::global(m_previousGlobal);
            std::setlocale(LC_ALL, m_previousC.c_str());
            if (m_previousPath)
                setenv("LOCPATH", m_previousPath->c_str(), 1);
            else
                unsetenv("LOCPATH");
        }

        std::locale m_previousGlobal;
        std::string m_previousC;
        std::optional<std::string> m_previousPath;
    };

private:
    void make()
    {
        if (m_dir.path().empty()) {
            m_error = "no scratch folder for the locale";
            return;
        }
        const std::string target = m_dir.file(kName);
        // localedef comes with the C library; the definitions (de_DE, UTF-8) with the package
        // "locales".
        std::vector<std::string> args = {"localedef", "-i", "de_DE", "-f", "UTF-8", target};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "localedef", nullptr, nullptr, argv.data(), environ) != 0) {
            m_error = "cannot start localedef (it comes with the C library)";
            return;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            m_error =
                "localedef -i de_DE -f UTF-8 failed (are the definitions of the package locales there?)";
            return;
        }
        // Proof that the locale is what the tests need: the C library writes a decimal comma.
        try {
            InForce inForce(*this);
            char text[16];
            std::snprintf(text, sizeof text, "%.1f", 0.5);
            if (std::string(text) != "0,5")
                m_error = std::string("printf(\"%.1f\", 0.5) gives \"") + text + "\" under " + kName;
        } catch (const std::exception& e) {
            m_error = e.what();
        }
    }

    ScratchDir m_dir;
    std::string m_error;
};

} // namespace testsupport
