#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace officesuite {

// What a shell command prints on stdout and stderr, and whether it ended well.
inline bool runCommand(const std::string &command, std::string &output)
{
    output.clear();
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return false;
    char buffer[512];
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    const int status = pclose(pipe);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One private LibreOffice profile for the whole test program: a first start
// builds it (the slow part of a start), later starts reuse it, and the user's
// own profile is never touched or locked. Removed when the program ends.
class Profile
{
public:
    static const std::string &url()
    {
        static Profile profile;
        return profile.url_;
    }
    ~Profile()
    {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

private:
    Profile()
    {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "zt-office-profile-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder_ = pattern;
        url_ = "file://" + folder_;
    }
    std::string folder_;
    std::string url_;
};

// The text an office suite shows of a document: LibreOffice opens it headless
// and converts it to PDF beside it, and pdftotext reads the PDF. False, with
// the reason in `text`, when either program is missing, fails or overruns its
// time: a test that relies on this must fail then, not pass unseen.
inline bool textOf(const std::string &path, std::string &text)
{
    const std::filesystem::path file(path);
    const std::string folder = file.parent_path().string();
    const std::string pdf = (file.parent_path() / file.stem()).string() + ".pdf";
    std::string output;
    if (!runCommand("command -v soffice", output) || !runCommand("command -v pdftotext", output)) {
        text = "LibreOffice (soffice) or pdftotext is not installed: run tools/setup.sh";
        return false;
    }
    std::error_code ignored;
    std::filesystem::remove(pdf, ignored);
    const std::string convert = "cd '" + folder + "' && timeout 180 soffice '-env:UserInstallation="
        + Profile::url() + "' --headless --norestore --nologo --convert-to pdf --outdir '" + folder
        + "' '" + path + "'";
    if (!runCommand(convert, output) || !std::filesystem::exists(pdf)) {
        text = "LibreOffice did not convert " + path + " to PDF:\n" + output;
        return false;
    }
    if (!runCommand("pdftotext '" + pdf + "' -", text)) {
        text = "pdftotext could not read " + pdf + ":\n" + text;
        return false;
    }
    return true;
}

} // namespace officesuite
