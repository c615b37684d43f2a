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

// LibreOffice opens the document headless and converts it with the filter
// into a file of the extension beside it, whose path it answers. False, with
// the reason in `failure`, when LibreOffice is missing, fails or overruns its
// time.
inline bool convertBeside(const std::string &path, const std::string &filter,
    const std::string &extension, std::string &converted, std::string &failure)
{
    const std::filesystem::path file(path);
    const std::string folder = file.parent_path().string();
    converted = (file.parent_path() / file.stem()).string() + "." + extension;
    std::string output;
    if (!runCommand("command -v soffice", output)) {
        failure = "LibreOffice (soffice) is not installed: run tools/setup.sh";
        return false;
    }
    std::error_code ignored;
    std::filesystem::remove(converted, ignored);
    const std::string convert = "cd '" + folder + "' && timeout 180 soffice '-env:UserInstallation="
        + Profile::url() + "' --headless --norestore --nologo --convert-to '" + filter + "' --outdir '"
        + folder + "' '" + path + "'";
    if (!runCommand(convert, output) || !std::filesystem::exists(converted)) {
        failure = "LibreOffice did not convert " + path + " to " + extension + ":\n" + output;
        return false;
    }
    return true;
}

// The text an office suite shows of a document: LibreOffice opens it headless
// and converts it to PDF beside it, and pdftotext reads the PDF. False, with
// the reason in `text`, when either program is missing, fails or overruns its
// time: a test that relies on this must fail then, not pass unseen.
inline bool textOf(const std::string &path, std::string &text)
{
    std::string output;
    if (!runCommand("command -v pdftotext", output)) {
        text = "pdftotext is not installed: run tools/setup.sh";
        return false;
    }
    std::string pdf;
    if (!convertBeside(path, "pdf", "pdf", pdf, text))
        return false;
    if (!runCommand("pdftotext '" + pdf + "' -", text)) {
        text = "pdftotext could not read " + pdf + ":\n" + text;
        return false;
    }
    return true;
}

// The characters LibreOffice reads from a document, as UTF-8 plain text
// (whether a font can draw them or not); false as `textOf`.
inline bool charactersOf(const std::string &path, std::string &text)
{
    std::string converted;
    if (!convertBeside(path, "txt:Text (encoded):UTF8", "txt", converted, text))
        return false;
    FILE *file = std::fopen(converted.c_str(), "rb");
    if (!file) {
        text = "cannot read " + converted;
        return false;
    }
    text.clear();
    char buffer[512];
    while (size_t read = std::fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, read);
    std::fclose(file);
    return true;
}

} // namespace officesuite
